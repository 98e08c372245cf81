// Morph shapes read from both tag versions and interpolated: points, fill colours, gradient
// stops and matrices, line widths.
#include <gtest/gtest.h>

#include "MorphBuilder.h"
#include "engine_test_support.h"
#include "model/Morph.h"
#include "model/Movie.h"

namespace {

// Writes a morph with a builder, loads the movie through a player and samples the shape between
// its two ends. The first test does this for both tag versions with one set of expected values, so
// the versions must agree; the second checks that a broken morph costs only its own character.
TEST(EngineMorph, InterpolatesGeometryGradientsAndLines) {
    for (bool version2 : {false, true}) {
        SCOPED_TRACE(version2);
        builder::MorphBuilder mb;
        mb.version2 = version2;
        builder::MorphFill g;
        g.type = 0x10;
        g.startMatrix = builder::Matrix::scale(0.5, 0.5, 100, 0);
        g.endMatrix = builder::Matrix::scale(1.5, 1.5, 300, 0);
        // Halfway, the ratios 0 to 100 and 255 to 155 give 50 and 205, which the model holds as
        // fractions of 255.
        g.stops = {{0, {255, 0, 0, 255}, 100, {0, 0, 255, 255}},
                   {255, {0, 0, 0, 255}, 155, {255, 255, 255, 255}}};
        const int fill = mb.addFill(g);
        const int line = mb.addLine({20, 220, {0, 0, 0, 255}, {200, 100, 0, 255}});
        mb.rectangle({0, 1000, 0, 1000}, {1000, 3000, 0, 2000}, fill, line);
        builder::MovieBuilder m;
        const uint16_t id = builder::defineMorphShape(m, mb);
        m.showFrame();
        auto player = enginetest::load(m);
        const auto* c = player->movie().character(id);
        ASSERT_TRUE(c && c->morph);
        // 32768 of 65535 is slightly over half, so red 255 to 0 gives 127.498, rounded to 127, and
        // blue 0 to 255 gives 127.502, rounded to 128.
        const auto half = c->morph->at(32768);
        ASSERT_EQ(half->layers.size(), 1u);
        ASSERT_EQ(half->layers[0].fills.size(), 1u);
        // Each side moves by itself: left 0 to 1000 gives 500, right 1000 to 3000 gives 2000,
        // bottom 1000 to 2000 gives 1500.
        const swf::Bounds b = half->layers[0].fills[0].path.bounds();
        EXPECT_NEAR(b.xMin, 500, 1);
        EXPECT_NEAR(b.xMax, 2000, 1);
        EXPECT_NEAR(b.yMax, 1500, 1);
        const swf::FillStyle& f = half->layers[0].fills[0].style;
        EXPECT_EQ(f.kind, swf::FillStyle::Kind::Linear);
        EXPECT_NEAR(f.matrix.a, 1.0, 0.01);
        EXPECT_NEAR(f.matrix.tx, 200, 1);
        ASSERT_EQ(f.gradient.stops.size(), 2u);
        EXPECT_NEAR(f.gradient.stops[0].ratio, 50 / 255.0, 0.01);
        EXPECT_NEAR(f.gradient.stops[1].ratio, 205 / 255.0, 0.01);
        EXPECT_EQ(f.gradient.stops[0].color, (swf::Rgba{127, 0, 128, 255}));
        ASSERT_EQ(half->layers[0].strokes.size(), 1u);
        EXPECT_NEAR(half->layers[0].strokes[0].style.width, 120, 1);
        EXPECT_EQ(half->layers[0].strokes[0].style.color, (swf::Rgba{100, 50, 0, 255}));
        // The two ends must give the start and end outlines exactly, hence no tolerance here.
        EXPECT_EQ(c->morph->at(0)->layers[0].fills[0].path.bounds().xMax, 1000);
        EXPECT_EQ(c->morph->at(65535)->layers[0].fills[0].path.bounds().xMax, 3000);
    }
}

TEST(EngineMorph, DamagedMorphIsSkipped) {
    builder::MovieBuilder m;
    // Id, two empty rects, an offset, then a fill count with no fills behind it.
    m.rawTag(46, {1, 0, 0, 0, 4, 0, 0, 0, 3});
    m.showFrame();
    auto player = enginetest::load(m);
    // The movie itself counts as undamaged; the id is simply left undefined.
    EXPECT_TRUE(player->movie().damage().empty());
    EXPECT_EQ(player->movie().character(1), nullptr);
}

}  // namespace
