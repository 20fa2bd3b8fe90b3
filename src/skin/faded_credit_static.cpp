#include "skin/faded_credit_static.h"

#include <algorithm>

void CFadedCreditStatic::SetFade(int rows, COLORREF background) {
    fadeRows_ = std::max(0, rows);
    fadeColour_ = background;
}

void CFadedCreditStatic::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    CCreditStatic::OnPaint(surface, dirty);
    const int rows = std::min(fadeRows_, surface.height / 2);
    const std::uint8_t back[3] = {GetBValue(fadeColour_), GetGValue(fadeColour_),
                                  GetRValue(fadeColour_)};
    // Row i from an edge keeps (i + 1) / (rows + 1) of what the roll drew: the edge row is
    // nearly the background.
    for (int i = 0; i < rows; ++i) {
        const int keep = (i + 1) * 256 / (rows + 1);
        for (const int y : {i, surface.height - 1 - i}) {
            std::uint8_t* p = surface.At(0, y);
            for (int x = 0; x < surface.width * 3; ++x)
                p[x] = static_cast<std::uint8_t>((p[x] * keep + back[x % 3] * (256 - keep)) >> 8);
        }
    }
}
