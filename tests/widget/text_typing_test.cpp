// Typing into a movie's input field through the real control and component: keys, shift and
// arrows selecting, backspace, what an input method commits, and copy and paste through the
// system clipboard. The field reports its text to the test on every change.
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "ControlData.h"
#include "MovieBuilder.h"
#include "MoviePlayerEx.h"
#include "test_files.h"

namespace {

namespace op = builder::op;

// An input field "f" with the focus; each change sends the command "text" with the field's text.
std::string WriteInputMovie(const QString& folder) {
    builder::MovieBuilder movie({.version = 6, .width = 200, .height = 100});
    builder::ActionAssembler a;
    a.push(20).push(100).push(0).push(0).push(1).push("f").push(6).push("_root");
    a.op(op::GetVariable).push("createTextField").op(op::CallMethod).op(op::Pop);
    a.push("f.type").push("input").op(op::SetVariable);
    builder::ActionAssembler changed;
    changed.push("FSCommand:text").push("f.text").op(op::GetVariable).getUrl2(0);
    a.push("f").op(op::GetVariable).push("onChanged").defineFunction("", {}, changed);
    a.op(op::SetMember);
    a.push("f").op(op::GetVariable).push(1).push("Selection").op(op::GetVariable);
    a.push("setFocus").op(op::CallMethod).op(op::Pop).op(op::Stop);
    builder::addDoAction(movie, a);
    movie.showFrame();
    const std::string path = (folder + "/input.swf").toStdString();
    testfiles::Write(path, movie.build());
    return path;
}

TEST(TextTyping, KeysInputMethodsAndTheClipboardEditTheFocusedField) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget window;
    TMoviePlayerEx player(&window, MoviePlayerEx1ControlData());
    std::vector<std::string> texts;
    player.OnCommand = [&](TObject*, const QString& command, const QString& args) {
        if (command == QLatin1String("text")) texts.push_back(args.toStdString());
    };
    player.SetBounds(0, 0, 200, 100);
    player.CreateWnd();
    player.SetMovie(QString::fromStdString(WriteInputMovie(folder.path())));
    window.show();
    QCoreApplication::processEvents();

    const auto key = [&](int k, const QString& text = {}, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(&player, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QCoreApplication::sendEvent(&player, &release);
    };
    const auto hold = [&](int k, bool down) {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, k, Qt::NoModifier, QString());
        QCoreApplication::sendEvent(&player, &e);
    };

    key(Qt::Key_A, QStringLiteral("a"));
    key(Qt::Key_B, QStringLiteral("b"));
    key(Qt::Key_C, QStringLiteral("c"));
    key(Qt::Key_Backspace);
    hold(Qt::Key_Shift, true);
    key(Qt::Key_Left, {}, Qt::ShiftModifier);
    hold(Qt::Key_Shift, false);
    key(Qt::Key_X, QStringLiteral("X"), Qt::ShiftModifier);  // replaces the selected "b"
    key(Qt::Key_Return, QStringLiteral("\r"));               // one line only: no change
    QInputMethodEvent compose;
    compose.setCommitString(QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"));
    QCoreApplication::sendEvent(&player, &compose);
    hold(Qt::Key_Control, true);
    key(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
    key(Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    hold(Qt::Key_Control, false);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "aX\xe6\x97\xa5\xe6\x9c\xac");
    key(Qt::Key_End);
    QGuiApplication::clipboard()->setText(QStringLiteral("-z"));
    hold(Qt::Key_Control, true);
    key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    hold(Qt::Key_Control, false);

    // The input method's commit arrives character by character, as typed keys do.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "ab", "abc", "ab", "aX", "aX\xe6\x97\xa5",
                                               "aX\xe6\x97\xa5\xe6\x9c\xac",
                                               "aX\xe6\x97\xa5\xe6\x9c\xac-z"}));
}

}  // namespace
