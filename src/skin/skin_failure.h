// The failure convention of a skinned window's CreateControls step: it returns a mask with
// bit 0 set when the skin did not load and one further bit per skinned control, in creation
// order, set when that control's bitmap did not load. A window whose mask is not 0 writes one
// warning line to the error log and shows the same text once in a plain message box, then
// goes on with what did load.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The warning of a window: "警告 : <name> 有元件建立錯誤 [<mask>]" in Big5.
std::string FormatCreateFailure(const std::string& windowName, std::uint32_t mask);

// Logs and shows the warning when the mask is not 0; returns whether it did.
bool ReportCreateFailure(const std::string& windowName, std::uint32_t mask);

// What shows a plain message with an OK button (Big5 text); null restores the default, a
// small modal box. Tests put their own in.
using PlainMessageBox = std::function<void(const std::string& text)>;
void SetPlainMessageBox(PlainMessageBox show);
