// The real component's start order with the shipped saved state: the host sets the movie and
// calls Play, and whatever frame 1's scripts did to the main timeline stands.
#include <gtest/gtest.h>

#include <QTemporaryDir>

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
};

TEST(ComponentStart, FrameOneScriptsDecideWhetherTheMainTimelinePlays) {
    StartCase cases[] = {
        {"stop", ActionAssembler().op(op::Stop), 0, false},
        {"gotoAndStop", ActionAssembler().gotoFrame(2), 2, false},
        {"gotoAndPlay", ActionAssembler().gotoFrame(2).op(op::Play), 2, true},
        {"nothing", ActionAssembler(), 0, true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        builder::MovieBuilder m({.version = 6});
        builder::addDoAction(m, c.firstFrame);
        for (int f = 0; f < 4; ++f) m.showFrame();
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".swf");
        testfiles::Write(path.toStdString(), m.build());

        EngineComponent component;
        component.LoadSavedState(MoviePlayerEx1ControlData());
        component.SetMovie(path);
        component.Play();
        ASSERT_NE(component.CurrentMovie(), nullptr);
        EXPECT_EQ(component.CurrentMovie()->currentFrame(), c.frame);
        EXPECT_EQ(component.CurrentMovie()->playing(), c.playing);
    }
}

}  // namespace
