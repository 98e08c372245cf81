// A clip dragged from its mouseDown event through the real component: the pointer reaches the
// movie as it sees it under each scale mode, so the clip follows it the same way in all of them.
#include <gtest/gtest.h>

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
namespace ev = builder::clip_event;

// A 200 x 100 stage with an unnamed 20-pixel clip at (60, 20) whose mouseDown event starts a
// drag when the pointer is on it, and whose mouseUp event ends it.
std::vector<uint8_t> dragMovie() {
    builder::MovieBuilder m({.version = 6, .width = 200, .height = 100});
    builder::ShapeBuilder square;
    square.rectangle(0, 0, 400, 400, square.addFill(builder::FillSpec::solid({0, 0, 200})));
    builder::SpriteBuilder clip;
    clip.place(builder::Place::add(1, m.defineShape(square)));
    clip.showFrame();
    ActionAssembler down;  // if (this.hitTest(_root._xmouse, _root._ymouse)) startDrag(this)
    for (const char* p : {"_ymouse", "_xmouse"})
        down.push("_root").op(op::GetVariable).push(p).op(op::GetMember);
    down.push(2).push("this").op(op::GetVariable).push("hitTest").op(op::CallMethod);
    down.op(op::Not).branchIfTrue("end");
    down.push(0).push(0).push("this").op(op::GetVariable).op(op::StartDrag).label("end");
    m.place(builder::Place::add(1, m.defineSprite(clip))
                .withMatrix(builder::Matrix::translate(1200, 400))
                .onClipEvent(ev::MouseDown, down.build())
                .onClipEvent(ev::MouseUp, ActionAssembler().op(op::EndDrag).build()));
    builder::addDoAction(m, ActionAssembler().op(op::Stop));
    m.showFrame();
    return m.build();
}

void send(EngineComponent& component, uint32_t msg, QPoint at) {
    TMessage message;
    message.Msg = msg;
    message.LParam = MakeMousePos(at.x(), at.y());
    component.WindowProc(message);
}

struct ScaleCase {
    int32_t mode;
    QPoint grab, drop;  // where stage pixels (70, 30) and (120, 60) show in a 400 x 400 window
};

TEST(ComponentDrag, TheDraggedClipFollowsThePointerInEveryScaleMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("drag.swf"));
    testfiles::Write(path.toStdString(), dragMovie());
    const ScaleCase cases[] = {
        {0, {140, 160}, {240, 220}},  // show all: x2, centred vertically
        {1, {80, 120}, {280, 240}},   // no border: x4, centred horizontally
        {2, {140, 120}, {240, 240}},  // exact fit: x2 across, x4 down
        {3, {170, 180}, {220, 210}},  // no scale: centred
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.mode);
        QWidget window;
        window.resize(400, 400);
        EngineComponent component;
        component.LoadSavedState(MoviePlayerEx1ControlData());
        component.SetMovie(path);
        component.Play();
        component.SetScaleMode(c.mode);
        component.Activate(&window, window.rect());
        send(component, WM_MOUSEMOVE, c.grab);
        send(component, WM_LBUTTONDOWN, c.grab);
        send(component, WM_MOUSEMOVE, c.drop);
        send(component, WM_LBUTTONUP, c.drop);
        send(component, WM_MOUSEMOVE, QPoint(5, 5));
        const swf::DisplayObject* clip = component.CurrentMovie()->root().childAt(1);
        ASSERT_NE(clip, nullptr);
        EXPECT_DOUBLE_EQ(clip->x(), 110);
        EXPECT_DOUBLE_EQ(clip->y(), 50);
    }
}

}  // namespace
