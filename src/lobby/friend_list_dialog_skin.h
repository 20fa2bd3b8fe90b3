// How the friend list's chat and history windows dress their controls from their own skin
// file: each control is placed by an anchored position "<Name>Position" (anchor,x,y,w,h) of
// the file's section "Control", so that it follows the window's size.
#pragma once

#include "foundation/ini_file.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <string>

enum class AnchoredControl { kNotPlaced, kPlaced, kFailed };

// Loads the dialog's skin from the package member that `key` of `section` of the skin
// description names, and points `ini` at that file. False when the skin did not load.
bool LoadDialogSkinFile(CSkinDialog& dialog, CIniFile& ini, const std::string& section,
                        const std::string& key);

// "<Name>Position", "<Name>Bmp", "<Name>Style": a button that loads reports its mouse to the
// main dialog and is shown; one whose picture does not load stays hidden.
AnchoredControl SkinAnchoredButton(CSkinDialog& dialog, CSkinButton& button, const CIniFile& ini,
                                   const std::string& name);
// "<Name>Position", "<Name>TextColor", "<Name>BackColor": a label in the default font that
// drags the dialog.
AnchoredControl SkinAnchoredLabel(CSkinDialog& dialog, CStaticEx& label, const CIniFile& ini,
                                  const std::string& name);
// Places any control at "<Name>Position" and shows it.
AnchoredControl PlaceAnchored(CSkinDialog& dialog, platform::Window& control, const CIniFile& ini,
                              const std::string& name);
