// The limits of model/Limits.h: a movie asking for more than one allows is refused or cut down
// there, never built in full, and the message names the limit. Each case sits just past a limit
// (and where cheap, just at it), so a limit that moved or stopped applying shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BitmapBuilder.h"
#include "ButtonBuilder.h"
#include "MovieBuilder.h"
#include "model/Bitmap.h"
#include "model/Limits.h"
#include "model/Movie.h"
#include "model/MovieError.h"
#include "model/Text.h"
#include "stage/Player.h"

namespace {

using namespace builder;

std::shared_ptr<const swf::Movie> read(const std::vector<uint8_t>& bytes) {
    return swf::Movie::read(swf::MovieFile::parse(bytes));
}

// Every display object under `sprite`, itself not counted.
size_t objectsUnder(const swf::SpriteInstance& sprite) {
    size_t n = 0;
    for (const auto& [depth, child] : sprite.children()) {
        ++n;
        if (const auto* inner = dynamic_cast<const swf::SpriteInstance*>(child.get()))
            n += objectsUnder(*inner);
    }
    return n;
}

// A lossless body (after the id) declaring `width` x `height` and carrying no pixels.
std::vector<uint8_t> losslessHeader(int width, int height) {
    return {5, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8)};
}

struct BitmapSizeCase {
    const char* name;
    int width, height;
    const char* limit;  // part of the message; empty when the size is within the limits
};

