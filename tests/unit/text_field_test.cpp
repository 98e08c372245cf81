// Text fields on stage without scripts: the markup htmlText takes and gives back, restrict
// patterns, scroll figures, and the editing a user does (typing, keys, selection).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "MovieBuilder.h"
#include "render/DisplayListRenderer.h"
#include "stage/HtmlText.h"
#include "stage/Player.h"
#include "stage/TextCodec.h"
#include "stage/TextField.h"
#include "stage/TextMetrics.h"
#include "stage/TextRestrict.h"

namespace {

// "text{what differs from the base format}" per run, '|' for a paragraph break.
std::string describe(const swf::StyledText& t) {
    // The base is the same default format the tests pass to parseHtml, so a run shows marks just
    // for what its markup changed.
    const swf::TextFormat base = swf::TextFormat::defaults();
    std::string out;
    // Walks text and formats in step, since formats holds one entry per character, and extends j
    // while the format stays equal. A paragraph break carries a format of its own, so it joins the
    // run before it when the two match: "a\r" centered comes out as "a|{align=2}".
    for (size_t i = 0; i < t.text.size();) {
        size_t j = i + 1;
        while (j < t.text.size() && t.formats[j] == t.formats[i]) ++j;
        std::string run = swf::toUtf8(t.text.substr(i, j - i));
        for (char& c : run)
            if (c == '\r') c = '|';
        // The fields below are dereferenced unchecked, so t must come with fully set formats, as
        // text parsed over TextFormat::defaults() does. A format with unset members must not be
        // passed in.
        const swf::TextFormat& f = t.formats[i];
        std::string marks;
        const auto mark = [&](bool on, const std::string& m) {
            if (on) marks += (marks.empty() ? "" : ",") + m;
        };
        mark(*f.bold, "b");
        mark(*f.italic, "i");
        mark(*f.underline, "u");
        mark(*f.bullet, "li");
        mark(*f.font != *base.font, "face=" + *f.font);
        mark(*f.size != *base.size, "size=" + std::to_string(static_cast<int>(*f.size)));
        mark(*f.color != 0, "color=" + std::to_string(*f.color));
        mark(!f.url->empty(), "href=" + *f.url);
        // The enum's number is printed, not its name: the expected strings below have 1 for right
        // and 2 for center, so reordering TextAlign changes them.
        mark(*f.align != swf::TextAlign::Left, "align=" + std::to_string(int(*f.align)));
        mark(*f.leftMargin != 0, "left=" + std::to_string(static_cast<int>(*f.leftMargin)));
        out += run + (marks.empty() ? "" : "{" + marks + "}");
        i = j;
    }
    return out;
}

TEST(TextFieldHtml, TheSubsetBecomesTextWithFormats) {
    struct Case {
        const char* html;
        const char* described;
    };
    // Some rows pin less obvious rules. A signed size is relative to the base, so +4 on 12 gives
    // 16. Colors print in decimal, so #FF0000 is 16711680. Closing the last paragraph or list item
    // adds no break. An unknown tag vanishes but its content stays, an unknown entity and a lone &
    // stay as typed, and a tag left open runs to the end of the text.
    const Case cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> <i>it</i><u>u</u>", "bold{b} it{i}u{u}"},
        {"<B>upper <I>case</I></B>", "upper {b}case{b,i}"},
        {"<font face=\"Arial\" size=\"20\" color=\"#FF0000\">x</font>y",
         "x{face=Arial,size=20,color=16711680}y"},
        {"<font size='+4'>big</font>", "big{size=16}"},
        {"<p align=\"center\">a</p><p align='right'>b</p>", "a|{align=2}b{align=1}"},
        {"one<br>two<br/>three", "one|two|three"},
        {"<a href=\"http://x.example/\" target=\"_blank\">link</a>",
         "link{href=http://x.example/}"},
        {"<li>item</li>", "item{li}"},
        {"<textformat leftmargin=\"10\">m</textformat>", "m{left=10}"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &apos;&#65;&#x42;", "<tag> & \"q\" 'AB"},
        {"&unknown; & alone", "&unknown; & alone"},
        {"<blink>kept</blink> text", "kept text"},
        {"<b>unclosed", "unclosed{b}"},
        {"line\nbreak", "line|break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        // The last argument is the white space condensing switch. It is off here, which is why the
        // newline in the last row survives as a paragraph break.
        EXPECT_EQ(describe(swf::parseHtml(c.html, swf::TextFormat::defaults(), false)),
                  c.described);
    }
}

TEST(TextFieldHtml, CondenseWhiteFoldsBlanksAndLineEnds) {
    // With condensing on, the two blanks, newline, tab and blank between a and b fold into one
    // blank, while the <br> still breaks the paragraph.
    EXPECT_EQ(describe(swf::parseHtml("a  \n\t b<br>c", swf::TextFormat::defaults(), true)),
              "a b|c");
}

TEST(TextFieldHtml, WrittenMarkupReadsBackToTheSameFormats) {
    // The sample mixes a paragraph format with character formats: bold in a right-aligned
    // paragraph, then a colored smaller run, a plain blank and a link in a left-aligned one.
    const char* html =
        "<p align=\"right\"><b>B</b>n</p><p><font color=\"#00FF00\" size=\"9\">g</font> "
        "<a href=\"http://x.example/\">l</a></p>";
    const swf::StyledText once = swf::parseHtml(html, swf::TextFormat::defaults(), false);
    const std::string written = swf::writeHtml(once);
    // The writer's exact form is fixed here: one P per paragraph, and inside it one FONT per run
    // of equal format with face, size and color spelled out even where they are the defaults. The
    // blank between g and l therefore gets a FONT of its own.
    EXPECT_EQ(
        written,
        "<P ALIGN=\"RIGHT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\"><B>B</B>"
        "</FONT><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\">n</FONT></P>"
        "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"9\" COLOR=\"#00FF00\">g</FONT>"
        "<FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\"> </FONT>"
        "<FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\"><A "
        "HREF=\"http://x.example/\" TARGET=\"\">l</A></FONT></P>");
    // Descriptions are compared rather than the texts themselves, so this covers the properties
    // describe() marks; a link's target is not among them.
    EXPECT_EQ(describe(swf::parseHtml(written, swf::TextFormat::defaults(), false)),
              describe(once));
}

TEST(TextRestrict, PatternsAllowAndRefuse) {
    struct Case {
        const char32_t* pattern;
        const char32_t* typed;
        const char32_t* accepted;
    };
    // Matching is case sensitive, and a hyphen between two characters makes a range without
    // allowing the hyphen itself. A leading ^ accepts everything but what follows; a later one
    // takes characters back out, so A-Z^Q turns PQR into PR. A backslash makes the next character
    // literal: a\-z is the three characters a, - and z, so b is refused. An empty pattern refuses
    // every character typed here.
    const Case cases[] = {
        {U"abc", U"abcdA", U"abc"},
        {U"A-Z", U"aBcD-", U"BD"},
        {U"0-9.", U"1.5e3", U"1.53"},
        {U"^0-9", U"a1b2", U"ab"},
        {U"A-Z^Q", U"PQR", U"PR"},
        {U"a\\-z", U"a-bz", U"a-z"},
        {U"\\^\\\\", U"^\\x", U"^\\"},
        {U"", U"abc", U""},
        {U"\u3040-\u309f", U"aあい", U"あい"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(swf::toUtf8(c.pattern));
        const swf::TextRestrict r(c.pattern);
        std::u32string got;
        for (const char32_t* p = c.typed; *p; ++p)
            if (r.allows(*p)) got += *p;
        EXPECT_EQ(swf::toUtf8(got), swf::toUtf8(c.accepted));
    }
}

// Fields in a real player's context; without the component, device text measures half its size
// per character and lines are the size tall (0.8 above the baseline, 0.2 below).
class Fields : public ::testing::Test {
protected:
    // One empty frame is enough: the fields need a loaded player for its root clip and context,
    // not any content from the movie.
    Fields() {
        builder::MovieBuilder m({.version = 6});
        m.showFrame();
        player = swf::Player::load(m.build());
    }
    // Width and height are in pixels. The rising count gives each field a depth of its own, so a
    // test that makes one per case does not place two at the same depth, though they share the
    // name "f".
    std::shared_ptr<swf::TextField> field(double w, double h) {
        auto f = std::make_shared<swf::TextField>(player->root().context(), w, h);
        player->root().placeObject(f, swf::kScriptDepthBase + 1 + count++, "f");
        return f;
    }
    std::unique_ptr<swf::Player> player;
    int count = 0;
};

TEST_F(Fields, ScrollFiguresFollowTheLinesAndTheBox) {
    // 12-pixel text: lines 12 pixels tall, 6 pixels a character; a 40-pixel box shows three
    // lines (36 pixels inside the gutter).
    struct Case {
        const char* text;
        bool wordWrap;
        double width;
        int scrollTo;
        int scroll, maxscroll, bottomScroll;
        double textWidth, textHeight, maxhscroll;
    };
    // With three lines visible, ten lines can scroll to 10 - 3 + 1 = 8. Scroll counts from 1 and
    // is clamped at both ends: 99 becomes 8 and 0 becomes 1. bottomScroll is the last visible
    // line, so 5 gives 7, and two lines in a box for three give 2. The wrapped row's width of 24
    // is one word of four characters, without the blank at the wrap.
    const Case cases[] = {
        {"a\rb", false, 100, 1, 1, 1, 2, 6, 24, 0},
        {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10", false, 100, 1, 1, 8, 3, 12, 120, 0},
        {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10", false, 100, 5, 5, 8, 7, 12, 120, 0},
        {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10", false, 100, 99, 8, 8, 10, 12, 120, 0},
        {"1\r2\r3\r4\r5\r6\r7\r8\r9\r10", false, 100, 0, 1, 8, 3, 12, 120, 0},
        // Wrapped at 46 pixels inside the gutter: "aaaa bbbb cccc dddd" is four lines.
        {"aaaa bbbb cccc dddd", true, 50, 1, 1, 2, 3, 24, 48, 0},
        // Unwrapped, 114 pixels of text in a 46-pixel line: 68 pixels to scroll across.
        {"aaaa bbbb cccc dddd", false, 50, 1, 1, 1, 1, 114, 12, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " scroll " << c.scrollTo);
        auto f = field(c.width, 40);
        swf::FieldOptions o = f->options();
        o.multiline = true;
        o.wordWrap = c.wordWrap;
        f->setOptions(o);
        // Text and options go in before the scroll position, because the range that position is
        // clamped to comes from the laid-out lines.
        f->setText(c.text);
        f->setScroll(c.scrollTo);
        EXPECT_EQ(f->scroll(), c.scroll);
        EXPECT_EQ(f->maxScroll(), c.maxscroll);
        EXPECT_EQ(f->bottomScroll(), c.bottomScroll);
        EXPECT_DOUBLE_EQ(f->layout().textWidth, c.textWidth);
        EXPECT_DOUBLE_EQ(f->layout().textHeight, c.textHeight);
        EXPECT_DOUBLE_EQ(f->maxHScroll(), c.maxhscroll);
    }
}

TEST_F(Fields, AutoSizeFitsTheBoxToTheTextOnTheSideItNames) {
    struct Case {
        swf::AutoSize mode;
        // The side named by the mode stays put while the box shrinks from 100 to 28: Left keeps x
        // = 0, Right moves the left edge to 100 - 28 = 72, and Center to half of that, 36.
        double left, width;
    };
    // "abcd" is 24 pixels, 28 with the gutters; the box starts 100 wide at x = 0.
    for (const Case c : {Case{swf::AutoSize::None, 0, 100}, Case{swf::AutoSize::Left, 0, 28},
                         Case{swf::AutoSize::Center, 36, 28}, Case{swf::AutoSize::Right, 72, 28}}) {
        SCOPED_TRACE(int(c.mode));
        auto f = field(100, 50);
        swf::FieldOptions o = f->options();
        o.autoSize = c.mode;
        f->setOptions(o);
        f->setText("abcd");
        // Bounds are in twips, 20 to a pixel, while boxWidth and boxHeight are in pixels.
        EXPECT_DOUBLE_EQ(f->localBounds().xMin / 20, c.left);
        EXPECT_DOUBLE_EQ(f->boxWidth(), c.width);
        // The fitted height is one 12-pixel line plus 2 pixels of gutter above and below; without
        // auto-sizing the box keeps its 50.
        EXPECT_DOUBLE_EQ(f->boxHeight(), c.mode == swf::AutoSize::None ? 50 : 16);
    }
}

// One editing step: "type TEXT", a key name, "shift+KEY", or "click X Y" in field pixels.
void apply(swf::TextField& f, const std::string& step) {
    static const std::pair<const char*, swf::EditKey> kKeys[] = {
        {"left", swf::EditKey::Left},      {"right", swf::EditKey::Right},
        {"up", swf::EditKey::Up},          {"down", swf::EditKey::Down},
        {"home", swf::EditKey::Home},      {"end", swf::EditKey::End},
        {"bksp", swf::EditKey::Backspace}, {"del", swf::EditKey::Delete},
        {"enter", swf::EditKey::Enter},    {"all", swf::EditKey::SelectAll}};
    // Everything after the first blank is typed, further blanks included, and it is converted from
    // UTF-8 first so that é or 日 counts as one character.
    if (step.rfind("type ", 0) == 0) {
        f.type(swf::toUtf32(step.substr(5)));
        return;
    }
    double x = 0, y = 0;
    if (std::sscanf(step.c_str(), "click %lf %lf", &x, &y) == 2) {
        // The step gives pixels and the field takes twips, hence the factor of 20.
        f.pointerPress({x * 20, y * 20}, false);
        return;
    }
    // The prefix is cut off before the lookup, so any key in the table can be combined with shift
    // without an entry of its own.
    const bool shift = step.rfind("shift+", 0) == 0;
    const std::string name = shift ? step.substr(6) : step;
    for (auto [n, key] : kKeys)
        if (name == n) {
            f.edit(key, shift);
            return;
        }
    // FAIL returns from the enclosing function, which is why apply returns void. It ends this step
    // only; the calling test goes on to its next step and is reported as failed.
    FAIL() << "no step " << step;
}

TEST_F(Fields, TypingAndKeysEditTheTextAndMoveTheSelection) {
    struct Case {
        std::vector<std::string> steps;
        bool multiline;
        const char* text;  // '|' for '\r'
        size_t begin, end;
    };
    // Selections are half-open character ranges, and equal ends are a bare caret. Shift+left twice
    // after abc selects 1 to 3, and typing X then replaces it, leaving aX with the caret at 2. A
    // plain left with a selection collapses it to its start. Enter does nothing in a single-line
    // field. Up from the end of cd lands after ab at 2; shift+end has nowhere further to go there,
    // and shift+down extends the selection to 5.
    const Case cases[] = {
        {{"type abc"}, false, "abc", 3, 3},
        {{"type abc", "left", "bksp"}, false, "ac", 1, 1},
        {{"type abc", "home", "del"}, false, "bc", 0, 0},
        {{"type abc", "shift+left", "shift+left"}, false, "abc", 1, 3},
        {{"type abc", "shift+left", "shift+left", "type X"}, false, "aX", 2, 2},
        {{"type abc", "shift+home", "left"}, false, "abc", 0, 0},
        {{"type abc", "all", "bksp"}, false, "", 0, 0},
        {{"type ab", "enter", "type c"}, true, "ab|c", 4, 4},
        {{"type ab", "enter", "type c"}, false, "abc", 3, 3},
        {{"type ab", "enter", "type cd", "up"}, true, "ab|cd", 2, 2},
        {{"type ab", "enter", "type cd", "up", "shift+end", "shift+down"}, true, "ab|cd", 2, 5},
        {{"type héllo wörld"}, false, "héllo wörld", 11, 11},
        {{"type 日本語", "left", "type x"}, false, "日本x語", 3, 3},
        // Characters are 6 pixels wide from x = 2: 15 is nearest the boundary after "ab".
        {{"type abcd", "click 15 5"}, false, "abcd", 2, 2},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& s : c.steps) name += s + "; ";
        SCOPED_TRACE(name);
        auto f = field(200, 60);
        swf::FieldOptions o = f->options();
        // The field must be an input field, since typing into any other kind leaves the text
        // unchanged, as the next test shows.
        o.input = true;
        o.multiline = c.multiline;
        f->setOptions(o);
        for (const auto& s : c.steps) apply(*f, s);
        std::string text = f->text();
        for (char& ch : text)
            if (ch == '\r') ch = '|';
        EXPECT_EQ(text, c.text);
        // Positions count characters, not bytes of the UTF-8 text: "héllo wörld" ends at 11.
        EXPECT_EQ(f->selectionBegin(), c.begin);
        EXPECT_EQ(f->selectionEnd(), c.end);
    }
}

TEST_F(Fields, TypingKeepsToMaxCharsRestrictAndTheFieldsType) {
    struct Case {
        bool input;
        int maxChars;
        const char32_t* restrict;
        const char* typed;
        const char* text;
    };
    // A maxChars of 0 means no limit. Text that is too long is cut, not refused as a whole. In the
    // last row A and 1 are refused by the pattern and do not use up the limit of 2, so b and c
    // still fit.
    const Case cases[] = {
        {true, 0, nullptr, "hello", "hello"}, {false, 0, nullptr, "hello", ""},
        {true, 3, nullptr, "hello", "hel"},   {true, 0, U"0-9", "a1b2", "12"},
        {true, 2, U"a-z", "A1bcd", "bc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto f = field(200, 20);
        swf::FieldOptions o = f->options();
        o.input = c.input;
        o.maxChars = c.maxChars;
        // A null pattern leaves restrict unset, which lets everything through. Setting an empty
        // string instead would refuse every character.
        if (c.restrict) o.restrict = std::u32string(c.restrict);
        f->setOptions(o);
        f->type(swf::toUtf32(c.typed));
        EXPECT_EQ(f->text(), c.text);
    }
}

TEST_F(Fields, TabsJustifiedLinesAndBulletsTakeTheirPlaces) {
    // 6 pixels a character; the text area is 60 pixels wide.
    struct Case {
        const char* name;
        const char* text;
        std::function<void(swf::TextFormat&)> format;
        std::vector<std::pair<size_t, double>> x;  // character, left edge
        std::optional<double> bullet;              // of the first line
    };
    // Positions are measured from the left of the text area, not the box. With stops at 20 and 50,
    // a ends at 6 and the tab goes to 20; b ends at 26 and the next goes to 50. In "abc\td" the
    // text already ends at 18, past the only stop at 10, so d lands at 36, the same place as with
    // no stops. The bullet sits at 0 and pushes the text 12 to the right.
    const Case cases[] = {
        {"tab without stops", "a\tb", [](swf::TextFormat&) {}, {{2, 36}}, {}},
        {"tab stops",
         "a\tb\tc",
         [](swf::TextFormat& f) {
             f.tabStops = {{20, 50}};
         },
         {{2, 20}, {4, 50}},
         {}},
        {"past the last stop",
         "abc\td",
         [](swf::TextFormat& f) { f.tabStops = {{10}}; },
         {{4, 36}},
         {}},
        // "aa bb cc" is 48 pixels: 12 left over, 6 for each of its two blanks; "dd ee" ends the
        // paragraph and keeps its spacing.
        {"justified",
         "aa bb cc dd ee",
         [](swf::TextFormat& f) { f.align = swf::TextAlign::Justify; },
         {{3, 24}, {6, 48}, {9, 0}, {12, 18}},
         {}},
        {"bullet", "ab", [](swf::TextFormat& f) { f.bullet = true; }, {{0, 12}, {1, 18}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = field(64, 100);
        // The gutters take 2 pixels on each side, so a 64-pixel box leaves the 60 the cases count
        // on.
        swf::FieldOptions o = f->options();
        o.multiline = o.wordWrap = true;
        f->setOptions(o);
        f->setText(c.text);
        // Starts with every member unset, so that setFormat changes just what the case fills in
        // and leaves the field's other formatting alone.
        swf::TextFormat format;
        c.format(format);
        // The range covers characters that already exist, so the text has to be set first.
        f->setFormat(format, 0, f->chars().size());
        const swf::FieldLayout& l = f->layout();
        for (const auto& [index, x] : c.x) EXPECT_DOUBLE_EQ(l.x[index], x) << "character " << index;
        // bulletX is optional, so a case without a bullet expects no value at all, which is
        // different from a bullet at 0.
        EXPECT_EQ(l.lines.front().bulletX, c.bullet);
        for (size_t i = 1; i < l.lines.size(); ++i) EXPECT_FALSE(l.lines[i].bulletX);
    }
}

// Device metrics that count what they are asked, answering like the default ones.
class CountingMetrics : public swf::DeviceFontMetrics {
public:
    // Mutable because the overridden measuring methods are const and still have to count.
    mutable int asked = 0;
    double advance(const swf::FontFace& face, char32_t c) const override {
        ++asked;
        // The qualified call reaches the default measurement, so counting does not change any
        // layout.
        return DeviceFontMetrics::advance(face, c);
    }
    double ascent(const swf::FontFace& face) const override {
        ++asked;
        return DeviceFontMetrics::ascent(face);
    }
    double descent(const swf::FontFace& face) const override {
        ++asked;
        return DeviceFontMetrics::descent(face);
    }
};

class FontCollector : public swf::Renderer {
public:
    std::vector<swf::DeviceText> texts;
    void clear(swf::Rgba) override {}
    // Tells the drawing code that this renderer wants faces and text alone; that is what lets a
    // field hand over its runs without being laid out.
    bool collectsFontsOnly() const override { return true; }
    void drawText(const swf::DeviceText& t, const swf::Matrix&,
                  const swf::ColorTransform&) override {
        texts.push_back(t);
    }
};

// The system's fonts are costly to open: a field is measured when something draws it or asks
// for its figures, not when it is made, and a collector of fonts gets its faces unmeasured.
TEST_F(Fields, AFieldIsMeasuredWhenDrawnOrAskedNotWhenMade) {
    auto metrics = std::make_shared<CountingMetrics>();
    // Installed before the field exists, so that a measurement made while creating, filling or
    // formatting it would be counted.
    swf::setDeviceFontMetrics(metrics);
    auto f = field(100, 40);
    f->setText("plain and bold");
    swf::TextFormat bold;
    bold.bold = true;
    bold.size = 20;
    // Characters 10 to 13 are "bold", after the ten of "plain and ".
    f->setFormat(bold, 10, 14);
    EXPECT_EQ(metrics->asked, 0);

    FontCollector collector;
    // Goes through the ordinary frame drawing; the counter staying at 0 shows that the collecting
    // path skipped measuring.
    swf::renderFrame(*player, collector, swf::Matrix{});
    EXPECT_EQ(metrics->asked, 0);
    // One text per run of equal format, in reading order. Sizes arrive in twips, so 12 and 20
    // pixels become 240 and 400.
    ASSERT_EQ(collector.texts.size(), 2u);
    EXPECT_EQ(collector.texts[0].text, "plain and ");
    EXPECT_FALSE(collector.texts[0].bold);
    EXPECT_DOUBLE_EQ(collector.texts[0].size, 12 * 20);
    EXPECT_EQ(collector.texts[1].text, "bold");
    EXPECT_TRUE(collector.texts[1].bold);
    EXPECT_DOUBLE_EQ(collector.texts[1].size, 20 * 20);

    // Asking for a scroll figure forces the layout, so the counter must move now. One unwrapped
    // line fits the box, which makes the maximum 1.
    EXPECT_EQ(f->maxScroll(), 1);
    EXPECT_GT(metrics->asked, 0);
    // Takes the counting metrics out again, so that fields measured after this test do not go
    // through them.
    swf::setDeviceFontMetrics(nullptr);
}

// A field scrolled down still comes back into range when its text shrinks.
TEST_F(Fields, ShorterTextBringsTheScrollBackIntoRange) {
    auto f = field(40, 40);
    swf::FieldOptions o = f->options();
    o.multiline = true;
    f->setOptions(o);
    // Eight lines with three visible allow scrolling to 6, and the last line is 210 pixels wide in
    // a 36-pixel area, so both 5 and 30 are in range before the text shrinks.
    f->setText("1\r2\r3\r4\r5\r6\r7\r8 and a line far wider than the box");
    f->setScroll(5);
    f->setHScroll(30);
    ASSERT_EQ(f->scroll(), 5);
    ASSERT_EQ(f->hscroll(), 30);
    f->setText("1\r2\r3\r4");
    // Four lines with three visible leave 2 as the furthest scroll, and lines of one character
    // leave nothing to scroll across.
    EXPECT_EQ(f->scroll(), 2);
    EXPECT_EQ(f->hscroll(), 0);
}

TEST_F(Fields, FormatsOfRangesKeepWhatTheCharactersShare) {
    auto f = field(200, 20);
    f->setText("abcdef");
    swf::TextFormat bold;
    bold.bold = true;
    f->setFormat(bold, 1, 3);
    swf::TextFormat red;
    red.color = 0xFF0000;
    // The ranges overlap on character 2, which ends up bold and red: a format with only a color
    // set keeps the boldness already there.
    f->setFormat(red, 2, 6);
    struct Case {
        size_t begin, end;
        std::optional<bool> bold;
        std::optional<uint32_t> color;
    };
    // A property comes back unset when the characters in the range disagree on it. From 2 to 6 all
    // are red but only character 2 is bold, so color has a value and bold has none; over the whole
    // text neither has.
    const Case cases[] = {
        {0, 1, false, 0},     {1, 2, true, 0}, {2, 3, true, 0xFF0000}, {1, 3, true, {}},
        {2, 6, {}, 0xFF0000}, {0, 6, {}, {}},  {3, 3, true, 0xFF0000},  // an empty range reads the
                                                                        // character before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << ".." << c.end);
        const swf::TextFormat got = f->formatOf(c.begin, c.end);
        EXPECT_EQ(got.bold, c.bold);
        EXPECT_EQ(got.color, c.color);
        EXPECT_EQ(got.font, "Times New Roman");  // shared by all
    }
}

}  // namespace
