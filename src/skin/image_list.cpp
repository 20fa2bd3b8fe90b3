/*
 * Keeps a copy of a strip picture and draws one cell of it pixel by pixel. A new list is filled by
 * Load, which reads a file and passes it to Create, or by Create directly; until that succeeds the
 * image count is 0 and drawing does nothing. Each pixel written goes through one clipping helper,
 * so a cell may hang over any edge of the surface.
 */
#include "skin/image_list.h"

#include "media/picture_loader.h"

#include <cstdint>

namespace {

constexpr COLORREF kDisabledShape = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF kDisabledShadow = RGB(0xFF, 0xFF, 0xFF);
// Pixels at least this bright vanish in the disabled look, as on the system.
constexpr int kDisabledLightLevel = 192 * 3;

void Put(const platform::PixelView& surface, int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    std::uint8_t* p = surface.At(x, y);
    // The surface stores blue first, then green, then red.
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

int Level(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

} // namespace

bool CImageList::Load(const std::string& file, int cellWidth, COLORREF key) {
    CDib strip;
    if (!LoadPictureFile(file, strip)) return false;
    return Create(strip, cellWidth, key);
}

bool CImageList::Create(const CDib& strip, int cellWidth, COLORREF key) {
    if (!strip.IsValid()) return false;
    // Without a width the cells are square: a strip 64 by 16 gives four cells of 16 pixels.
    if (cellWidth <= 0) cellWidth = strip.GetHeight();
    if (cellWidth <= 0 || cellWidth > strip.GetWidth() || !strip_.CopyFrom(&strip)) return false;
    cellWidth_ = cellWidth;
    key_ = key;
    return true;
}

int CImageList::GetImageCount() const {
    return strip_.IsValid() && cellWidth_ > 0 ? strip_.GetWidth() / cellWidth_ : 0;
}

void CImageList::Draw(const platform::PixelView& surface, int index, int x, int y,
                      bool disabled) const {
    if (index < 0 || index >= GetImageCount()) return;
    const int height = GetIconHeight();
    const int left = index * cellWidth_;
    if (disabled) {
        // The shadow first, so the grey shape lies over it.
        for (int pass = 0; pass < 2; ++pass) {
            for (int cy = 0; cy < height; ++cy) {
                for (int cx = 0; cx < cellWidth_; ++cx) {
                    const COLORREF c = strip_.GetPixel(left + cx, cy);
                    // Only darker pixels form the shape: the three channels must add up to less
                    // than 576, so a grey of 0xC0 each, exactly 576, is left out.
                    if (c == key_ || Level(c) >= kDisabledLightLevel) continue;
                    if (pass == 0)
                        Put(surface, x + cx + 1, y + cy + 1, kDisabledShadow);
                    else
                        Put(surface, x + cx, y + cy, kDisabledShape);
                }
            }
        }
        return;
    }
    for (int cy = 0; cy < height; ++cy) {
        for (int cx = 0; cx < cellWidth_; ++cx) {
            const COLORREF c = strip_.GetPixel(left + cx, cy);
            if (c != key_) Put(surface, x + cx, y + cy, c);
        }
    }
}