TEST(Limits, BitmapsOverASideOrTheDecodedSizeAreRefusedNamingTheLimit) {
    const BitmapSizeCase cases[] = {
        {"65535 x 65535", 65535, 65535, "limit of 8192 pixels a side"},
        {"one pixel over a side", 8193, 1, "limit of 8192 pixels a side"},
        {"4096 x 4097, over 64 MiB", 4096, 4097, "limit of 64 MiB decoded"},
        {"8192 x 2048, exactly 64 MiB", 8192, 2048, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(swf::bitmapSizeProblem(c.width, c.height).find(c.limit), std::string::npos);
        if (*c.limit) {
            try {
                swf::decodeLossless(losslessHeader(c.width, c.height), true);
                ADD_FAILURE() << "decoded";
            } catch (const swf::LimitError& e) {
                EXPECT_NE(std::string(e.what()).find(c.limit), std::string::npos) << e.what();
            }
        } else {
            EXPECT_EQ(swf::bitmapSizeProblem(c.width, c.height), "");
        }
    }
}

TEST(Limits, AJpegDeclaringMoreThanTheLimitIsRefusedBeforeDecoding) {
    auto jpeg = encodeJpeg(Image(16, 16, 0xFF808080));
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 60000 >> 8, jpeg[i + 6] = 60000 & 0xFF;
            jpeg[i + 7] = 60000 >> 8, jpeg[i + 8] = 60000 & 0xFF;
            break;
        }
    try {
        swf::decodeJpeg({}, jpeg);
        FAIL() << "decoded";
    } catch (const swf::MovieError& e) {
        EXPECT_NE(std::string(e.what()).find("60000x60000 is over the limit of 8192 pixels a side"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Limits, AMoviesDecodedBitmapsTogetherStopAtTheMovieLimit) {
    auto memory = std::make_shared<swf::BitmapMemory>();
    memory->take(swf::limits::kMovieBitmapBytes - 8);
    // Each decoder is asked before it decodes, as the real decoders are; `decoded` counts the
    // ones that went on to decode pixels.
    int decoded = 0;
    auto pixels = [&decoded](int count, bool damaged = false) {
        return [count, damaged, &decoded](const swf::BitmapAdmission& admit) {
            admit(count, 1);
            if (damaged) throw swf::MovieError("damaged after its header");
            ++decoded;
            return swf::Bitmap{0, count, 1, std::vector<uint32_t>(count, ~0u)};
        };
    };
    // Three pixels (12 bytes) would pass the limit and are refused before decoding.
    const swf::EncodedBitmap over(1, pixels(3), memory);
    EXPECT_TRUE(over.image().pixels.empty());
    EXPECT_EQ(decoded, 0);
    EXPECT_EQ(memory->used(), swf::limits::kMovieBitmapBytes - 8);
    // One that fits but fails after its header gives its share back.
    const swf::EncodedBitmap damaged(2, pixels(2, true), memory);
    EXPECT_TRUE(damaged.image().pixels.empty());
    EXPECT_EQ(memory->used(), swf::limits::kMovieBitmapBytes - 8);
    // Two pixels (8 bytes) fill it exactly.
    const swf::EncodedBitmap fits(3, pixels(2), memory);
    EXPECT_EQ(fits.image().pixels.size(), 2u);
    EXPECT_EQ(decoded, 1);
    EXPECT_EQ(memory->used(), swf::limits::kMovieBitmapBytes);
    try {
        memory->take(1);
        FAIL() << "took a byte past the limit";
    } catch (const swf::LimitError& e) {
        EXPECT_NE(std::string(e.what()).find("limit of 256 MiB"), std::string::npos) << e.what();
    }
}

// A shape of `edges` one-twip steps under one fill.
ShapeBuilder shapeOfEdges(size_t edges) {
    ShapeBuilder s;
    s.setStyles(0, s.addFill(FillSpec::solid({0, 0, 255})), 0);
    s.moveTo(0, 0);
    for (size_t i = 0; i < edges; ++i) s.lineTo(static_cast<int>(i % 2), static_cast<int>(i / 2));
    return s;
}

TEST(Limits, AShapeOverTheEdgeLimitIsLeftOutAndTheMovieReadsOn) {
    MovieBuilder m;
    const uint16_t atLimit = m.defineShape(shapeOfEdges(swf::limits::kShapeEdges));
    const uint16_t over = m.defineShape(shapeOfEdges(swf::limits::kShapeEdges + 1));
    m.place(Place::add(1, atLimit));
    m.showFrame();
    const auto movie = read(m.build());
    ASSERT_NE(movie->character(atLimit), nullptr);
    EXPECT_EQ(movie->character(over), nullptr);
    EXPECT_EQ(movie->damage(), "");
    EXPECT_EQ(movie->root().frames.size(), 1u);
}

TEST(Limits, TheMoviesOutlinesTogetherStopAtTheMovieLimit) {
    constexpr size_t kShapes = swf::limits::kMovieEdges / swf::limits::kShapeEdges;
    MovieBuilder m;
    const auto full = shapeOfEdges(swf::limits::kShapeEdges - 1);  // and the closing edge
    std::vector<uint16_t> ids;
    for (size_t i = 0; i <= kShapes; ++i) ids.push_back(m.defineShape(full));
    m.showFrame();
    const auto movie = read(m.build());
    for (size_t i = 0; i < kShapes; ++i) EXPECT_NE(movie->character(ids[i]), nullptr) << i;
    EXPECT_EQ(movie->character(ids.back()), nullptr);
}

TEST(Limits, TagsPastTheLimitEndTheMovieThereNamingTheLimit) {
    MovieBuilder m;
    for (size_t i = 0; i < swf::limits::kTimelineRecords + 10; ++i) m.showFrame();
    const auto movie = read(m.build());
    EXPECT_EQ(movie->root().frames.size(), swf::limits::kTimelineRecords);
    EXPECT_NE(movie->damage().find("limit of 1000000 tags"), std::string::npos) << movie->damage();
}

TEST(Limits, AMovieLongerThanTheLengthLimitIsReadUpToItNamingTheLimit) {
    // One frame, then unknown tags of 1 MiB each running past the limit.
    MovieBuilder m;
    m.showFrame();
    const std::vector<uint8_t> filler(1 << 20);
    for (uint32_t i = 0; i <= (swf::limits::kMovieBytes >> 20); ++i) m.rawTag(500, filler, true);
    const auto movie = read(m.build());
    EXPECT_EQ(movie->root().frames.size(), 1u);
    EXPECT_NE(movie->damage().find("longer than the limit of 64 MiB"), std::string::npos)
        << movie->damage();
}

// Static text of `glyphs` copies of one glyph of `points` outline points, then `smallAfter`
// glyphs of two points.
struct TextPointsCase {
    const char* name;
    size_t points, glyphs, smallAfter;
    size_t drawn;  // glyphs laid out; the rest are over the limit
};

// Glyph `index` of font 1 at the font's own size, so outlines keep their points as they are.
swf::TextGlyph glyphAtFullSize(uint32_t index) {
    swf::TextGlyph g;
    g.fontId = 1;
    g.index = index;
    g.height = 1024;
    return g;
}

TEST(Limits, StaticTextStopsAtItsOutlinePointLimitNamingIt) {
    constexpr size_t kLimit = swf::limits::kTextOutlinePoints;
    const TextPointsCase cases[] = {
        {"exactly at the limit", kLimit / 4, 4, 0, 4},
        {"one glyph over", kLimit / 4, 5, 0, 4},
        {"a glyph one point more than the room left", kLimit / 2 + 1, 2, 0, 1},
        // The small glyphs would fit, but the text stops where the limit was hit.
        {"small glyphs after the cut stay out", kLimit / 2 + 1, 2, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        swf::Font font;
        font.glyphs.resize(2);
        font.glyphs[0].moveTo({0, 0});
        for (size_t i = 1; i < c.points; ++i) font.glyphs[0].lineTo({double(i % 2), double(i / 2)});
        font.glyphs[1].moveTo({0, 0});
        font.glyphs[1].lineTo({1, 1});
        ASSERT_EQ(font.glyphs[0].points().size(), c.points);
        swf::StaticText text;
        text.id = 7;
        text.glyphs.assign(c.glyphs, glyphAtFullSize(0));
        text.glyphs.insert(text.glyphs.end(), c.smallAfter, glyphAtFullSize(1));
        const auto layout = swf::layoutStaticText(text, [&](uint16_t) { return &font; });
        size_t points = 0;
        for (const auto& run : layout.runs) points += run.path.points().size();
        EXPECT_EQ(points, c.drawn * c.points);
        EXPECT_EQ(layout.glyphsOverLimit, text.glyphs.size() - c.drawn);
        EXPECT_EQ(layout.limitMessage,
                  c.drawn == text.glyphs.size()
                      ? ""
                      : "text 7 is drawn up to the limit of 4000000 outline points");
    }
}

struct SelfCase {
    const char* name;
    std::function<std::vector<uint8_t>()> movie;
    size_t objects;  // display objects on stage after a few ticks
};

std::vector<SelfCase> selfCases() {
    return {
        {"sprites 1 -> 2 -> 1, each placing the next twice",
         [] {
             MovieBuilder m;
             ShapeBuilder s;
             s.rectangle(0, 0, 100, 100, s.addFill(FillSpec::solid({0, 0, 255})));
             const uint16_t shape = m.defineShape(s);
             const uint16_t a = m.nextCharacterId(), b = m.nextCharacterId();
             for (auto [self, next] : {std::pair{a, b}, std::pair{b, a}}) {
                 SpriteBuilder sprite;
                 sprite.place(Place::add(1, shape));
                 sprite.place(Place::add(2, next));
                 sprite.place(Place::add(3, next));
                 sprite.showFrame();
                 m.rawTag(39, sprite.body(self));
             }
             m.place(Place::add(1, a));
             m.showFrame();
             return m.build();
         },
         // a: shape, b, b; each b: shape and two empty a's.
         1 + 3 + 2 * 3},
        {"a button holding itself twice",
         [] {
             MovieBuilder m;
             ShapeBuilder s;
             s.rectangle(0, 0, 100, 100, s.addFill(FillSpec::solid({0, 0, 255})));
             const uint16_t shape = m.defineShape(s);
             const uint16_t id = m.nextCharacterId();
             ButtonBuilder b;
             b.record(ButtonBuilder::kAllStates, shape, 1);
             b.record(ButtonBuilder::kAllStates, id, 2);
             b.record(ButtonBuilder::kAllStates, id, 3);
             m.rawTag(34, b.body(id));
             m.place(Place::add(1, id));
             m.showFrame();
             return m.build();
         },
         // The button, its shape and two empty copies of itself.
         1 + 3},
        {"twenty sprites each placing the next twice",
         [] {
             MovieBuilder m;
             std::vector<uint16_t> ids;
             for (int i = 0; i < 20; ++i) ids.push_back(m.nextCharacterId());
             for (size_t i = 0; i < ids.size(); ++i) {
                 SpriteBuilder sprite;
                 if (i + 1 < ids.size()) {
                     sprite.place(Place::add(1, ids[i + 1]));
                     sprite.place(Place::add(2, ids[i + 1]));
                 }
                 sprite.showFrame();
                 m.rawTag(39, sprite.body(ids[i]));
             }
             m.place(Place::add(1, ids.front()));
             m.showFrame();
             return m.build();
         },
         // 2^21 - 1 sprites wanted; the stage stops at the limit.
         swf::limits::kDisplayObjects},
    };
}

TEST(Limits, TimelinesInsideThemselvesAndDoublingChainsStayBounded) {
    for (const auto& c : selfCases()) {
        SCOPED_TRACE(c.name);
        auto player = swf::Player::load(c.movie());
        player->play();
        for (int i = 0; i < 3; ++i) player->tick();
        EXPECT_EQ(objectsUnder(player->root()), c.objects);
    }
}

}  // namespace
