/*
 * Keeps its own copy of the strip's top row of whole cells; drawing then finds a picture by index
 * times cell size.
 */
#include "skin/icon_list.h"

bool CIconList::Create(const CDib& strip) {
    Clear();
    // A strip 40 pixels wide gives 2 cells; the last 8 columns are dropped.
    const int cells =
        strip.IsValid() && strip.GetHeight() >= kCellSize ? strip.GetWidth() / kCellSize : 0;
    if (cells <= 0) return false;
    CImage* top = strip.Crop(0, 0, cells * kCellSize, kCellSize);
    const bool copied = top && top->IsValid() && strip_.CopyFrom(top);
    delete top;
    if (!copied) return false;
    count_ = cells;
    return true;
}

void CIconList::Clear() {
    strip_.Free();
    count_ = 0;
}

bool CIconList::Draw(int index, CDib& target, int x, int y) const {
    if (index < 0 || index >= count_) return false;
    target.BltTransparent(&strip_, x, y, index * kCellSize, 0, kCellSize, kCellSize, CLR_SKIN_KEY);
    return true;
}
