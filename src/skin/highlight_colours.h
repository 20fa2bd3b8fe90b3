// The selection colours of the system's lists and bars, beside the control colours of
// skin/control_edge.h.
#pragma once

#include "platform/core/wintypes.h"

namespace syscolors {
constexpr COLORREF kHighlight = RGB(0x00, 0x78, 0xD7);
constexpr COLORREF kHighlightText = RGB(0xFF, 0xFF, 0xFF);
} // namespace syscolors
