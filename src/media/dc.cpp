/*
 * Draws on a pixel block through a movable origin and a clip box. The fills and blits subtract the
 * origin to reach surface coordinates, cut the result to clip_ and only then write pixels;
 * DrawText converts its rectangle the same way and hands the clip box to the platform. The clip
 * box is kept in surface coordinates, so it stays put when the origin moves. Both blits read
 * through SourceCopy, which keeps a copy within one surface from reading pixels it has just
 * written.
 */
#include "media/dc.h"

#include "media/blit_clip.h"
#include "media/pixel_rows.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

using Int64 = std::int64_t;

// The blits ask this first, so an unsupported operation returns 0 rather than a count of rows that
// were never changed.
bool IsKnownRop(std::uint32_t rop) {
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT ||
           rop == NOTSRCCOPY;
}

// n counts bytes, three per pixel; the operations work on each byte alone, so the colour order
// does not matter.
void ApplyRop(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::uint32_t rop) {
    switch (rop) {
    case SRCCOPY:
        // Unlike memcpy, memmove allows the two rows to overlap.
        std::memmove(d, s, n);
        break;
    case SRCPAINT:
        for (std::size_t i = 0; i < n; ++i)
            d[i] |= s[i];
        break;
    case SRCAND:
        for (std::size_t i = 0; i < n; ++i)
            d[i] &= s[i];
        break;
    case SRCINVERT:
        for (std::size_t i = 0; i < n; ++i)
            d[i] ^= s[i];
        break;
    case NOTSRCCOPY:
        for (std::size_t i = 0; i < n; ++i)
            d[i] = static_cast<std::uint8_t>(~s[i]);
        break;
    default:
        break;
    }
}

// A private copy of a block that is also the destination, so a blit within one surface reads
// the pixels as they were before it began.
struct SourceCopy {
    std::vector<std::uint8_t> bytes;
    // Refers either to the caller's block or into bytes, so this object must outlive every read
    // through the view.
    platform::PixelView view;
    SourceCopy(const platform::PixelView& src, const platform::PixelView& dest) : view(src) {
        // Blocks count as the same when they start at the same address; any other source is read
        // in place, without the cost of a copy.
        if (src.bits != dest.bits) return;
        // Copies the whole block with its stride, so At finds the same pixels in the copy.
        bytes.assign(src.bits, src.bits + static_cast<std::size_t>(src.stride) * src.height);
        view.bits = bytes.data();
    }
};

CRect Intersect(const CRect& a, const CRect& b) {
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    // Rectangles that do not meet would come out with their edges reversed; callers get an empty
    // one instead.
    return r.IsRectEmpty() ? CRect() : r;
}

} // namespace

CDC::CDC(const platform::PixelView& surface) {
    Attach(surface);
}

CDC::~CDC() = default;

void CDC::Attach(const platform::PixelView& surface) {
    // An invalid surface is replaced by an empty one, so its size cannot leak into the clip box
    // below.
    surface_ = surface.IsValid() ? surface : platform::PixelView{};
    origin_ = CPoint();
    clip_ = CRect(0, 0, surface_.width, surface_.height);
}

CPoint CDC::SetWindowOrg(int x, int y) {
    const CPoint old = origin_;
    // The clip box keeps its surface pixels, but its logical numbers change: a clip of 0 to 100
    // reads as 10 to 110 once origin x is 10.
    origin_ = CPoint(x, y);
    return old;
}

CRect CDC::GetClipBox() const {
    if (!IsValid()) return CRect();
    return CRect(clip_.left + origin_.x, clip_.top + origin_.y, clip_.right + origin_.x,
                 clip_.bottom + origin_.y);
}

// Can only shrink the clip box; Attach is what makes it whole again.
void CDC::IntersectClipRect(const CRect& rect) {
    clip_ = Intersect(clip_, CRect(rect.left - origin_.x, rect.top - origin_.y,
                                   rect.right - origin_.x, rect.bottom - origin_.y));
}

COLORREF CDC::SetBkColor(COLORREF c) {
    const COLORREF old = background_;
    background_ = c;
    return old;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF c) {
    if (!IsValid()) return;
    const CRect r = Intersect(clip_, CRect(rect.left - origin_.x, rect.top - origin_.y,
                                           rect.right - origin_.x, rect.bottom - origin_.y));
    if (r.IsRectEmpty()) return;
    // Rows are stored bottom-up: the next row down is a stride before.
    FillPixelBlock(surface_.At(r.left, r.top), -static_cast<std::ptrdiff_t>(surface_.stride),
                   static_cast<std::size_t>(r.Width()), static_cast<std::size_t>(r.Height()),
                   {GetBValue(c), GetGValue(c), GetRValue(c)});
}

