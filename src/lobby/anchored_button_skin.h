// A skinned button of a single-bitmap dialog whose place in the skin description is an
// anchored list "<Name>Position" = anchor,x,y,w,h (the chat phrase dialogs): the picture
// "<Name>Bmp" through the resource package, its frame type from the style key (default 0),
// key colour magenta, the mouse reported to the main dialog.
#pragma once

#include "skin/dialog_button_skin.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <string>
#include <vector>

struct AnchoredButtonKeys {
    const char* name;               // the key prefix: Position and Bmp keys
    const char* defaultBitmap = ""; // when "<Name>Bmp" is missing
    const char* styleKey = nullptr; // null: "<Name>Style"
};

// A position that is not five numbers leaves the button hidden (NotPlaced); a picture that does
// not load leaves it hidden too (Failed); otherwise the button is anchored and shown.
DialogButtonSkin SkinAnchoredButton(CSkinDialog& dialog, CSkinButton& button,
                                    const std::string& section, const AnchoredButtonKeys& keys);

// The five values of an anchored place "<key>" of the section; false unless there are five.
bool ReadAnchoredPlace(const std::string& section, const std::string& key, std::vector<int>& place);
