// A snapshot of a window's pixels, the start picture of the cross-fades between screens.
#pragma once

#include "media/dib.h"
#include "platform/ui/window.h"

// A new image (the caller deletes it) of what the window shows, its shown children included;
// null for a window that does not exist or shows nothing. The program's windows draw no
// frame of their own, so the window and its client area are the same picture.
CImage* CaptureWindow(const platform::Window* window);
