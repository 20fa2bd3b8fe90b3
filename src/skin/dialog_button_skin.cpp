/*
 * Looks up a button's rectangle, bitmap name and style in g_SkinIni and applies them in that
 * order. The move comes before the skinning, so a Failed button already stands at its new place.
 */
#include "skin/dialog_button_skin.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"

DialogButtonSkin SkinDialogButton(CSkinButton& button, const std::string& section,
                                  const std::string& name) {
    const CRect place = g_SkinIni.GetRect(section, name + "Position", CRect());
    // An absent key yields the empty default, width 0, and returns with the button untouched.
    if (place.Width() <= 0) return DialogButtonSkin::NotPlaced;
    button.Move(place);
    const std::string bitmap = g_SkinIni.GetString(section, name + "Bmp", "");
    const int style = g_SkinIni.GetInt(section, name + "Style", 0);
    if (bitmap.empty() || !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false)) {
        button.Show(false);
        return DialogButtonSkin::Failed;
    }
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    button.Show(true);
    return DialogButtonSkin::Skinned;
}
