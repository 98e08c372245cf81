// The extended player control's mouse filter, driven with synthetic mouse events: which events it
// raises, which messages reach the component, when it pops its menu up, and what it reports.
#include <gtest/gtest.h>

#include <QMenu>

#include "movieplayerex_recording_player.h"

using namespace exstub;

namespace {

// Leave is the one input that is not sent as a Qt event: the test performs its message on the
// control directly.
enum class Input { LDown, LUp, LDbl, RDown, RUp, RDbl, MDown, MUp, MDbl, Wheel, Move, Leave };

// A step that names only its input happens at 5,7 with no modifiers. The modifiers are passed on
// for LDown, LUp and Move only; setting them on another input has no effect.
struct Step {
    Input input;
    QPoint pos{5, 7};
    Qt::KeyboardModifiers modifiers{};
};

// One row of the table: the setup, the steps and everything expected from them. Rows use
// designated initializers, so they must name the fields in the order declared here.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;     // raised by the control, in order
    std::vector<std::string> component;  // messages the component received, in order
    // Kept in client coordinates for readability; the test maps them to the screen before
    // comparing.
    std::vector<QPoint> popups{};        // client positions the popup menu was requested at
    bool menu = true;                    // the component's context menu
    bool lock = false;                   // LockMouseClick
    bool popupMenu = false;              // a popup menu is assigned
    // Makes the recording component throw when its Menu property is read.
    bool failMenuRead = false;
    std::vector<std::string> errors{};  // error box texts
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const Sequence& seq, std::ostream* out) {
    *out << seq.name;
}

std::string Pos(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}
// A state that is not empty shows up as its number, so a modifier that leaks into an event breaks
// the comparison of the strings.
std::string Shift(TShiftState s) {
    return s == 0 ? "[]" : "[" + std::to_string(s) + "]";
}
std::string Button(TMouseButton b) {
    return b == mbLeft ? "left" : b == mbRight ? "right" : "mid";
}

// The events as the recorder writes them: button and shift state included.
std::string Down(int x = 5, int y = 7) {
    // The default position matches the one in Step, so rows with plain steps need no coordinates.
    return "down left [] " + Pos(x, y);
}
std::string Up(int x = 5, int y = 7) {
    return "up left [] " + Pos(x, y);
}
std::string Move(int x, int y) {
    return "move [] " + Pos(x, y);
}
// Rows of kSequences copy this string and the steps below while they are being built.
// Initialization follows the order of definition within a file, so these constants must stay above
// the table.
const std::string kClick = "click";

const Step kLDown{Input::LDown};
const Step kLUp{Input::LUp};
const Step kLDbl{Input::LDbl};
const Step kRDown{Input::RDown};
const Step kRUp{Input::RUp};
const Step kRDbl{Input::RDbl};
const Step kLeave{Input::Leave};
const Step kMDown{Input::MDown};
const Step kMUp{Input::MUp};
const Step kMDbl{Input::MDbl};
const Step kWheel{Input::Wheel};

