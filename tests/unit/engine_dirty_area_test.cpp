// The area a tick reports as changed: before and after of what moved, appeared, went, changed
// colour or ratio; the whole stage where an area cannot say it (masks placed or removed, a
// first frame); nothing when nothing changed. And drawing only within an area skips what lies
// outside it.
#include <gtest/gtest.h>

#include <functional>

#include "MorphBuilder.h"
#include "engine_test_support.h"
#include "render/DisplayListRenderer.h"
#include "render/RedrawArea.h"

namespace {

using builder::ColorTransform;
using builder::FillSpec;
using builder::Matrix;
using builder::MovieBuilder;
using builder::Place;
using builder::ShapeBuilder;
using builder::SpriteBuilder;

// Every case starts from one frame of two squares of 400 twips: `moving` at depth 1 at the
// origin, `still` at depth 2 at (4000, 4000). Its change makes the second frame.
struct Case {
    // The change runs after the first showFrame and before the second, so whatever it places or
    // removes belongs to frame two. When whole is set the area must be the entire stage, and
    // covered may stay empty.
    const char* name;
    std::function<void(MovieBuilder&, uint16_t square)> change;
    bool whole;
    std::vector<swf::Bounds> covered;  // stage twips the area must hold
};

swf::Bounds box(double x, double y, double size = 400) {
    return {x, y, x + size, y + size, false};
}

// The box must lie inside a single rectangle; two that cover it only together don't count. An area
// of the whole stage holds everything.
bool holds(const swf::DirtyArea& area, const swf::Bounds& b) {
    if (area.all()) return true;
    for (const swf::Bounds& r : area.rects())
        if (r.xMin <= b.xMin && r.yMin <= b.yMin && r.xMax >= b.xMax && r.yMax >= b.yMax)
            return true;
    return false;
}

// The comparisons are strict, so sharing an edge is not touching: a rectangle that ends at x 400
// does not touch a box that starts there.
bool touches(const swf::DirtyArea& area, const swf::Bounds& b) {
    if (area.all()) return true;
    for (const swf::Bounds& r : area.rects())
        if (r.xMin < b.xMax && r.xMax > b.xMin && r.yMin < b.yMax && r.yMax > b.yMin) return true;
    return false;
}

uint16_t square(MovieBuilder& m) {
    ShapeBuilder s;
    s.rectangle(0, 0, 400, 400, s.addFill(FillSpec::solid({200, 0, 0})));
    return m.defineShape(s);
}

std::vector<Case> cases() {
    return {
        {"nothing", [](MovieBuilder&, uint16_t) {}, false, {}},
        {"move",
         [](MovieBuilder& m, uint16_t) {
             // A move dirties two places: the square's old box at 0, 0 and its new one at 2000, 0.
             m.place(Place::change(1).withMatrix(Matrix::translate(2000, 0)));
         },
         false,
         {box(0, 0), box(2000, 0)}},
        {"remove", [](MovieBuilder& m, uint16_t) { m.remove(1); }, false, {box(0, 0)}},
        {"place",
         [](MovieBuilder& m, uint16_t sq) {
             m.place(Place::add(3, sq).withMatrix(Matrix::translate(2000, 2000)));
         },
         false,
         {box(2000, 2000)}},
        {"recolour",
         [](MovieBuilder& m, uint16_t) {
             m.place(Place::change(1).withColor(ColorTransform{.rMul = 0}));
         },
         false,
         {box(0, 0)}},
        {"replace with a sprite",
         [](MovieBuilder& m, uint16_t sq) {
             // The sprite holds the same square 800 twips to the right, so the old box and the new
             // one lie apart, and the area must take in the contents of the new sprite as well as
             // what it replaced.
             SpriteBuilder inner;
             inner.place(Place::add(1, sq).withMatrix(Matrix::translate(800, 0)));
             inner.showFrame();
             m.place(Place::replace(1, m.defineSprite(inner)));
         },
         false,
         {box(0, 0), box(800, 0)}},
        {"mask placed",
         [](MovieBuilder& m, uint16_t sq) { m.place(Place::add(5, sq).maskingUpTo(9)); },
         true,
         {}},
    };
}

TEST(DirtyArea, HoldsBeforeAndAfterOfEachChangeAndLeavesTheRestOut) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        MovieBuilder m;
        const uint16_t sq = square(m);
        m.place(Place::add(1, sq));
        m.place(Place::add(2, sq).withMatrix(Matrix::translate(4000, 4000)));
        m.showFrame();
        c.change(m, sq);
        m.showFrame();
        auto p = enginetest::load(m);
        // Taking the area also empties it. Without this first take, the whole-stage area of the
        // first frame would still be pending and hide what the change alone reports.
        EXPECT_TRUE(p->takeDirtyArea().all()) << "the first frame is drawn whole";
        p->play();
        p->tick();
        const swf::DirtyArea area = p->takeDirtyArea();
        EXPECT_EQ(area.all(), c.whole);
        // Only the "nothing" case gets here: a tick to an identical frame must report no area at
        // all.
        if (c.covered.empty() && !c.whole) {
            EXPECT_TRUE(area.empty());
        }
        for (const swf::Bounds& b : c.covered)
            EXPECT_TRUE(holds(area, b)) << b.xMin << ',' << b.yMin;
        // The second square never changes, so an area that reaches it is too large. A whole-stage
        // area touches everything, hence the condition.
        if (!c.whole) {
            EXPECT_FALSE(touches(area, box(4000, 4000))) << "the still square";
        }
        EXPECT_TRUE(p->takeDirtyArea().empty()) << "taken once";
    }
}

