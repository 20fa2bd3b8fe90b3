// The selection colours of the system's lists and bars, beside the control colours of
// skin/control_edge.h: the program's felt green, so that a chosen row or a plain bar belongs to
// the skin's look rather than to a desktop theme's blue.
#pragma once

#include "platform/core/wintypes.h"

namespace syscolors {
constexpr COLORREF kHighlight = RGB(0x1E, 0x5A, 0x36);
constexpr COLORREF kHighlightText = RGB(0xFF, 0xFF, 0xFF);
} // namespace syscolors