// The rows pin down a pressed state that decides whether a left release also raises a click. A
// left or right press sets it; a double-click or a middle press does not. A mouse leave or a popup
// clears it. For example, right down, right up, left up gives "up" and "click" without a popup
// menu, but only "up" with one. What the component receives is a separate matter: the lock
// withholds left and right releases, and a context menu that is off withholds the right press, yet
// the events and the pressed state stay the same.
const std::vector<Sequence> kSequences = {
    {.name = "left down and up click",
     .steps = {kLDown, kLUp},
     .events = {Down(), Up(), kClick},
     .component = {"LDOWN", "LUP"}},
    {.name = "leave between down and up cancels the click",
     .steps = {kLDown, kLeave, kLUp},
     .events = {Down(), Up()},
     .component = {"LDOWN", "LEAVE", "LUP"}},
    {.name = "right down arms the click of a left up",
     .steps = {kRDown, kLUp},
     .events = {Up(), kClick},
     .component = {"RDOWN", "LUP"}},
    {.name = "double-click neither raises nor arms",
     .steps = {kLDown, kLUp, kLDbl, kLUp},
     .events = {Down(), Up(), kClick, Up()},
     .component = {"LDOWN", "LUP", "LDBL", "LUP"}},
    {.name = "right double-click does not arm and always reaches the component",
     .steps = {kRDbl, kLUp},
     .events = {Up()},
     .component = {"RDBL", "LUP"},
     .menu = false},
    {.name = "release with nothing pressed raises no click",
     .steps = {kLUp},
     .events = {Up()},
     .component = {"LUP"}},
    {.name = "lock keeps releases from the component, not the events",
     .steps = {kLDown, kLUp, kRDown, kRUp},
     .events = {Down(), Up(), kClick},
     .component = {"LDOWN", "RDOWN"},
     .lock = true},
    {.name = "popup menu at the pointer on right release",
     .steps = {kRDown, {Input::RUp, {30, 40}}},
     .events = {},
     .component = {"RDOWN", "RUP"},
     .popups = {{30, 40}},
     .popupMenu = true},
    {.name = "popup menu with lock: the right release is withheld",
     .steps = {kRDown, {Input::RUp, {30, 40}}},
     .events = {},
     .component = {"RDOWN"},
     .popups = {{30, 40}},
     .lock = true,
     .popupMenu = true},
    {.name = "popup menu still pops up with the context menu off",
     .steps = {kRDown, kRUp},
     .events = {},
     .component = {"RUP"},
     .popups = {{5, 7}},
     .menu = false,
     .popupMenu = true},
    {.name = "popup clears the pressed state",
     .steps = {kRDown, kRUp, kLUp},
     .events = {Up()},
     .component = {"RDOWN", "RUP", "LUP"},
     .popups = {{5, 7}},
     .popupMenu = true},
    {.name = "no popup without a press first",
     .steps = {kRUp},
     .events = {},
     .component = {"RUP"},
     .popupMenu = true},
    {.name = "right release without popup menu keeps the pressed state",
     .steps = {kRDown, kRUp, kLUp},
     .events = {Up(), kClick},
     .component = {"RDOWN", "RUP", "LUP"}},
    {.name = "context menu off: right press withheld, still pressed",
     .steps = {kRDown, kLUp},
     .events = {Up(), kClick},
     .component = {"LUP"},
     .menu = false},
    {.name = "shift state always empty and button always left",
     .steps = {{Input::LDown, {1, 2}, Qt::ShiftModifier | Qt::ControlModifier},
               {Input::Move, {3, 4}, Qt::AltModifier},
               {Input::LUp, {3, 4}, Qt::ShiftModifier}},
     .events = {Down(1, 2), Move(3, 4), Up(3, 4), kClick},
     .component = {"LDOWN", "MOVE", "LUP"}},
    {.name = "coordinates are signed 16-bit",
     .steps = {{Input::LDown, {-3, -4}}, {Input::Move, {65535, 65534}}, {Input::LUp, {-1, 0}}},
     .events = {Down(-3, -4), Move(-1, -2), Up(-1, 0), kClick},
     .component = {"LDOWN", "MOVE", "LUP"}},
    {.name = "middle button and wheel go to the component and raise nothing",
     .steps = {kMDown, kMUp, kMDbl, kMUp, kWheel},
     .events = {},
     .component = {"MDOWN", "MUP", "MDBL", "MUP", "WHEEL"}},
    {.name = "middle button and wheel are withheld neither by lock nor by the menu",
     .steps = {kMDown, kWheel, kMUp},
     .events = {},
     .component = {"MDOWN", "WHEEL", "MUP"},
     .menu = false,
     .lock = true},
    {.name = "middle press does not arm the click",
     .steps = {kMDown, kLUp},
     .events = {Up()},
     .component = {"MDOWN", "LUP"}},
    {.name = "failing Menu read: press lost, error shown, pressed state kept",
     .steps = {kRDown, kLUp},
     .events = {Up(), kClick},
     .component = {"LUP"},
     .failMenuRead = true,
     .errors = {"Member not found."}},
};

// Collects the texts the application would show in error boxes, so a row can expect them like any
// other result.
class MoviePlayerExSequences : public ::testing::TestWithParam<Sequence> {
protected:
    void SetUp() override {
        // The reporter belongs to the application object and captures this fixture, so it has to
        // be removed in TearDown before the fixture is destroyed.
        Application().SetErrorReporter(
            [this](const QString&, const QString& text) { errors.push_back(text.toStdString()); });
    }
    void TearDown() override { Application().SetErrorReporter({}); }

