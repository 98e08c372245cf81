// The first machine's text library through real movies: TextField members and methods,
// TextFormat over ranges, fields bound to variables and onChanged, Key, and Selection with tab
// order. Device text measures half its size per character here (no component).
#include <gtest/gtest.h>

#include "engine_button_support.h"

namespace {

using builder::ActionAssembler;
using builder::PushValue;
namespace op = builder::op;

// The whole path goes on as one string, so a dotted path such as f.text is resolved by GetVariable
// itself when the script runs. Nothing stays on the stack.
ActionAssembler& traceOf(ActionAssembler& a, const std::string& path) {
    return a.push(path).op(op::GetVariable).op(op::Trace);
}

// Name first, then value, is the order SetVariable needs. As in traceOf, the path may be dotted,
// so the same helper writes plain variables and members of a field.
ActionAssembler& assign(ActionAssembler& a, const std::string& path, const PushValue& v) {
    return a.push(path).push(v).op(op::SetVariable);
}

// object.method(args...), its result left on the stack.
ActionAssembler& callOn(ActionAssembler& a, const std::string& object, const std::string& method,
                        const std::vector<PushValue>& args) {
    // The arguments go on last to first, so the first ends up nearest the top, just under the
    // count. For setSelection(1, 3) the pushes are 3, 1, 2, the object, the method name.
    for (auto v = args.rbegin(); v != args.rend(); ++v) a.push(*v);
    return a.push(static_cast<int>(args.size()))
        .push(object)
        .op(op::GetVariable)
        .push(method)
        .op(op::CallMethod);
}

// _root.createTextField(name, depth, x, y, w, h)
ActionAssembler& makeField(ActionAssembler& a, const std::string& name, int depth, int x, int y,
                           int w, int h) {
    // The call's result is dropped to keep the stack level; scripts reach the new field by its
    // name on the root.
    return callOn(a, "_root", "createTextField", {name, depth, x, y, w, h}).op(op::Pop);
}

// Plays the script as the single frame of a movie and returns what it traced, in order. It appends
// Stop to the caller's assembler, so an assembler is meant for one run.
std::vector<std::string> run(ActionAssembler& a, int version = 6) {
    builder::MovieBuilder m({.version = static_cast<uint8_t>(version)});
    builder::addDoAction(m, a.op(op::Stop));
    m.showFrame();
    buttontest::Running running(m);
    return running.take();
}

// All rows run in one script on one field, top to bottom, so each starts from the state the rows
// above left. The bogus type reads back as input because the row before set that, and the HTML
// rows need html to be true already. Moving a row can change what others should expect.
TEST(AvmText, TextFieldMembersReadBackWhatWasSet) {
    struct Case {
        std::string member;
        PushValue value;
        std::string read;  // the member traced, empty for `member`
        std::string expected;
    };
    using N = builder::NullValue;
    // The numbers follow from the text set just before: a, a line break and b make length 3, with
    // the newline read back as a carriage return. For abc at the default size 12, the width is 3
    // characters times 6, which is 18, and the single line is 12 high.
    const Case cases[] = {
        {"text", "a\nb", "", "a\rb"},
        {"length", 99, "", "3"},  // read-only: the text's length stays
        {"html", true, "", "true"},
        {"htmlText", "<b>x</b>&amp;", "text", "x&"},
        {"htmlText", "<i>i</i>", "",
         "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"12\" COLOR=\"#000000\"><I>i</I>"
         "</FONT></P>"},
        {"html", false, "htmlText", "i"},
        {"textColor", 16711680, "", "16711680"},
        {"border", true, "", "true"},
        {"borderColor", 255, "", "255"},
        {"background", true, "", "true"},
        {"backgroundColor", 65280, "", "65280"},
        {"selectable", false, "", "false"},
        {"embedFonts", true, "", "true"},
        {"condenseWhite", true, "", "true"},
        {"password", true, "", "true"},
        {"multiline", true, "", "true"},
        {"wordWrap", true, "", "true"},
        {"maxChars", 5, "", "5"},
        {"maxChars", N{}, "", "null"},
        {"restrict", "a-z", "", "a-z"},
        {"restrict", N{}, "", "null"},
        {"type", "input", "", "input"},
        {"type", "bogus", "", "input"},
        {"autoSize", "center", "", "center"},
        {"autoSize", true, "", "left"},
        {"autoSize", false, "", "none"},
        {"variable", "v", "", "v"},
        {"_x", 15, "", "15"},
        {"_alpha", 50, "", "50"},
        {"_width", 120, "", "120"},
        {"_name", "f", "", "f"},
        {"_target", "x", "", "/f"},
        {"scroll", 3, "", "1"},  // one line: nothing to scroll
        {"maxscroll", 7, "", "1"},
        {"text", "abc", "textWidth", "18"},
        {"text", "abc", "textHeight", "12"},
        {"text", "abc", "bottomScroll", "1"},
        {"hscroll", 5, "", "0"},
        {"maxhscroll", 5, "", "0"},
    };
    // One assembler collects every case, so the field is created once and the whole table costs a
    // single movie.
    ActionAssembler a;
    makeField(a, "f", 1, 10, 20, 100, 40);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // Each case emits one assignment and one trace, which is what lets trace i be compared
        // with case i below.
        assign(a, "f." + c.member, c.value);
        traceOf(a, "f." + (c.read.empty() ? c.member : c.read));
        expected.push_back(c.expected);
    }
    const auto got = run(a);
    // The sizes must agree before the loop, since it indexes expected and cases by the position of
    // each trace.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << cases[i].member << " then " << cases[i].read;
}

