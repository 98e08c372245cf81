// Display lists and timelines: place, move, replace, remove, masks, nesting, sprites, looping,
// stopping, gotos, paths and properties, and what a tick reports.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "render/DisplayListRenderer.h"

namespace {

using builder::ColorTransform;
using builder::FillSpec;
using builder::Matrix;
using builder::MovieBuilder;
using builder::Place;
using builder::ShapeBuilder;
using builder::SpriteBuilder;
using enginetest::load;
using enginetest::record;
using Calls = std::vector<std::string>;

// Defines a one-colour square with a corner at the origin and returns its character id. The size
// is in twips, so the default of 100 is 5 pixels.
uint16_t square(MovieBuilder& m, builder::Rgba color, int size = 100) {
    ShapeBuilder s;
    s.rectangle(0, 0, size, size, s.addFill(FillSpec::solid(color)));
    return m.defineShape(s);
}

TEST(Timeline, PlacesMovesAndRemovesAcrossFrames) {
    MovieBuilder m;
    const uint16_t red = square(m, {255, 0, 0});
    const uint16_t blue = square(m, {0, 0, 255});
    m.place(Place::add(1, red));
    m.showFrame();
    // A change keeps the character at that depth and alters only what it names, here the matrix.
    m.place(Place::change(1).withMatrix(Matrix::translate(50, 20)));
    m.place(Place::add(2, blue).withMatrix(Matrix::scale(2, 2)));
    m.showFrame();
    // Replacing swaps the character and, with no matrix given, keeps the old one. That is why blue
    // appears at 50,20 in the third frame.
    m.place(Place::replace(1, blue));
    m.showFrame();
    m.remove(2);
    m.showFrame();
    auto p = load(m);
    const std::vector<Calls> expected = {
        {"clear 255/255/255/255", "fill solid 255/0/0/255 at 0,0 100,100"},
        {"clear 255/255/255/255", "fill solid 255/0/0/255 at 50,20 150,120",
         "fill solid 0/0/255/255 at 0,0 200,200"},
        {"clear 255/255/255/255", "fill solid 0/0/255/255 at 50,20 150,120",
         "fill solid 0/0/255/255 at 0,0 200,200"},
        {"clear 255/255/255/255", "fill solid 0/0/255/255 at 50,20 150,120"},
    };
    p->play();
    for (size_t f = 0; f < expected.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(p->currentFrame(), static_cast<int>(f));
        EXPECT_EQ(record(*p), expected[f]);
        // Every step changes the picture, including the fourth, which wraps to frame 0. There the
        // list must match a fresh start: red back at the origin and depth 2 empty.
        EXPECT_TRUE(p->tick());
    }
    EXPECT_EQ(p->currentFrame(), 0);  // looped
    EXPECT_EQ(record(*p), expected[0]);
}

// Four frames, numbered 0 to 3. Ticks are judged by the resulting display list and not by whether
// a frame holds tags: setting an equal matrix on frame 2 counts as no change, and only the move on
// frame 3 does.
TEST(Timeline, ATickReportsNoChangeWhenTheDisplayListStaysTheSame) {
    MovieBuilder m;
    const uint16_t red = square(m, {255, 0, 0});
    m.place(Place::add(1, red));
    m.showFrame();
    m.showFrame();                                                  // nothing changes here
    m.place(Place::change(1).withMatrix(Matrix::translate(0, 0)));  // same matrix
    m.showFrame();
    m.place(Place::change(1).withMatrix(Matrix::translate(10, 0)));
    m.showFrame();
    auto p = load(m);
    EXPECT_FALSE(p->tick()) << "a movie not started ignores ticks";
    p->play();
    EXPECT_FALSE(p->tick());
    EXPECT_FALSE(p->tick());
    EXPECT_TRUE(p->tick());
    p->stop();
    EXPECT_FALSE(p->needsTicks());
    // Once stopped, a tick neither reports a change nor advances, so the player stays on frame 3
    // and does not loop.
    EXPECT_FALSE(p->tick());
    EXPECT_EQ(p->currentFrame(), 3);
}

TEST(Timeline, LoopingOffStopsOnTheLastFrame) {
    MovieBuilder m;
    m.showFrame();
    m.showFrame();
    auto p = load(m);
    p->setLoop(false);
    p->play();
    // The first tick reaches frame 1, the last one. The other two must leave it there and end with
    // playback stopped.
    p->tick();
    p->tick();
    p->tick();
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_FALSE(p->playing());
    EXPECT_FALSE(p->needsTicks());
}

// Nests main timeline, outer, inner and square, so that matrices and colour transforms have to
// combine across two sprite levels.
TEST(Timeline, SpritesPlayTheirOwnTimelineUnderTheirParentsTransforms) {
    MovieBuilder m;
    const uint16_t red = square(m, {200, 100, 50});
    SpriteBuilder spin;
    spin.place(Place::add(1, red));
    spin.showFrame();
    spin.place(Place::change(1).withMatrix(Matrix::translate(100, 0)));
    spin.showFrame();
    const uint16_t clip = m.defineSprite(spin);
    ColorTransform half;
    // Multipliers are in 256ths, so 128 is a half: red 200 becomes 100 and green 100 becomes 50.
    half.rMul = 128, half.gMul = 128, half.bMul = 128;
    ColorTransform plus;
    plus.bAdd = 40;
    SpriteBuilder outer;
    outer.place(
        Place::add(1, clip).withMatrix(Matrix::translate(1000, 0)).withColor(plus).named("inner"));
    outer.showFrame();
    const uint16_t outerClip = m.defineSprite(outer);
    m.place(
        Place::add(5, outerClip).withMatrix(Matrix::scale(2, 2)).withColor(half).named("outer"));
    m.showFrame();  // a one-frame main timeline: only the sprite moves
    auto p = load(m);
    // Child colour transform first (+40 blue), then the parent's half: 50 + 40 = 90 -> 45.
    EXPECT_EQ(record(*p)[1], "fill solid 100/50/45/255 at 2000,0 2200,200");
    p->play();
    EXPECT_TRUE(p->tick());
    // The square has moved 100 inside inner, so its left edge is (100 + 1000) * 2 = 2200. On the
    // frame before it was (0 + 1000) * 2 = 2000.
    EXPECT_EQ(record(*p)[1], "fill solid 100/50/45/255 at 2200,0 2400,200");
    EXPECT_TRUE(p->needsTicks());
    // find returns the general display object; the cast gives null if the path leads to something
    // other than a sprite.
    auto* inner = dynamic_cast<swf::SpriteInstance*>(p->root().find("outer.inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->currentFrame(), 1);
    inner->stop();
    // The main timeline and outer have one frame each, so with inner stopped nothing is left that
    // could change, although the player itself was never stopped.
    EXPECT_FALSE(p->needsTicks());
    EXPECT_FALSE(p->tick());
}

TEST(Timeline, MasksBracketTheDepthsTheyClip) {
    MovieBuilder m;
    const uint16_t red = square(m, {255, 0, 0});
    const uint16_t blue = square(m, {0, 0, 255});
    // The mask's upper depth is inclusive: depths 2 and 3 are clipped, and popMask comes before
    // depth 4 is drawn. The mask shape itself is drawn between beginMask and endMask.
    m.place(Place::add(1, blue).maskingUpTo(3));
    m.place(Place::add(2, red));
    m.place(Place::add(3, red).withMatrix(Matrix::translate(50, 0)));
    m.place(Place::add(4, blue).withMatrix(Matrix::translate(500, 0)));
    m.showFrame();
    const Calls expected = {"clear 255/255/255/255",
                            "beginMask",
                            "fill solid 0/0/255/255 at 0,0 100,100",
                            "endMask",
                            "fill solid 255/0/0/255 at 0,0 100,100",
                            "fill solid 255/0/0/255 at 50,0 150,100",
                            "popMask",
                            "fill solid 0/0/255/255 at 500,0 600,100"};
    EXPECT_EQ(record(*load(m)), expected);
}

TEST(Timeline, BackwardGotoRebuildsAndKeepsInstancesThatStay) {
    MovieBuilder m;
    const uint16_t red = square(m, {255, 0, 0});
    SpriteBuilder two;
    two.place(Place::add(1, red));
    two.showFrame();
    two.showFrame();
    const uint16_t clip = m.defineSprite(two);
    m.place(Place::add(1, clip).named("keep"));
    m.frameLabel("first");
    m.showFrame();
    m.place(Place::add(2, red).named("extra"));
    m.showFrame();
    m.frameLabel("third");
    m.showFrame();
    auto p = load(m);
    auto& root = p->root();
    // Kept as a raw pointer only to compare identity after the jumps.
    auto* kept = root.childNamed("keep");
    // Labels match without regard to case. Jumping ahead from frame 0 to frame 2 must still apply
    // frame 1's placements, which is why extra exists afterwards.
    ASSERT_TRUE(root.gotoLabel("THIRD"));
    EXPECT_EQ(root.currentFrame(), 2);
    ASSERT_NE(root.childNamed("extra"), nullptr);
    // Going back removes what was placed after the target frame, while keep, which is placed by
    // frame 0, must remain the very same object. Rebuilding it anew would lose its state and break
    // pointers to it.
    root.gotoFrame(0);
    EXPECT_EQ(root.childNamed("extra"), nullptr);
    EXPECT_EQ(root.childNamed("keep"), kept);
    EXPECT_FALSE(root.gotoLabel("missing"));
}

TEST(Timeline, FindsClipsByPathAndReadsTheirProperties) {
    MovieBuilder m;
    const uint16_t red = square(m, {255, 0, 0}, 200);
    SpriteBuilder inner;
    inner.place(Place::add(1, red).named("box"));
    inner.showFrame();
    const uint16_t clip = m.defineSprite(inner);
    // The translation of 400 and 200 twips is x = 20 and y = 10 in pixels, and the scales of 2 and
    // 0.5 read back as 200 and 50 percent.
    m.place(Place::add(1, clip).named("a").withMatrix(Matrix::scale(2, 0.5, 400, 200)));
    m.showFrame();
    auto p = load(m);
    auto& root = p->root();
    struct Case {
        const char* path;
        const char* found;  // target path, or "" for none
    };
    // Paths may use slashes or dots, start at the root, go up with .. and differ in case. A shape
    // such as box has no children, so going below it finds nothing. An empty path gives the object
    // searched from, here the root with target path "/", which keeps it distinct from the "" of a
    // miss.
    const std::vector<Case> cases = {
        {"a", "/a"},      {"/a/box", "/a/box"}, {"_root.a.box", "/a/box"}, {"A", "/a"},
        {"a/../a", "/a"}, {"nothing", ""},      {"a.box.deeper", ""},      {"", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto* o = root.find(c.path);
        EXPECT_EQ(o ? o->targetPath() : "", c.found);
    }
    // Passing true makes the search match case, so "A" no longer finds "a".
    EXPECT_EQ(root.find("A", true), nullptr);
    auto* a = root.find("a");
    EXPECT_DOUBLE_EQ(a->x(), 20);
    EXPECT_DOUBLE_EQ(a->y(), 10);
    EXPECT_DOUBLE_EQ(a->xScale(), 200);
    EXPECT_DOUBLE_EQ(a->yScale(), 50);
    EXPECT_DOUBLE_EQ(a->width(), 20);  // 200 twips * 2 = 20 px
    EXPECT_DOUBLE_EQ(a->height(), 5);
    a->setRotation(90);
    EXPECT_NEAR(a->rotation(), 90, 1e-9);
    // Rotating rewrites the matrix that scale and angle are read back from, so the scale must
    // survive it. Both are compared with a tolerance because of rounding.
    EXPECT_NEAR(a->xScale(), 200, 1e-9);
    a->setAlpha(50);
    EXPECT_DOUBLE_EQ(a->alpha(), 50);
    EXPECT_EQ(a->dottedPath(), "_level0.a");
}

TEST(Timeline, QueuesFrameScriptsInOrderAndInitScriptsOnce) {
    MovieBuilder m;
    // The first two bytes are the sprite id, low byte first, and the rest are the actions. The id
    // needs no sprite behind it for the script to be queued.
    m.rawTag(59, {9, 0, 0x07, 0x00});  // DoInitAction for sprite 9
    m.doAction({0x06, 0x00});
    m.doAction({0x07, 0x00});
    m.showFrame();
    m.showFrame();
    auto p = load(m);
    // Loading already enters the first frame, so its scripts are waiting before play. Taking them
    // empties the queue, and they are only handed over here, not run. Init scripts come before
    // frame scripts, which keep their order in the file.
    auto scripts = p->takeQueuedScripts();
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0].kind, swf::QueuedScript::Kind::Init);
    EXPECT_EQ(scripts[0].initActions->spriteId, 9);
    EXPECT_EQ(scripts[1].actions->bytes[0], 0x06);
    EXPECT_EQ(scripts[2].actions->bytes[0], 0x07);
    // The script holds its clip weakly, so it must be locked before use.
    EXPECT_EQ(scripts[1].clip.lock().get(), &p->root());
    p->play();
    p->tick();
    EXPECT_TRUE(p->takeQueuedScripts().empty());
    p->tick();  // back on frame 1: its frame scripts again, its init script not
    EXPECT_EQ(p->takeQueuedScripts().size(), 2u);
}

TEST(Timeline, ASpriteThatContainsItselfFurtherDownStaysEmpty) {
    MovieBuilder m;
    // Sprite 1 places sprite 2, which is defined later and places sprite 1.
    SpriteBuilder a;
    a.place(Place::add(1, 2));
    a.showFrame();
    // Written as a raw tag so that the test fixes the ids itself: sprite 1 has to name sprite 2
    // before that one is defined.
    m.rawTag(39, a.body(1));
    SpriteBuilder b;
    b.place(Place::add(1, 1));
    b.showFrame();
    m.rawTag(39, b.body(2));
    m.place(Place::add(1, 1));
    m.showFrame();
    auto p = load(m);
    auto* one = dynamic_cast<swf::SpriteInstance*>(p->root().childAt(1));
    ASSERT_NE(one, nullptr);
    auto* two = dynamic_cast<swf::SpriteInstance*>(one->childAt(1));
    ASSERT_NE(two, nullptr);
    // The cycle is cut where sprite 1 would appear inside itself. That child exists but is of kind
    // Other, not a sprite, so creating instances comes to an end.
    EXPECT_EQ(two->childAt(1)->kind(), swf::DisplayObject::Kind::Other);
}

TEST(Timeline, HairlinesAndNoScaleStrokesKeepTheirDeviceWidth) {
    MovieBuilder m;
    ShapeBuilder s(4);
    s.rectangle(0, 0, 100, 100, 0, s.addLine(builder::LineSpec::solid(1, {0, 0, 0})));
    // Puts the second stroke in a layer of its own, drawn after the first, so the hairline is
    // calls[1] and the unscaled line calls[2].
    s.newStyles();
    s.rectangle(0, 0, 100, 100, 0,
                s.addLine(builder::LineSpec::solid(40, {0, 0, 0}).withoutScaling()));
    const uint16_t id = m.defineShape(s);
    m.place(Place::add(1, id).withMatrix(Matrix::scale(4, 4)));
    m.showFrame();
    auto p = load(m);
    // record() draws with an identity matrix, so this test uses the renderer directly to supply a
    // stage scale. With the shape's scale of 4, the total is 4 * 0.05 = 0.2 pixels per local unit.
    enginetest::RecordingRenderer r;
    swf::renderFrame(*p, r, swf::Matrix::scaling(0.05, 0.05));  // twips to pixels
    ASSERT_EQ(r.calls.size(), 3u);
    // One device pixel at 0.2 px per local unit is 5 units; 40 twips at the stage scale is 2 px,
    // which is 10 local units.
    EXPECT_NE(r.calls[1].find("width 5 "), std::string::npos) << r.calls[1];
    EXPECT_NE(r.calls[2].find("width 10 "), std::string::npos) << r.calls[2];
}

}  // namespace
