// CImageList: a row of equal square-or-not cells cut from one strip picture, drawn with a key
// colour left out, normally or with the system's disabled look (the picture's dark shape
// embossed in grey with a white shadow).
#pragma once

#include "media/dib.h"
#include "platform/gfx/pixels.h"

#include <string>

class CImageList {
public:
    // Cells of `cellWidth` across the strip's width (the strip's height when 0).
    bool Load(const std::string& file, int cellWidth = 0, COLORREF key = CLR_SKIN_KEY);
    bool Create(const CDib& strip, int cellWidth = 0, COLORREF key = CLR_SKIN_KEY);
    int GetImageCount() const;
    int GetIconWidth() const { return cellWidth_; }
    int GetIconHeight() const { return strip_.IsValid() ? strip_.GetHeight() : 0; }
    // Draws image `index` with its top-left at (x, y), clipped to the surface; nothing for an
    // index outside the list.
    void Draw(const platform::PixelView& surface, int index, int x, int y,
              bool disabled = false) const;

private:
    CDib strip_;
    int cellWidth_ = 0;
    COLORREF key_ = CLR_SKIN_KEY;
};
