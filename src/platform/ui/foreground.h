// Bringing a top-level window to the user: out of the task bar when it is minimised, shown when
// it is hidden, above the other windows and active, with the modal box it may be waiting on
// brought up over it. A second start of the program asks this of the first one's main window.
#pragma once

#include "platform/ui/window.h"

namespace platform {

void BringToForeground(Window& window);
// Minimises a top-level window to the task bar.
void MinimizeWindow(Window& window);
bool IsWindowMinimized(const Window& window);

} // namespace platform
