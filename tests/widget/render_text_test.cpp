// Pixel probes of text: static text with embedded glyphs from each kind of font tag, broken
// glyph references, edit texts with embedded glyphs (wrapping, alignment, border, password, a
// script variable) and with device fonts.
#include <gtest/gtest.h>

#include "ActionAssembler.h"
#include "TextBuilder.h"
#include "avm1/TimelineHost.h"
#include "render_test_support.h"

namespace {

using builder::EditTextSpec;
using builder::FontSpec;
using builder::GlyphSpec;
using builder::Place;
using rendertest::at;

const QColor kWhite(255, 255, 255);
const QColor kRed(220, 20, 30);

// 'I' is a bar 400 units wide and 700 tall on the baseline, advancing 512; ' ' is empty;
// '*' is a small square above the baseline.
FontSpec blockFont(bool font3 = false) {
    FontSpec f;
    f.name = "Blocks";
    f.font3 = font3;
    f.glyphs.push_back(GlyphSpec::box('I', 512, 0, -700, 400, 0));
    f.glyphs.push_back({' ', 256, {}});
    f.glyphs.push_back(GlyphSpec::box('*', 512, 100, -500, 300, -300));
    return f;
}

int countNear(const QImage& img, QColor c, QRect area, int tolerance = 60) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (rendertest::near(img.pixelColor(x, y), c, tolerance)) ++n;
    return n;
}

TEST(RenderText, StaticTextDrawsGlyphsFromEveryFontTag) {
    // At a height of 1024 twips a glyph unit is a twip: bars 20 px wide, 35 px tall, 25.6 px
    // apart, the first at x = 10 px with its baseline at y = 50 px.
    enum class FontTag { Font1, Font2, Font3 };
    struct Case {
        FontTag tag;
        bool text2;
    };
    for (const Case c : {Case{FontTag::Font1, false}, Case{FontTag::Font2, true},
                         Case{FontTag::Font3, true}, Case{FontTag::Font2, false}}) {
        SCOPED_TRACE(int(c.tag) * 2 + c.text2);
        auto m = rendertest::smallMovie();
        const FontSpec font = blockFont(c.tag == FontTag::Font3);
        const uint16_t fontId =
            c.tag == FontTag::Font1 ? builder::defineFont1(m, font) : builder::defineFont2(m, font);
        builder::TextSpec text;
        text.text2 = c.text2;
        text.bounds = {0, 2000, 0, 2000};
        text.line(fontId, font, "II", 1024, {220, 20, 30, 255}, 200, 1000);
        m.place(Place::add(1, builder::defineText(m, text)));
        m.showFrame();
        const QImage img = rendertest::render(*rendertest::load(m));
        EXPECT_EQ(at(img, 20, 30), kRed);
        EXPECT_EQ(at(img, 45, 30), kRed);
        EXPECT_EQ(at(img, 32, 30), kWhite);  // between the bars
        EXPECT_EQ(at(img, 20, 55), kWhite);  // below the baseline
        EXPECT_EQ(at(img, 20, 12), kWhite);  // above the bars
    }
}

TEST(RenderText, GlyphIndexPastTheFontIsSkippedAndTheRestDrawn) {
    auto m = rendertest::smallMovie();
    const FontSpec font = blockFont();
    const uint16_t fontId = builder::defineFont2(m, font);
    builder::TextSpec text;
    text.bounds = {0, 2000, 0, 2000};
    text.line(fontId, font, "I", 1024, {220, 20, 30, 255}, 200, 1000);
    text.records[0].glyphs.insert(text.records[0].glyphs.begin(), {77, 512});
    m.place(Place::add(1, builder::defineText(m, text)));
    builder::ShapeBuilder s(1);
    s.rectangle(0, 1400, 400, 400, s.addFill(builder::FillSpec::solid({0, 0, 255})));
    m.place(Place::add(2, m.defineShape(s)));
    m.showFrame();
    const QImage img = rendertest::render(*rendertest::load(m));
    EXPECT_EQ(at(img, 20, 30), kWhite);  // where the missing glyph would be
    EXPECT_EQ(at(img, 45, 30), kRed);    // the next glyph, after the missing one's advance
    EXPECT_EQ(at(img, 10, 80), QColor(0, 0, 255));
}

// A field of block glyphs at 512 twips: bars 10 px wide and 17.5 px tall, 12.8 px apart, a
// space 6.4 px; lines 25.6 px apart. The text box (inside the 2 px gutter) starts at x = 12 px
// and is 70 px wide, so "II II" (57.6 px) fits a line and a third word does not.
EditTextSpec blockField(uint16_t fontId) {
    EditTextSpec f;
    f.fontId = fontId;
    f.useOutlines = true;
    f.fontHeight = 512;
    f.color = {220, 20, 30, 255};
    f.rect = {0, 1480, 0, 2000};
    f.multiline = true;
    f.wordWrap = true;
    f.text = "II II II II";
    return f;
}

QImage renderField(const EditTextSpec& spec, builder::MovieBuilder m) {
    m.place(Place::add(1, builder::defineEditText(m, spec))
                .withMatrix(builder::Matrix::translate(200, 200)));
    m.showFrame();
    return rendertest::render(*rendertest::load(m));
}

