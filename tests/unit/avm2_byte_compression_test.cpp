// ByteArray's compression helpers: round trips in both formats, and the bound on what
// uncompressing may produce, which a script cannot reach cheaply enough to test from a movie.
#include <gtest/gtest.h>

#include "avm2/builtins/ByteCompression.h"

namespace {

using swf::avm2::compressBytes;
using swf::avm2::Compression;
using swf::avm2::uncompressBytes;

TEST(Avm2ByteCompression, RoundTripsAndStopsAtTheOutputBound) {
    const std::vector<uint8_t> zeros(1 << 20, 0);
    for (const Compression format : {Compression::Zlib, Compression::Deflate}) {
        const auto packed = compressBytes(zeros, format);
        ASSERT_LT(packed.size(), zeros.size() / 100);
        const auto whole = uncompressBytes(packed, format, zeros.size());
        ASSERT_TRUE(whole.has_value());
        EXPECT_EQ(*whole, zeros);
        EXPECT_FALSE(uncompressBytes(packed, format, zeros.size() - 1).has_value());
    }
}

TEST(Avm2ByteCompression, RefusesDataOfTheOtherFormatAndTruncatedData) {
    const std::vector<uint8_t> text{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'};
    const auto zlib = compressBytes(text, Compression::Zlib);
    EXPECT_FALSE(uncompressBytes(zlib, Compression::Deflate, 1000).has_value());
    const std::vector<uint8_t> cut(zlib.begin(), zlib.end() - 3);
    EXPECT_FALSE(uncompressBytes(cut, Compression::Zlib, 1000).has_value());
    EXPECT_FALSE(uncompressBytes({}, Compression::Zlib, 1000).has_value());
}

}  // namespace
