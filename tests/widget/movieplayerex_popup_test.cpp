// The popup menu of the extended player control: it is shown modally and the right release
// reaches the component only after the menu has closed.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTimer>

#include "movieplayerex_recording_player.h"

using namespace exstub;

namespace {

TEST(MoviePlayerExPopup, ReleaseReachesComponentOnlyAfterTheMenuCloses) {
    PlayerHost host;
    QMenu menu;
    host.player->SetPopupMenu(&menu);
    std::vector<std::string> seenDuringPopup;
    host.player->SetPopupFunction(
        [&](QMenu&, QPoint) { seenDuringPopup = MessageNames(host.log->messages); });

    SendMouse(host.player, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 7));
    SendMouse(host.player, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(5, 7));

    EXPECT_EQ(seenDuringPopup, std::vector<std::string>{"RDOWN"});
    EXPECT_EQ(MessageNames(host.log->messages), (std::vector<std::string>{"RDOWN", "RUP"}));
}

TEST(MoviePlayerExPopup, DefaultPopupRunsTheMenuUntilItCloses) {
    PlayerHost host;
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    host.player->SetPopupMenu(&menu);
    bool shownModally = false;
    // Runs inside the menu's own loop, which is the proof the call waits for the menu.
    QTimer::singleShot(0, &menu, [&] {
        shownModally = menu.isVisible() && QApplication::activePopupWidget() == &menu;
        menu.close();
    });

    SendMouse(host.player, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 7));
    SendMouse(host.player, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(5, 7));

    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(MessageNames(host.log->messages), (std::vector<std::string>{"RDOWN", "RUP"}));
}

TEST(MoviePlayerExPopup, DeletedMenuCountsAsNone) {
    PlayerHost host;
    auto menu = std::make_unique<QMenu>();
    host.player->SetPopupMenu(menu.get());
    menu.reset();
    int popups = 0;
    host.player->SetPopupFunction([&](QMenu&, QPoint) { ++popups; });

    SendMouse(host.player, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 7));
    SendMouse(host.player, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(5, 7));

    EXPECT_EQ(host.player->PopupMenu(), nullptr);
    EXPECT_EQ(popups, 0);
}

}  // namespace
