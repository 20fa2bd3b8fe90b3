/*
 * Paints from a canvas sharing the window's origin and scale: the dirty rectangle's corner serves
 * as both source and destination.
 */
#include "skin/screen_wnd.h"

#include "media/dc.h"

void CScreenWnd::PaintCanvas(const platform::PixelView& surface, const CRect& dirty,
                             const CDrawImage& canvas, COLORREF fallback) {
    CDC dc(surface);
    if (!canvas.IsValid()) {
        dc.FillSolidRect(dirty, fallback);
        return;
    }
    dc.BitBlt(dirty.left, dirty.top, dirty.Width(), dirty.Height(), canvas.View(), dirty.left,
              dirty.top);
}
