// The one way the toolkit's small dialogs skin a button from the skin description: section
// keys "<Name>Position" (rectangle), "<Name>Bmp" (a package member) and "<Name>Style" (frame
// type, default 0). A button whose position has no width is left where it is, hidden.
#pragma once

#include "skin/skin_button.h"

#include <string>

enum class DialogButtonSkin { NotPlaced, Skinned, Failed };

// Moves the button to its position and skins it (keep size no, raised edge no, key colour
// magenta); a skinned button reports its mouse to the main dialog and is shown, a button whose
// bitmap does not load stays hidden.
DialogButtonSkin SkinDialogButton(CSkinButton& button, const std::string& section,
                                  const std::string& name);
