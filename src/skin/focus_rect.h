// The dotted focus rectangle of the system's controls: every other pixel along the inside edge
// of the rectangle inverted, so that it shows on any background.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/pixels.h"

void DrawFocusRect(const platform::PixelView& surface, const CRect& rect);
