// Pixel probes of morph shapes at the start, the middle and the end of their ratio: geometry,
// fill colour and line width all move together.
#include <gtest/gtest.h>

#include "MorphBuilder.h"
#include "render_test_support.h"

namespace {

using builder::Place;
using rendertest::at;
using rendertest::near;

constexpr int px = 20;

TEST(RenderMorph, RatioInterpolatesGeometryColourAndLines) {
    struct Case {
        uint16_t ratio;
        QPoint inside;
        QColor fill;
        std::vector<QPoint> outside;
        bool thickLine;  // the 10 px end stroke shows at (46, 70)
    };
    // Halfway, the square is 30..60 px and the stroke 5.5 px wide, so it reaches about 62.75 and
    // misses (46, 70). At the end the left edge is at x = 50 and its stroke covers 45..55, which
    // takes in that point.
    const Case cases[] = {
        {0, {20, 20}, QColor(255, 0, 0), {{45, 45}, {70, 70}}, false},
        {32768, {45, 45}, QColor(127, 0, 128), {{15, 15}, {75, 75}}, false},
        {65535, {70, 70}, QColor(0, 0, 255), {{20, 20}, {40, 40}}, true},
    };
    // Both kinds of morph definition must give the same pixels.
    for (bool version2 : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " v2 " << version2);
            builder::MorphBuilder morph;
            morph.version2 = version2;
            const int fill = morph.addFill(builder::MorphFill::solid({255, 0, 0}, {0, 0, 255}));
            const int line = morph.addLine({20, 200, {0, 0, 0}, {0, 0, 0}});
            // 10..30 px square to a 50..90 px one.
            morph.rectangle({10 * px, 30 * px, 10 * px, 30 * px},
                            {50 * px, 90 * px, 50 * px, 90 * px}, fill, line);
            auto m = rendertest::smallMovie();
            m.place(Place::add(1, builder::defineMorphShape(m, morph)).withRatio(c.ratio));
            m.showFrame();
            const QImage img = rendertest::render(*rendertest::load(m));
            EXPECT_TRUE(near(at(img, c.inside.x(), c.inside.y()), c.fill, 2))
                << at(img, c.inside.x(), c.inside.y());
            for (QPoint p : c.outside) EXPECT_EQ(at(img, p.x(), p.y()), QColor(255, 255, 255));
            // Comparing two booleans also checks that the stroke is absent at the first two
            // ratios.
            EXPECT_EQ(at(img, 46, 70) == QColor(0, 0, 0), c.thickLine) << at(img, 46, 70);
        }
    }
}

TEST(RenderMorph, RatioChangesAcrossFramesRedraw) {
    builder::MorphBuilder morph;
    const int fill = morph.addFill(builder::MorphFill::solid({255, 0, 0}, {0, 0, 255}));
    // Each rectangle is given as left, right, top and bottom, unlike the x, y, width and height of
    // ShapeBuilder. The red top half becomes the blue bottom half.
    morph.rectangle({0, 100 * px, 0, 50 * px}, {0, 100 * px, 50 * px, 100 * px}, fill);
    auto m = rendertest::smallMovie();
    m.place(Place::add(1, builder::defineMorphShape(m, morph)).withRatio(0));
    m.showFrame();
    // The change names only the depth and a new ratio; the morph placed in the first frame stays.
    m.place(Place::change(1).withRatio(65535));
    m.showFrame();
    auto player = rendertest::load(m);
    EXPECT_EQ(at(rendertest::render(*player), 50, 25), QColor(255, 0, 0));
    // Frames count from 0, so this is the second one. The same player is drawn twice, but render()
    // makes a new path cache each time, so the new picture must come from the changed ratio and
    // not from an emptied cache.
    player->gotoFrame(1);
    const QImage end = rendertest::render(*player);
    EXPECT_EQ(at(end, 50, 25), QColor(255, 255, 255));
    EXPECT_EQ(at(end, 50, 75), QColor(0, 0, 255));
}

}  // namespace