TEST(DirtyArea, MovingATimelineCoversItsChildrenAndChangesInsideAMovedOneAddNothingMore) {
    MovieBuilder m;
    const uint16_t sq = square(m);
    SpriteBuilder inner;
    inner.place(Place::add(1, sq));
    inner.place(Place::add(2, sq).withMatrix(Matrix::translate(1000, 0)));
    inner.showFrame();
    // The inner square moves on the same tick as the clip that holds it, so both changes fall into
    // one area.
    inner.place(Place::change(2).withMatrix(Matrix::translate(1000, 600)));
    inner.showFrame();
    m.place(Place::add(1, m.defineSprite(inner)).withMatrix(Matrix::translate(200, 200)));
    m.showFrame();
    m.place(Place::change(1).withMatrix(Matrix::translate(200, 3000)));
    m.showFrame();
    auto p = enginetest::load(m);
    p->takeDirtyArea();
    p->play();
    p->tick();
    const swf::DirtyArea area = p->takeDirtyArea();
    ASSERT_FALSE(area.all());
    // Before: both squares at y 200; after: the moved clip at y 3000 with its second square down.
    const swf::Bounds before{200, 200, 1600, 600, false}, after{200, 3000, 1600, 4000, false};
    EXPECT_TRUE(holds(area, before));
    EXPECT_TRUE(holds(area, after));
    // Had the child's move been reported separately, there would be more than these two
    // rectangles.
    EXPECT_EQ(area.rects().size(), 2u) << "the child's move is inside its clip's areas";
}

TEST(DirtyArea, AMorphCoversBothEndsWhenItsRatioChanges) {
    MovieBuilder m;
    builder::MorphBuilder morph;
    const int fill = morph.addFill(builder::MorphFill::solid({0, 0, 255}, {0, 255, 0}));
    morph.rectangle({0, 400, 0, 400}, {2000, 2400, 0, 400}, fill);
    const uint16_t id = builder::defineMorphShape(m, morph);
    m.place(Place::add(1, id).withRatio(0));
    m.showFrame();
    // Ratio 30000 of 65535 is about 0.46, which puts the square near x 916. The area is still
    // expected to run from 0 to 2400, the reach of both end shapes, and not just to the place now
    // shown.
    m.place(Place::change(1).withRatio(30000));
    m.showFrame();
    auto p = enginetest::load(m);
    p->takeDirtyArea();
    p->play();
    p->tick();
    const swf::DirtyArea area = p->takeDirtyArea();
    ASSERT_FALSE(area.all());
    EXPECT_TRUE(holds(area, swf::Bounds{0, 0, 2400, 400, false}));
}

