/*
 * Defines the shell's shared objects and reads them anew at each call, so a dialog or font set
 * later counts at once; without a dialog, the post goes to a null handle.
 */
#include "skin/shell_services.h"
#include "skin/screen_host.h"

CPackEx g_Pack;
platform::Window* g_pMainDlg = nullptr;
std::optional<platform::Font> g_fontDefault;

const platform::Font* DefaultFont() {
    return g_fontDefault ? &*g_fontDefault : nullptr;
}

platform::Hwnd MainDialogHandle() {
    return g_pMainDlg ? g_pMainDlg->Handle() : platform::Hwnd();
}

bool PostToMainDialog(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
    platform::Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return platform::PostMessage(MainDialogHandle(), message);
}

CScreenHost* g_pScreenHost = nullptr;