// Each case formats part of abcd, reads a format back over another part and compares four of its
// members joined into one line.
TEST(AvmText, TextFormatsGoOnRangesAndReadBackCommonMembers) {
    struct Case {
        std::vector<PushValue> range;  // setTextFormat's leading arguments
        std::vector<PushValue> read;   // getTextFormat's arguments
        std::string expected;          // "font size bold color"
    };
    // Ranges leave out their end: 1, 3 covers b and c, so reading 3, 4 finds the untouched d. A
    // single number means one character, and no number means the whole text. Where the range read
    // mixes both formats, as 0, 2 does with a plain a and a formatted b, a member that differs
    // reads as null.
    const Case cases[] = {
        {{}, {}, "Arial 20 true 255"},
        {{2}, {2}, "Arial 20 true 255"},
        {{2}, {1}, "Times New Roman 12 false 0"},
        {{2}, {0, 4}, "null null null null"},
        {{1, 3}, {1, 3}, "Arial 20 true 255"},
        {{1, 3}, {0, 2}, "null null null null"},
        {{1, 3}, {3, 4}, "Times New Roman 12 false 0"},
    };
    ActionAssembler a;
    for (const Case& c : cases) {
        // Creating f again at the same depth gives each case a field with default formatting.
        // Without it the first case, which formats all four characters, would spoil the third,
        // which expects the default font at index 1.
        makeField(a, "f", 1, 0, 0, 100, 20);
        assign(a, "f.text", "abcd");
        // tf = new TextFormat("Arial", 20, 255, true)
        a.push("tf").push(true).push(255).push(20).push("Arial").push(4).push("TextFormat");
        a.op(op::NewObject).op(op::SetVariable);
        // The format is the last argument, so it is pushed first. It is an object that must be
        // fetched while the script runs, which is why the call is spelled out here instead of
        // going through callOn with its ready values.
        a.push("tf").op(op::GetVariable);
        for (auto v = c.range.rbegin(); v != c.range.rend(); ++v) a.push(*v);
        // The count includes the format: the range 1, 3 makes three arguments, and an empty range
        // makes one.
        a.push(static_cast<int>(c.range.size() + 1)).push("f").op(op::GetVariable);
        a.push("setTextFormat").op(op::CallMethod).op(op::Pop);
        // The variable's name has to lie beneath the call's result for the SetVariable that
        // follows, so it is pushed before the call.
        a.push("r");
        callOn(a, "f", "getTextFormat", c.read).op(op::SetVariable);
        // A space is joined on before each next member, so one operand of Add2 is a string every
        // time. Numbers, booleans and null are then concatenated, not added up.
        a.push("r.font").op(op::GetVariable).push(" ").op(op::Add2);
        a.push("r.size").op(op::GetVariable).op(op::Add2).push(" ").op(op::Add2);
        a.push("r.bold").op(op::GetVariable).op(op::Add2).push(" ").op(op::Add2);
        a.push("r.color").op(op::GetVariable).op(op::Add2).op(op::Trace);
    }
    const auto got = run(a);
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << i;
}

