// Controls of a resizable skinned dialog placed by an anchored position "<Name>Position"
// (five numbers: anchor, x, y, width, height) of a section of a skin description, so that they
// follow the dialog's size; buttons skinned from "<Name>Bmp" (a package member) and
// "<Name>Style" (frame type, default 0) of the same section.
#pragma once

#include "foundation/ini_file.h"
#include "skin/dialog_button_skin.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <string>
#include <vector>

struct AnchoredButtonKeys {
    const char* name;               // the key prefix: Position, Bmp and Style keys
    const char* defaultBitmap = ""; // when "<Name>Bmp" is missing
    const char* styleKey = nullptr; // null: "<Name>Style"
};

// The values of `key` of the section; false unless there are exactly five.
bool ReadAnchoredPlace(const CIniFile& ini, const std::string& section, const std::string& key,
                       std::vector<int>& place);

// Anchors the control at "<name>Position" and shows it; false (the control left as it is) when
// the position is not five numbers.
bool PlaceAnchored(CSkinDialog& dialog, platform::Window& control, const CIniFile& ini,
                   const std::string& section, const std::string& name);

// A position that is not five numbers leaves the button hidden (NotPlaced); a picture that does
// not load leaves it hidden too (Failed); otherwise the button (keep size no, raised edge no,
// key colour magenta) reports its mouse to the main dialog, is anchored and shown (Skinned).
DialogButtonSkin SkinAnchoredButton(CSkinDialog& dialog, CSkinButton& button, const CIniFile& ini,
                                    const std::string& section, const AnchoredButtonKeys& keys);
