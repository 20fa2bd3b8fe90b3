/*
 * Inverts single pixels in place, so drawing the same rectangle a second time restores the
 * picture. Clipping is done per pixel, which lets a rectangle reach outside the surface.
 */
#include "skin/focus_rect.h"

#include <cstdint>

namespace {

void Invert(const platform::PixelView& surface, int x, int y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    std::uint8_t* p = surface.At(x, y);
    p[0] = static_cast<std::uint8_t>(~p[0]);
    p[1] = static_cast<std::uint8_t>(~p[1]);
    p[2] = static_cast<std::uint8_t>(~p[2]);
}

} // namespace

void DrawFocusRect(const platform::PixelView& surface, const CRect& rect) {
    if (rect.right - rect.left < 1 || rect.bottom - rect.top < 1) return;
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    // The dots keep one phase all round, and no corner pixel is inverted twice.
    for (int x = rect.left; x <= right; x += 2) {
        Invert(surface, x, rect.top);
        if (bottom != rect.top) Invert(surface, x, bottom);
    }
    // Rows top and bottom are already done. A 5 x 5 rectangle gets three dots in each, then one
    // per side at y = 2.
    for (int y = rect.top + 2; y < bottom; y += 2) {
        Invert(surface, rect.left, y);
        if (right != rect.left) Invert(surface, right, y);
    }
}
