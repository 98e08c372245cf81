// Full-screen mode: entering covers the primary monitor without a border; leaving brings back the
// saved place, border and client size.
#include <gtest/gtest.h>

#include "FullScreen.h"
#include "shell_test_support.h"
#include "test_screens.h"

namespace {

using shelltest::DefaultEntries;
using shelltest::Entries;
using shelltest::Settle;

// Mixes two measures on purpose: the corner includes the border, the size does not. These are the
// values that full-screen mode saves and restores.
struct Geometry {
    QPoint place;  // top-left of the outer window
    QSize client;
    bool operator==(const Geometry&) const = default;
};

// Lets a failed comparison print readable values, such as 100,80 540x390, in place of raw bytes.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.place.x() << ',' << g.place.y() << ' ' << g.client.width() << 'x'
               << g.client.height();
}

Geometry GeometryOf(const TForm& form) {
    return {{form.Left(), form.Top()}, {form.ClientWidth(), form.ClientHeight()}};
}

// The outer corner and the client size can both match the screen only when no border takes up
// room.
const Geometry kPrimaryCovered{testscreens::kPrimary.topLeft(), testscreens::kPrimary.size()};

class FullScreenTest : public shelltest::ShellTest {
protected:
    // A shown main window at `place` with the default settings (sizeable, 540 by 390).
    TForm1& Windowed(QPoint place, const Entries& entries = DefaultEntries()) {
        TForm1& form = StartWith(entries);
        // Checked before showing, so that a start that reported errors is not mistaken for a fault
        // in full-screen mode.
        EXPECT_TRUE(Errors().empty());
        Show();
        form.SetLeft(place.x());
        form.SetTop(place.y());
        Settle();
        return form;
    }

    void ExpectFullScreen(const TForm1& form) {
        EXPECT_TRUE(FullScreenActive);
        EXPECT_EQ(GeometryOf(form), kPrimaryCovered);
        // Qt's geometry leaves out the frame, so together with the outer corner checked above it
        // shows that the two coincide.
        EXPECT_EQ(form.geometry(), testscreens::kPrimary) << "a border is left";
        EXPECT_EQ(form.BorderStyle(), bsNone);
        EXPECT_EQ(form.WindowState(), wsMaximized);
        // Every size change reached the resize handler: the player covers the client area.
        EXPECT_EQ(QSize(form.MoviePlayerEx1->Width(), form.MoviePlayerEx1->Height()),
                  testscreens::kPrimary.size());
    }
};

TEST_F(FullScreenTest, EnteringSavesTheGeometryAndCoversThePrimaryScreen) {
    TForm1& form = Windowed({100, 80});
    const Geometry before = GeometryOf(form);
    form.goFullscreen();
    Settle();
    ExpectFullScreen(form);
    // Read while still in full-screen mode: the saved values must describe the window as it was
    // before, not the covered screen.
    EXPECT_EQ(QPoint(SavedLeft, SavedTop), before.place);
    EXPECT_EQ(QSize(SavedClientWidth, SavedClientHeight), before.client);
    EXPECT_EQ(SavedBorderStyle, bsSizeable);
}

TEST_F(FullScreenTest, LeavingRestoresPlaceBorderStateAndClientSize) {
    Entries entries = DefaultEntries();
    entries[4] = "0";  // without the maximize button a single border holds its size
    // This entry selects the single border, as the check after leaving confirms.
    entries[6] = "1";
    TForm1& form = Windowed({100, 80}, entries);
    const Geometry before = GeometryOf(form);
    form.goFullscreen();
    Settle();
    LeaveFullScreen();
    Settle();
    EXPECT_FALSE(FullScreenActive);
    EXPECT_EQ(GeometryOf(form), before);
    // Equality with the earlier geometry alone would also hold if the window had started at a
    // wrong size.
    EXPECT_EQ(before.client, QSize(540, 390));
    EXPECT_EQ(form.BorderStyle(), bsSingle);
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.maximumSize(), QSize(540, 390)) << "a single border is fixed in size again";
    EXPECT_EQ(QSize(form.MoviePlayerEx1->Width(), form.MoviePlayerEx1->Height()), QSize(540, 390));
}

TEST_F(FullScreenTest, MaximizedWindowComesBackNormalAtItsSavedPlaceAndSize) {
    TForm1& form = Windowed({100, 80});
    form.SetWindowState(wsMaximized);
    Settle();
    ASSERT_EQ(form.WindowState(), wsMaximized);
    const Geometry maximized = GeometryOf(form);
    // Guards the test's premise: if maximizing had not changed the size, the last comparison could
    // not tell the maximized size from the normal one.
    ASSERT_NE(maximized.client, QSize(540, 390));
    form.goFullscreen();
    Settle();
    ExpectFullScreen(form);
    LeaveFullScreen();
    Settle();
    // The state is not brought back, but the geometry is: the window is normal again, yet keeps
    // the place and client size it had while maximized.
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(GeometryOf(form), maximized);
}

TEST_F(FullScreenTest, NegativeTopIsRestored) {
    // Without a border: the offscreen platform pushes a framed window with a negative corner
    // back by its frame on every move.
    Entries entries = DefaultEntries();
    entries[6] = "0";
    TForm1& form = Windowed({-30, -20}, entries);
    // Makes sure the platform accepted the negative corner; otherwise the comparison after leaving
    // would test nothing negative.
    ASSERT_EQ(GeometryOf(form).place, QPoint(-30, -20));
    form.goFullscreen();
    Settle();
    ExpectFullScreen(form);
    LeaveFullScreen();
    Settle();
    EXPECT_EQ(GeometryOf(form), (Geometry{{-30, -20}, {540, 390}}));
    EXPECT_EQ(form.BorderStyle(), bsNone);
    EXPECT_EQ(form.WindowState(), wsNormal);
}

TEST_F(FullScreenTest, WindowOnTheSecondScreenCoversThePrimaryOne) {
    // Well inside the second screen, so covering the primary one requires a real move and leaving
    // must bring the window back across.
    const QPoint onSecond = testscreens::kSecond.topLeft() + QPoint(100, 50);
    TForm1& form = Windowed(onSecond);
    form.goFullscreen();
    Settle();
    ExpectFullScreen(form);
    LeaveFullScreen();
    Settle();
    EXPECT_EQ(GeometryOf(form), (Geometry{onSecond, {540, 390}}));
}

TEST_F(FullScreenTest, StartsFullScreenBeforeTheWindowIsShownAndLeavesToTheConfiguredWindow) {
    Entries entries = DefaultEntries();
    entries[6] = "1";
    entries[7] = "0";
    entries[8] = "1";
    // Windowed is not used here, because it would show and move the window first. These entries
    // turn full-screen mode on during the start, before Show.
    TForm1& form = StartWith(entries);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(FullScreenActive);
    Show();
    ExpectFullScreen(form);

    LeaveFullScreen();
    Settle();
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.BorderStyle(), bsSingle);
    // The window has never been seen outside full-screen mode, so this place and size come from
    // its setup before showing: the form's designed corner and the configured client size.
    EXPECT_EQ(GeometryOf(form), (Geometry{{192, 127}, {540, 390}}));
}

}  // namespace
