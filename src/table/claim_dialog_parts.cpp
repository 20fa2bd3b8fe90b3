/*
 * Builds the pieces the claim dialogs have in common, all driven by the dialog's own skin file.
 * LoadDialogSkin comes first, because the buttons, the countdown label and the placement read
 * their values from the ini object it points at that file. The countdown keeps no state here: the
 * caller's `seconds` is raised by StartCountdown, printed by the label and lowered by each tick. A
 * label set up before StartCountdown shows the value before it was raised, so 1 would be followed
 * by 2.
 */
#include "table/claim_dialog_parts.h"

#include "room/interface_font.h"
#include "skin/shell_services.h"
#include "skin/skin_messages.h"
#include "skin/skin_values.h"

#include <cstdio>
#include <vector>

namespace claim_dialog {

namespace {

// The digits' character height in pixels: they fill most of the 20-pixel field.
constexpr int kCountdownHeight = 20;

std::string SecondsText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", seconds);
    return text;
}

} // namespace

bool LoadDialogSkin(CSkinDialog& dialog, const char* section, const char* key, CIniFile& skinIni) {
    const std::string file = g_Pack.GetFile(g_SkinIni.GetString(section, key, ""));
    // Set before the skin is loaded, so `skinIni` names this file even when the function returns
    // false.
    skinIni.SetFileName(file);
    return dialog.LoadSkin(file, &g_Pack);
}

bool SkinButton(CSkinButton& button, CSkinDialog& dialog, const CIniFile& skinIni,
                const std::string& name, const char* defaultBitmap) {
    const std::string bitmap = skinIni.GetString(kControlSection, name + "Bmp", defaultBitmap);
    const int style = skinIni.GetInt(kControlSection, name + "Style", 0);
    // With neither a key nor a default bitmap the button fails here, before the pack is asked for
    // a file.
    if (bitmap.empty() ||
        !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false, CLR_SKIN_KEY))
        return false;
    button.SetNotify(dialog.Handle(), WM_APP_BUTTON_NOTIFY);
    return true;
}

platform::Font CountdownFont() {
    return BoldInterfaceFont(kCountdownHeight);
}

void SetUpCountdownLabel(CStaticEx& label, CSkinDialog& dialog, const CIniFile& skinIni,
                         int seconds, const platform::Font& font) {
    std::vector<int> place;
    skinIni.GetIntArray(kControlSection, "TimerPosition", place);
    if (place.size() != 5) return;
    label.SetTextFont(&font);
    label.SetTextColor(skinIni.GetColor(kControlSection, "TimerTextColor", kSkinNoColour),
                       kSkinNoColour, kSkinNoColour);
    label.SetBackColor(skinIni.GetColor(kControlSection, "TimerBackColor", kSkinNoColour),
                       kSkinNoColour, kSkinNoColour);
    label.SetText(SecondsText(seconds));
    dialog.AddAnchor(label.ControlId(), place, 1);
    label.Show(true);
}

void StartCountdown(CSkinDialog& dialog, int& seconds) {
    if (seconds < kMinimumSeconds) seconds = kMinimumSeconds;
    dialog.SetTimer(kCountdownTimer, 1000);
}

bool CountdownTick(int& seconds, CStaticEx& label) {
    --seconds;
    // Zero is still shown for a full second: from 3 the ticks show 2, 1 and 0, and the fourth
    // returns true with `seconds` at -1.
    if (seconds < 0) {
        label.SetText("0");
        return true;
    }
    label.SetText(SecondsText(seconds));
    return false;
}

void PlaceRightEdge(CSkinDialog& dialog, const CIniFile& skinIni, int width) {
    const CPoint show = skinIni.GetPoint(kControlSection, "ShowPosition", CPoint(0, 0));
    CPoint corner(0, 0);
    // Without a created main dialog the corner stays at 0, 0 and "ShowPosition" alone gives the
    // place.
    if (g_pMainDlg && g_pMainDlg->IsCreated()) {
        const CRect main = g_pMainDlg->GetWindowRect();
        corner = CPoint(main.left, main.top);
    }
    const int height = dialog.GetWindowRect().Height();
    const int right = corner.x + show.x;
    const int top = corner.y + show.y;
    // The right edge is fixed and the width grows leftward: with the corner at 100, an x of 500
    // and a width of 270, the dialog spans 330 to 600.
    dialog.Move(CRect(right - width, top, right, top + height));
}

} // namespace claim_dialog