    std::vector<std::string> errors;
};

TEST_P(MoviePlayerExSequences, RaisesEventsAndPassesMessages) {
    const Sequence& seq = GetParam();
    PlayerHost host;
    TMoviePlayerEx& player = *host.player;
    // The control must not sit at the screen's origin. There client and screen positions would be
    // equal, and a popup reported in the wrong coordinates would still pass.
    ASSERT_NE(player.mapToGlobal(QPoint(0, 0)), QPoint(0, 0));
    // The component shares this log, so both settings apply from its next Menu read on. They are
    // set after the host is built, which keeps a failing read out of the control's creation.
    host.log->menu = seq.menu;
    host.log->failMenuRead = seq.failMenuRead;
    player.SetLockMouseClick(seq.lock);
    QMenu menu;
    if (seq.popupMenu) player.SetPopupMenu(&menu);

    // All four handlers append to this one list, so the comparison also checks the order between
    // different events, such as "up" before "click".
    std::vector<std::string> events;
    std::vector<QPoint> popups;
    player.OnMouseDown = [&](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
        EXPECT_EQ(sender, &player);
        events.push_back("down " + Button(b) + " " + Shift(s) + " " + Pos(x, y));
    };
    player.OnMouseUp = [&](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
        EXPECT_EQ(sender, &player);
        events.push_back("up " + Button(b) + " " + Shift(s) + " " + Pos(x, y));
    };
    player.OnMouseMove = [&](TObject* sender, TShiftState s, int x, int y) {
        EXPECT_EQ(sender, &player);
        events.push_back("move " + Shift(s) + " " + Pos(x, y));
    };
    player.OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, &player);
        events.push_back(kClick);
    };
    // Replaces the default popup, which would run the menu's own loop and wait for it to close.
    // The position arrives in screen coordinates.
    player.SetPopupFunction([&](QMenu& shown, QPoint screenPos) {
        EXPECT_EQ(&shown, &menu);
        popups.push_back(screenPos);
    });

    for (const Step& step : seq.steps) {
        switch (step.input) {
            case Input::LDown:
                SendMouse(&player, QEvent::MouseButtonPress, Qt::LeftButton, step.pos,
                          step.modifiers);
                break;
            case Input::LUp:
                SendMouse(&player, QEvent::MouseButtonRelease, Qt::LeftButton, step.pos,
                          step.modifiers);
                break;
            case Input::LDbl:
                // Only the double-click itself is sent. A row that needs the presses and releases
                // around it has to list them as steps.
                SendMouse(&player, QEvent::MouseButtonDblClick, Qt::LeftButton, step.pos);
                break;
            case Input::RDown:
                SendMouse(&player, QEvent::MouseButtonPress, Qt::RightButton, step.pos);
                break;
            case Input::RUp:
                SendMouse(&player, QEvent::MouseButtonRelease, Qt::RightButton, step.pos);
                break;
            case Input::RDbl:
                SendMouse(&player, QEvent::MouseButtonDblClick, Qt::RightButton, step.pos);
                break;
            case Input::MDown:
                SendMouse(&player, QEvent::MouseButtonPress, Qt::MiddleButton, step.pos);
                break;
            case Input::MUp:
                SendMouse(&player, QEvent::MouseButtonRelease, Qt::MiddleButton, step.pos);
                break;
            case Input::MDbl:
                SendMouse(&player, QEvent::MouseButtonDblClick, Qt::MiddleButton, step.pos);
                break;
            case Input::Wheel:
                // One notch of the vertical wheel, turned away from the user.
                SendWheel(&player, step.pos, QPoint(0, 120));
                break;
            case Input::Move:
                SendMouse(&player, QEvent::MouseMove, Qt::NoButton, step.pos, step.modifiers);
                break;
            case Input::Leave: {
                // Performing the message directly puts the leave exactly between two steps,
                // independent of where the real pointer is.
                TMessage leave;
                leave.Msg = CM_MOUSELEAVE;
                player.Perform(leave);
                break;
            }
        }
    }

    // Events and component messages are compared as two lists, so their order relative to each
    // other is not checked here.
    EXPECT_EQ(events, seq.events);
    EXPECT_EQ(MessageNames(host.log->messages), seq.component);
    std::vector<QPoint> expectedPopups;
    for (QPoint p : seq.popups) expectedPopups.push_back(player.mapToGlobal(p));
    EXPECT_EQ(popups, expectedPopups);
    // The component throws "Member not found" without a period, while the expected box text ends
    // with one.
    EXPECT_EQ(errors, seq.errors);
}

