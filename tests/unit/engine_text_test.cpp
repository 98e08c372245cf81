// Reading fonts, static text and edit texts, and what an edit text displays.
#include <gtest/gtest.h>

#include "TextBuilder.h"
#include "engine_test_support.h"
#include "model/Movie.h"
#include "model/Text.h"

namespace {

using builder::FontSpec;
using builder::GlyphSpec;

// Two glyphs that are easy to tell apart: a box for 'A' with advance 600, from 0 to 400 across and
// 700 above the baseline (negative y is up), and a triangle with advance 900. The triangle's code,
// 0x263A, does not fit in one byte, so codes must be read at full width.
FontSpec twoGlyphs(bool font3 = false) {
    FontSpec f;
    f.name = "Blocks";
    f.font3 = font3;
    f.bold = true;
    f.glyphs.push_back(GlyphSpec::box('A', 600, 0, -700, 400, 0));
    f.glyphs.push_back({0x263A, 900, {{{0, -100}, {300, -100}, {150, -400}}}});
    return f;
}

// Throws with the id in the message, so a character that was not read fails the test clearly
// instead of through a null pointer. Callers keep the player alive while they use the reference.
const swf::Character& characterOf(const swf::Player& p, uint16_t id) {
    const swf::Character* c = p.movie().character(id);
    if (!c) throw std::runtime_error("no character " + std::to_string(id));
    return *c;
}

TEST(EngineText, FontsReadGlyphsCodesAndMetricsFromEachTag) {
    enum class Tag { Font1, Font2, Font3 };
    for (Tag tag : {Tag::Font1, Tag::Font2, Tag::Font3}) {
        SCOPED_TRACE(int(tag));
        builder::MovieBuilder m;
        const FontSpec spec = twoGlyphs(tag == Tag::Font3);
        // defineFont2 serves two of the three tags, with spec.font3 choosing between them.
        const uint16_t id =
            tag == Tag::Font1 ? builder::defineFont1(m, spec) : builder::defineFont2(m, spec);
        m.showFrame();
        auto player = enginetest::load(m);
        const auto& font = characterOf(*player, id).font;
        ASSERT_TRUE(font);
        // Font3 coordinates are 20 times finer, so the em is 20480 units and the box top at -700
        // reads as -14000. The metrics scale the same way.
        const double unit = tag == Tag::Font3 ? 20 : 1;
        EXPECT_EQ(font->name, "Blocks");
        EXPECT_TRUE(font->bold);
        EXPECT_EQ(font->emSize, 1024 * unit);
        ASSERT_EQ(font->glyphs.size(), 2u);
        const swf::Bounds b = font->glyphs[0].bounds();
        EXPECT_EQ(b.xMin, 0);
        EXPECT_EQ(b.yMin, -700 * unit);
        EXPECT_EQ(b.xMax, 400 * unit);
        EXPECT_EQ(b.yMax, 0);
        EXPECT_EQ(font->glyphFor('A'), 0u);
        EXPECT_EQ(font->glyphFor(0x263A), 1u);
        EXPECT_FALSE(font->glyphFor('B'));
        EXPECT_EQ(font->hasLayout, tag != Tag::Font1);
        // Font1 carries no layout table, so there is no advance or ascent to compare.
        if (tag != Tag::Font1) {
            EXPECT_EQ(font->advance(1), 900 * unit);
            EXPECT_EQ(font->ascent, 800 * unit);
        }
    }
}

TEST(EngineText, StaticTextRunsPlaceScaledGlyphsAtThePen) {
    builder::MovieBuilder m;
    const FontSpec spec = twoGlyphs();
    const uint16_t fontId = builder::defineFont2(m, spec);
    builder::TextSpec text;
    // Arguments after the string are text height, colour, and the pen's x and y. Height 512 on an
    // em of 1024 gives the scale of 0.5 used in the sums below.
    text.line(fontId, spec, "AA", 512, {10, 20, 30, 40}, 100, 1000);
    text.line(fontId, spec, "A", 1024, {10, 20, 30, 40}, 0, 2000);
    // Both lines were added with the same colour; changing the last record is what makes the
    // layout start a second run.
    text.records.back().color = builder::Rgba{1, 2, 3, 255};
    const uint16_t id = builder::defineText(m, text);
    m.showFrame();
    auto player = enginetest::load(m);
    const auto& st = characterOf(*player, id).text;
    ASSERT_TRUE(st);
    // Static text holds only font ids, so the layout asks this callback for each font. An id that
    // is not in the movie gives null.
    const auto runs = swf::layoutStaticText(*st, [&](uint16_t font) -> const swf::Font* {
                          const swf::Character* c = player->movie().character(font);
                          return c ? c->font.get() : nullptr;
                      }).runs;
    ASSERT_EQ(runs.size(), 2u);  // a new run where the colour changes
    EXPECT_EQ(runs[0].color, (swf::Rgba{10, 20, 30, 40}));
    // Half scale: bars 200 wide, 350 tall; the second 300 (600 * 0.5) further on.
    const swf::Bounds first = runs[0].path.bounds();
    EXPECT_EQ(first.xMin, 100);
    EXPECT_EQ(first.xMax, 100 + 300 + 200);
    EXPECT_EQ(first.yMin, 1000 - 350);
    EXPECT_EQ(first.yMax, 1000);
    const swf::Bounds second = runs[1].path.bounds();
    // Height 1024 is full scale: the box is 400 wide from pen 0, and its top is at 2000 - 700 =
    // 1300.
    EXPECT_EQ(second.xMax, 400);
    EXPECT_EQ(second.yMin, 2000 - 700);
}

TEST(EngineText, EditTextFieldsRead) {
    builder::MovieBuilder m;
    builder::EditTextSpec spec;
    spec.text = "hello";
    // The order is xMin, xMax, yMin, yMax. The numbers in this spec differ from one another so
    // that a swapped or shifted field shows up.
    spec.rect = {10, 2010, 20, 420};
    spec.fontHeight = 300;
    spec.color = {1, 2, 3, 4};
    spec.align = 2;
    spec.leftMargin = 40;
    spec.rightMargin = 60;
    spec.indent = 80;
    // A negative value checks that leading is read as signed; unsigned, it would come back as a
    // large positive number.
    spec.leading = -20;
    spec.wordWrap = spec.multiline = spec.password = spec.border = spec.html = true;
    spec.variable = "_root.v";
    spec.maxLength = 12;
    const uint16_t id = builder::defineEditText(m, spec);
    m.showFrame();
    auto player = enginetest::load(m);
    const auto& f = characterOf(*player, id).editText;
    ASSERT_TRUE(f);
    EXPECT_EQ(f->initialText, "hello");
    EXPECT_EQ(f->variableName, "_root.v");
    EXPECT_EQ(f->bounds.xMin, 10);
    EXPECT_EQ(f->bounds.yMax, 420);
    EXPECT_EQ(f->fontHeight, 300);
    EXPECT_EQ(f->color, (swf::Rgba{1, 2, 3, 4}));
    EXPECT_EQ(f->align, swf::TextAlign::Center);
    EXPECT_EQ(f->leftMargin, 40);
    EXPECT_EQ(f->rightMargin, 60);
    EXPECT_EQ(f->indent, 80);
    EXPECT_EQ(f->leading, -20);
    EXPECT_EQ(f->maxLength, 12);
    EXPECT_TRUE(f->wordWrap && f->multiline && f->password && f->border && f->html);
    // The one flag left off, which shows that it is not picked up from the flags set around it.
    EXPECT_FALSE(f->useOutlines);
    // The test chooses no font, so this is the builder's own: a name and no glyph outlines.
    const auto& font = characterOf(*player, f->fontId).font;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, "_sans");
    EXPECT_TRUE(font->glyphs.empty());
}

