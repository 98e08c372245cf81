// Reading movies into the model: dictionary, frames, scripts, labels, and damaged files.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "model/Movie.h"
#include "model/MovieError.h"

namespace {

using builder::Compression;
using builder::FillSpec;
using builder::MovieBuilder;
using builder::Place;
using builder::ShapeBuilder;
using builder::SpriteBuilder;

// Builds movies in memory, turns their bytes into a model with read(), and checks the dictionary,
// the timelines and the damage report. Damaged files come from a table: damageCases() spoils
// movies that mostly start with two good frames, and one test loop compares each outcome with the
// case's expected frame count and message. Movies that keep a known number of frames are also
// loaded into a player, ticked and drawn, since a model that was cut short must still play.
std::shared_ptr<const swf::Movie> read(const std::vector<uint8_t>& bytes) {
    return swf::Movie::read(swf::MovieFile::parse(bytes));
}

uint16_t addSquare(MovieBuilder& m, builder::Rgba color = {255, 0, 0}) {
    ShapeBuilder s;
    s.rectangle(0, 0, 200, 200, s.addFill(FillSpec::solid(color)));
    return m.defineShape(s);
}

TEST(MovieReader, ReadsCharactersFramesScriptsAndLabels) {
    MovieBuilder m;
    m.setBackground({1, 2, 3});
    const uint16_t square = addSquare(m);
    SpriteBuilder sprite;
    sprite.place(Place::add(1, square));
    sprite.showFrame();
    sprite.showFrame();
    const uint16_t clip = m.defineSprite(sprite);
    m.place(Place::add(1, clip).named("spinner"));
    m.frameLabel("start");
    // The content doesn't matter here; the bytes only have to come back unchanged.
    m.doAction({0x07, 0x00});
    m.showFrame();
    m.remove(1);
    m.showFrame();

    // The same movie in each packing must give the same model.
    for (auto c : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        const auto movie = read(m.build(c));
        EXPECT_EQ(movie->damage(), "");
        EXPECT_EQ(movie->background(), (swf::Rgba{1, 2, 3, 255}));
        ASSERT_NE(movie->character(square), nullptr);
        EXPECT_EQ(movie->character(square)->kind, swf::Character::Kind::Shape);
        ASSERT_NE(movie->character(clip), nullptr);
        EXPECT_EQ(movie->character(clip)->sprite->frames.size(), 2u);
        const auto& frames = movie->root().frames;
        ASSERT_EQ(frames.size(), 2u);
        ASSERT_EQ(frames[0].displayTags.size(), 1u);
        const auto& place = std::get<swf::PlaceObject>(frames[0].displayTags[0]);
        EXPECT_EQ(place.characterId, clip);
        EXPECT_EQ(place.name, "spinner");
        ASSERT_EQ(frames[0].actions.size(), 1u);
        EXPECT_EQ(std::vector<uint8_t>(frames[0].actions[0].bytes.begin(),
                                       frames[0].actions[0].bytes.end()),
                  (std::vector<uint8_t>{0x07, 0x00}));
        // The label was written as "start", so the lookup must ignore case; frames count from 0.
        EXPECT_EQ(movie->root().frameOfLabel("START"), 0);
        EXPECT_TRUE(std::holds_alternative<swf::RemoveObject>(frames[1].displayTags[0]));
    }
}

TEST(MovieReader, SkipsUnknownTagsInBothHeaderForms) {
    MovieBuilder m;
    m.rawTag(200, {1, 2, 3});
    // A body of 100 bytes needs the long header, as the short one holds lengths up to 62. A wrong
    // skip in either form would lose the ShowFrame behind it or report damage.
    m.rawTag(201, std::vector<uint8_t>(100, 7), true);
    m.showFrame();
    const auto movie = read(m.build());
    EXPECT_EQ(movie->damage(), "");
    EXPECT_EQ(movie->root().frames.size(), 1u);
}

TEST(MovieReader, AMovieWithoutFramesShowsOneEmptyFrame) {
    MovieBuilder m;
    addSquare(m);
    const auto movie = read(m.build());
    // No ShowFrame was written, yet the timeline must have a frame to show, and the square stays
    // in the dictionary.
    EXPECT_EQ(movie->root().frames.size(), 1u);
    EXPECT_EQ(movie->characterCount(), 1u);
}

// Each damaged file either fails with a message naming what broke, or keeps the frames before
// the damage and says where reading stopped.
struct DamageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    // A value of -2 accepts an error or a movie, and then neither the frame count nor the message
    // is checked.
    int framesKept;           // -1: the file must be refused
    // An empty string is found in any text, so such a case checks the frame count alone.
    const char* messagePart;  // expected in the error or in damage()
};