TEST(AvmText, NewTextFormatAndReplaceSelShapeInsertedText) {
    ActionAssembler a;
    makeField(a, "f", 1, 0, 0, 100, 20);
    assign(a, "f.text", "ab");
    // The count of 0 calls the constructor without arguments; bold is then the only member the
    // script sets on the format.
    a.push("tf").push(0).push("TextFormat").op(op::NewObject).op(op::SetVariable);
    assign(a, "tf.bold", true);
    a.push("tf").op(op::GetVariable).push(1).push("f").op(op::GetVariable);
    a.push("setNewTextFormat").op(op::CallMethod).op(op::Pop);
    // callOn leaves the returned format on the stack, so its bold member can be read straight from
    // there.
    callOn(a, "f", "getNewTextFormat", {}).push("bold").op(op::GetMember).op(op::Trace);
    // Text set by a script leaves the caret at the start: the new text goes there, bold.
    callOn(a, "f", "replaceSel", {"XY"}).op(op::Pop);
    traceOf(a, "f.text");
    // The text is now XYab, so index 1 is the inserted Y, which took the new format, and index 2
    // is the old a, which kept its own.
    callOn(a, "f", "getTextFormat", {1}).push("bold").op(op::GetMember).op(op::Trace);
    callOn(a, "f", "getTextFormat", {2}).push("bold").op(op::GetMember).op(op::Trace);
    // The end index is left out of the range, so 0, 1 replaces just the X and XYab becomes ZYab.
    callOn(a, "f", "replaceText", {0, 1, "Z"}).op(op::Pop);
    traceOf(a, "f.text");
    // TextField.getFontList starts with the generic names.
    a.push(0).push("TextField").op(op::GetVariable).push("getFontList").op(op::CallMethod);
    a.push(0).op(op::GetMember).op(op::Trace);
    callOn(a, "f", "removeTextField", {}).op(op::Pop);
    // Once the field is removed, its name no longer resolves, so typeof gives undefined.
    a.push("f").op(op::GetVariable).op(op::TypeOf).op(op::Trace);
    EXPECT_EQ(run(a), (std::vector<std::string>{"true", "XYab", "true", "false", "ZYab", "_sans",
                                                "undefined"}));
}

// A movie with an input field "f" bound to variable "name", and handlers tracing what happens.
struct InputMovie {
    // The whole script is put together here, so a test only has to play the finished movie. Type
    // and variable are set before the handlers are attached.
    InputMovie() {
        ActionAssembler a;
        makeField(a, "f", 1, 0, 0, 100, 20);
        assign(a, "f.type", "input");
        assign(a, "f.variable", "name");
        // The handler reads the bound variable, not the field, so its trace also proves that the
        // variable is already up to date when onChanged runs.
        ActionAssembler changed;
        changed.push("changed ").push("name").op(op::GetVariable).op(op::Add2).op(op::Trace);
        // An empty function name makes defineFunction leave the function on the stack, where
        // SetMember takes it as the value, above the object and the member name.
        a.push("f").op(op::GetVariable).push("onChanged").defineFunction("", {}, changed);
        a.op(op::SetMember);
        // A key listener traces the field and sets the variable, which the field then shows.
        ActionAssembler keyDown;
        // Tracing comes before the assignment, so the first key press shows what was typed and a
        // second one shows what the assignment did to the field.
        traceOf(keyDown, "f.text");
        keyDown.push("name").push("Al").op(op::SetVariable);
        a.push("l").push(0).op(op::InitObject).op(op::SetVariable);
        a.push("l").op(op::GetVariable).push("onKeyDown").defineFunction("", {}, keyDown);
        a.op(op::SetMember);
        a.push("l").op(op::GetVariable).push(1).push("Key").op(op::GetVariable);
        a.push("addListener").op(op::CallMethod).op(op::Pop);
        builder::addDoAction(movie, a.op(op::Stop));
        movie.showFrame();
    }
    // This initializer runs before the constructor's body, which adds the script and the frame to
    // the movie.
    builder::MovieBuilder movie{{.version = 6}};
};

TEST(AvmText, TypingReachesTheVariableAndOnChangedAndTheVariableReachesTheField) {
    InputMovie m;
    buttontest::Running run(m.movie);
    // Drops whatever the movie traced while starting, so the checks below see just the effects of
    // typing and keys.
    run.take();
    // Typed text goes to the focused field, so the rest of the test means nothing unless f takes
    // the focus here.
    ASSERT_TRUE(run.player->tabFocus(false));
    run.player->typeText(U"Bo");
    // Both letters arrive in one typeText call and give a single onChanged, not one for each
    // letter.
    EXPECT_EQ(run.take(), (std::vector<std::string>{"changed Bo"}));
    // The first key traces Bo and sets the variable to Al; the second traces Al, so the field has
    // followed the variable. Neither adds a changed line: a key press alone types no text, and a
    // script's assignment does not fire onChanged.
    run.player->keyDown(65);
    run.player->keyDown(66);
    EXPECT_EQ(run.take(), (std::vector<std::string>{"Bo", "Al"}));
}

