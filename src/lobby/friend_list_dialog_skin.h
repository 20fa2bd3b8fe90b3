// How the friend list's chat and history windows dress their controls from their own skin
// file: each control is placed by an anchored position "<Name>Position" (anchor,x,y,w,h) of
// the file's section "Control" (skin/anchored_control_skin.h), so that it follows the window's
// size.
#pragma once

#include "foundation/ini_file.h"
#include "skin/anchored_control_skin.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <string>

// The section of a friend window's own skin file that places its controls.
inline constexpr char kFriendSkinControls[] = "Control";

// Loads the dialog's skin from the package member that `key` of `section` of the skin
// description names, and points `ini` at that file. False when the skin did not load.
bool LoadDialogSkinFile(CSkinDialog& dialog, CIniFile& ini, const std::string& section,
                        const std::string& key);

// "<Name>Position", "<Name>TextColor", "<Name>BackColor" of section "Control": a label in the
// default font that drags the dialog. False when it is not placed.
bool SkinAnchoredLabel(CSkinDialog& dialog, CStaticEx& label, const CIniFile& ini,
                       const std::string& name);
// The character height in pixels of the partner's name in a friend window's title band (in
// the bold interface face): as tall as the titles the other dialogs carry.
inline constexpr int kFriendTitleHeight = 16;