TEST(DirtyArea, InvalidateAddsWhatTheSettersCannotSee) {
    MovieBuilder m;
    m.place(Place::add(1, square(m)));
    m.showFrame();
    auto p = enginetest::load(m);
    p->takeDirtyArea();
    // Nothing has changed on the stage, so this rectangle can only come from the call itself.
    p->invalidate(box(100, 100));
    swf::DirtyArea area = p->takeDirtyArea();
    EXPECT_TRUE(holds(area, box(100, 100)));
    EXPECT_FALSE(touches(area, box(3000, 3000)));
    // Invalidating a child reports the child's own box. The area was emptied by the take just
    // before, so the earlier rectangle can't account for it.
    p->root().childAt(1)->invalidate();
    area = p->takeDirtyArea();
    EXPECT_TRUE(holds(area, box(0, 0)));
    p->invalidateAll();
    EXPECT_TRUE(p->takeDirtyArea().all());
}

// Records which squares are drawn, by their device position.
class FillRecorder : public swf::Renderer {
public:
    // Records one entry for each rectangle the drawing is limited to, which gives the number and
    // order of the passes.
    void clipTo(const swf::PixelRect& rect) override { clips.push_back(rect); }
    void clear(swf::Rgba) override {}
    void fillPath(const swf::Path& path, const swf::Matrix& m, const swf::FillStyle&,
                  const swf::ColorTransform&) override {
        // The left edge is enough to tell the squares apart, since they share a size and a y
        // position and differ only in x.
        filledAt.push_back(m.apply(path.bounds()).xMin);
    }
    std::vector<swf::PixelRect> clips;
    std::vector<double> filledAt;
};

TEST(RedrawArea, DrawingSkipsShapesOutsideTheAreaAndClipsTheRendererToIt) {
    MovieBuilder m;
    const uint16_t sq = square(m);
    // The squares start at x 0, 2000, 4000 and 6000 twips, which are device pixels 0, 100, 200 and
    // 300, each 20 pixels wide.
    for (int i = 0; i < 4; ++i)
        m.place(Place::add(uint16_t(i + 1), sq).withMatrix(Matrix::translate(i * 2000, 0)));
    m.showFrame();
    auto p = enginetest::load(m);
    const swf::Matrix toDevice = swf::Matrix::scaling(0.05, 0.05);
    swf::DirtyArea dirty;
    dirty.add(box(2100, 100, 100));  // inside the second square
    dirty.add(box(6100, 100, 100));  // inside the fourth, twice: the two overlap
    dirty.add(box(6120, 120, 100));
    const auto area = swf::RedrawArea::fromStage(dirty, toDevice, {0, 0, 550, 400});
    const int pad = swf::RedrawArea::kPadPixels;
    // Each rectangle is x, y, width and height, widened by the pad on each side. The first is 2100
    // to 2200 twips, so pixels 105 to 110, a width of 5. The joined pair runs from 6100 to 6220,
    // so pixels 305 to 311, a width of 6.
    const std::vector<swf::PixelRect> expected = {{105 - pad, 5 - pad, 5 + 2 * pad, 5 + 2 * pad},
                                                  {305 - pad, 5 - pad, 6 + 2 * pad, 6 + 2 * pad}};
    EXPECT_EQ(area.rects(), expected) << "overlapping rectangles are joined";
    FillRecorder r;
    swf::renderFrame(*p, r, toDevice, area);
    EXPECT_EQ(r.clips, area.rects()) << "one pass per rectangle";
    // One square per pass: those at 0 and 200 touch neither rectangle and are skipped, and neither
    // pass draws the other's square.
    EXPECT_EQ(r.filledAt, (std::vector<double>{100, 300})) << "each pass draws what touches it";
    FillRecorder whole;
    // Without an area the same frame draws all four, which shows that the skipping above came from
    // the area and not from the movie.
    swf::renderFrame(*p, whole, toDevice);
    EXPECT_EQ(whole.filledAt, (std::vector<double>{0, 100, 200, 300}));
}

}  // namespace