// The keys are worked from outside the script, and only then is a script function called to report
// what Key says.
TEST(AvmText, KeyTellsWhichKeysAreDownAndWhatTheyTyped) {
    struct Case {
        std::vector<int> down;  // keys pressed, in order
        std::vector<int> up;    // then released
        const char32_t* typed;  // then typed
        std::string expected;   // "getCode getAscii isDown(last) isToggled(CAPSLOCK)"
    };
    // Letters depend on Shift and Caps Lock: key 65 alone gives 97, with either of them 65.
    // Letting a key go changes isDown but not the last code or character, and Caps Lock stays
    // toggled after its release. Typed text replaces the character and leaves the code, so é with
    // no key pressed reports 233 with code 0.
    const Case cases[] = {
        {{65}, {}, nullptr, "65 97 true false"},
        {{16, 65}, {}, nullptr, "65 65 true false"},
        {{65}, {65}, nullptr, "65 97 false false"},
        {{37}, {}, nullptr, "37 0 true false"},
        {{13}, {}, nullptr, "13 13 true false"},
        {{20, 65}, {20}, nullptr, "65 65 true true"},
        {{20, 20, 65}, {}, nullptr, "65 65 true true"},  // held down: toggled once
        {{0xBE}, {}, U".", "190 46 true false"},
        {{}, {}, U"é", "0 233 false false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ActionAssembler a;
        a.push("report")
            .defineFunction(
                "", {},
                [] {
                    ActionAssembler r;
                    callOn(r, "Key", "getCode", {}).push(" ").op(op::Add2);
                    callOn(r, "Key", "getAscii", {}).op(op::Add2).push(" ").op(op::Add2);
                    // The second getCode result stays on the stack as the argument of isDown, so
                    // the function asks about whichever key was last. With no key pressed that is
                    // code 0, which is not down.
                    callOn(r, "Key", "getCode", {});
                    r.push(1).push("Key").op(op::GetVariable).push("isDown").op(op::CallMethod);
                    r.op(op::Add2).push(" ").op(op::Add2);
                    callOn(r, "Key", "isToggled", {20}).op(op::Add2).op(op::Trace);
                    return r;
                }())
            .op(op::SetVariable);
        // A new movie and player for each case keep held keys, the last key and the Caps Lock
        // toggle from reaching the next one.
        builder::MovieBuilder m({.version = 6});
        builder::addDoAction(m, a.op(op::Stop));
        m.showFrame();
        buttontest::Running run(m);
        for (int k : c.down) run.player->keyDown(k);
        for (int k : c.up) run.player->keyUp(k);
        if (c.typed) run.player->typeText(c.typed);
        auto& vm = run.scripts->interpreter();
        // The frame script merely defined report. Calling it from here, after the keys, makes it
        // see their final state.
        vm.callMethod(swf::avm::Value(vm.clipObject(run.scripts->clipFor(run.player->root()))),
                      "report", {});
        EXPECT_EQ(run.take(), std::vector<std::string>{c.expected});
    }
}

TEST(AvmText, KeyConstantsAreTheKeyCodes) {
    ActionAssembler a;
    std::string expected;
    for (const auto& [name, code] : std::vector<std::pair<std::string, int>>{{"BACKSPACE", 8},
                                                                             {"CAPSLOCK", 20},
                                                                             {"CONTROL", 17},
                                                                             {"DELETEKEY", 46},
                                                                             {"DOWN", 40},
                                                                             {"END", 35},
                                                                             {"ENTER", 13},
                                                                             {"ESCAPE", 27},
                                                                             {"HOME", 36},
                                                                             {"INSERT", 45},
                                                                             {"LEFT", 37},
                                                                             {"PGDN", 34},
                                                                             {"PGUP", 33},
                                                                             {"RIGHT", 39},
                                                                             {"SHIFT", 16},
                                                                             {"SPACE", 32},
                                                                             {"TAB", 9},
                                                                             {"UP", 38}}) {
        // Trace and expected number are added in the same step, so both follow the table's order.
        // A constant that is absent would show up as undefined in its place in the joined string.
        traceOf(a, "Key." + name);
        expected += std::to_string(code) + " ";
    }
    std::string got;
    for (const auto& t : run(a)) got += t + " ";
    EXPECT_EQ(got, expected);
}

// Fields a, b (input) and c (dynamic); focus handlers trace.
std::vector<std::string> tabOrder(const std::vector<std::pair<std::string, int>>& tabIndexes,
                                  bool dynamicTabEnabled, const std::vector<bool>& backward) {
    ActionAssembler a;
    // Depth and vertical position both rise from a to c, so the display order is the same by
    // either measure.
    makeField(a, "a", 1, 0, 0, 50, 20);
    makeField(a, "b", 2, 0, 30, 50, 20);
    makeField(a, "c", 3, 0, 60, 50, 20);
    assign(a, "a.type", "input");
    assign(a, "b.type", "input");
    for (const auto& [name, index] : tabIndexes) assign(a, name + ".tabIndex", index);
    if (dynamicTabEnabled) assign(a, "c.tabEnabled", true);
    a.push("s").push(0).op(op::InitObject).op(op::SetVariable);
    // The handler ignores its two arguments and asks Selection.getFocus instead, which gives the
    // focused field's path as text and shows that the focus has already moved when the listener is
    // called.
    a.push("s").op(op::GetVariable).push("onSetFocus").defineFunction("", {"old", "now"}, [] {
        ActionAssembler f;
        f.push("focus ");
        callOn(f, "Selection", "getFocus", {}).op(op::Add2).op(op::Trace);
        return f;
    }());
    a.op(op::SetMember);
    a.push("s").op(op::GetVariable).push(1).push("Selection").op(op::GetVariable);
    a.push("addListener").op(op::CallMethod).op(op::Pop);
    builder::MovieBuilder m({.version = 6});
    builder::addDoAction(m, a.op(op::Stop));
    m.showFrame();
    buttontest::Running run(m);
    // Clears earlier traces, so the returned lines stand for the Tab moves alone.
    run.take();
    for (bool back : backward) run.player->tabFocus(back);
    return run.take();
}

TEST(AvmText, TabMovesTheFocusInDisplayOrderOrByTabIndex) {
    // With two input fields the order wraps round: a, b, then a again. The backward step from a
    // wraps the other way, to b.
    EXPECT_EQ(tabOrder({}, false, {false, false, false, true}),
              (std::vector<std::string>{"focus _level0.a", "focus _level0.b", "focus _level0.a",
                                        "focus _level0.b"}));
    // A dynamic field takes part only when a script enables it.
    EXPECT_EQ(tabOrder({{"b", 1}, {"a", 2}, {"c", 3}}, false, {false, false, false}),
              (std::vector<std::string>{"focus _level0.b", "focus _level0.a", "focus _level0.b"}));
    // With c enabled its index counts, so the third Tab goes on to c where the case above wrapped
    // back to b.
    EXPECT_EQ(tabOrder({{"b", 1}, {"a", 2}, {"c", 3}}, true, {false, false, false}),
              (std::vector<std::string>{"focus _level0.b", "focus _level0.a", "focus _level0.c"}));
}

// The whole sequence runs in one script, so each trace depends on the calls before it.
TEST(AvmText, SelectionSetsTheFocusAndTheRangeOfTheFocusedField) {
    ActionAssembler a;
    makeField(a, "f", 1, 0, 0, 100, 20);
    assign(a, "f.text", "hello");
    // No field has the focus yet, so there is no selection and the index is -1.
    callOn(a, "Selection", "getBeginIndex", {}).op(op::Trace);
    callOn(a, "Selection", "setFocus", {"f"}).op(op::Trace);
    callOn(a, "Selection", "getFocus", {}).op(op::Trace);
    callOn(a, "Selection", "getEndIndex", {}).op(op::Trace);  // all selected
    // The range 1, 3 covers the two letters el, with the caret at its end, 3. Replacing them with
    // a dash turns hello into h-lo.
    callOn(a, "Selection", "setSelection", {1, 3}).op(op::Pop);
    callOn(a, "Selection", "getBeginIndex", {}).op(op::Trace);
    callOn(a, "Selection", "getEndIndex", {}).op(op::Trace);
    callOn(a, "Selection", "getCaretIndex", {}).op(op::Trace);
    callOn(a, "f", "replaceSel", {"-"}).op(op::Pop);
    traceOf(a, "f.text");
    // Passing null takes the focus away from the field, after which getFocus answers null.
    a.push(builder::NullValue{}).push(1).push("Selection").op(op::GetVariable);
    a.push("setFocus").op(op::CallMethod).op(op::Pop);
    callOn(a, "Selection", "getFocus", {}).op(op::Trace);
    EXPECT_EQ(run(a), (std::vector<std::string>{"-1", "true", "_level0.f", "5", "1", "3", "3",
                                                "h-lo", "null"}));
}

}  // namespace
