// The first frame's painting thread made ready ahead: the device texts the frame shows, each
// font once, with the transform their glyphs are drawn at, and a warm-up that leaves the frame
// as it would have been drawn.
#include <gtest/gtest.h>

#include "TextBuilder.h"
#include "qt/PaintingWarmUp.h"
#include "render_test_support.h"

namespace {

using builder::EditTextSpec;
using builder::Place;

std::unique_ptr<swf::Player> twoFontsMovie() {
    auto m = rendertest::smallMovie(200, 100);
    const auto field = [&](uint16_t depth, const char* font, const char* text, uint16_t height) {
        EditTextSpec spec;
        spec.fontName = font;
        spec.text = text;
        spec.fontHeight = height;
        spec.rect = {0, 2400, 0, 600};
        m.place(Place::add(depth, builder::defineEditText(m, spec))
                    .withMatrix(builder::Matrix::translate(0, depth * 600)));
    };
    field(1, "_sans", "first", 400);
    field(2, "_serif", "serif", 300);
    field(3, "_sans", "again", 400);
    m.showFrame();
    return rendertest::load(m);
}

TEST(PaintingWarmUp, SamplesEachFontOfTheFrameOnceWithItsCharacters) {
    const auto player = twoFontsMovie();
    // Twice the stage's size: glyphs are drawn scaled by two, wherever they land.
    swf::Matrix toDevice = swf::Matrix::scaling(0.1, 0.1);
    toDevice.tx = 30;
    const std::vector<swfqt::TextSample> texts = swfqt::sampleDeviceTexts(*player, toDevice);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].family, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(texts[0].pixelSize, 20);
    EXPECT_EQ(texts[0].text, QStringLiteral("firstagain"));
    EXPECT_EQ(texts[1].family, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(texts[1].pixelSize, 15);
    EXPECT_EQ(texts[1].text, QStringLiteral("serif"));
    EXPECT_EQ(texts[0].transform, QTransform::fromScale(2, 2));
}

TEST(PaintingWarmUp, TheFrameDrawsAsItWouldWithoutIt) {
    const auto player = twoFontsMovie();
    const QImage before = rendertest::render(*twoFontsMovie(), rendertest::Quality::High);
    {
        swfqt::PaintingWarmUp warmUp(
            swfqt::sampleDeviceTexts(*player, swf::Matrix::scaling(0.05, 0.05)));
        warmUp.wait();
    }
    EXPECT_EQ(rendertest::render(*player, rendertest::Quality::High), before);
}

}  // namespace
