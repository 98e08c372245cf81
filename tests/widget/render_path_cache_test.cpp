// The path cache keeps converted paths across frames by path id and stays within its memory
// budget however many paths go through it.
#include <gtest/gtest.h>

#include "qt/QPainterRenderer.h"

namespace {

swf::Path triangle(double size) {
    swf::Path p;
    p.moveTo({0, 0});
    p.lineTo({size, 0});
    p.lineTo({0, size});
    p.close();
    return p;
}

TEST(PathCache, ReusesAPathAcrossCallsAndKeepsWithinItsBudget) {
    constexpr size_t kBudget = 8 * 1024;
    swfqt::PathCache cache(kBudget);
    const swf::Path kept = triangle(100);
    const QPainterPath& first = cache.get(kept);
    const size_t bytes = cache.bytes();
    EXPECT_GT(bytes, 0u);
    EXPECT_EQ(&cache.get(kept), &first) << "the same path is converted once";
    EXPECT_EQ(cache.bytes(), bytes);
    EXPECT_EQ(first.elementCount(), 4);

    std::vector<swf::Path> many;
    for (int i = 0; i < 500; ++i) many.push_back(triangle(10 + i));
    size_t most = 0;
    for (const swf::Path& p : many) {
        EXPECT_EQ(cache.get(p).elementCount(), 4);
        most = std::max(most, cache.bytes());
    }
    EXPECT_LE(most, kBudget);
    EXPECT_LT(cache.size(), many.size()) << "older paths were let go";
}

}  // namespace