TEST(RenderText, EditTextWrapsAndAlignsEmbeddedGlyphs) {
    struct Case {
        uint8_t align;
        bool wrap;
        std::vector<int> inkX;    // bar centres on the first line
        std::vector<int> paperX;  // clear on the first line
        bool secondLine;
    };
    const Case cases[] = {
        {0, true, {17, 61}, {40, 70}, true},      // left: bars at 12, 24.8, 44, 56.8
        {1, true, {29, 74}, {14, 20, 50}, true},  // right: 12.4 px of room on the left
        {2, true, {23, 68}, {14, 45, 78}, true},  // centre: 6.2 px each side
        {0, false, {17, 61, 79}, {}, false},      // one line, clipped at the frame
        {3, true, {17, 61, 74}, {40, 50}, true},  // justified: the 12.4 px go to the blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << int(c.align) << " wrap " << c.wrap);
        auto m = rendertest::smallMovie();
        const uint16_t fontId = builder::defineFont2(m, blockFont());
        EditTextSpec spec = blockField(fontId);
        spec.align = c.align;
        spec.wordWrap = c.wrap;
        const QImage img = renderField(spec, std::move(m));
        for (int x : c.inkX) EXPECT_EQ(at(img, x, 25), kRed) << "x " << x;
        for (int x : c.paperX) EXPECT_EQ(at(img, x, 25), kWhite) << "x " << x;
        EXPECT_EQ(at(img, c.inkX.front(), 50) == kRed, c.secondLine);
        EXPECT_EQ(at(img, 17, 80), kWhite);  // no third line
    }
}

TEST(RenderText, EditTextBorderBackgroundAndPassword) {
    auto m = rendertest::smallMovie();
    m.setBackground({0, 128, 0});
    const uint16_t fontId = builder::defineFont2(m, blockFont());
    EditTextSpec spec = blockField(fontId);
    spec.border = true;
    spec.password = true;
    spec.text = "II";
    const QImage img = renderField(spec, std::move(m));
    EXPECT_EQ(at(img, 10, 30), QColor(0, 0, 0));    // the frame's left edge
    EXPECT_EQ(at(img, 11, 30), kWhite);             // background inside it
    EXPECT_EQ(at(img, 90, 30), QColor(0, 128, 0));  // the stage outside
    // '*' glyphs instead of bars: a square 2.5..7.5 px right of the pen and 7.5..12.5 px above
    // the baseline at y = 32.
    EXPECT_EQ(at(img, 17, 28), kWhite);
    EXPECT_EQ(at(img, 17, 22), kRed);
}

TEST(RenderText, EditTextShowsItsVariablesValue) {
    auto m = rendertest::smallMovie();
    const uint16_t fontId = builder::defineFont2(m, blockFont());
    EditTextSpec spec = blockField(fontId);
    spec.text = "I";
    spec.variable = "label";
    m.place(Place::add(1, builder::defineEditText(m, spec))
                .withMatrix(builder::Matrix::translate(200, 200)));
    m.doAction(builder::ActionAssembler()
                   .push("label")
                   .push("II II")
                   .op(builder::op::SetVariable)
                   .build());
    m.showFrame();
    auto player = rendertest::load(m);
    const QImage before = rendertest::render(*player);
    EXPECT_EQ(at(before, 30, 25), kWhite);  // only the initial text's one bar
    swf::avm::TimelineHost scripts(*player);
    scripts.runQueuedScripts();
    const QImage after = rendertest::render(*player);
    for (int x : {17, 29, 49, 61}) EXPECT_EQ(at(after, x, 25), kRed) << "x " << x;
}

TEST(RenderText, DeviceTextAppearsInItsBoxInItsColour) {
    const QColor blue(0, 0, 200);
    for (const char* name : {"_sans", "_serif", "_typewriter", "No Such Font Here"}) {
        SCOPED_TRACE(name);
        auto m = rendertest::smallMovie(200, 100);
        EditTextSpec spec;
        spec.fontName = name;
        spec.text = "HHHH";
        spec.fontHeight = 400;  // 20 px
        spec.color = {0, 0, 200, 255};
        spec.rect = {0, 2400, 0, 600};  // 120 x 30 px
        const QImage img = renderField(spec, std::move(m));
        const QRect box(10, 10, 120, 30);
        EXPECT_GT(countNear(img, blue, box), 40);
        EXPECT_EQ(countNear(img, blue, QRect(0, 0, 200, 100)), countNear(img, blue, box));
        // Left aligned: the ink starts in the box's left half.
        EXPECT_GT(countNear(img, blue, QRect(10, 10, 40, 30)), 10);
    }
}

TEST(RenderText, DeviceTextAlignsRightAndWrapsInsideTheBox) {
    const QColor blue(0, 0, 200);
    auto m = rendertest::smallMovie(200, 100);
    EditTextSpec spec;
    spec.text = "HH HH HH";
    spec.fontHeight = 300;
    spec.color = {0, 0, 200, 255};
    spec.rect = {0, 1000, 0, 1600};  // 50 x 80 px at (10, 10)
    spec.align = 1;
    spec.wordWrap = true;
    spec.multiline = true;
    const QImage img = renderField(spec, std::move(m));
    // Each "HH" gets a line of its own against the right edge; the left of the box stays clear.
    EXPECT_EQ(countNear(img, blue, QRect(10, 10, 20, 80)), 0);
    EXPECT_GT(countNear(img, blue, QRect(34, 12, 24, 15)), 10);
    EXPECT_GT(countNear(img, blue, QRect(34, 30, 24, 15)), 10);
    EXPECT_GT(countNear(img, blue, QRect(34, 48, 24, 15)), 10);
    EXPECT_EQ(countNear(img, blue, QRect(0, 0, 200, 100)),
              countNear(img, blue, QRect(10, 10, 50, 80)));
}

}  // namespace
