#include "BuildConfiguration.h"

#include "Application.h"
#include "StrToInt.h"
#include "StringTable.h"
#include "Unit1.h"

namespace {

enum ConfigEntry {
    ClientWidthEntry = 1,
    ClientHeightEntry = 2,
    CaptionEntry = 3,
    MaximizeEntry = 4,
    MinimizeEntry = 5,
    BorderStyleEntry = 6,
    PositionEntry = 7,
    FullScreenEntry = 8,
};

// On/off settings are on only for exactly "1": "01", " 1" or "true" mean off.
bool IsOn(ConfigEntry entry) {
    return LoadStr(entry) == "1";
}

int32_t IntegerSetting(ConfigEntry entry) {
    return StrToInt(LoadStr(entry));
}

QString TextSetting(ConfigEntry entry) {
    return QString::fromLocal8Bit(LoadStr(entry));
}

TBorderIcons WithIcon(TBorderIcons icons, TBorderIcon icon, bool on) {
    return on ? icons | icon : icons & ~static_cast<TBorderIcons>(icon);
}

}  // namespace

TBorderStyle BorderStyleFromCode(int32_t code) {
    // Codes 2 and 3 are the other way round from the order of the border styles.
    switch (code & 0xFF) {
        case 0:
            return bsNone;
        case 1:
            return bsSingle;
        case 2:
            return bsDialog;
        case 4:
            return bsToolWindow;
        case 5:
            return bsSizeToolWin;
        default:
            return bsSizeable;
    }
}

TPosition PositionFromCode(int32_t code) {
    const int low = code & 0xFF;
    return low <= poOwnerFormCenter ? static_cast<TPosition>(low) : poDefault;
}

void ApplyConfiguration() {
    // Each entry is read when it is used, and a failing conversion leaves the steps before it in
    // place: the order below is what a broken copy shows.
    Form1->SetBorderIcons(WithIcon(Form1->BorderIcons(), biMaximize, IsOn(MaximizeEntry)));
    Form1->SetBorderIcons(WithIcon(Form1->BorderIcons(), biMinimize, IsOn(MinimizeEntry)));
    Form1->SetBorderStyle(BorderStyleFromCode(IntegerSetting(BorderStyleEntry)));
    Form1->SetPosition(PositionFromCode(IntegerSetting(PositionEntry)));
    Form1->SetClientWidth(IntegerSetting(ClientWidthEntry));
    Form1->SetClientHeight(IntegerSetting(ClientHeightEntry));
    Form1->SetCaption(TextSetting(CaptionEntry));
    Application().SetTitle(TextSetting(CaptionEntry));
    if (IsOn(FullScreenEntry)) Form1->goFullscreen();
}
