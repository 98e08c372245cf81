// The real component's start order with the shipped saved state: the host sets the movie and
// calls Play, frame 1's scripts run once the event loop runs, and whatever they did to the main
// timeline stands. Scripts that run long leave a window that can be closed, and input that
// arrives meanwhile waits for them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "ActionAssembler.h"
#include "ControlData.h"
#include "EngineComponent.h"
#include "MovieBuilder.h"
#include "test_files.h"

namespace {

using builder::ActionAssembler;
namespace op = builder::op;

struct StartCase {
    const char* name;
    ActionAssembler firstFrame;
    int frame;  // 0-based frame shown once the host is done
    bool playing;
    // Bytes of binary data the movie carries: a movie of a few megabytes is mapped from its file
    // rather than read, and plays the same way.
    size_t padding = 0;
};

TEST(ComponentStart, FrameOneScriptsDecideWhetherTheMainTimelinePlays) {
    StartCase cases[] = {
        {"stop", ActionAssembler().op(op::Stop), 0, false},
        {"gotoAndStop", ActionAssembler().gotoFrame(2), 2, false},
        {"gotoAndPlay", ActionAssembler().gotoFrame(2).op(op::Play), 2, true},
        {"nothing", ActionAssembler(), 0, true},
        {"gotoAndStop in a large movie", ActionAssembler().gotoFrame(2), 2, false, 3 << 20},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder::MovieBuilder m({.version = 6});
        builder::addDoAction(m, c.firstFrame);
        if (c.padding) {
            // DefineBinaryData (87): a character id, four reserved bytes, then the data.
            std::vector<uint8_t> data(c.padding, 0x5A);
            data[0] = 1;
            m.rawTag(87, data);
        }
        for (int f = 0; f < 4; ++f) m.showFrame();
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".swf");
        testfiles::Write(path.toStdString(), m.build());

        EngineComponent component;
        component.LoadSavedState(MoviePlayerEx1ControlData());
        component.SetMovie(path);
        component.Play();
        QCoreApplication::processEvents();
        ASSERT_NE(component.CurrentMovie(), nullptr);
        EXPECT_EQ(component.CurrentMovie()->currentFrame(), c.frame);
        EXPECT_EQ(component.CurrentMovie()->playing(), c.playing);
        EXPECT_GT(component.CurrentMovie()->file().body.size(), c.padding);
    }
}

// A one-frame movie whose frame 1 runs `script`, in a shown window.
struct LongScript {
    QTemporaryDir dir;
    QWidget window;
    EngineComponent component;
    QStringList commands;

    explicit LongScript(const ActionAssembler& script) {
        builder::MovieBuilder m({.version = 6});
        builder::addDoAction(m, script);
        m.showFrame();
        const QString path = dir.filePath(QStringLiteral("long.swf"));
        testfiles::Write(path.toStdString(), m.build());
        window.resize(200, 100);
        window.show();
        component.LoadSavedState(MoviePlayerEx1ControlData());
        component.ConnectEvents(
            [this](const QString& command, const QString&) { commands << command; });
        component.Activate(&window, window.rect());
        component.SetMovie(path);
        component.Play();
    }
};

TEST(ComponentStart, ClosingTheWindowStopsAScriptThatNeverEnds) {
    LongScript movie(ActionAssembler().label("top").jump("top"));
    // Queued behind frame 1's scripts: it reaches the window while they run.
    QMetaObject::invokeMethod(&movie.window, &QWidget::close, Qt::QueuedConnection);
    testing::internal::CaptureStderr();
    QCoreApplication::processEvents();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(movie.window.isVisible());
    EXPECT_NE(said.find("script stopped: the player is closing"), std::string::npos) << said;
}

TEST(ComponentStart, InputArrivingWhileScriptsRunLongReachesTheMovieAfterThem) {
    // A key listener sends "key"; then frame 1 runs for 600 ms of its own clock and sends "done".
    ActionAssembler script;
    script.push("l").push(0).push("Object").op(op::NewObject).op(op::SetVariable);
    script.push("l").op(op::GetVariable).push("onKeyDown");
    script.defineFunction("", {}, ActionAssembler().getUrl("FSCommand:key", ""));
    script.op(op::SetMember);
    script.push("l").op(op::GetVariable).push(1).push("Key").op(op::GetVariable);
    script.push("addListener").op(op::CallMethod).op(op::Pop);
    script.push("t").op(op::GetTime).op(op::SetVariable);
    script.label("loop").op(op::GetTime).push("t").op(op::GetVariable).op(op::Subtract);
    script.push(600).op(op::Less2).branchIfTrue("loop");
    script.getUrl("FSCommand:done", "");
    LongScript movie(script);
    EngineComponent& component = movie.component;
    QMetaObject::invokeMethod(
        &movie.window,
        [&component] {
            TMessage key;
            key.Msg = WM_KEYDOWN;
            key.WParam = 'A';
            component.WindowProc(key);
        },
        Qt::QueuedConnection);
    QElapsedTimer waited;
    waited.start();
    while (movie.commands.size() < 2 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(movie.commands, QStringList({"done", "key"}));
}

}  // namespace
