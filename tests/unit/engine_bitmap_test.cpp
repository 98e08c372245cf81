// Bitmap decoding: each lossless format to premultiplied pixels, JPEG with and without shared
// tables, the alpha plane, and the limits and damage that make a bitmap be skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "BitmapBuilder.h"
#include "engine_test_support.h"
#include "model/Bitmap.h"
#include "model/Movie.h"
#include "model/MovieError.h"

namespace {

using builder::Image;
using builder::LosslessFormat;

// The builder's body starts with the two-byte character id, but the decoder expects the bytes
// behind it. The body must hold at least those two bytes.
std::vector<uint8_t> afterId(std::vector<uint8_t> body) {
    return {body.begin() + 2, body.end()};
}

TEST(EngineBitmap, LosslessFormatsDecodeToPremultipliedPixels) {
    // Three pixels make a row whose length is no multiple of four bytes in the palette and 15-bit
    // formats, so its padding has to be skipped. Pixel 5, the last of the second row, shows
    // whether it was.
    Image img(3, 2, 0xFFFF0000);
    img.at(1, 0) = 0x8000FF00;  // half-transparent green
    img.at(2, 1) = 0x00000000;
    struct Case {
        LosslessFormat format;
        bool alpha;
        uint32_t first, second, last;
    };
    const Case cases[] = {
        {LosslessFormat::Palette8, true, 0xFFFF0000, 0x80008000, 0x00000000},
        {LosslessFormat::Rgb32, true, 0xFFFF0000, 0x80008000, 0x00000000},
        {LosslessFormat::Rgb32, false, 0xFFFF0000, 0xFF00FF00, 0xFF000000},
        {LosslessFormat::Rgb15, false, 0xFFFF0000, 0xFF00FF00, 0xFF000000},
        {LosslessFormat::Palette8, false, 0xFFFF0000, 0xFF00FF00, 0xFF000000},
    };
    // With alpha, green 0xFF at alpha 0x80 is stored as 0x80. Without it, pixels come out opaque
    // with their colour unscaled, so the transparent black one reads as 0xFF000000.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.format) << " alpha " << c.alpha);
        const auto body = afterId(builder::losslessBody(1, img, c.format, c.alpha));
        const swf::Bitmap bm = swf::decodeLossless(body, c.alpha);
        ASSERT_EQ(bm.width, 3);
        ASSERT_EQ(bm.height, 2);
        EXPECT_EQ(bm.pixels[0], c.first);
        EXPECT_EQ(bm.pixels[1], c.second);
        EXPECT_EQ(bm.pixels[5], c.last);
    }
}

TEST(EngineBitmap, JpegWithSharedTablesAndAlphaPlaneRead) {
    Image img(16, 16, 0xFF2080C0);
    builder::MovieBuilder m;
    const uint16_t withTables = builder::defineBitsWithTables(m, img);
    // Changes the alpha and keeps the colour. The first bitmap is already defined by now, so it is
    // unaffected.
    for (auto& p : img.pixels) p = (p & 0x00FFFFFF) | 0x40000000;
    const uint16_t withAlpha = builder::defineBitsJpeg3(m, img);
    m.showFrame();
    auto player = enginetest::load(m);
    const auto* a = player->movie().character(withTables);
    const auto* b = player->movie().character(withAlpha);
    ASSERT_TRUE(a && a->bitmap && b && b->bitmap);
    ASSERT_EQ(a->bitmap->image().width, 16);
    const uint32_t p = a->bitmap->image().pixels[8 * 16 + 8];
    // JPEG is lossy, so the colours are compared with some slack. The alpha plane further down is
    // compressed without loss and must match exactly.
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0x20, 6);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 0x80, 6);
    EXPECT_NEAR(int(p & 0xFF), 0xC0, 6);
    ASSERT_EQ(b->bitmap->image().width, 16);
    const uint32_t q = b->bitmap->image().pixels[8 * 16 + 8];
    EXPECT_EQ(q >> 24, 0x40u);
    // 192 * 64 / 255 gives 48 in integer arithmetic.
    EXPECT_NEAR(int(q & 0xFF), 0xC0 * 0x40 / 255, 3);  // colour premultiplied by the plane
}