int CDC::BitBlt(int x, int y, int cx, int cy, const platform::PixelView& src, int sx, int sy,
                std::uint32_t rop) {
    if (!IsValid() || !src.IsValid() || !IsKnownRop(rop)) return 0;
    // 64-bit values keep the subtraction and the clipping from overflowing with coordinates near
    // the int limits.
    Int64 DX = Int64(x) - origin_.x, DY = Int64(y) - origin_.y;
    Int64 SX = sx, SY = sy, CX = cx, CY = cy;
    // Clip the destination to the clip box and the source to its block; both move together.
    ClipBlitSpan(DX, SX, CX, clip_.left, clip_.right, src.width);
    // With a clip from 0 to 100, DY -5, SY 0, CY 20 and a source 64 high, this leaves DY 0, SY 5
    // and CY 15.
    ClipBlitSpan(DY, SY, CY, clip_.top, clip_.bottom, src.height);
    // A negative width or height also ends here: nothing is mirrored.
    if (CX <= 0 || CY <= 0) return 0;
    // Made after the clipping, so a blit that shows nothing does not pay for the copy.
    const SourceCopy source(src, surface_);
    for (Int64 row = 0; row < CY; ++row) {
        // Each row is addressed anew through At, because the rows are stored bottom-up.
        ApplyRop(surface_.At(static_cast<int>(DX), static_cast<int>(DY + row)),
                 source.view.At(static_cast<int>(SX), static_cast<int>(SY + row)),
                 static_cast<std::size_t>(CX) * 3, rop);
    }
    return static_cast<int>(CY);
}

int CDC::BitBlt(int x, int y, int cx, int cy, const CDC* src, int sx, int sy, std::uint32_t rop) {
    if (!src || !src->IsValid()) return 0;
    // The source's clip does not limit what is read, only its surface does: a double buffer
    // whose drawing narrowed its clip still brings its whole area back.
    const auto toSurface = [](int logical, int origin) {
        // A difference beyond int could wrap back into the surface; clamped to the limit it stays
        // outside, and the clipping leaves nothing to copy.
        return static_cast<int>(std::clamp<Int64>(Int64(logical) - origin, INT_MIN, INT_MAX));
    };
    return BitBlt(x, y, cx, cy, src->surface_, toSurface(sx, src->origin_.x),
                  toSurface(sy, src->origin_.y), rop);
}

int CDC::StretchBlt(int x, int y, int cx, int cy, const platform::PixelView& src, int sx, int sy,
                    int scx, int scy, std::uint32_t rop) {
    if (!IsValid() || !src.IsValid() || !IsKnownRop(rop)) return 0;
    if (cx <= 0 || cy <= 0 || scx <= 0 || scy <= 0) return 0;
    const Int64 DX = Int64(x) - origin_.x, DY = Int64(y) - origin_.y;
    // The visible part, counted from the destination's own left and top edges. The scale below
    // still uses the full cx and cy, so clipping hides part of the picture without shifting or
    // resizing the rest.
    const Int64 firstCol = std::max<Int64>(0, clip_.left - DX);
    const Int64 endCol = std::min<Int64>(cx, clip_.right - DX);
    const Int64 firstRow = std::max<Int64>(0, clip_.top - DY);
    const Int64 endRow = std::min<Int64>(cy, clip_.bottom - DY);
    if (firstCol >= endCol || firstRow >= endRow) return 0;
    // The source column under each visible destination column's centre; -1 outside the block.
    std::vector<int> columns(static_cast<std::size_t>(endCol - firstCol));
    for (Int64 i = firstCol; i < endCol; ++i) {
        // Doubling both sides keeps the half-pixel centre in whole numbers: shrinking 4 columns to
        // 2 takes source columns 1 and 3, stretching 2 to 4 takes 0, 0, 1, 1.
        const Int64 s = sx + (2 * i + 1) * scx / (2 * Int64(cx));
        columns[static_cast<std::size_t>(i - firstCol)] =
            (s >= 0 && s < src.width) ? static_cast<int>(s) : -1;
    }
    const SourceCopy source(src, surface_);
    int rows = 0;
    for (Int64 j = firstRow; j < endRow; ++j) {
        const Int64 s = sy + (2 * j + 1) * scy / (2 * Int64(cy));
        // Rows that fall outside the source keep their old pixels and are not counted.
        if (s < 0 || s >= src.height) continue;
        const std::uint8_t* from = source.view.At(0, static_cast<int>(s));
        std::uint8_t* to = surface_.At(static_cast<int>(DX + firstCol), static_cast<int>(DY + j));
        if (rop == SRCCOPY) {
            // The common case, without a call per pixel.
            for (std::size_t i = 0; i < columns.size(); ++i, to += 3) {
                // The destination pixel stays as it was; the loop header still moves on to the
                // next one.
                if (columns[i] < 0) continue;
                const std::uint8_t* p = from + columns[i] * 3;
                to[0] = p[0];
                to[1] = p[1];
                to[2] = p[2];
            }
        } else {
            for (std::size_t i = 0; i < columns.size(); ++i, to += 3) {
                if (columns[i] >= 0) ApplyRop(to, from + columns[i] * 3, 3, rop);
            }
        }
        // Counts the row even if all its columns fell outside the source.
        ++rows;
    }
    return rows;
}

int CDC::DrawText(const platform::Font& font, std::string_view text, CRect& rect, unsigned format,
                  COLORREF colour, COLORREF background) {
    if (!IsValid()) return 0;
    CRect device(rect.left - origin_.x, rect.top - origin_.y, rect.right - origin_.x,
                 rect.bottom - origin_.y);
    const int height =
        platform::DrawText(surface_, font, text, device, format, colour, background, &clip_);
    // Only a measuring call changes the caller's rectangle, turned back into logical coordinates;
    // otherwise the changes stay in the local copy.
    if (format & platform::DT_CALCRECT) {
        rect = CRect(device.left + origin_.x, device.top + origin_.y, device.right + origin_.x,
                     device.bottom + origin_.y);
    }
    return height;
}
