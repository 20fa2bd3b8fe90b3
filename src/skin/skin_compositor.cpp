/*
 * Builds the image of a skinned window in memory and derives the window's shape from it.
 * ComposeSkinImage fills the image with the transparent key, draws fixed pieces and tiled strips
 * over it, then the client rectangle, and last replaces one colour, so later steps overwrite
 * earlier ones. SkinRegion works on a finished image: whatever still has the key colour is left
 * out of the shape. Nothing is remembered between calls.
 */
#include "skin/skin_compositor.h"

#include "media/bitmap_utils.h"
#include "skin/skin_values.h"

// With a piece 10 wide and a length of 25, whole is 2 and rest is 5: copies start at 0, 10 and 20,
// the last cut to 5. When the length divides evenly, rest is 0 and the loop ends at the size
// check. The offset is 64-bit so that adding it to x or y cannot overflow, and a copy starting
// past the image's edge ends the loop.
void TileSkinPiece(CDib& image, const SkinPiece& piece, int x, int y, int length, bool across) {
    const int step = across ? piece.width : piece.height;
    if (step <= 0 || length <= 0 || !piece.bitmap.IsValid()) return;
    const int whole = length / step;
    const int rest = length - whole * step;
    for (int i = 0; i <= whole; ++i) {
        const int size = i < whole ? step : rest;
        if (size <= 0) break;
        const long long offset = static_cast<long long>(i) * step;
        if (across) {
            if (x + offset > image.GetWidth()) break;
            image.Blt(&piece.bitmap, x + static_cast<int>(offset), y, 0, 0, size, piece.height);
        } else {
            if (y + offset > image.GetHeight()) break;
            image.Blt(&piece.bitmap, x, y + static_cast<int>(offset), 0, 0, piece.width, size);
        }
    }
}

namespace {

void Place(CDib& image, const SkinPiece& piece, int x, int y) {
    if (piece.bitmap.IsValid()) image.Paste(&piece.bitmap, x, y);
}

// Pieces 0 to 3 are the corners (top left, top right, bottom left, bottom right); 4 to 7 are the
// top, left, right and bottom edges. Each edge spans what its two neighbouring corners leave, and
// when they leave nothing TileSkinPiece draws nothing.
void DrawEightPiece(CDib& image, const SkinPiece* p, int cx, int cy, int ox, int oy) {
    Place(image, p[0], ox, oy);
    TileSkinPiece(image, p[4], ox + p[0].width, oy, cx - p[0].width - p[1].width, true);
    Place(image, p[1], ox + cx - p[1].width, oy);
    TileSkinPiece(image, p[5], ox, oy + p[0].height, cy - p[0].height - p[2].height, false);
    TileSkinPiece(image, p[6], ox + cx - p[6].width, oy + p[1].height,
                  cy - p[1].height - p[3].height, false);
    Place(image, p[2], ox, oy + cy - p[2].height);
    TileSkinPiece(image, p[7], ox + p[2].width, oy + cy - p[7].height, cx - p[2].width - p[3].width,
                  true);
    Place(image, p[3], ox + cx - p[3].width, oy + cy - p[3].height);
}

} // namespace

bool ComposeSkinImage(const SkinLayout& layout, const SkinPiece pieces[8], int cx, int cy, int ox,
                      int oy, CImage& image) {
    if (cx <= 0 || cy <= 0) return false;
    CImage& composed = image;
    if ((composed.GetWidth() != cx || composed.GetHeight() != cy || !composed.IsValid()) &&
        !composed.Allocate(cx, cy))
        return false;
    // The image may be reused from an earlier call of the same size, so old pixels have to be
    // cleared before drawing.
    composed.Fill(layout.transparent);

    switch (layout.skinType) {
    case kSkinEightPiece:
        DrawEightPiece(composed, pieces, cx, cy, ox, oy);
        break;
    case kSkinVertical:
        Place(composed, pieces[0], ox, oy);
        TileSkinPiece(composed, pieces[1], ox, oy + pieces[0].height,
                      cy - pieces[0].height - pieces[2].height, false);
        Place(composed, pieces[2], ox, oy + cy - pieces[2].height);
        break;
    case kSkinHorizontal:
        Place(composed, pieces[0], ox, oy);
        TileSkinPiece(composed, pieces[1], ox + pieces[0].width, oy,
                      cx - pieces[0].width - pieces[2].width, true);
        Place(composed, pieces[2], ox + cx - pieces[2].width, oy);
        break;
    default:
        break;
    }

    const CRect& a = layout.clientArea;
    // The subtraction recovers w and h, which act as margins on the right and bottom, not as the
    // fill's size. With cx 300, x 10 and w 20, fw is 270 and the fill covers columns 10 to 279.
    const long long x = a.left, y = a.top, w = static_cast<long long>(a.right) - a.left,
                    h = static_cast<long long>(a.bottom) - a.top;
    if (x > 0 || y > 0 || w > 0 || h > 0) {
        const long long fw = cx - (x + w), fh = cy - (y + h);
        if (fw > 0 && fh > 0 && x < cx && y < cy && x > -cx && y > -cy)
            composed.FillRect(ox + static_cast<int>(x), oy + static_cast<int>(y),
                              static_cast<int>(fw), static_cast<int>(fh), layout.clientColor);
    }
    // This runs over the finished image, client fill included, so a replacement to or from the
    // transparent key changes the shape that SkinRegion cuts afterwards.
    if (layout.replaceFrom < 0x01000000u && layout.replaceTo < 0x01000000u)
        ReplaceBitmapColor(&composed, layout.replaceFrom, layout.replaceTo);
    return true;
}

platform::Region SkinRegion(const CDib& image, COLORREF transparent) {
    std::unique_ptr<platform::Region> region = BitmapToRegion(&image, transparent);
    return region ? *region : platform::Region();
}
