// How the profile dialogs skin a button from the skin description: section keys
// "<Name>Position" (five values: anchor, x, y, width, height, placed by the dialog's anchored
// layout), "<Name>Bmp" (a package member) and "<Name>Style" (frame type, default 0). A button
// whose position is not five values stays hidden and is no failure.
#pragma once

#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <string>

enum class ProfileButtonSkin { NotPlaced, Skinned, Failed };

// Places and skins the button (keep size no, raised edge no, key colour magenta); a skinned
// button reports its mouse to the main dialog and is shown, one whose bitmap does not load
// stays hidden. `defaultBitmap` stands in for a missing Bmp key.
ProfileButtonSkin SkinProfileButton(CSkinDialog& dialog, CSkinButton& button,
                                    const std::string& section, const std::string& name,
                                    const std::string& defaultBitmap = {});
