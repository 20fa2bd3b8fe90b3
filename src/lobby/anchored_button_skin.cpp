/*
 * Places and paints one button from the skin settings, and anchors it only once its picture has
 * loaded.
 */
#include "lobby/anchored_button_skin.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"
#include "skin/skin_values.h"

#include <vector>

bool ReadAnchoredPlace(const std::string& section, const std::string& key,
                       std::vector<int>& place) {
    g_SkinIni.GetIntArray(section, key, place);
    return place.size() == 5;
}

DialogButtonSkin SkinAnchoredButton(CSkinDialog& dialog, CSkinButton& button,
                                    const std::string& section, const AnchoredButtonKeys& keys) {
    const std::string name = keys.name;
    std::vector<int> place;
    // This path does not touch the button, so it keeps the visibility it was created with.
    if (!ReadAnchoredPlace(section, name + "Position", place)) return DialogButtonSkin::NotPlaced;
    const std::string bitmap = g_SkinIni.GetString(section, name + "Bmp", keys.defaultBitmap);
    // For the name "Send" the keys are "SendPosition", "SendBmp" and, with a null styleKey,
    // "SendStyle".
    const std::string styleKey = keys.styleKey ? std::string(keys.styleKey) : name + "Style";
    const int style = g_SkinIni.GetInt(section, styleKey, 0);
    if (bitmap.empty() || !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false)) {
        // Hidden explicitly, since the button may have been visible from an earlier skin.
        button.Show(false);
        return DialogButtonSkin::Failed;
    }
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    dialog.AddAnchor(button.ControlId(), place, 1);
    button.Show(true);
    return DialogButtonSkin::Skinned;
}
