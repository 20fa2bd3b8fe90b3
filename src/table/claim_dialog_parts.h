// What the action bar and the chow and kong choosers build alike: their composed skin and own
// skin file, skinned buttons, the countdown label and its tick, and the placement of the
// dialog's right edge at a point taken from the main dialog's top-left corner.
#pragma once

#include "foundation/ini_file.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>

namespace claim_dialog {

constexpr char kControlSection[] = "Control";
// Failure bits shared by the three dialogs.
constexpr std::uint32_t kFailSkin = 0x1;
constexpr std::uint32_t kFailCancel = 0x2;
constexpr int kMinimumSeconds = 3;
constexpr std::uint32_t kCountdownTimer = 1002;

// Loads the composed skin named by `key` of `section` in the global skin description and
// points `skinIni` at the same file; false when the skin does not load.
bool LoadDialogSkin(CSkinDialog& dialog, const char* section, const char* key, CIniFile& skinIni);
// Skins `button` from the keys name+"Bmp" (default `defaultBitmap`) and name+"Style"; its
// notifications go to the dialog itself, which ignores them. False when it does not load.
bool SkinButton(CSkinButton& button, CSkinDialog& dialog, const CIniFile& skinIni,
                const std::string& name, const char* defaultBitmap = "");
// The countdown's face: the interface's own, bold and tall enough to be read at a glance
// beside the buttons.
platform::Font CountdownFont();
// The countdown label from "TimerPosition" (hidden unless it holds five values), drawn in
// `font` (kept by the dialog for as long as the label).
void SetUpCountdownLabel(CStaticEx& label, CSkinDialog& dialog, const CIniFile& skinIni,
                         int seconds, const platform::Font& font);
// Raises `seconds` to the minimum and starts the countdown timer, one tick a second.
void StartCountdown(CSkinDialog& dialog, int& seconds);
// One tick of a countdown: lowers `seconds`; true (the label showing "0") once it goes below
// zero, when the dialog gives up.
bool CountdownTick(int& seconds, CStaticEx& label);
// Moves the dialog to `width` at its height, its right edge at "ShowPosition" from the main
// dialog's top-left corner.
void PlaceRightEdge(CSkinDialog& dialog, const CIniFile& skinIni, int width);

} // namespace claim_dialog
