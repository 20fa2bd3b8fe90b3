/*
 * Loads a friend window's skin and dresses its labels from it; LoadDialogSkinFile goes first,
 * because SkinAnchoredLabel reads positions and colours through the ini it points at the skin
 * file.
 */
#include "lobby/friend_list_dialog_skin.h"

#include "skin/shell_services.h"
#include "skin/skin_messages.h"
#include "skin/skin_values.h"

bool LoadDialogSkinFile(CSkinDialog& dialog, CIniFile& ini, const std::string& section,
                        const std::string& key) {
    const std::string skinFile = g_Pack.GetFile(g_SkinIni.GetString(section, key, ""));
    // The ini is redirected before the skin loads, so it names the new file even when LoadSkin
    // returns false.
    ini.SetFileName(skinFile);
    return dialog.LoadSkin(skinFile, &g_Pack);
}

bool SkinAnchoredLabel(CSkinDialog& dialog, CStaticEx& label, const CIniFile& ini,
                       const std::string& name) {
    label.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
    label.SetTextFont(DefaultFont());
    label.SetTextColor(ini.GetColor(kFriendSkinControls, name + "TextColor", kSkinNoColour),
                       kSkinNoColour, kSkinNoColour);
    label.SetBackColor(ini.GetColor(kFriendSkinControls, name + "BackColor", kSkinNoColour),
                       kSkinNoColour, kSkinNoColour);
    return PlaceAnchored(dialog, label, ini, kFriendSkinControls, name);
}
