// Blend modes reach the renderer as layers around whatever is placed with them: shapes, sprites
// and text alike; normal and layer need none.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "render/DisplayListRenderer.h"

namespace {

class LayerRecorder : public enginetest::RecordingRenderer {
public:
    void beginLayer(swf::BlendMode mode) override {
        calls.push_back("beginLayer " + std::to_string(int(mode)));
    }
    void endLayer() override { calls.push_back("endLayer"); }
};

TEST(EngineBlend, PlacedShapesAndSpritesAreBracketedByTheirMode) {
    for (bool inSprite : {false, true}) {
        SCOPED_TRACE(inSprite);
        builder::MovieBuilder m;
        builder::ShapeBuilder s(3);
        s.rectangle(0, 0, 100, 100, s.addFill(builder::FillSpec::solid({1, 2, 3})));
        uint16_t id = m.defineShape(s);
        if (inSprite) {
            builder::SpriteBuilder sprite;
            sprite.place(builder::Place::add(1, id));
            sprite.showFrame();
            id = m.defineSprite(sprite);
        }
        m.place(builder::Place::add(1, id).withBlend(3));
        m.place(builder::Place::add(2, id).withBlend(2));
        m.showFrame();
        auto player = enginetest::load(m);
        LayerRecorder r;
        swf::renderFrame(*player, r, swf::Matrix{});
        ASSERT_EQ(r.calls.size(), 7u);
        EXPECT_EQ(r.calls[1], "beginLayer 3");
        EXPECT_EQ(r.calls[2].rfind("fill solid 1/2/3/255", 0), 0u) << r.calls[2];
        EXPECT_EQ(r.calls[3], "endLayer");
        // Layer mode groups too: its children's alpha and erase act on the group.
        EXPECT_EQ(r.calls[4], "beginLayer 2");
        EXPECT_EQ(r.calls[5].rfind("fill solid", 0), 0u) << r.calls[5];
        EXPECT_EQ(r.calls[6], "endLayer");
    }
}

}  // namespace
