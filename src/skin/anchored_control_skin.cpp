/*
 * Places dialog controls from five-number position entries of an INI section, handing the numbers
 * to the dialog as anchors. Both placing functions check the position first and return before they
 * touch the control when it does not fit. For a button the picture comes next, and anchoring and
 * showing wait until it has loaded.
 */
#include "skin/anchored_control_skin.h"

#include "skin/shell_services.h"

namespace {

constexpr std::size_t kAnchorValues = 5;

} // namespace

bool ReadAnchoredPlace(const CIniFile& ini, const std::string& section, const std::string& key,
                       std::vector<int>& place) {
    ini.GetIntArray(section, key, place);
    return place.size() == kAnchorValues;
}

bool PlaceAnchored(CSkinDialog& dialog, platform::Window& control, const CIniFile& ini,
                   const std::string& section, const std::string& name) {
    std::vector<int> place;
    if (!ReadAnchoredPlace(ini, section, name + "Position", place)) return false;
    dialog.AddAnchor(control.ControlId(), place, 1);
    control.Show(true);
    return true;
}

DialogButtonSkin SkinAnchoredButton(CSkinDialog& dialog, CSkinButton& button, const CIniFile& ini,
                                    const std::string& section, const AnchoredButtonKeys& keys) {
    const std::string name = keys.name;
    std::vector<int> place;
    if (!ReadAnchoredPlace(ini, section, name + "Position", place))
        return DialogButtonSkin::NotPlaced;
    const std::string bitmap = ini.GetString(section, name + "Bmp", keys.defaultBitmap);
    // With a null styleKey the name is built from the prefix: "Ok" reads "OkStyle".
    const std::string styleKey = keys.styleKey ? std::string(keys.styleKey) : name + "Style";
    const int style = ini.GetInt(section, styleKey, 0);
    // The empty name is tested first, so the package is not asked for a nameless file.
    if (bitmap.empty() || !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false)) {
        button.Show(false);
        return DialogButtonSkin::Failed;
    }
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    dialog.AddAnchor(button.ControlId(), place, 1);
    button.Show(true);
    return DialogButtonSkin::Skinned;
}
