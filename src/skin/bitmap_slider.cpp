/*
 * Draws a slider from a channel and a thumb picture and turns mouse, keyboard and timer input into
 * a position between min_ and max_. The position is the state that counts: CentreForPos gives the
 * thumb's centre in pixels for painting and dragging, and PosForCentre turns a dragged centre back
 * into a position. SetPos clamps and repaints but tells nobody; the input handlers post to the
 * parent themselves, one message while the thumb is dragged and another when a press or key has
 * finished. Sizes of the loaded pictures feed the track geometry, so loading one changes where
 * positions fall.
 */
#include "skin/bitmap_slider.h"

#include "media/bitmap_utils.h"
#include "media/dc.h"
#include "media/picture_loader.h"
#include "skin/focus_rect.h"

#include <algorithm>
#include <cmath>

using platform::Message;
using platform::PixelView;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// A picture loaded and, when transparent, split into the picture with its key pixels black and
// a mask that is white where the key was: AND with the mask, then OR with the picture.
bool LoadKeyed(const std::string& file, bool transparent, COLORREF key, int x, int y, CDib& bitmap,
               CDib& mask) {
    if (!LoadPictureFile(file, bitmap)) return false;
    if (!transparent) return true;
    if (key == kSliderKeyFromPixel) {
        // The key is looked up in each picture by itself, so a normal and an active picture may
        // have different key colours at the same pixel. A point outside the picture falls back to
        // the skin key.
        const bool inside = x >= 0 && y >= 0 && x < bitmap.GetWidth() && y < bitmap.GetHeight();
        key = inside ? bitmap.GetPixel(x, y) : CLR_SKIN_KEY;
    }
    // The mask has to be made first: once the key pixels are black they can no longer be told from
    // black ones that belong to the picture.
    if (!mask.CopyFrom(&bitmap) || !MakeBitmapMask(&mask, key)) return false;
    return ReplaceBitmapColor(&bitmap, key, kBlack);
}

void Draw(CDC& dc, int x, int y, int cx, int cy, const CDib& bitmap, const CDib& mask, int sx,
          int sy, bool transparent) {
    if (!transparent) {
        dc.BitBlt(x, y, cx, cy, bitmap.View(), sx, sy, SRCCOPY);
        return;
    }
    // Where the mask is white, AND keeps the background and OR with black changes nothing;
    // elsewhere AND clears to black and OR puts the picture's pixel in. The two steps cannot be
    // swapped.
    dc.BitBlt(x, y, cx, cy, mask.View(), sx, sy, SRCAND);
    dc.BitBlt(x, y, cx, cy, bitmap.View(), sx, sy, SRCPAINT);
}

} // namespace

void CBitmapSlider::Picture::Free() {
    normal.Free();
    normalMask.Free();
    active.Free();
    activeMask.Free();
    loaded = false;
    hasActive = false;
}

CBitmapSlider::CBitmapSlider() = default;

CBitmapSlider::~CBitmapSlider() = default;

bool CBitmapSlider::Create(platform::Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    SetFocusOnClick(true);
    // Until a channel picture is loaded, the track is measured on the window's own size.
    channelWidth_ = rect.Width();
    channelHeight_ = rect.Height();
    UpdateTransparency();
    return true;
}

bool CBitmapSlider::LoadPicture(Picture& picture, const std::string& file,
                                const std::string& activeFile, bool transparent, COLORREF key,
                                int x, int y) {
    // All or nothing: the old pictures go first, and a failure of either file leaves the set
    // empty, with loaded still false.
    picture.Free();
    if (!LoadKeyed(file, transparent, key, x, y, picture.normal, picture.normalMask)) {
        picture.Free();
        return false;
    }
    if (!activeFile.empty()) {
        if (!LoadKeyed(activeFile, transparent, key, x, y, picture.active, picture.activeMask)) {
            picture.Free();
            return false;
        }
        picture.hasActive = true;
    }
    picture.transparent = transparent;
    picture.loaded = true;
    return true;
}

