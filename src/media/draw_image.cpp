/*
 * Turns an image into a drawing canvas: Create replaces its pixel block, the text calls draw into
 * that block through the View handed to the platform's text functions, and Draw and BitBlt copy it
 * to a device context, returning 0 for a null one.
 */
#include "media/draw_image.h"

CDrawImage::~CDrawImage() = default;

bool CDrawImage::Create(int cx, int cy) {
    if (Allocate(cx, cy)) return true;
    // A refused size leaves Allocate's image as it was; the canvas must not keep showing it.
    Free();
    // Free keeps the width and height, so they are zeroed by hand; otherwise Draw would go on
    // asking for a blit of the old size.
    width_ = height_ = stride_ = bytesPerPixel_ = 0;
    return false;
}

int CDrawImage::Draw(CDC* dc, int x, int y) const {
    return BitBlt(dc, x, y, width_, height_, 0, 0);
}

int CDrawImage::BitBlt(CDC* dc, int x, int y, int cx, int cy, int sx, int sy) const {
    if (!dc) return 0;
    return dc->BitBlt(x, y, cx, cy, View(), sx, sy, SRCCOPY);
}

int CDrawImage::DrawText(const platform::Font& font, int x, int y, int cx, int cy,
                         const std::string& text, COLORREF colour, unsigned format,
                         COLORREF background) {
    CRect rect(x, y, x + cx, y + cy);
    return platform::DrawText(View(), font, text, rect,
                              format | platform::DT_SINGLELINE | platform::DT_VCENTER, colour,
                              background);
}

int CDrawImage::DrawTextRect(const platform::Font& font, const CRect& r, const std::string& text,
                             COLORREF colour, unsigned format, COLORREF background) {
    return DrawText(font, r.left, r.top, r.Width(), r.Height(), text, colour, format, background);
}

void CDrawImage::TextOut(const platform::Font& font, int x, int y, const std::string& text,
                         COLORREF colour, COLORREF background) {
    platform::TextOut(View(), font, x, y, text, colour, background);
}
