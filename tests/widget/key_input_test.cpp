// Keys from the window system to the movie: the messages a key event becomes, the movie's key
// code for each, and a movie's key-press buttons reached through the real component.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "ButtonBuilder.h"
#include "ControlData.h"
#include "KeyInput.h"
#include "MovieBuilder.h"
#include "MoviePlayerEx.h"
#include "test_files.h"

namespace {

struct KeyCase {
    const char* name;
    QEvent::Type type;
    int key;
    const char* text;
    // What reaches the movie: the message's movie key code, or -1 for none, per message.
    std::vector<std::pair<uint32_t, int>> messages;
};

const KeyCase kKeyCases[] = {
    {"LeftArrow", QEvent::KeyPress, Qt::Key_Left, "", {{WM_KEYDOWN, 1}}},
    {"LeftArrowReleased", QEvent::KeyRelease, Qt::Key_Left, "", {{WM_KEYUP, 1}}},
    {"Escape", QEvent::KeyPress, Qt::Key_Escape, "\x1b", {{WM_KEYDOWN, 19}}},
    {"KeypadEnter", QEvent::KeyPress, Qt::Key_Enter, "\r", {{WM_KEYDOWN, 13}}},
    {"PageDown", QEvent::KeyPress, Qt::Key_PageDown, "", {{WM_KEYDOWN, 17}}},
    {"Tab", QEvent::KeyPress, Qt::Key_Tab, "\t", {{WM_KEYDOWN, 18}}},
    // A letter reaches the movie once, as the character typed; its release by its own code.
    {"Letter", QEvent::KeyPress, Qt::Key_A, "a", {{WM_KEYDOWN, -1}, {WM_CHAR, 'a'}}},
    {"ShiftedLetter", QEvent::KeyPress, Qt::Key_A, "A", {{WM_KEYDOWN, -1}, {WM_CHAR, 'A'}}},
    {"LetterReleased", QEvent::KeyRelease, Qt::Key_A, "a", {{WM_KEYUP, 'a'}}},
    {"ShiftedDigit", QEvent::KeyPress, Qt::Key_Exclam, "!", {{WM_CHAR, '!'}}},
    // Keys scripts know by code only (Key.getCode) go down without a button key code.
    {"Space", QEvent::KeyPress, Qt::Key_Space, " ", {{WM_KEYDOWN, -1}, {WM_CHAR, ' '}}},
    {"FunctionKey", QEvent::KeyPress, Qt::Key_F1, "", {{WM_KEYDOWN, -1}}},
    {"Shift", QEvent::KeyPress, Qt::Key_Shift, "", {{WM_KEYDOWN, -1}}},
    {"Period", QEvent::KeyPress, Qt::Key_Period, ".", {{WM_KEYDOWN, -1}, {WM_CHAR, '.'}}},
    {"ControlLetter", QEvent::KeyPress, Qt::Key_A, "\x01", {{WM_KEYDOWN, -1}}},
    // Characters beyond ASCII reach text fields, not the movie's key buttons.
    {"NonAsciiCharacter", QEvent::KeyPress, Qt::Key_Eacute, "\xc3\xa9", {{WM_CHAR, -1}}},
    {"TwoCharacters",
     QEvent::KeyPress,
     0,
     "\xe6\x97\xa5\xe6\x9c\xac",
     {{WM_CHAR, -1}, {WM_CHAR, -1}}},
};

class KeyEvents : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEvents, BecomeMessagesWithTheMoviesKeyCodes) {
    const KeyCase& c = GetParam();
    const QKeyEvent event(c.type, c.key, Qt::NoModifier, QString::fromUtf8(c.text));
    std::vector<std::pair<uint32_t, int>> got;
    for (const TMessage& message : KeyMessages(event))
        got.emplace_back(message.Msg, MovieKeyCode(message).value_or(-1));
    EXPECT_EQ(got, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyEvents, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A movie whose one button sends "key" with the name of each key it reacts to.
std::string WriteKeyMovie(const QString& folder) {
    builder::MovieBuilder movie({.version = 6, .width = 100, .height = 100});
    builder::ShapeBuilder face;
    face.rectangle(0, 0, 2000, 2000, face.addFill(builder::FillSpec::solid({0x80, 0x80, 0x80})));
    const uint16_t shape = movie.defineShape(face);
    builder::ButtonBuilder button;
    button.record(builder::ButtonBuilder::kAllStates, shape, 1);
    for (const auto& [code, name] :
         {std::pair<uint8_t, std::string>{1, "left"}, {13, "enter"}, {'a', "a"}, {'A', "A"}})
        button.onKey(code, builder::ActionAssembler().getUrl("FSCommand:key", name));
    movie.place(builder::Place::add(1, builder::defineButton(movie, button)));
    movie.showFrame();
    const std::string path = (folder + "/keys.swf").toStdString();
    testfiles::Write(path, movie.build());
    return path;
}

TEST(KeyInput, ReachesTheMoviesKeyButtonsThroughTheControl) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget window;
    TMoviePlayerEx player(&window, MoviePlayerEx1ControlData());
    std::vector<std::string> commands;
    player.OnCommand = [&](TObject*, const QString& command, const QString& args) {
        commands.push_back(command.toStdString() + " " + args.toStdString());
    };
    player.SetBounds(0, 0, 100, 100);
    player.CreateWnd();
    player.SetMovie(QString::fromStdString(WriteKeyMovie(folder.path())));
    // The window hands the keyboard to the player as soon as it is active.
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(player.hasFocus());

    const auto send = [&](QEvent::Type type, int key, const char* text) {
        QKeyEvent event(type, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(&player, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Left, "");
    send(QEvent::KeyRelease, Qt::Key_Left, "");
    send(QEvent::KeyPress, Qt::Key_A, "a");
    send(QEvent::KeyRelease, Qt::Key_A, "a");
    send(QEvent::KeyPress, Qt::Key_Return, "\r");
    send(QEvent::KeyPress, Qt::Key_Right, "");  // no button for it
    EXPECT_EQ(commands, (std::vector<std::string>{"key left", "key a", "key enter"}));
}

}  // namespace
