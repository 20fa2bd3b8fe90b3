// What the toolkit's dialogs use of the application shell: the resource package, the main
// dialog, and the message by which a modeless dialog reports its end. The shell fills them at
// start-up; until then the package serves nothing and there is no main dialog (nothing is
// posted to it, and dialogs centre on their parent or the screen).
#pragma once

#include "foundation/pack.h"
#include "platform/core/loop.h"
#include "platform/ui/window.h"

#include <cstdint>

// The resource package every skin picture is taken from.
extern CPackEx g_Pack;
// The main dialog, set when it is built: skinned buttons report their mouse to it, the wait box
// centres on it, modeless dialogs post their end to it.
extern platform::Window* g_pMainDlg;

// A modeless dialog's end, posted to the main dialog: wParam the dialog's template number,
// lParam 1 for OK and 2 for Cancel. The main dialog destroys the dialog on it.
constexpr std::uint32_t WM_APP_DIALOG_CLOSED = platform::WM_APP + 16;

// The main dialog's handle, or a null handle when there is none.
platform::Hwnd MainDialogHandle();
// Posts a message to the main dialog; false when there is none.
bool PostToMainDialog(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);
