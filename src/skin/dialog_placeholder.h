// Dialog items that a control takes the place of: a dialog lays a plain, hidden placeholder out
// where its template has a static, and the control that belongs there later takes its
// rectangle, its id and its visibility.
#pragma once

#include "platform/ui/window.h"

// Makes the hidden placeholder `item` with that id in the dialog.
bool CreatePlaceholder(platform::Window& item, platform::Window& dialog, int controlId);

// Where the dialog's item with that id stands (client coordinates of the dialog) and whether it
// is shown; the item is destroyed. False, nothing changed, when the dialog has no such item.
bool TakePlaceholder(platform::Window& dialog, int controlId, CRect& rect, bool& visible);
