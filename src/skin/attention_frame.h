// ZoomWindowFrame: draws the user's eye to a window. A thin frame grows out from the window's
// outline, one step at a time, each step's outline staying drawn, then the outlines go again
// from the outermost in; the whole effect repeats. Messages go on being dispatched during each
// pause, so the program keeps running while it plays.
//
// The frame is a window of its own above everything, shaped to the outlines, so it draws over
// whatever lies around the target window and leaves nothing behind when it goes.
#pragma once

#include "platform/ui/window.h"

// Plays the effect around `window`'s screen rectangle: `steps` outlines, each `stepSize`
// pixels farther out, `delayMs` apart, all of it `repeat` times. Returns when it has played,
// or at once when the window does not exist or a count is not positive.
void ZoomWindowFrame(platform::Window& window, int steps, int stepSize, unsigned delayMs,
                     int repeat);

// The frame window while the effect plays (null otherwise): for tests.
platform::Window* ActiveAttentionFrame();
