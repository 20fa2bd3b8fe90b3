// Where a control's picture holds ink: the smallest rectangle holding every pixel that counts
// as ink; (width, height, -1, -1) when none does.
#pragma once

#include "platform/ui/window.h"

#include <algorithm>
#include <functional>

namespace skintest {

inline CRect InkBounds(const platform::WindowPicture& picture,
                       const std::function<bool(COLORREF)>& isInk) {
    CRect ink(picture.width, picture.height, -1, -1);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!isInk(picture.At(x, y))) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

// Ink: every pixel that is not the background colour.
inline CRect InkBounds(const platform::WindowPicture& picture, COLORREF background) {
    return InkBounds(picture, [background](COLORREF c) { return c != background; });
}

} // namespace skintest
