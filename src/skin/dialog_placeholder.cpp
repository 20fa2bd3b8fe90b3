/*
 * Covers both ends of a swap: an item made with an empty rectangle under an id, and later found by
 * that id, measured and destroyed.
 */
#include "skin/dialog_placeholder.h"

bool CreatePlaceholder(platform::Window& item, platform::Window& dialog, int controlId) {
    return item.CreateChild(dialog, CRect(), controlId);
}

bool TakePlaceholder(platform::Window& dialog, int controlId, CRect& rect, bool& visible) {
    platform::Window* item = dialog.GetChild(controlId);
    if (!item) return false;
    const CRect screen = item->GetWindowRect();
    const CPoint topLeft = dialog.ScreenToClient(CPoint(screen.left, screen.top));
    rect = CRect(topLeft.x, topLeft.y, topLeft.x + screen.Width(), topLeft.y + screen.Height());
    visible = item->IsVisible();
    // Position and visibility are read above because the item is gone after this.
    item->Destroy();
    return true;
}
