#include "lobby/friend_list_dialog_skin.h"

#include "skin/shell_services.h"
#include "skin/skin_messages.h"
#include "skin/skin_values.h"

#include <vector>

namespace {

constexpr char kControl[] = "Control";
constexpr std::size_t kAnchorValues = 5;

bool ReadAnchor(const CIniFile& ini, const std::string& name, std::vector<int>& values) {
    ini.GetIntArray(kControl, name + "Position", values);
    return values.size() == kAnchorValues;
}

} // namespace

bool LoadDialogSkinFile(CSkinDialog& dialog, CIniFile& ini, const std::string& section,
                        const std::string& key) {
    const std::string skinFile = g_Pack.GetFile(g_SkinIni.GetString(section, key, ""));
    ini.SetFileName(skinFile);
    return dialog.LoadSkin(skinFile, &g_Pack);
}

AnchoredControl PlaceAnchored(CSkinDialog& dialog, platform::Window& control, const CIniFile& ini,
                              const std::string& name) {
    std::vector<int> place;
    if (!ReadAnchor(ini, name, place)) return AnchoredControl::kNotPlaced;
    dialog.AddAnchor(control.ControlId(), place, 1);
    control.Show(true);
    return AnchoredControl::kPlaced;
}

AnchoredControl SkinAnchoredButton(CSkinDialog& dialog, CSkinButton& button, const CIniFile& ini,
                                   const std::string& name) {
    std::vector<int> place;
    if (!ReadAnchor(ini, name, place)) return AnchoredControl::kNotPlaced;
    const std::string bitmap = ini.GetString(kControl, name + "Bmp", "");
    const int style = ini.GetInt(kControl, name + "Style", 0);
    if (bitmap.empty() || !button.SetSkin(g_Pack.GetFile(bitmap), style, false, false))
        return AnchoredControl::kFailed;
    button.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
    return PlaceAnchored(dialog, button, ini, name);
}

AnchoredControl SkinAnchoredLabel(CSkinDialog& dialog, CStaticEx& label, const CIniFile& ini,
                                  const std::string& name) {
    label.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
    label.SetTextFont(DefaultFont());
    label.SetTextColor(ini.GetColor(kControl, name + "TextColor", kSkinNoColour), kSkinNoColour,
                       kSkinNoColour);
    label.SetBackColor(ini.GetColor(kControl, name + "BackColor", kSkinNoColour), kSkinNoColour,
                       kSkinNoColour);
    return PlaceAnchored(dialog, label, ini, name);
}
