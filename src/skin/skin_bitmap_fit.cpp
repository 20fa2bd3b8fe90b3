#include "skin/skin_bitmap_fit.h"

#include <algorithm>

namespace {

// The source coordinate a target coordinate of the fitted skin takes its pixels from.
int SourceOf(int target, int from, int to) {
    const int half = from / 2;
    if (target < std::min(half, to / 2)) return target;
    const int fromEnd = to - target; // distance to the far side, 1 for the last pixel
    if (fromEnd <= from - half) return from - fromEnd;
    return half; // the gap a larger size opens is filled with the middle line
}

// An edge coordinate on the fitted skin: kept against the nearer side.
int FitEdge(int edge, int from, int to) {
    return edge <= from / 2 ? edge : to - (from - edge);
}

} // namespace

bool FitSkinBitmap(const CDib& source, int cx, int cy, CImage& out) {
    const int width = source.GetWidth(), height = source.GetHeight();
    if (cx <= 0 || cy <= 0 || !source.IsValid() || width <= 0 || height <= 0) return false;
    // Columns first, at the source's height, then rows.
    CImage columns;
    CImage fitted;
    if (!columns.Create(cx, height) || !fitted.Create(cx, cy)) return false;
    for (int x = 0; x < cx; ++x)
        columns.Blt(&source, x, 0, SourceOf(x, width, cx), 0, 1, height);
    for (int y = 0; y < cy; ++y)
        fitted.Blt(&columns, 0, y, 0, SourceOf(y, height, cy), cx, 1);
    return out.CopyFrom(&fitted);
}

CRect FitSkinPlace(const CRect& place, CSize from, CSize to, bool keepSize) {
    CRect fitted;
    if (keepSize) {
        const int x = FitEdge(place.left + place.Width() / 2, from.cx, to.cx) - place.Width() / 2;
        const int y = FitEdge(place.top + place.Height() / 2, from.cy, to.cy) - place.Height() / 2;
        // Whole and inside wherever it fits; against the top-left side where it does not.
        const int left = std::max(0, std::min(x, to.cx - place.Width()));
        const int top = std::max(0, std::min(y, to.cy - place.Height()));
        fitted = CRect(left, top, left + place.Width(), top + place.Height());
    } else {
        fitted = CRect(FitEdge(place.left, from.cx, to.cx), FitEdge(place.top, from.cy, to.cy),
                       FitEdge(place.right, from.cx, to.cx), FitEdge(place.bottom, from.cy, to.cy));
    }
    fitted.left = std::clamp(fitted.left, 0, to.cx);
    fitted.top = std::clamp(fitted.top, 0, to.cy);
    fitted.right = std::clamp(fitted.right, fitted.left, to.cx);
    fitted.bottom = std::clamp(fitted.bottom, fitted.top, to.cy);
    return fitted;
}