TEST(EngineText, DamagedFontAndTextTagsAreSkippedAndTheMovieReadsOn) {
    builder::MovieBuilder m;
    // A DefineFont2 cut off inside its offset table, a DefineText with 40-bit glyph fields.
    m.rawTag(48, {1, 0, 0x84, 0, 1, 'x', 5, 0, 9});
    m.rawTag(11, {2, 0, 0, 0, 40, 1, 0x81, 0, 0});
    builder::ShapeBuilder s(1);
    s.rectangle(0, 0, 100, 100, s.addFill(builder::FillSpec::solid({255, 0, 0})));
    // Raw tags do not move the builder's id counter, so ids 1 and 2 are used up by hand and the
    // shape becomes 3.
    for (int i = 0; i < 2; ++i) m.nextCharacterId();
    const uint16_t shape = m.defineShape(s);
    m.place(builder::Place::add(1, 1));
    m.place(builder::Place::add(2, 2));
    m.place(builder::Place::add(3, shape));
    m.showFrame();
    auto player = enginetest::load(m);
    // A tag skipped for bad contents is not reported as damage to the movie; its character is
    // simply absent.
    EXPECT_TRUE(player->movie().damage().empty());
    EXPECT_EQ(player->movie().character(1), nullptr);
    EXPECT_EQ(player->movie().character(2), nullptr);
    const auto calls = enginetest::record(*player);
    // The background and the shape at depth 3. Placing the two absent characters draws nothing and
    // does not stop the placement after them.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "fill solid 255/0/0/255 at 0,0 100,100");
}

}  // namespace
