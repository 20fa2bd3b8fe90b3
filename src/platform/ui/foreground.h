// Bringing a top-level window to the user: out of the task bar when it is minimised, shown when
// it is hidden, above the other windows and active, with the modal box it may be waiting on
// brought up over it. A second start of the program asks this of the first one's main window.
// Or only asking for the user's attention, as a failed login does.
#pragma once

#include "platform/ui/window.h"

namespace platform {

void BringToForeground(Window& window);
// Asks the desktop to draw the user's eye to the window's top-level window (its task bar entry
// flashes or is marked) until the user turns to it; nothing while it is the active window.
void FlashWindow(Window& window);
// Minimises a top-level window to the task bar.
void MinimizeWindow(Window& window);
bool IsWindowMinimized(const Window& window);

} // namespace platform
