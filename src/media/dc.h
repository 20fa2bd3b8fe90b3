// CDC: the device context of the program's drawing, a place pictures are drawn to. It is a
// pixel block (a window's surface, a canvas, a memory DC's buffer) seen through a window
// origin and a clip box: logical (x, y) lands on surface pixel (x - origin.x, y - origin.y),
// and nothing outside the clip box (always within the surface) is written.
//
// The blits take the raster operations SRCCOPY, SRCPAINT, SRCAND, SRCINVERT and NOTSRCCOPY
// (media/dib.h); any other copies nothing. Mapping modes other than one pixel per unit and
// printing do not occur in the program.
#pragma once

#include "media/dib.h"
#include "platform/core/wintypes.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/pixels.h"

#include <cstdint>
#include <string_view>

class CDC {
public:
    CDC() = default;
    explicit CDC(const platform::PixelView& surface);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Draws on this surface from now on: origin (0, 0), the whole surface as clip box.
    void Attach(const platform::PixelView& surface);
    const platform::PixelView& GetSurface() const { return surface_; }
    bool IsValid() const { return surface_.IsValid(); }

    CPoint GetWindowOrg() const { return origin_; }
    // Returns the previous origin.
    CPoint SetWindowOrg(int x, int y);
    // The clip box in logical coordinates; empty for a DC without a surface.
    CRect GetClipBox() const;
    // Narrows the clip box to its intersection with the (logical) rectangle.
    void IntersectClipRect(const CRect& rect);

    COLORREF GetBkColor() const { return background_; }
    COLORREF SetBkColor(COLORREF c);

    void FillSolidRect(const CRect& rect, COLORREF c);
    // Copies cx by cy pixels from (sx, sy) of the block to logical (x, y); the number of rows
    // written.
    int BitBlt(int x, int y, int cx, int cy, const platform::PixelView& src, int sx, int sy,
               std::uint32_t rop = SRCCOPY);
    // The same from another DC, (sx, sy) in its logical coordinates; its clip is not applied.
    int BitBlt(int x, int y, int cx, int cy, const CDC* src, int sx, int sy,
               std::uint32_t rop = SRCCOPY);
    // Stretches the source block onto the destination block, each destination pixel taking
    // the source pixel under its centre (the system's colour-on-colour mode); the number of
    // rows written. Non-positive sizes draw nothing.
    int StretchBlt(int x, int y, int cx, int cy, const platform::PixelView& src, int sx, int sy,
                   int scx, int scy, std::uint32_t rop = SRCCOPY);
    // Text as platform::DrawText draws it, the rectangle in logical coordinates.
    int DrawText(const platform::Font& font, std::string_view text, CRect& rect, unsigned format,
                 COLORREF colour, COLORREF background = CLR_NO_COLOR);

private:
    platform::PixelView surface_;
    CPoint origin_;
    CRect clip_; // surface coordinates, within the surface
    COLORREF background_ = RGB(255, 255, 255);
};
