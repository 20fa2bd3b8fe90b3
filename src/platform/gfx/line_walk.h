// Bresenham's walk along a one-pixel line: the pen's lines of the drawing calls and the
// pictures' own line drawing step through the same pixels.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdlib>

namespace platform {

// Walks from `from` towards `to`, calling plot(x, y) for every pixel but the last. The steps
// are counted in 64 bits, so ends far apart cannot overflow them.
template <typename Plot>
void WalkLine(CPoint from, CPoint to, Plot plot) {
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = -std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    long long err = dx + dy;
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        plot(x, y);
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

} // namespace platform
