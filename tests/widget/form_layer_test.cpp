// The form layer: border styles and buttons as window flags and size limits, and where a window
// goes when it is first shown.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QWindow>

#include "Form.h"
#include "shell_test_support.h"
#include "test_screens.h"

namespace {

using shelltest::Settle;

// The form description's place and outer size.
std::unique_ptr<TForm> DesignedForm() {
    return std::make_unique<TForm>(192, 127, 238, 253, QStringLiteral("Form1"));
}

struct Border {
    TBorderStyle style;
    TBorderIcons icons;
    Qt::WindowType type;
    bool title;
    bool minimize;
    bool maximize;
    bool close;
    bool fixed;
};

class BorderStyles : public ::testing::TestWithParam<Border> {};

constexpr TBorderIcons kAllIcons = biSystemMenu | biMinimize | biMaximize;

TEST_P(BorderStyles, ShowTheirButtonsAndSizeLimits) {
    const Border& b = GetParam();
    auto form = DesignedForm();
    form->SetBorderIcons(b.icons);
    form->SetBorderStyle(b.style);
    form->SetClientWidth(300);
    form->SetClientHeight(200);
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_EQ(form->windowType(), b.type);
    EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), b.style == bsNone);
    EXPECT_EQ(flags.testFlag(Qt::WindowTitleHint), b.title);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), b.minimize);
    EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), b.maximize);
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), b.close);
    EXPECT_EQ(form->size(), QSize(300, 200));
    EXPECT_EQ(form->minimumSize() == form->maximumSize(), b.fixed);
    if (b.fixed) {
        EXPECT_EQ(form->maximumSize(), QSize(300, 200));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BorderStyles,
    ::testing::Values(
        Border{bsNone, kAllIcons, Qt::Window, false, false, false, false, false},
        // With the maximize button a single border is not held by size limits: they would keep
        // the window manager from maximizing it. It is told instead that the border does not
        // resize.
        Border{bsSingle, kAllIcons, Qt::Window, true, true, true, true, false},
        Border{bsSingle, biSystemMenu | biMaximize, Qt::Window, true, false, true, true, false},
        Border{bsSingle, biSystemMenu | biMinimize, Qt::Window, true, true, false, true, true},
        Border{bsSingle, biMinimize | biMaximize, Qt::Window, true, false, false, false, true},
        Border{bsSingle, biSystemMenu, Qt::Window, true, false, false, true, true},
        Border{bsSizeable, kAllIcons, Qt::Window, true, true, true, true, false},
        Border{bsSizeable, biSystemMenu | biMaximize, Qt::Window, true, false, true, true, false},
        Border{bsSizeable, biMinimize | biMaximize, Qt::Window, true, false, false, false, false},
        Border{bsDialog, kAllIcons, Qt::Dialog, true, false, false, true, true},
        Border{bsToolWindow, kAllIcons, Qt::Tool, true, false, false, true, true},
        Border{bsSizeToolWin, kAllIcons, Qt::Tool, true, false, false, true, false}));

class ClosingTheWindow : public ::testing::TestWithParam<TBorderStyle> {};

// Qt lets only plain windows and dialogs end the program by default; the main window must end it
// whatever its border.
TEST_P(ClosingTheWindow, EndsTheProgramWhateverItsBorder) {
    auto form = DesignedForm();
    form->SetBorderStyle(GetParam());
    EXPECT_TRUE(form->testAttribute(Qt::WA_QuitOnClose));
    form->SetBorderIcons(biSystemMenu);
    EXPECT_TRUE(form->testAttribute(Qt::WA_QuitOnClose));
}

INSTANTIATE_TEST_SUITE_P(Table, ClosingTheWindow,
                         ::testing::Values(bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow,
                                           bsSizeToolWin));

TEST(FixedSizeWindow, TakesANewClientSizeAndHoldsIt) {
    auto form = DesignedForm();
    form->SetBorderIcons(biSystemMenu | biMinimize);
    form->SetBorderStyle(bsSingle);
    form->SetClientWidth(400);
    form->SetClientHeight(120);
    EXPECT_EQ(form->minimumSize(), QSize(400, 120));
    EXPECT_EQ(form->maximumSize(), QSize(400, 120));
    form->SetBorderStyle(bsSizeable);
    EXPECT_NE(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->size(), QSize(400, 120));
}

struct ClientSizeCase {
    const char* name;
    TBorderStyle style;
    QSize asked;
    QSize reported;  // by the form, to its resize handler and so to the player
    QSize window;    // on the window system's side
};

