/*
 * Turns a window's error mask into one warning text, logs it and shows it through a replaceable
 * callback or, when none is set, the built-in box.
 */
#include "skin/skin_failure.h"

#include "foundation/error_log.h"
#include "skin/skin_plain_message_box.h"
#include "texts/texts.h"

#include <utility>

namespace {

// A function-local static is built on first use, so a callback can be set at any point of
// start-up.
PlainMessageBox& MessageBoxHook() {
    static PlainMessageBox hook;
    return hook;
}

} // namespace

std::string FormatCreateFailure(const std::string& windowName, std::uint32_t mask) {
    // "警告 : " ... " 有元件建立錯誤 [" ... "]"
    return texts::kSkinFailureHead + windowName + texts::kSkinFailureMiddle + std::to_string(mask) +
           "]";
}

// Mask 5 has bits 0 and 2 set, so the text ends in "[5]": the skin and the second control failed.
bool ReportCreateFailure(const std::string& windowName, std::uint32_t mask) {
    if (mask == 0) return false;
    const std::string text = FormatCreateFailure(windowName, mask);
    WriteErrorLog(text);
    if (MessageBoxHook())
        MessageBoxHook()(text);
    else
        ShowPlainMessageBox(text);
    return true;
}

void SetPlainMessageBox(PlainMessageBox show) {
    MessageBoxHook() = std::move(show);
}