std::vector<uint8_t> twoGoodFramesThen(const std::function<void(MovieBuilder&)>& damage) {
    MovieBuilder m;
    const uint16_t square = addSquare(m);
    m.place(Place::add(1, square));
    m.showFrame();
    m.showFrame();
    damage(m);
    // This third frame shows where reading stopped: 2 frames kept means it ended at the damage, 3
    // that it got past it.
    m.showFrame();
    return m.build();
}

std::vector<DamageCase> damageCases() {
    std::vector<DamageCase> cases;
    {
        auto bytes = twoGoodFramesThen([](MovieBuilder&) {});
        // Leaves two bytes after the 8-byte fixed header, so the frame size, rate and count are
        // cut off.
        bytes.resize(10);
        cases.push_back({"truncated in the header", bytes, -1, "header"});
    }
    {
        auto bytes = twoGoodFramesThen([](MovieBuilder& m) { m.rawTag(26, {0x06, 1, 0, 1, 0}); });
        // ShowFrame and End take 4 of the 6 bytes, so the tag before them keeps 3 of its 5 body
        // bytes.
        bytes.resize(bytes.size() - 6);  // cut inside the last tags
        cases.push_back({"truncated in a tag", bytes, 2, "offset"});
    }
    {
        auto fws = twoGoodFramesThen([](MovieBuilder& m) {
            // Noise hardly compresses, so the 40 bytes cut from the packed end fall inside this
            // tag and not in the good frames. The fixed seed makes the same file on every run.
            std::vector<uint8_t> noise(3000);
            uint32_t seed = 1;
            for (auto& b : noise)
                b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
            m.rawTag(200, noise);
        });
        auto cws = builder::compressMovie(fws, Compression::Zlib);
        cws.resize(cws.size() - 40);
        cases.push_back({"truncated in compressed data", cws, 2, ""});
    }
    cases.push_back({"tag length past the end", twoGoodFramesThen([](MovieBuilder& m) {
                         m.rawTag(12, {1, 2, 3});
                         m.rawTag(0x3F, {});  // replaced below
                     }),
                     2, "declares"});
    {
        // Patch the last long-form-looking tag into one that claims 1 MB.
        auto& bytes = cases.back().bytes;
        // Counts back from the end over End, ShowFrame and the empty tag's two header bytes. The
        // reference points into cases, so the patching must be done before the next push_back,
        // which may move the elements.
        const size_t at = bytes.size() - 2 /*End*/ - 2 /*ShowFrame*/ - 2;
        bytes[at] = 0xFF, bytes[at + 1] = 0x0F;  // code 63, long form follows
        // The inserted length is little-endian, 0x00100000 or 1048576 bytes, while only 4 bytes
        // follow.
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 2, {0x00, 0x00, 0x10, 0x00});
    }
    cases.push_back({"fill style count larger than the data",
                     twoGoodFramesThen([](MovieBuilder& m) {
                         // After the id and an empty rect, 0xFF announces a 16-bit count, 0x7FFF:
                         // 32767 fill styles with no data behind them.
                         m.rawTag(32, {9, 0, 0x00, 0xFF, 0xFF, 0x7F});
                     }),
                     2, "DefineShape3 tag at offset"});
    cases.push_back({"filter count larger than the data", twoGoodFramesThen([](MovieBuilder& m) {
                         m.rawTag(70, {0x00, 0x01, 1, 0, 200});
                     }),
                     2, "PlaceObject3"});
    cases.push_back({"shape records without their end", twoGoodFramesThen([](MovieBuilder& m) {
                         ShapeBuilder s;
                         s.rectangle(0, 0, 100, 100, s.addFill(FillSpec::solid({0, 0, 255})));
                         s.omitEndRecord = true;
                         auto body = s.body(50);
                         // Takes one more byte off the records, so reading them runs into the end
                         // of the tag.
                         body.pop_back();
                         m.rawTag(32, body);
                     }),
                     2, "DefineShape3"});
    cases.push_back({"sprite that places itself", twoGoodFramesThen([](MovieBuilder& m) {
                         SpriteBuilder self;
                         self.place(Place::add(1, 60));
                         self.showFrame();
                         m.rawTag(39, self.body(60));
                     }),
                     2, "places itself"});
    {
        MovieBuilder m;
        m.rawTag(26, {0x02});  // PlaceObject2 without its depth
        m.showFrame();
        // No frame was finished before the damage, so there is nothing to keep and the file is
        // refused.
        cases.push_back({"damage before the first frame", m.build(), -1, "PlaceObject2"});
    }
    {
        auto cws =
            builder::compressMovie(twoGoodFramesThen([](MovieBuilder&) {}), Compression::Zlib);
        // These four bytes are the header's file length. The packed data is whole, so all 3 frames
        // are still expected.
        cws[4] = cws[5] = cws[6] = cws[7] = 0xFF;
        cases.push_back({"compressed file claiming 4 GiB", cws, 3, ""});
    }
    {
        auto zws =
            builder::compressMovie(twoGoodFramesThen([](MovieBuilder&) {}), Compression::Lzma);
        // How much can be unpacked from half the stream is left open, hence -2.
        zws.resize(zws.size() / 2);
        cases.push_back({"LZMA data cut in half", zws, -2, ""});
    }
    return cases;
}

