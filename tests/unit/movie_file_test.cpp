/*
 * Builds small movies in memory and checks what parsing makes of their header and body under each
 * compression, from whole, overlong, cut and malformed input. Nearly every test starts from bytes
 * written by the movie builder, so builder and parser must agree on the format. Damage has two
 * outcomes here: unusable input throws MovieError, while a length that the data cannot meet still
 * yields a file, marked truncated.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MovieBuilder.h"
#include "model/MovieError.h"
#include "model/MovieFile.h"

namespace {

using builder::Compression;

TEST(MovieFile, ReadsTheHeaderOfEachCompression) {
    builder::MovieBuilder m({.version = 6, .width = 540, .height = 390, .frameRate = 29.5});
    m.setBackground({10, 20, 30});
    m.showFrame();
    m.showFrame();
    for (auto c : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        const auto bytes = m.build(c);
        const auto file = swf::MovieFile::parse(bytes);
        EXPECT_EQ(file.version, 6);
        EXPECT_EQ(file.stage.width(), 540 * 20);
        // The stage is held in twips, 20 to the pixel, so 390 pixels read back as 7800.
        EXPECT_EQ(file.stage.height(), 390 * 20);
        EXPECT_DOUBLE_EQ(file.frameRate, 29.5);
        EXPECT_EQ(file.frameCount, 2);
        EXPECT_FALSE(file.truncated);
        // The declared length counts the 8 leading bytes plus the uncompressed body, so the sum
        // holds for the compressed forms too.
        EXPECT_EQ(file.body.size() + 8, file.declaredLength);
    }
}

TEST(MovieFile, ATakenOrSharedBufferGivesTheSameBodyAsACopiedOne) {
    builder::MovieBuilder m({.version = 6, .width = 100, .height = 80});
    m.setBackground({1, 2, 3});
    m.showFrame();
    for (auto c : {Compression::None, Compression::Zlib}) {
        const auto whole = m.build(c);
        // Whole, with bytes past the declared length, and cut short.
        auto longer = whole;
        longer.insert(longer.end(), {9, 9, 9});
        const auto cut = std::vector<uint8_t>(whole.begin(), whole.end() - 2);
        for (const auto& bytes : {whole, longer, cut}) {
            SCOPED_TRACE(testing::Message() << int(c) << " size " << bytes.size());
            const auto copied = swf::MovieFile::parse(bytes);
            // The explicit copy makes a temporary, which parse can take over; passing `bytes`
            // itself would repeat the copied case.
            const auto taken = swf::MovieFile::parse(std::vector<uint8_t>(bytes));
            const auto shared = swf::MovieFile::parse(swf::SharedBytes(bytes));
            EXPECT_TRUE(std::ranges::equal(taken.body, copied.body));
            EXPECT_TRUE(std::ranges::equal(shared.body, copied.body));
            EXPECT_EQ(taken.truncated, copied.truncated);
            EXPECT_EQ(taken.tagsOffset, copied.tagsOffset);
            EXPECT_EQ(taken.frameCount, copied.frameCount);
        }
    }
}

TEST(MovieFile, RejectsWhatIsNotAMovie) {
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'F', 'W', 'S'},
        {'G', 'W', 'S', 6, 20, 0, 0, 0},
        {'F', 'W', 'S', 6, 4, 0, 0, 0},          // declared length below the header
        {'F', 'W', 'S', 6, 9, 0, 0, 0, 0x50},    // stage rectangle cut short
        {'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2},  // not a zlib stream
    };
    for (const auto& bytes : cases) EXPECT_THROW(swf::MovieFile::parse(bytes), swf::MovieError);
}

TEST(MovieFile, CapsACompressedFileClaimingFourGigabytes) {
    builder::MovieBuilder m;
    m.showFrame();
    auto bytes = m.build(Compression::Zlib);
    // Bytes 4 to 7 hold the length in little-endian order, here patched to 4294967295 after the
    // build, so the zlib stream still unpacks to one small movie.
    bytes[4] = bytes[5] = bytes[6] = bytes[7] = 0xFF;
    const auto file = swf::MovieFile::parse(bytes);
    EXPECT_TRUE(file.truncated);
    EXPECT_LE(file.body.size(), swf::kMaxMovieLength);
}

}  // namespace
