// Placements written by the builder read back field for field through the engine's movie reader:
// only the fields set are written, in the tag form they need.
#include <gtest/gtest.h>

#include "MovieBuilder.h"
#include "model/Movie.h"

namespace {

using builder::Place;

struct PlaceCase {
    const char* name;
    Place place;
    swf::PlaceObject expected;
    uint16_t tagCode;
};

// Builds the expectation with just mode, depth and character. The remaining fields keep their
// defaults, so comparing them later shows that the builder wrote nothing extra.
swf::PlaceObject expect(swf::PlaceObject::Mode mode, uint16_t depth,
                        std::optional<uint16_t> character) {
    swf::PlaceObject p;
    p.mode = mode;
    p.depth = depth;
    p.characterId = character;
    return p;
}

constexpr uint16_t kShape = 1;  // the first character the builder defines

// Each case starts from the plain expectation and then sets the fields its placement sets. A new
// field of Place needs a case here and a comparison in the test below.
std::vector<PlaceCase> cases() {
    using Mode = swf::PlaceObject::Mode;
    std::vector<PlaceCase> c;
    c.push_back(
        {"depth and character only", Place::add(3, kShape), expect(Mode::Place, 3, kShape), 26});
    {
        PlaceCase k{"a full matrix",
                    Place::add(1, kShape).withMatrix({1.5, 0.25, -0.25, 0.75, 400, -300}),
                    expect(Mode::Place, 1, kShape), 26};
        // These factors are sums of powers of two, so fixed-point storage keeps them exactly and
        // the test can compare with equality.
        k.expected.matrix = swf::Matrix{1.5, 0.25, -0.25, 0.75, 400, -300};
        c.push_back(k);
    }
    {
        PlaceCase k{"a colour transform with alpha",
                    Place::add(1, kShape).withColor({128, 256, 64, 192, 10, -20, 30, -40}),
                    expect(Mode::Place, 1, kShape), 26};
        // The builder takes factors in 256ths and the reader returns fractions: 128 becomes 0.5,
        // 256 becomes 1, 64 becomes 0.25 and 192 becomes 0.75. The added terms stay as they are.
        k.expected.colorTransform = swf::ColorTransform{0.5, 1, 0.25, 0.75, 10, -20, 30, -40};
        c.push_back(k);
    }
    {
        PlaceCase k{"ratio, name and clip depth",
                    Place::add(2, kShape).withRatio(1234).named("clip").maskingUpTo(9),
                    expect(Mode::Place, 2, kShape), 26};
        k.expected.ratio = 1234;
        k.expected.name = "clip";
        k.expected.clipDepth = 9;
        c.push_back(k);
    }
    {
        PlaceCase k{"a move of what is at a depth",
                    Place::change(4).withMatrix(builder::Matrix::translate(-20, 60)),
                    expect(Mode::Move, 4, std::nullopt), 26};
        // A pure translation reads back with scale 1 and no skew. Nothing has to be placed at
        // depth 4 first, because the movie is read here and not played.
        k.expected.matrix = swf::Matrix{1, 0, 0, 1, -20, 60};
        c.push_back(k);
    }
    // A replacement carries a character as well as an occupied depth, which sets it apart from the
    // move above.
    c.push_back({"a replacement at a depth", Place::replace(4, kShape),
                 expect(Mode::Replace, 4, kShape), 26});
    {
        PlaceCase k{"a blend mode needs the third tag form", Place::add(5, kShape).withBlend(3),
                    expect(Mode::Place, 5, kShape), 70};
        // Blend mode 3 in the file format is multiply. The older tag form, 26, has no field for
        // it, so the code becomes 70.
        k.expected.blendMode = swf::BlendMode::Multiply;
        c.push_back(k);
    }
    return c;
}

TEST(BuilderPlace, EachFieldSetReadsBackAndNoOther) {
    for (const PlaceCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(builder::placeObjectCode(c.place), c.tagCode);
        builder::MovieBuilder m;
        builder::ShapeBuilder s;
        s.rectangle(0, 0, 100, 100, s.addFill(builder::FillSpec::solid({255, 0, 0})));
        // The placements name character kShape, so the shape must get that very id before one of
        // them is written.
        ASSERT_EQ(m.defineShape(s), kShape);
        m.place(c.place);
        m.showFrame();
        const auto movie = swf::Movie::read(swf::MovieFile::parse(m.build()));
        ASSERT_EQ(movie->damage(), "");
        const auto& tags = movie->root().frames.at(0).displayTags;
        // The shape definition does not count as a display tag, so the placement stands alone. The
        // check must come before tags[0] is read.
        ASSERT_EQ(tags.size(), 1u);
        // Throws if the tag was read as some other kind, which fails the test.
        const auto& got = std::get<swf::PlaceObject>(tags[0]);
        const swf::PlaceObject& want = c.expected;
        EXPECT_EQ(got.mode, want.mode);
        EXPECT_EQ(got.depth, want.depth);
        EXPECT_EQ(got.characterId, want.characterId);
        EXPECT_EQ(got.matrix, want.matrix);
        EXPECT_EQ(got.colorTransform, want.colorTransform);
        EXPECT_EQ(got.ratio, want.ratio);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.clipDepth, want.clipDepth);
        EXPECT_EQ(got.blendMode, want.blendMode);
    }
}

}  // namespace
