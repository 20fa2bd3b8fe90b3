// What the toolkit's dialogs use of the application shell: the resource package, the main
// dialog, the default interface font, and the message by which a modeless dialog reports its
// end. The shell fills them at start-up; until then the package serves nothing, there is no
// main dialog (nothing is posted to it, and dialogs centre on their parent or the screen) and
// the font is the program's default face.
#pragma once

#include "foundation/pack.h"
#include "platform/core/loop.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <optional>

// The resource package every skin picture is taken from.
extern CPackEx g_Pack;
// The main dialog, set when it is built: skinned buttons report their mouse to it, the wait box
// centres on it, modeless dialogs post their end to it.
extern platform::Window* g_pMainDlg;

// The default interface font, made at start-up from the skin's [System] font name and size:
// labels, message boxes and the credits take it. Empty until then (a font can only be made once
// the application runs), and controls keep their own default.
extern std::optional<platform::Font> g_fontDefault;
// g_fontDefault, or null while it is not made.
const platform::Font* DefaultFont();

// A modeless dialog's end, posted to the main dialog: wParam the dialog's template number,
// lParam 1 for OK and 2 for Cancel. The main dialog destroys the dialog on it.
constexpr std::uint32_t WM_APP_DIALOG_CLOSED = platform::WM_APP + 27;
// A screen's switch, posted by the main dialog to itself when a screen asks for one: wParam
// the screen number, lParam the new screen's start parameter.
constexpr std::uint32_t WM_APP_SCREEN_REQUEST = platform::WM_APP + 28;

// The main dialog's handle, or a null handle when there is none.
platform::Hwnd MainDialogHandle();
// Posts a message to the main dialog; false when there is none.
bool PostToMainDialog(std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam);
