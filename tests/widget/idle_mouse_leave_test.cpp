// The application's idle step: moving the pointer off the player tells it once, through the
// event loop, and not while another widget holds the mouse grab.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QEventLoop>

#include "movieplayerex_recording_player.h"

using namespace exstub;

namespace {

// Runs the event loop until it has nothing left to do. Our own quit is connected after the idle
// step, so the idle step has run when the loop returns.
void RunUntilIdle() {
    QEventLoop loop;
    const auto connection =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, [&] { loop.quit(); });
    loop.exec();
    QObject::disconnect(connection);
}

// The enter and leave notifications among what reached the component.
std::vector<std::string> Notifications(const PlayerLog& log) {
    std::vector<std::string> names;
    for (const TMessage& m : log.messages)
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE) {
            EXPECT_EQ(m.WParam, 0u);
            EXPECT_EQ(m.LParam, 0);
            names.push_back(MessageName(m.Msg));
        }
    return names;
}

// The player on the left, another widget on the right, a third one that may grab the mouse.
struct IdleHost : PlayerHost {
    QWidget* other = new QWidget(window.get());
    QWidget* third = new QWidget(window.get());

    IdleHost() : PlayerHost(QRect(0, 0, 150, 120)) {
        other->setGeometry(150, 0, 150, 120);
        third->setGeometry(0, 120, 300, 40);
        other->show();
        third->show();
    }
    QPoint OverPlayer() const { return player->mapToGlobal(QPoint(70, 60)); }
    QPoint OverOther() const { return other->mapToGlobal(QPoint(70, 60)); }

    // Puts the pointer over the player and lets the idle step see it there.
    void StartOverPlayer() {
        QCursor::setPos(OverPlayer());
        RunUntilIdle();
        ASSERT_EQ(QApplication::widgetAt(OverPlayer()), player);
        ASSERT_EQ(QApplication::widgetAt(OverOther()), other);
        log->messages.clear();
    }
};

enum class Grab { None, Other, Third, Player };

struct GrabCase {
    const char* name;
    Grab grab;
    std::vector<std::string> notified;
};

void PrintTo(const GrabCase& c, std::ostream* out) {
    *out << c.name;
}

class IdleMouseLeave : public ::testing::TestWithParam<GrabCase> {};

TEST_P(IdleMouseLeave, MovingOffThePlayer) {
    IdleHost host;
    host.StartOverPlayer();
    QWidget* grabber = nullptr;
    switch (GetParam().grab) {
        case Grab::None:
            break;
        case Grab::Other:
            grabber = host.other;
            break;
        case Grab::Third:
            grabber = host.third;
            break;
        case Grab::Player:
            grabber = host.player;
            break;
    }
    if (grabber) grabber->grabMouse();

    QCursor::setPos(host.OverOther());
    RunUntilIdle();
    RunUntilIdle();
    if (grabber) grabber->releaseMouse();

    EXPECT_EQ(Notifications(*host.log), GetParam().notified);
}

INSTANTIATE_TEST_SUITE_P(Grabs, IdleMouseLeave,
                         ::testing::Values(GrabCase{"NoGrab", Grab::None, {"LEAVE"}},
                                           GrabCase{"DestinationGrabs", Grab::Other, {}},
                                           GrabCase{"ThirdWidgetGrabs", Grab::Third, {}},
                                           GrabCase{"PlayerItselfGrabs", Grab::Player, {"LEAVE"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IdleMouseEnter, ComingBackIsAnEnterAfterTheLeave) {
    IdleHost host;
    host.StartOverPlayer();

    QCursor::setPos(host.OverOther());
    RunUntilIdle();
    QCursor::setPos(host.OverPlayer());
    RunUntilIdle();
    RunUntilIdle();

    EXPECT_EQ(Notifications(*host.log), (std::vector<std::string>{"LEAVE", "ENTER"}));
}

TEST(IdleMouseLeave, LeavingWhilePressedCancelsTheClick) {
    IdleHost host;
    host.StartOverPlayer();
    int clicks = 0;
    host.player->OnClick = [&](TObject*) { ++clicks; };

    SendMouse(host.player, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(70, 60));
    QCursor::setPos(host.OverOther());
    RunUntilIdle();
    QCursor::setPos(host.OverPlayer());
    RunUntilIdle();
    SendMouse(host.player, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(70, 60));

    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Notifications(*host.log), (std::vector<std::string>{"LEAVE", "ENTER"}));
}

}  // namespace