INSTANTIATE_TEST_SUITE_P(Table, MoviePlayerExSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and requires them to be unique. "context menu off: right"
                             // becomes "context_menu_off__right", so two rows must differ in more
                             // than punctuation.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

struct WheelTurn {
    const char* name;
    // The x part is the horizontal wheel and the y part the vertical one, in eighths of a degree.
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons held;
    std::vector<std::string> messages;  // name, distance and flags of each message
};

void PrintTo(const WheelTurn& turn, std::ostream* out) {
    *out << turn.name;
}

class WheelTurns : public ::testing::TestWithParam<WheelTurn> {};

// The distance turned goes in the high word with the button and key flags below it, the pointer in
// screen coordinates; each wheel that turned gives its own message.
TEST_P(WheelTurns, CarryDistanceFlagsAndTheScreenPosition) {
    const WheelTurn& turn = GetParam();
    PlayerHost host;
    const QPoint pos(12, 34);
    SendWheel(host.player, pos, turn.angle, turn.modifiers, turn.held);
    std::vector<std::string> got;
    for (const TMessage& m : host.log->messages) {
        // The distance is signed and the low word holds the flags: two notches towards the user
        // with Shift held read "WHEEL -240 4".
        got.push_back(MessageName(m.Msg) + " " + std::to_string(WheelDistance(m.WParam)) + " " +
                      std::to_string(m.WParam & 0xFFFF));
        // Mouse button messages carry client positions instead, as the MiddleButton test below
        // shows.
        const QPoint screen = host.player->mapToGlobal(pos);
        EXPECT_EQ(QPoint(MouseX(m.LParam), MouseY(m.LParam)), screen) << turn.name;
    }
    // This also covers the row without a turn, where the loop above has nothing to check and the
    // list must be empty.
    EXPECT_EQ(got, turn.messages);
}

// Flags add up: Control is 8 and the middle button 16, giving 24. When both wheels turn, the
// vertical message comes first, so {60, 120} yields WHEEL 120 and then HWHEEL 60.
INSTANTIATE_TEST_SUITE_P(
    Table, WheelTurns,
    ::testing::Values(
        WheelTurn{"away", {0, 120}, {}, {}, {"WHEEL 120 0"}},
        WheelTurn{"towards_with_shift", {0, -240}, Qt::ShiftModifier, {}, {"WHEEL -240 4"}},
        WheelTurn{"sideways_with_control_and_middle",
                  {-120, 0},
                  Qt::ControlModifier,
                  Qt::MiddleButton,
                  {"HWHEEL -120 24"}},
        WheelTurn{
            "both_with_left_held", {60, 120}, {}, Qt::LeftButton, {"WHEEL 120 1", "HWHEEL 60 1"}},
        WheelTurn{"no_turn", {0, 0}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MiddleButton, MessagesCarryClientPositionAndTheMiddleFlag) {
    PlayerHost host;
    // The negative x lies left of the control and shows that the sign survives the packing into 16
    // bits. SendMouse reports the pressed button as held, which is where the middle flag comes
    // from.
    SendMouse(host.player, QEvent::MouseButtonPress, Qt::MiddleButton, {-3, 40}, Qt::ShiftModifier);
    // Stops the test here if the count is wrong, since the next line reads the first element.
    ASSERT_EQ(host.log->messages.size(), 1u);
    const TMessage& press = host.log->messages[0];
    EXPECT_EQ(press.Msg, WM_MBUTTONDOWN);
    EXPECT_EQ(press.WParam, MK_MBUTTON | MK_SHIFT);
    EXPECT_EQ(MouseX(press.LParam), -3);
    EXPECT_EQ(MouseY(press.LParam), 40);
}

}  // namespace
