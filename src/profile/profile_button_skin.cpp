/*
 * Applies one button's place, bitmap and style from the skin description, under keys built from
 * the button's name, and reports which step it reached.
 */
#include "profile/profile_button_skin.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"

#include <vector>

ProfileButtonSkin SkinProfileButton(CSkinDialog& dialog, CSkinButton& button,
                                    const std::string& section, const std::string& name,
                                    const std::string& defaultBitmap) {
    std::vector<int> place;
    g_SkinIni.GetIntArray(section, name + "Position", place);
    // Leaves the button untouched, so the caller must have created it hidden.
    if (place.size() != 5) return ProfileButtonSkin::NotPlaced;
    dialog.AddAnchor(button.ControlId(), place, 1);
    const std::string bitmap = g_SkinIni.GetString(section, name + "Bmp", defaultBitmap);
    const int style = g_SkinIni.GetInt(section, name + "Style", 0);
    // The place is already anchored at this point; a failure here only hides the button.
    if (bitmap.empty() ||
        !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false, CLR_SKIN_KEY)) {
        button.Show(false);
        return ProfileButtonSkin::Failed;
    }
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    button.Show(true);
    return ProfileButtonSkin::Skinned;
}
