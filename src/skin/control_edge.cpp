/*
 * Paints edges as one-pixel solid strips; a 3-D edge is two nested rings, with the lighter colours
 * at the top left when raised and at the bottom right when sunken.
 */
#include "skin/control_edge.h"

using namespace syscolors;

void DrawRing(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
    if (r.IsRectEmpty()) return;
    // The topLeft strips stop one pixel short, so the top-right and bottom-left corners take the
    // bottomRight colour.
    dc.FillSolidRect(CRect(r.left, r.top, r.right - 1, r.top + 1), topLeft);
    dc.FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom - 1), topLeft);
    dc.FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), bottomRight);
    dc.FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), bottomRight);
}

void Draw3dEdge(CDC& dc, const CRect& r, bool raised) {
    const CRect inner(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    if (raised) {
        DrawRing(dc, r, k3dLight, k3dDarkShadow);
        DrawRing(dc, inner, k3dHighlight, k3dShadow);
        return;
    }
    DrawRing(dc, r, k3dShadow, k3dHighlight);
    DrawRing(dc, inner, k3dDarkShadow, k3dLight);
}