bool CBitmapSlider::SetBitmapChannel(const std::string& file, const std::string& activeFile,
                                     bool transparent, COLORREF key, int x, int y) {
    // An empty name removes the channel and counts as success; a file that fails to load removes
    // it too but returns false.
    if (file.empty() || !LoadPicture(channel_, file, activeFile, transparent, key, x, y)) {
        channel_.Free();
        UpdateTransparency();
        Invalidate();
        return file.empty();
    }
    channelWidth_ = channel_.normal.GetWidth();
    channelHeight_ = channel_.normal.GetHeight();
    // The window takes the picture's size and keeps its top-left corner, which must be converted
    // from screen to parent coordinates for Move.
    const CRect r = GetWindowRect();
    CPoint at = r.TopLeft();
    if (platform::Window* parent = Parent()) at = parent->ScreenToClient(at);
    Move(CRect(at.x, at.y, at.x + channelWidth_, at.y + channelHeight_));
    UpdateTransparency();
    Invalidate();
    return true;
}

bool CBitmapSlider::SetBitmapThumb(const std::string& file, const std::string& activeFile,
                                   bool transparent, COLORREF key, int x, int y) {
    if (file.empty() || !LoadPicture(thumb_, file, activeFile, transparent, key, x, y)) {
        thumb_.Free();
        Invalidate();
        return file.empty();
    }
    thumbWidth_ = thumb_.normal.GetWidth();
    thumbHeight_ = thumb_.normal.GetHeight();
    // Without a channel picture the thumb runs over the whole client area, measured as it is now.
    if (!channel_.loaded) {
        const CRect client = GetClientRect();
        channelWidth_ = client.Width();
        channelHeight_ = client.Height();
    }
    Invalidate();
    return true;
}

// Where the channel lets the parent show (keyed, or no channel at all), the surface starts
// from the parent's picture, so the thumb is drawn over what is really under it.
void CBitmapSlider::UpdateTransparency() {
    if (IsCreated()) SetTransparent(!channel_.loaded || channel_.transparent);
}

void CBitmapSlider::SetRange(int minimum, int maximum, bool redraw) {
    // The first call does not redraw, so both ends change with at most one repaint. Neither call
    // clamps pos_ again; the next SetPos does.
    SetRangeMin(minimum, false);
    SetRangeMax(maximum, redraw);
}

void CBitmapSlider::SetRangeMin(int minimum, bool redraw) {
    min_ = minimum;
    if (redraw) Invalidate();
}

void CBitmapSlider::SetRangeMax(int maximum, bool redraw) {
    max_ = maximum;
    if (redraw) Invalidate();
}

int CBitmapSlider::Clamp(int position) const {
    // The minimum is applied last, so with the ends reversed the result is min_.
    return std::max(min_, std::min(max_, position));
}

void CBitmapSlider::SetPos(int position) {
    pos_ = Clamp(position);
    Invalidate();
}

int CBitmapSlider::SetPageSize(int size) {
    const int old = page_;
    page_ = size;
    return old;
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom) {
    marginLeft_ = left;
    marginTop_ = top;
    marginRight_ = right;
    marginBottom_ = bottom;
}

void CBitmapSlider::SetMarginLeft(int margin) {
    marginLeft_ = margin;
}
void CBitmapSlider::SetMarginTop(int margin) {
    marginTop_ = margin;
}
void CBitmapSlider::SetMarginRight(int margin) {
    marginRight_ = margin;
}
void CBitmapSlider::SetMarginBottom(int margin) {
    marginBottom_ = margin;
}

void CBitmapSlider::SetDrawFocusRect(bool draw, bool redraw) {
    focusRectEnabled_ = draw;
    if (redraw) Invalidate();
}

void CBitmapSlider::Enable(bool enabled) {
    enabled_ = enabled;
    // Releases are ignored while the slider is disabled, so a drag has to be ended here or the
    // capture would be kept.
    if (!enabled_ && dragging_) EndDrag();
    Invalidate();
}

void CBitmapSlider::SetVertical(bool vertical) {
    vertical_ = vertical;
}

void CBitmapSlider::SetAreas(int decLeft, int decTop, int decRight, int decBottom, int incLeft,
                             int incTop, int incRight, int incBottom) {
    decreaseArea_ = CRect(decLeft, decTop, decRight, decBottom);
    increaseArea_ = CRect(incLeft, incTop, incRight, incBottom);
}

// The distance the thumb's centre can travel: a 200-pixel channel with margins of 10 and a
// 20-pixel thumb leaves 160.
int CBitmapSlider::TrackLength() const {
    return vertical_ ? channelHeight_ - marginTop_ - marginBottom_ - thumbHeight_
                     : channelWidth_ - marginLeft_ - marginRight_ - thumbWidth_;
}

