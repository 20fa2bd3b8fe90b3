/*
 * Scrolls a strip of text segments across its client area, one pixel per timer tick. A tick
 * changes position_, scrolls the pixels already shown and forces a paint, which for a single
 * uncovered column copies from a band of text drawn in advance. The band stays usable while the
 * label's revision is the same and the wanted column lies inside it; otherwise it is drawn anew.
 * Mouse hits are worked out from the same position_, so they follow the moving text.
 */
#include "skin/banner_static.h"

#include "skin/web_address.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace platform;

CBannerStatic::CBannerStatic() = default;

CBannerStatic::~CBannerStatic() = default;

bool CBannerStatic::Create(Window& parent, const CRect& rect, int controlId) {
    if (!CMultiColorStatic::Create(parent, rect, controlId)) return false;
    SetSpeed(0);
    linkCursor_ = Cursor::Arrow;
    return true;
}

void CBannerStatic::SetSpeed(int speed) {
    if (speed < -kMaxSpeed || speed > kMaxSpeed) return;
    if (speed == 0) {
        KillTimer(kTimerMarquee);
        moving_ = false;
        return;
    }
    speed_ = speed;
    // Integer division, then the sign is dropped: -300 gives 33 ms, and the largest speed, 1000,
    // gives 10 ms.
    period_ = std::abs(10000 / speed);
    StartTimer();
}

void CBannerStatic::StartTimer() {
    // moving_ stays false when there is no window or the timer could not be set.
    moving_ = IsCreated() && SetTimer(kTimerMarquee, static_cast<unsigned>(period_));
}

CRect CBannerStatic::TextSpan() {
    // Summed in 64 bits so that a position plus a long text cannot overflow; text wholly outside
    // gives an empty rectangle.
    const long long left = std::max<long long>(position_, client_.left);
    const long long right =
        std::min<long long>(static_cast<long long>(position_) + TotalWidth(), client_.right);
    if (left >= right) return CRect();
    return CRect(static_cast<int>(left), client_.top, static_cast<int>(right), client_.bottom);
}

void CBannerStatic::Tick() {
    if (GetSegmentCount() == 0) return;
    const CRect before = TextSpan();
    const int total = TotalWidth();
    int step = 0;
    if (speed_ > 0) {
        --position_;
        step = -1;
        // Gone out on the left: enters again from the right edge.
        if (static_cast<long long>(position_) + total < client_.left) position_ = client_.right;
    } else {
        ++position_;
        step = 1;
        if (position_ > client_.right) {
            position_ = client_.left - total;
            RepaintAll();
            UpdateWindow();
            return;
        }
    }
    const CRect after = TextSpan();
    // Nothing of the text was or is visible, as on the step that wraps to the right edge, so there
    // are no pixels to move.
    if (before.IsRectEmpty() && after.IsRectEmpty()) return;
    // The pixels of the text move by one; only the column left behind at its trailing end is
    // painted again, and the background around the text stays as it is.
    CRect moved = before.IsRectEmpty() ? after : before;
    // The scrolled area covers the text before and after the step: moving left from columns
    // 10..110 to 9..109 scrolls 9..110.
    if (!after.IsRectEmpty()) {
        moved.left = std::min(moved.left, after.left);
        moved.right = std::max(moved.right, after.right);
    }
    Scroll(step, 0, moved);
    UpdateWindow();
}

bool CBannerStatic::DrawAhead(int x) {
    const int width = client_.Width(), height = client_.Height();
    if (width <= 0 || height <= 0) return false;
    const int band = std::min(width, kAheadColumns);
    // The text column x shows now; the ticks to come uncover the columns after it (moving
    // left) or before it (moving right), drawn where the strip would show them.
    const long long column = static_cast<long long>(x) - position_;
    // The band sits at the edge where text enters, with the wanted column at its first place
    // (moving left) or its last (moving right). With width 500, position 100 and x 499, the text
    // column is 399, the band is 372..500 and the origin is 372 - 399 = -27.
    aheadBegin_ = speed_ > 0 ? width - band : 0;
    aheadEnd_ = aheadBegin_ + band;
    aheadOrigin_ = speed_ > 0 ? aheadBegin_ - column : aheadEnd_ - 1 - column;
    const int stride = PixelView::RowBytes(width);
    aheadPixels_.resize(static_cast<std::size_t>(stride) * height);
    ahead_ = PixelView{aheadPixels_.data(), width, height, stride};
    aheadRevision_ = Revision();
    PaintSegments(ahead_, CRect(aheadBegin_, client_.top, aheadEnd_, client_.bottom), aheadOrigin_);
    return true;
}

