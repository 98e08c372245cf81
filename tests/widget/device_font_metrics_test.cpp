// Device text is measured a character at a time: each answer must be what Qt's text layout gives
// for that character alone, the width the drawing then takes, whichever way it was found.
#include <gtest/gtest.h>
#include <QFontMetricsF>

#include "qt/DeviceFonts.h"

namespace {

TEST(DeviceFontMetrics, EachCharacterMeasuresAsTheLayoutOfItAlone) {
    swfqt::installDeviceFontMetrics();
    const swf::DeviceFontMetrics& metrics = swf::deviceFontMetrics();
    size_t wrong = 0, measured = 0;
    for (const char* family : {"_sans", "_serif", "_typewriter"})
        for (const double size : {9.0, 12.4, 31.0})
            for (const bool bold : {false, true})
                for (const bool italic : {false, true}) {
                    const swf::FontFace face{family, bold, italic, size};
                    const QFontMetricsF layout(swfqt::deviceFont(family, bold, italic, size));
                    // Latin to Armenian (marks, controls and other forms of characters among
                    // them), Hebrew and Arabic, and CJK; twice, the second time from memory.
                    for (int round = 0; round < 2; ++round)
                        for (const auto& [from, to] : {std::pair{0x20, 0x700}, {0x3000, 0x3100}})
                            for (char32_t c = from; c < static_cast<char32_t>(to); ++c) {
                                const double want =
                                    layout.horizontalAdvance(QString::fromUcs4(&c, 1));
                                ++measured;
                                if (metrics.advance(face, c) != want && wrong++ < 5)
                                    ADD_FAILURE() << family << " " << size << " U+" << std::hex
                                                  << uint32_t(c);
                            }
                }
    EXPECT_EQ(wrong, 0u) << "of " << measured;
    EXPECT_EQ(metrics.advance({"_sans", false, false, 12}, '\n'), 0);
}

}  // namespace
