// Moving and resizing a top-level window with the mouse: the window manager's own move or
// resize where it runs one, else our own, which follows the mouse until the button is released.
#pragma once

#include "platform/ui/window.h"

#include <QPoint>

namespace platform {

// Whether a hit-test code is one of the borders.
bool IsBorder(int hit);

// Starts a move (HTCAPTION) or a resize (a border code). False when the window is not shown
// or the left button is not down.
bool BeginTrack(Window& window, int hit);
// Our own move or resize follows the mouse to `global`.
void TrackTo(Window& window, const QPoint& global);
// Ends our own move or resize, if one runs.
void EndTrack(Window::Impl& impl);
// Gives the window manager the size limits of user resizing, or takes them back.
void SetWmSizeHints(Window::Impl& impl, bool on);

} // namespace platform
