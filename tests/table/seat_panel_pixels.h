// A seat panel's picture as the table shows it, read off the table's picture: whether it is a
// cell of the stock-icon strip, and how far it is from a 100 x 100 picture.
#pragma once

#include "media/dib.h"
#include "room/seat_picture.h"
#include "skin/stock_icons.h"
#include "table/table_layout.h"

#include <cstdlib>

namespace tablepixels {

// The top left of the picture of `seat`'s panel in the table's picture.
inline CPoint PanelPictureAt(int seat) {
    const CPoint panel = table_layout::kPanelPos[seat];
    return CPoint(panel.x + table_layout::kPanelPicture.left,
                  panel.y + table_layout::kPanelPicture.top);
}

// Whether the panel of `seat` shows strip cell `cell` as its picture.
inline bool PanelShowsCell(const CDib& picture, int seat, int cell) {
    const CImage* strip = StockIconStrip();
    if (!strip || cell < 0) return false;
    const CPoint at = PanelPictureAt(seat);
    // The master's mark may lie in the lower right corner: the upper left 70 x 70 is the cell's.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            if (picture.GetPixel(at.x + x, at.y + y) !=
                strip->GetPixel(cell * kSeatPictureSize + x, y))
                return false;
    return true;
}

inline int ColourDistance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// How many pixels of the panel's picture differ from `expected` by more than a little, in the
// part of the picture clear of the marks the table lays on its corners and its lower left
// (master, auto-play).
inline int PanelDifferences(const CDib& picture, int seat, const CDib& expected) {
    const CPoint at = PanelPictureAt(seat);
    int wrong = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 30; x < 90; ++x)
            wrong +=
                ColourDistance(picture.GetPixel(at.x + x, at.y + y), expected.GetPixel(x, y)) > 24;
    return wrong;
}

} // namespace tablepixels
