// Ids bind when they are drawn or placed, not when the file is read: a bitmap defined after the
// shape that fills with it shows, an id freed (FreeCharacter) and defined again shows its new
// definition from that frame on, and a text's font may come after the text.
#include <gtest/gtest.h>

#include "BitmapBuilder.h"
#include "TextBuilder.h"
#include "engine_test_support.h"
#include "model/Bitmap.h"

namespace {

using builder::Image;
using builder::LosslessFormat;
using builder::Place;

// Records what each fill would paint: the colour of its bitmap's first pixel, or "none".
class BitmapRecorder : public swf::Renderer {
public:
    void clear(swf::Rgba) override {}
    void fillPath(const swf::Path&, const swf::Matrix&, const swf::FillStyle& fill,
                  const swf::ColorTransform&) override {
        if (fill.kind != swf::FillStyle::Kind::Bitmap) {
            painted.push_back("solid");
        } else if (!fill.bitmap || fill.bitmap->image().pixels.empty()) {
            painted.push_back("none");
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", fill.bitmap->image().pixels[0]);
            painted.push_back(hex);
        }
    }
    std::vector<std::string> painted;
};

std::vector<std::string> paintedNow(const swf::Player& p) {
    BitmapRecorder r;
    swf::renderFrame(p, r, swf::Matrix{});
    return r.painted;
}

constexpr uint16_t kShape = 10, kBitmap = 11;
const char* const kRed = "FFFF0000";
const char* const kGreen = "FF00FF00";
const char* const kBlue = "FF0000FF";

void defineShape(builder::MovieBuilder& m) {
    m.rawTag(32, builder::bitmapRectBody(kShape, kBitmap, {0, 400, 0, 400},
                                         builder::Matrix::scale(20, 20)));
}
void defineBitmap(builder::MovieBuilder& m, uint32_t colour) {
    m.rawTag(36, builder::losslessBody(kBitmap, Image(4, 4, colour), LosslessFormat::Rgb32, true));
}
void freeCharacter(builder::MovieBuilder& m, uint16_t id) {
    m.rawTag(3, {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)});
}

struct BindingCase {
    const char* name;
    std::function<void(builder::MovieBuilder&)> write;
    std::vector<std::string> framesShow;  // what frame 1, 2, ... paint
};

TEST(EngineLateBinding, IdsBindToTheDefinitionInForceWhenDrawn) {
    const BindingCase cases[] = {
        {"BitmapAfterShapeInTheSameFrame",
         [](builder::MovieBuilder& m) {
             defineShape(m);
             defineBitmap(m, 0xFFFF0000);
             m.place(Place::add(1, kShape));
             m.showFrame();
         },
         {kRed}},
        {"BitmapInALaterFrame",
         [](builder::MovieBuilder& m) {
             defineShape(m);
             m.place(Place::add(1, kShape));
             m.showFrame();
             defineBitmap(m, 0xFF00FF00);
             m.showFrame();
         },
         {kGreen, kGreen}},
        // One image per frame, the way a video tool writes them: the shape first, then its
        // bitmap, both freed and defined again in every frame under the same ids.
        {"FreedAndDefinedAgainEachFrame",
         [](builder::MovieBuilder& m) {
             const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
             for (int f = 0; f < 3; ++f) {
                 if (f > 0) {
                     freeCharacter(m, kBitmap);
                     freeCharacter(m, kShape);
                 }
                 defineShape(m);
                 defineBitmap(m, colours[f]);
                 m.place(f == 0 ? Place::add(1, kShape) : Place::replace(1, kShape));
                 m.showFrame();
             }
         },
         {kRed, kGreen, kBlue}},
        {"DefinedAgainWithoutAFree",
         [](builder::MovieBuilder& m) {
             defineShape(m);
             defineBitmap(m, 0xFFFF0000);
             m.place(Place::add(1, kShape));
             m.showFrame();
             defineBitmap(m, 0xFF0000FF);
             m.showFrame();
         },
         {kRed, kBlue}},
        {"FreedForGood",
         [](builder::MovieBuilder& m) {
             defineShape(m);
             defineBitmap(m, 0xFFFF0000);
             m.place(Place::add(1, kShape));
             m.showFrame();
             freeCharacter(m, kBitmap);
             m.showFrame();
         },
         {kRed, "none"}},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        builder::MovieBuilder m({.version = 6});
        c.write(m);
        auto player = enginetest::load(m);
        player->play();
        for (size_t f = 0; f < c.framesShow.size(); ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(player->currentFrame(), static_cast<int>(f));
            EXPECT_EQ(paintedNow(*player), std::vector<std::string>{c.framesShow[f]});
            player->tick();
        }
        // Back at frame 1 after the loop, frame 1's definitions are drawn again.
        if (c.framesShow.size() > 1) {
            EXPECT_EQ(player->currentFrame(), 0);
            EXPECT_EQ(paintedNow(*player), std::vector<std::string>{c.framesShow[0]});
        }
    }
}

TEST(EngineLateBinding, StaticTextDrawsWithAFontDefinedAfterIt) {
    builder::MovieBuilder m({.version = 6});
    builder::FontSpec font;
    font.name = "Blocks";
    font.glyphs.push_back(builder::GlyphSpec::box('A', 600, 0, -700, 400, 0));
    // Ids go in order: the text takes the next one and the font the one after it.
    const uint16_t textId = static_cast<uint16_t>(m.nextCharacterId() + 1);
    const uint16_t fontId = static_cast<uint16_t>(textId + 1);
    builder::TextSpec text;
    text.line(fontId, font, "AA", 1024, {10, 20, 30, 255}, 100, 1000);
    ASSERT_EQ(builder::defineText(m, text), textId);
    ASSERT_EQ(builder::defineFont2(m, font), fontId);
    m.place(Place::add(1, textId));
    m.showFrame();
    auto player = enginetest::load(m);
    const auto calls = enginetest::record(*player);
    ASSERT_EQ(calls.size(), 2u);  // clear, then the run of two glyphs
    EXPECT_EQ(calls[1], "fill solid 10/20/30/255 at 100,300 1100,1000");
}

}  // namespace
