/*
 * Works on the pixels of 24-bit pictures, three bytes each, after refusing a null or invalid
 * bitmap. CopyBitmapRect and BitmapToRegion leave their input alone and return something new,
 * while the other two change the bitmap in place.
 */
#include "media/bitmap_utils.h"

#include <vector>

namespace {

constexpr std::size_t kRectsPerBlock = 2000;

// The pixel at p as a COLORREF.
COLORREF ColourAt(const std::uint8_t* p) {
    // The bytes lie in the order blue, green, red.
    return RGB(p[2], p[1], p[0]);
}

} // namespace

CImage* CopyBitmapRect(const CDib* bitmap, int x, int y, int cx, int cy) {
    if (!bitmap || !bitmap->IsValid() || x < 0 || y < 0 || cx <= 0 || cy <= 0) return nullptr;
    // Summed in 64 bits, since x + cx near the int limit would overflow before the comparison.
    if (std::int64_t(x) + cx > bitmap->GetWidth() || std::int64_t(y) + cy > bitmap->GetHeight()) {
        return nullptr;
    }
    auto* image = new CImage(cx, cy);
    if (!image->IsValid()) {
        delete image;
        return nullptr;
    }
    image->Blt(bitmap, 0, 0, x, y, cx, cy);
    return image;
}

bool ReplaceBitmapColor(CDib* bitmap, COLORREF colour, COLORREF newColour) {
    if (!bitmap || !bitmap->IsValid()) return false;
    bitmap->ReplaceColor(0, 0, bitmap->GetWidth(), bitmap->GetHeight(), colour, newColour);
    return true;
}

bool MakeBitmapMask(CDib* bitmap, COLORREF colour) {
    if (!bitmap || !bitmap->IsValid()) return false;
    for (int y = 0; y < bitmap->GetHeight(); ++y) {
        std::uint8_t* p = bitmap->PixelAddress(0, y);
        for (int x = 0; x < bitmap->GetWidth(); ++x, p += 3) {
            // The colour must be read before the next line overwrites the same three bytes.
            const std::uint8_t v = ColourAt(p) == colour ? 0xFF : 0x00;
            p[0] = p[1] = p[2] = v;
        }
    }
    return true;
}

std::unique_ptr<platform::Region> BitmapToRegion(const CDib* bitmap, COLORREF transparent) {
    if (!bitmap || !bitmap->IsValid()) return nullptr;
    auto region = std::make_unique<platform::Region>();
    std::vector<CRect> block;
    block.reserve(kRectsPerBlock);
    const int width = bitmap->GetWidth();
    for (int y = 0; y < bitmap->GetHeight(); ++y) {
        const std::uint8_t* row = bitmap->PixelAddress(0, y);
        int x = 0;
        while (x < width) {
            while (x < width && ColourAt(row + 3 * x) == transparent)
                ++x;
            // Without this, a row ending in transparent pixels would add an empty rectangle.
            if (x == width) break;
            const int start = x;
            while (x < width && ColourAt(row + 3 * x) != transparent)
                ++x;
            // The right edge is exclusive: opaque pixels 2 to 4 of row y give (2, y, 5, y + 1).
            block.emplace_back(start, y, x, y + 1);
            if (block.size() == kRectsPerBlock) {
                region->Union(platform::Region::FromRects(block));
                block.clear();
            }
        }
    }
    // Joins the last, partly filled block, which the loop leaves behind.
    region->Union(platform::Region::FromRects(block));
    return region;
}
