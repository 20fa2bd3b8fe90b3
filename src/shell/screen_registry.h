// Which window each screen number is made of. The program's wiring registers a maker per
// screen (the welcome screen, the lobby, the waiting room, the table); the main dialog's screen
// switch asks here. A screen without a maker cannot be made, which the switch treats as a
// failed creation. Tests register their own screens.
#pragma once

#include "skin/screen_wnd.h"

#include <functional>
#include <memory>

using ScreenMaker = std::function<std::unique_ptr<CScreenWnd>()>;

// Registers (or, with an empty maker, removes) the maker of a screen.
void RegisterScreenMaker(int screen, ScreenMaker maker);
// A new, not yet created screen window; null when no maker is registered or it made none.
std::unique_ptr<CScreenWnd> MakeScreen(int screen);
// Removes every maker.
void ClearScreenMakers();