void CBannerStatic::OnPaint(const PixelView& surface, const CRect& dirty) {
    // Just a one-pixel column of full height can come from the band; a larger or partial repaint
    // is drawn directly.
    if (dirty.Width() != 1 || dirty.top != client_.top || dirty.bottom != client_.bottom) {
        CMultiColorStatic::OnPaint(surface, dirty);
        return;
    }
    const auto cached = [&] {
        // Turns the client column into a band column. In the example of DrawAhead, 499 - 100 - 27
        // = 372; one tick later, at position 99, it is 373, the next column of the band.
        const long long at = static_cast<long long>(dirty.left) - position_ + aheadOrigin_;
        return aheadRevision_ == Revision() && ahead_.IsValid() && at >= aheadBegin_ &&
                       at < aheadEnd_
                   ? static_cast<int>(at)
                   : -1;
    };
    int at = cached();
    // One redraw is tried; if the column still falls outside the band, the normal painting below
    // takes over.
    if (at < 0 && DrawAhead(dirty.left)) at = cached();
    if (at < 0) {
        CMultiColorStatic::OnPaint(surface, dirty);
        return;
    }
    // Three bytes make one pixel, so this copies one pixel per row.
    for (int y = dirty.top; y < dirty.bottom; ++y)
        std::memcpy(surface.At(dirty.left, y), ahead_.At(at, y), 3);
}

void CBannerStatic::OnTimer(std::uint32_t id) {
    if (id != kTimerMarquee) {
        CMultiColorStatic::OnTimer(id);
        return;
    }
    Tick();
}

int CBannerStatic::HitTest(int x, int /*y*/) {
    const std::vector<int>& widths = SegmentWidths();
    if (widths.empty()) return -1;
    long long start = position_;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The first start beyond x names the segment before it.
        if (start > x) return static_cast<int>(i) - 1;
        // The last width is not added, so after the loop start is the left edge of the last
        // segment. With widths 50 and 30 at position 10, the starts are 10 and 60: x 20 gives 0, x
        // 70 gives 1 and x 5 gives -1.
        if (i + 1 < widths.size()) start += widths[i];
    }
    const long long end = static_cast<long long>(position_) + TotalWidth();
    return (start < end && x < end) ? static_cast<int>(widths.size()) - 1 : -1;
}

std::string CBannerStatic::SegmentLink(int index) const {
    const std::string address = GetSegment(index).GetTail().GetText();
    return IsWebAddress(address) ? address : std::string();
}

void CBannerStatic::PostToParent(const Message& message) {
    Window* parent = Parent();
    if (!parent) return;
    // The point goes through screen coordinates, since the parent's client origin differs from
    // this window's.
    const CPoint at = parent->ScreenToClient(
        ClientToScreen(CPoint(GetXLParam(message.lParam), GetYLParam(message.lParam))));
    PostMessage(parent->Handle(), Message{message.id, message.wParam, MakeLParam(at.x, at.y)});
}

std::intptr_t CBannerStatic::OnMessage(const Message& message) {
    switch (message.id) {
    case WM_MOUSEMOVE:
        lastMouse_ = CPoint(GetXLParam(message.lParam), GetYLParam(message.lParam));
        return 0;
    case WM_SETCURSOR:
        // WM_SETCURSOR carries no pointer position, so the last mouse move supplies it.
        SetCursor(HitTest(lastMouse_.x, lastMouse_.y) >= 0 ? linkCursor_ : Cursor::Arrow);
        return 1;
    case WM_LBUTTONDOWN: {
        const int segment = HitTest(GetXLParam(message.lParam), GetYLParam(message.lParam));
        // A press handled by the callback is not passed on to the parent as well.
        if (segment >= 0 && callback_) {
            const Hwnd parent = Parent() ? Parent()->Handle() : Hwnd();
            callback_(parent, segment, Handle(), ControlId());
            return 0;
        }
        PostToParent(message);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        PostToParent(message);
        return 0;
    case WM_SIZE: {
        const std::intptr_t result = CMultiColorStatic::OnMessage(message);
        // A stopped marquee must stay stopped when it is resized.
        if (moving_) StartTimer();
        RepaintAll();
        return result;
    }
    default:
        return CMultiColorStatic::OnMessage(message);
    }
}
