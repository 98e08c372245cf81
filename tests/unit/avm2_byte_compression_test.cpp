// ByteArray's compression helpers: round trips in each format, and the bound on what
// uncompressing may produce, which a script cannot reach cheaply enough to test from a movie.
#include <gtest/gtest.h>

#include "avm2/builtins/ByteCompression.h"

namespace {

using swf::avm2::compressBytes;
using swf::avm2::Compression;
using swf::avm2::uncompressBytes;

TEST(Avm2ByteCompression, RoundTripsAndStopsAtTheOutputBound) {
    const std::vector<uint8_t> zeros(1 << 20, 0);
    for (const Compression format : {Compression::Zlib, Compression::Deflate, Compression::Lzma}) {
        const auto packed = compressBytes(zeros, format);
        ASSERT_LT(packed.size(), zeros.size() / 100);
        const auto whole = uncompressBytes(packed, format, zeros.size());
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(*whole, zeros);
        EXPECT_FALSE(uncompressBytes(packed, format, zeros.size() - 1).has_value());
    }
}

TEST(Avm2ByteCompression, LzmaDataStartsWithItsPropertiesAndSize) {
    const std::vector<uint8_t> text(1000, 'x');
    const auto packed = compressBytes(text, Compression::Lzma);
    ASSERT_GT(packed.size(), 13u);
    EXPECT_EQ(packed[0], 0x5D);  // lc 3, lp 0, pb 2
    const std::vector<uint8_t> size(packed.begin() + 5, packed.begin() + 13);
    EXPECT_EQ(size, (std::vector<uint8_t>{0xE8, 0x03, 0, 0, 0, 0, 0, 0}));
    // A header that declares more than the bound is refused before decoding.
    EXPECT_FALSE(uncompressBytes(packed, Compression::Lzma, 999).has_value());
}

TEST(Avm2ByteCompression, RefusesDataOfTheOtherFormatAndTruncatedData) {
    const std::vector<uint8_t> text{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'};
    const auto zlib = compressBytes(text, Compression::Zlib);
    EXPECT_FALSE(uncompressBytes(zlib, Compression::Deflate, 1000).has_value());
    EXPECT_FALSE(uncompressBytes(zlib, Compression::Lzma, 1000).has_value());
    const auto lzma = compressBytes(text, Compression::Lzma);
    EXPECT_FALSE(uncompressBytes(lzma, Compression::Zlib, 1000).has_value());
    const std::vector<uint8_t> cutLzma(lzma.begin(), lzma.end() - 2);
    EXPECT_FALSE(uncompressBytes(cutLzma, Compression::Lzma, 1000).has_value());
    const std::vector<uint8_t> cut(zlib.begin(), zlib.end() - 3);
    EXPECT_FALSE(uncompressBytes(cut, Compression::Zlib, 1000).has_value());
    EXPECT_FALSE(uncompressBytes({}, Compression::Zlib, 1000).has_value());
}

}  // namespace