TEST(EngineBitmap, OversizedAndDamagedBitmapsAreRefused) {
    EXPECT_THROW(swf::checkBitmapSize(60000, 60000), swf::MovieError);
    EXPECT_THROW(swf::checkBitmapSize(8193, 1), swf::MovieError);
    EXPECT_THROW(swf::checkBitmapSize(8192, 4097), swf::MovieError);  // over 64 MiB
    // At four bytes a pixel this is exactly 64 MiB, which still passes. The 8193 by 1 bitmap above
    // is tiny and is refused for its width.
    EXPECT_NO_THROW(swf::checkBitmapSize(8192, 2048));
    // A start marker, a frame header whose length covers nothing but itself, and an end marker:
    // the outer form of a JPEG with no image in it.
    const std::vector<uint8_t> notJpeg{0xFF, 0xD8, 0xFF, 0xC0, 0, 2, 0xFF, 0xD9};
    EXPECT_THROW(swf::decodeJpeg({}, notJpeg), swf::MovieError);
    auto body = afterId(builder::losslessBody(1, Image(4, 4), LosslessFormat::Rgb32, false));
    // The format byte, width and height take five bytes, which leaves two of the compressed
    // stream.
    body.resize(7);  // the zlib stream cut off after its header
    EXPECT_THROW(swf::decodeLossless(body, false), swf::MovieError);
}

}  // namespace

TEST(EngineBitmap, DecodersAskBeforeDecodingAndStopWhenRefused) {
    const Image img(5, 3, 0xFF2080C0);
    struct Case {
        const char* name;
        std::function<swf::Bitmap(const swf::BitmapAdmission&)> decode;
    };
    const Case cases[] = {
        {"lossless",
         [&](const swf::BitmapAdmission& admit) {
             return swf::decodeLossless(
                 afterId(builder::losslessBody(1, img, LosslessFormat::Rgb32, false)), false,
                 admit);
         }},
        {"jpeg",
         [&](const swf::BitmapAdmission& admit) {
             return swf::decodeJpeg({}, builder::encodeJpeg(img), admit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int askedWidth = 0, askedHeight = 0;
        // The callback must get the image's real size, as it is what a caller decides on.
        const swf::Bitmap bm = c.decode([&](int w, int h) { askedWidth = w, askedHeight = h; });
        EXPECT_EQ(askedWidth, 5);
        EXPECT_EQ(askedHeight, 3);
        EXPECT_EQ(bm.pixels.size(), 15u);
        try {
            // Throwing is how the callback refuses. The decoder must let that stop it, and the
            // message has to reach the caller.
            c.decode([](int, int) { throw swf::LimitError("refused here"); });
            FAIL() << "decoded a refused image";
        } catch (const swf::MovieError& e) {
            EXPECT_NE(std::string(e.what()).find("refused here"), std::string::npos) << e.what();
        }
    }
}

TEST(EngineBitmap, StoredBitmapsDecodeOnceOnFirstUse) {
    // Both decode callbacks hold this counter by reference, so it has to outlive the two bitmaps.
    int decodes = 0;
    const swf::EncodedBitmap good(7, [&](const swf::BitmapAdmission& admit) {
        ++decodes;
        return swf::decodeLossless(afterId(builder::losslessBody(7, Image(3, 2, 0xFF102030),
                                                                 LosslessFormat::Rgb32, false)),
                                   false, admit);
    });
    EXPECT_EQ(decodes, 0);
    const swf::Bitmap& first = good.image();
    // The same address means the stored image is handed out again and not decoded into a new one.
    EXPECT_EQ(&good.image(), &first);
    EXPECT_EQ(decodes, 1);
    // afterId removed the id before decoding, so the 7 comes from the constructor's argument.
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(first.pixels.size(), 6u);

    // Data that does not decode gives an image without pixels, once.
    const swf::EncodedBitmap damaged(8, [&](const swf::BitmapAdmission& admit) {
        ++decodes;
        // Three bytes end before the height, so decoding cannot get past the header.
        return swf::decodeLossless(std::vector<uint8_t>{3, 4, 0}, false, admit);
    });
    EXPECT_TRUE(damaged.image().pixels.empty());
    EXPECT_TRUE(damaged.image().pixels.empty());
    // One decode for each bitmap: the failure is remembered just as the good image is.
    EXPECT_EQ(decodes, 2);
}