void PrintTo(const ClientSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class ClientSizes : public ::testing::TestWithParam<ClientSizeCase> {};

QSize DesktopSize() {
    return testscreens::kPrimary.united(testscreens::kSecond).size();
}

// A side of 0 or less is empty for the form and its player, but 1 pixel for the window system,
// which maps no empty window; nothing is larger than all screens together.
TEST_P(ClientSizes, AreReportedAsSetAndShownWithinTheDesktop) {
    const ClientSizeCase& c = GetParam();
    auto form = DesignedForm();
    form->SetBorderStyle(c.style);
    std::vector<QSize> notified;
    form->OnResize = [&](TObject*) {
        notified.push_back({form->ClientWidth(), form->ClientHeight()});
    };
    form->SetClientWidth(c.asked.width());
    form->SetClientHeight(c.asked.height());
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), c.reported);
    EXPECT_EQ(form->size(), c.window);
    ASSERT_FALSE(notified.empty());
    EXPECT_EQ(notified.back(), c.reported);

    form->show();
    Settle();
    EXPECT_FALSE(form->testAttribute(Qt::WA_OutsideWSRange)) << "kept from the window system";
    ASSERT_NE(form->windowHandle(), nullptr);
    EXPECT_TRUE(form->windowHandle()->isVisible());
    EXPECT_EQ(form->windowHandle()->size(), c.window);
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientSizes,
    ::testing::Values(ClientSizeCase{"zero_width", bsSizeable, {0, 200}, {0, 200}, {1, 200}},
                      ClientSizeCase{
                          "zero_height_single_border", bsSingle, {300, 0}, {300, 0}, {300, 1}},
                      ClientSizeCase{"negative_sides", bsSizeable, {-100, -1}, {0, 0}, {1, 1}},
                      ClientSizeCase{"no_border_empty", bsNone, {0, 0}, {0, 0}, {1, 1}},
                      ClientSizeCase{"one_pixel", bsSizeable, {1, 1}, {1, 1}, {1, 1}},
                      ClientSizeCase{"wider_than_the_desktop",
                                     bsSizeable,
                                     {5000, 400},
                                     {DesktopSize().width(), 400},
                                     {DesktopSize().width(), 400}},
                      ClientSizeCase{"largest_integers",
                                     bsSizeable,
                                     {2147483647, 2147483647},
                                     DesktopSize(),
                                     DesktopSize()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmptyClientArea, TakesTheSizeTheWindowIsGivenFromOutside) {
    auto form = DesignedForm();
    form->SetClientWidth(0);
    form->SetClientHeight(0);
    form->show();
    Settle();
    // As the window manager or the user would: not through the form.
    form->windowHandle()->resize(320, 240);
    Settle();
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), QSize(320, 240));
    form->SetClientWidth(0);
    EXPECT_EQ(QSize(form->ClientWidth(), form->ClientHeight()), QSize(0, 240));
}

struct Placement {
    TPosition position;
    QPoint before;  // top-left set before showing
    QSize client;
    QPoint expected;
};

class FirstShowing : public ::testing::TestWithParam<Placement> {};

// Before the window manager has framed the window its outer size is its client size, so that is
// the size centring works with: the screen's free space halved, or the desktop's middle less half
// the window.
QPoint ScreenCentred(QSize size) {
    const QRect screen = testscreens::kPrimary;
    return {screen.left() + (screen.width() - size.width()) / 2,
            screen.top() + (screen.height() - size.height()) / 2};
}

QPoint DesktopCentred(QSize size) {
    const QRect desktop = testscreens::kPrimary.united(testscreens::kSecond);
    return {desktop.width() / 2 + desktop.left() - size.width() / 2,
            desktop.height() / 2 + desktop.top() - size.height() / 2};
}

TEST_P(FirstShowing, PlacesTheWindowByItsPolicy) {
    const Placement& p = GetParam();
    auto form = DesignedForm();
    form->SetClientWidth(p.client.width());
    form->SetClientHeight(p.client.height());
    if (p.before != QPoint(192, 127)) {
        form->SetLeft(p.before.x());
        form->SetTop(p.before.y());
    }
    form->SetPosition(p.position);
    form->show();
    Settle();
    EXPECT_EQ(QPoint(form->Left(), form->Top()), p.expected);
    EXPECT_EQ(form->Position(), poDesigned);

    // Later showings keep the place.
    form->hide();
    form->show();
    Settle();
    EXPECT_EQ(QPoint(form->Left(), form->Top()), p.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstShowing,
    ::testing::Values(
        Placement{poDesigned, {192, 127}, {300, 200}, {192, 127}},
        Placement{poDesigned, {-40, -30}, {300, 200}, {-40, -30}},
        Placement{poDefaultSizeOnly, {192, 127}, {300, 200}, {192, 127}},
        Placement{poScreenCenter, {192, 127}, {300, 200}, ScreenCentred({300, 200})},
        Placement{poScreenCenter, {1500, 40}, {301, 201}, ScreenCentred({301, 201})},
        Placement{poScreenCenter, {192, 127}, {1100, 900}, {0, 0}},
        Placement{poDesktopCenter, {192, 127}, {300, 200}, DesktopCentred({300, 200})},
        Placement{poDesktopCenter, {192, 127}, {301, 201}, DesktopCentred({301, 201})},
        Placement{poMainFormCenter, {192, 127}, {300, 200}, {192, 127}},
        Placement{poOwnerFormCenter, {500, 20}, {300, 200}, {500, 20}},
        Placement{poMainFormCenter, {-40, 60}, {300, 200}, {0, 60}},
        Placement{poOwnerFormCenter, {70, -5}, {300, 200}, {70, 0}}));

TEST(FirstShowing, LeavesTheDefaultPlaceToTheWindowSystem) {
    for (const TPosition position : {poDefault, poDefaultPosOnly}) {
        auto form = DesignedForm();
        form->SetPosition(position);
        form->show();
        EXPECT_FALSE(form->testAttribute(Qt::WA_Moved)) << position;
    }
}

TEST(FirstShowing, KeepsAPlaceSetAfterConstructionEvenByDefault) {
    auto form = DesignedForm();
    form->SetLeft(10);
    form->SetTop(20);
    form->SetPosition(poDefault);
    form->show();
    Settle();
    EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(10, 20));
}

}  // namespace