// A range without width or a track no longer than the thumb has no place for the positions:
// the thumb then stays at the start of the track and every centre reads as the minimum.
int CBitmapSlider::CentreForPos(int position) const {
    const int start = vertical_ ? marginTop_ + thumbHeight_ / 2 : marginLeft_ + thumbWidth_ / 2;
    if (max_ == min_ || TrackLength() <= 0) return start;
    // With that 160-pixel track the centre starts at 20, so position 50 of 0..100 lies at 20 + 80
    // = 100. The division is done in floating point, since integers would give 0 for positions
    // inside the range.
    const double fraction = static_cast<double>(position - min_) / (max_ - min_);
    return start + static_cast<int>(std::trunc(TrackLength() * fraction));
}

int CBitmapSlider::PosForCentre(int centre) const {
    const int start = vertical_ ? marginTop_ + thumbHeight_ / 2 : marginLeft_ + thumbWidth_ / 2;
    if (max_ == min_ || TrackLength() <= 0) return min_;
    const double along = static_cast<double>(centre - start) / TrackLength();
    // The inverse of CentreForPos: centre 100 gives (100 - 20) / 160 = 0.5 and so position 50.
    // Fractions are cut off, so on a track longer than the range several neighbouring centres give
    // the same position.
    return static_cast<int>(std::trunc(min_ + along * (max_ - min_)));
}

// Posted rather than sent, so the parent handles it later; the position travels in the message as
// it was at this moment.
void CBitmapSlider::Post(std::uint32_t message) const {
    const platform::Window* parent = Parent();
    if (!parent) return;
    platform::PostMessage(parent->Handle(),
                          Message{message, static_cast<std::uintptr_t>(ControlId()),
                                  static_cast<std::intptr_t>(pos_)});
}

void CBitmapSlider::OnLeftButtonDown(CPoint point) {
    // A press in one of these areas starts the repeat and no drag. The first step comes with the
    // first timer tick, and where the areas overlap decreasing wins.
    if (decreaseArea_.PtInRect(point) || increaseArea_.PtInRect(point)) {
        repeat_ = decreaseArea_.PtInRect(point) ? -1 : 1;
        SetTimer(kTimerRepeat, kRepeatMs);
        return;
    }
    SetCapture();
    SetFocus();
    dragging_ = true;
    const int along = vertical_ ? point.y : point.x;
    const int half = vertical_ ? thumbHeight_ / 2 : thumbWidth_ / 2;
    // Remembers where on the thumb the pointer took hold, so that pressing does not shift it:
    // centre 100 pressed at 106 gives 6, and MoveThumbTo subtracts it again. A press at 150 is 50
    // away, more than half of a 20-pixel thumb, so the offset becomes 0.
    grabOffset_ = along - CentreForPos(pos_);
    // A press away from the thumb makes it jump under the pointer.
    if (std::abs(grabOffset_) > half) grabOffset_ = 0;
    MoveThumbTo(point);
    Invalidate();
}

void CBitmapSlider::MoveThumbTo(CPoint point) {
    int target = (vertical_ ? point.y : point.x) - grabOffset_;
    // Keeps the whole thumb between the margins: in the 200-pixel example the centre is held to
    // 20..180, however far the captured pointer goes.
    if (vertical_) {
        target = std::min(target, channelHeight_ - marginBottom_ - thumbHeight_ / 2);
        target = std::max(target, marginTop_ + thumbHeight_ / 2);
    } else {
        target = std::max(target, marginLeft_ + thumbWidth_ / 2);
        target = std::min(target, channelWidth_ - marginRight_ - thumbWidth_ / 2);
    }
    // No change in pixels means no repaint and no message to the parent.
    if (target == CentreForPos(pos_)) return;
    SetPos(PosForCentre(target));
    Post(WM_APP_SLIDER_MOVING);
}

void CBitmapSlider::EndDrag() {
    // Cleared before the capture is released, so the WM_CAPTURECHANGED handler finds the drag
    // already over.
    dragging_ = false;
    if (GetCapture() == this) ReleaseCapture();
}