TEST(MovieReader, DamagedFilesGiveAnErrorOrTheFramesBeforeTheDamage) {
    for (const DamageCase& c : damageCases()) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<const swf::Movie> movie;
        std::string error;
        try {
            // On a MovieError movie stays null and error holds the text; another kind of exception
            // isn't caught here and fails the test.
            movie = read(c.bytes);
        } catch (const swf::MovieError& e) {
            error = e.what();
        }
        if (c.framesKept == -1) {
            EXPECT_EQ(movie, nullptr);
            EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
            continue;
        }
        if (c.framesKept == -2) {  // either outcome is fine; neither may crash
            EXPECT_TRUE(movie || !error.empty());
            continue;
        }
        ASSERT_NE(movie, nullptr) << error;
        EXPECT_EQ(static_cast<int>(movie->root().frames.size()), c.framesKept);
        EXPECT_NE(movie->damage().find(c.messagePart), std::string::npos) << movie->damage();
        // What was read plays and draws.
        auto player = swf::Player::load(c.bytes);
        player->play();
        // Five ticks are more than the 2 or 3 frames kept, so playback also runs past the last
        // one.
        for (int i = 0; i < 5; ++i) player->tick();
        enginetest::record(*player);
    }
}

TEST(MovieReader, ErrorsNameTheTagAndItsOffset) {
    MovieBuilder m;
    m.rawTag(26, {0x02});
    const auto bytes = m.build();
    try {
        read(bytes);
        FAIL() << "expected an error";
    } catch (const swf::MovieError& e) {
        // The header is 8 bytes, then RECT (5 bytes here... its size varies), rate and count.
        const std::string what = e.what();
        EXPECT_NE(what.find("PlaceObject2 tag at offset "), std::string::npos) << what;
        // Counted from the end, so the varying RECT size doesn't matter. The tag is two header
        // bytes and one body byte, and the offset names its first header byte, measured from the
        // start of the file.
        const size_t tagOffset = bytes.size() - 2 /*End*/ - 3 /*tag*/;
        EXPECT_NE(what.find("offset " + std::to_string(tagOffset)), std::string::npos) << what;
    }
}

}  // namespace
