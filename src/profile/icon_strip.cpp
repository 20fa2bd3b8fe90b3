/*
 * Works out where each thumbnail sits, which ones show an icon, and paints them. Drawing and hit
 * testing both take their count from VisibleThumbs, so an empty slot is neither painted nor hit.
 * Nothing is kept between calls: the caller passes the offset, the icon count and the hover index
 * each time.
 */
#include "profile/icon_strip.h"
#include "media/image_resample.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kCellSize = 100;

} // namespace

CRect ThumbRect(int thumb) {
    const int left = kThumbPitch * thumb;
    return CRect(left, kThumbTop, left + kThumbSize, kThumbTop + kThumbSize);
}

CRect HoverFrameRect(int thumb) {
    const int left = kThumbPitch * thumb;
    return CRect(left, 0, left + kHoverFrameSize, kHoverFrameSize);
}

// Thumbnail 1 is drawn over x 52 to 100 but hit over 54 to 102, which leaves three dead pixels
// between neighbours.
CRect ThumbHitRect(int thumb) {
    const int left = kThumbPitch * thumb + kHoverFrameWidth;
    return CRect(left, kThumbTop, left + kThumbSize, kThumbTop + kThumbSize);
}

int VisibleThumbs(int offset, int iconCount) {
    if (offset < 0) return 0;
    // With 10 icons, offset 6 gives 4; an offset past the last icon gives a negative difference,
    // clamped to 0.
    return std::clamp(iconCount - offset, 0, kStripThumbs);
}

int HitThumb(CPoint inStrip, int offset, int iconCount) {
    const int visible = VisibleThumbs(offset, iconCount);
    for (int i = 0; i < visible; ++i) {
        if (ThumbHitRect(i).PtInRect(inStrip)) return i;
    }
    return -1;
}

int LastStripOffset(int iconCount) {
    return std::max(0, iconCount - kStripThumbs);
}

bool IsStockIcon(int selection, int iconCount) {
    return selection >= 0 && selection < iconCount;
}

int OpeningSelection(int selection, int iconCount, const std::function<int()>& random) {
    if (iconCount <= 0 || IsStockIcon(selection, iconCount)) return selection;
    // The count is above 0 here, so the remainder is defined.
    return random() % iconCount;
}

void DrawIconStrip(CDib& strip, const CDib* icons, int offset, int iconCount, int hover) {
    strip.Fill(kStripBackColour);
    const int visible = VisibleThumbs(offset, iconCount);
    for (int i = 0; icons && i < visible; ++i) {
        const std::unique_ptr<CImage> cell(
            icons->Crop(kCellSize * (offset + i), 0, kCellSize, kCellSize));
        // A cell that cannot be cropped or resized leaves its slot in the background colour; the
        // others are still drawn.
        if (!cell || !Resize(*cell, kThumbSize, kThumbSize)) continue;
        const CRect place = ThumbRect(i);
        strip.Blt(cell.get(), place.left, place.top, 0, 0, kThumbSize, kThumbSize);
    }
    if (hover < 0 || hover >= visible) return;
    const CRect frame = HoverFrameRect(hover);
    strip.FrameRect(frame.left, frame.top, frame.Width(), frame.Height(), kHoverFrameColour,
                    kHoverFrameWidth);
}
