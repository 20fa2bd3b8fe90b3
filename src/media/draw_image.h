// CDrawImage: the canvas on which a screen composes its frame. It is a CImage into which text
// can be drawn as well (through platform/gdi.h), and which is copied to a device context in
// one blit. A canvas is made once its owner knows its size and made again when the size
// changes; it lives as long as its owner.
//
// The system the program was written for kept a canvas's pixels in a GDI section so that GDI
// could draw text into them; here every pixel block takes text, so the canvas is an ordinary
// block and the section's bitmap handle is the canvas itself (GetBitmap).
#pragma once

#include "media/dc.h"
#include "media/dib.h"
#include "platform/gfx/gdi.h"

#include <string>

class CDrawImage : public CImage {
public:
    CDrawImage() = default;
    ~CDrawImage() override;

    using CDib::Draw;

    // Replaces the canvas by a new one of cx by cy pixels, not cleared. False, and the canvas
    // left empty with a zero size, when it cannot be made.
    bool Create(int cx, int cy);
    // The whole canvas with its top-left corner at (x, y) of the device context.
    int Draw(CDC* dc, int x, int y) const;
    int BitBlt(CDC* dc, int x, int y, int cx, int cy, int sx, int sy) const;
    CDib* GetBitmap() { return this; }

    // One line of text, always vertically centred in the rectangle (the format gains
    // DT_SINGLELINE | DT_VCENTER; horizontal alignment, ellipses and the like come from the
    // caller). A background below CLR_NO_COLOR paints the text cells; CLR_NO_COLOR draws the
    // text transparently. Returns the height of the text.
    int DrawText(const platform::Font& font, int x, int y, int cx, int cy, const std::string& text,
                 COLORREF colour, unsigned format, COLORREF background = CLR_NO_COLOR);
    int DrawTextRect(const platform::Font& font, const CRect& r, const std::string& text,
                     COLORREF colour, unsigned format, COLORREF background = CLR_NO_COLOR);
    // One line with its cell's top-left corner at (x, y), not clipped.
    void TextOut(const platform::Font& font, int x, int y, const std::string& text, COLORREF colour,
                 COLORREF background = CLR_NO_COLOR);
    // A copy of the canvas as a plain image (caller deletes); null without pixels.
    CImage* CreateImage() const { return Clone(); }
};