void CBitmapSlider::OnKeyDown(unsigned vk) {
    using namespace platform;
    int position = pos_;
    switch (vk) {
    case VK_PRIOR:
        // Steps may run past the ends here, because SetPos clamps. The moved message below is
        // posted even when the position was already at its end.
        position -= page_;
        break;
    case VK_NEXT:
        position += page_;
        break;
    case VK_END:
        position = max_;
        break;
    case VK_HOME:
        position = min_;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        position += 1;
        break;
    case VK_LEFT:
    case VK_UP:
        position -= 1;
        break;
    default:
        return;
    }
    SetPos(position);
    Post(WM_APP_SLIDER_MOVED);
}

std::intptr_t CBitmapSlider::OnMessage(const Message& message) {
    using namespace platform;
    const CPoint point(GetXLParam(message.lParam), GetYLParam(message.lParam));
    switch (message.id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (enabled_) OnLeftButtonDown(point);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_ && enabled_) MoveThumbTo(point);
        return 0;
    case WM_LBUTTONUP:
        if (!enabled_) return 0;
        // The repeat timer ends with the repeat rather than ticking on with nothing to do.
        repeat_ = 0;
        KillTimer(kTimerRepeat);
        // Runs for every release while enabled, whether it ends a drag or a repeat; EndDrag gives
        // up the capture only if this window holds it.
        EndDrag();
        Invalidate();
        Post(WM_APP_SLIDER_MOVED);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture ends the drag without a moved message; the position
        // reached so far stays.
        dragging_ = dragging_ && GetCapture() == this;
        return Window::OnMessage(message);
    case WM_KEYDOWN:
        if (enabled_) OnKeyDown(static_cast<unsigned>(message.wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        hasFocus_ = message.id == WM_SETFOCUS;
        Invalidate();
        return Window::OnMessage(message);
    case WM_DESTROY:
        // Freeing also clears the loaded flags, so painting skips both pictures from here on.
        channel_.Free();
        thumb_.Free();
        return Window::OnMessage(message);
    default:
        return Window::OnMessage(message);
    }
}

void CBitmapSlider::OnTimer(std::uint32_t id) {
    if (id != kTimerRepeat || repeat_ == 0) return;
    // Repeating posts nothing itself; the parent gets the resulting position when the button is
    // released.
    SetPos(pos_ + repeat_);
}

void CBitmapSlider::OnPaint(const PixelView& surface, const CRect&) {
    CDC dc(surface);
    const int m = CentreForPos(pos_);
    if (channel_.loaded) {
        const Picture& c = channel_;
        // With an active picture the channel is split at the thumb's centre: active before it,
        // normal after it. A disabled slider shows the normal picture alone.
        const bool split = c.hasActive && enabled_;
        if (!split) {
            Draw(dc, 0, 0, channelWidth_, channelHeight_, c.normal, c.normalMask, 0, 0,
                 c.transparent);
        } else if (vertical_) {
            Draw(dc, 0, m, channelWidth_, channelHeight_ - m, c.normal, c.normalMask, 0, m,
                 c.transparent);
            Draw(dc, 0, 0, channelWidth_, m, c.active, c.activeMask, 0, 0, c.transparent);
        } else {
            // Source and destination offsets are equal, so the two parts join without a shift:
            // with the centre at 100 in a 200-pixel channel, active fills 0..100 and normal
            // 100..200.
            Draw(dc, m, 0, channelWidth_ - m, channelHeight_, c.normal, c.normalMask, m, 0,
                 c.transparent);
            Draw(dc, 0, 0, m, channelHeight_, c.active, c.activeMask, 0, 0, c.transparent);
        }
    }
    // The thumb is drawn after the channel so that it lies on top; while disabled it is left out.
    if (thumb_.loaded && enabled_) {
        const Picture& t = thumb_;
        const bool active = dragging_ && t.hasActive;
        // Along the track the thumb is centred on m; across it the left or top margin alone sets
        // its place.
        const int x = vertical_ ? marginLeft_ : m - thumbWidth_ / 2;
        const int y = vertical_ ? m - thumbHeight_ / 2 : marginTop_;
        Draw(dc, x, y, thumbWidth_, thumbHeight_, active ? t.active : t.normal,
             active ? t.activeMask : t.normalMask, 0, 0, t.transparent);
    }
    if (hasFocus_ && focusRectEnabled_ && enabled_) DrawFocusRect(surface, GetClientRect());
}
