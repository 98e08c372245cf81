#pragma once
// Where things sit on the demo's stage, in pixels. tests/e2e/test_demo.sh clicks the buttons at
// these places, so a change here is a change there too.
#include <cstdint>

namespace demo {

constexpr int kStageWidth = 540, kStageHeight = 390;
constexpr double kFrameRate = 24;

// The animated scene fills the stage above the button row.
constexpr int kSceneHeight = 290;

// One row of equal buttons: the k-th spans x = kButtonLeft + k * kButtonPitch, kButtonWidth wide.
constexpr int kButtonLeft = 9, kButtonPitch = 66, kButtonWidth = 60;
constexpr int kButtonTop = 300, kButtonHeight = 40;

// The line under the buttons that shows the last command sent.
constexpr int kStatusTop = 352, kStatusHeight = 26;

// The variable that line shows; each button sets it before sending its command.
constexpr const char* kStatusVariable = "lastCommand";

// Display-list depths of each layer, bottom to top.
namespace depth {
constexpr uint16_t kScene = 1;     // up to 19
constexpr uint16_t kButtons = 20;  // one per button
constexpr uint16_t kLabels = 40;   // one per button label
constexpr uint16_t kStatus = 60;
}  // namespace depth

constexpr int twips(int pixels) {
    return pixels * 20;
}

}  // namespace demo
