/*
 * Turns mouse, key, focus and timer messages into a few flags, and the flags into one state that
 * picks the strip frame, caption colour and window shape. The input handlers behind OnMessage
 * change hover_, pressed_ or pushed_ and ask for a redraw; OnPaint then derives the state afresh
 * through CurrentState. SetSkin fixes the frame size that drawing, moving and shaping rely on.
 * Radio buttons find each other in a list shared by all buttons, which Create fills and the
 * destructor clears of its own entry.
 */
#include "skin/skin_button.h"

#include "media/bitmap_utils.h"
#include "media/dc.h"
#include "media/picture_loader.h"
#include "skin/control_edge.h"

#include <algorithm>
#include <memory>
#include <vector>

using platform::Hwnd;
using platform::Message;
using platform::PixelView;

namespace {

using namespace syscolors;

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

// Every live button in creation order, with its parent and group, for the radio groups.
struct GroupEntry {
    CSkinButton* button;
    platform::Window* parent;
    int group;
};
// The pointers are not owned: an entry has to go before its button does, or UncheckGroup would
// follow a dead pointer.
std::vector<GroupEntry>& Buttons() {
    static std::vector<GroupEntry> buttons;
    return buttons;
}
// Starts at 1 because Create takes group 0 to mean that no button of the parent was found.
int g_nextGroup = 1;

void Forget(CSkinButton* button) {
    auto& all = Buttons();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [button](const GroupEntry& e) { return e.button == button; }),
              all.end());
}

CRect Offset(CRect r, int dx, int dy) {
    return CRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

COLORREF OrSystem(COLORREF c, COLORREF system) {
    return c >= CLR_NO_COLOR ? system : c;
}

} // namespace

CSkinButton::CSkinButton()
    : textNormal_(kBtnText), textHover_(kBtnText), textPressed_(kBtnText), textDisabled_(kGrayText),
      textFocus_(kBtnText) {}

CSkinButton::~CSkinButton() {
    Forget(this);
}

bool CSkinButton::Create(platform::Window& parent, const CRect& rect, int controlId,
                         std::string_view caption, unsigned style) {
    if (!CreateChild(parent, rect, controlId)) return false;
    kind_ = KindFromStyle(style);
    style_ = style;
    caption_ = std::string(caption);
    // A second Create on the same object replaces its entry instead of adding a duplicate.
    Forget(this);
    int group = 0;
    // The last match wins, so a button joins the group of the parent's newest button. Four buttons
    // of one new parent, the third with WS_GROUP, get groups 1, 1, 2, 2 when counting starts at 1.
    for (const GroupEntry& e : Buttons()) {
        if (e.parent == &parent) group = e.group;
    }
    if (group == 0 || (style & WS_GROUP)) group = g_nextGroup++;
    Buttons().push_back({this, &parent, group});
    group_ = group;
    SetClassCursor(platform::Cursor::Hand);
    SetFocusOnClick(true);
    return true;
}

int CSkinButton::KindFromStyle(unsigned style) {
    // Bit 1 is tested first, so 0x3 is a check box. 0x9 lacks that bit and needs both bits 0 and 3
    // to be a radio button; bit 0 alone stays a push button.
    if (style & 0x2) return kCheckBox;
    if ((style & 0x4) || (style & 0x9) == 0x9) return kRadio;
    return kPush;
}

int CSkinButton::PushFrameCount(int type) {
    // The counts for types 4 and 5 include the masks: 4 images and 4 masks, or 5 and 5.
    static const int kCounts[6] = {4, 5, 4, 5, 8, 10};
    return type >= 0 && type < 6 ? kCounts[type] : 0;
}

// Even types have no focus frame and show the normal one. The unchecked set starts after the
// checked images: for a type 1 check box the count is 10, so unchecked hover is 1 + 5 = 6; for
// type 4 it is 16, half of it masks, so unchecked hover is 1 + 4 = 5.
int CSkinButton::FrameNumber(int type, int kind, bool checked, int state) {
    const int count = PushFrameCount(type) * (kind == kPush ? 1 : 2);
    if (state == kFocus && type % 2 == 0) state = kNormal;
    if (kind == kPush || checked) return state;
    return state + (type >= 4 ? count / 4 : count / 2);
}

// The masks fill the second half of the strip in the same order as the images. Unchecked hover of
// a type 4 check box is image 5 and mask 5 + 8 = 13.
int CSkinButton::MaskNumber(int type, int kind, bool checked, int state) {
    const int count = PushFrameCount(type) * (kind == kPush ? 1 : 2);
    return FrameNumber(type, kind, checked, state) + count / 2;
}

bool CSkinButton::SetSkin(const std::string& file, int frameType, bool keepSize, bool raisedEdge,
                          COLORREF key) {
    // The old skin and shape go first, so any failure below leaves a plain button that reacts over
    // its whole rectangle. Resetting regionState_ makes the next paint cut a new shape even when
    // the state is unchanged.
    hasBitmap_ = false;
    bitmap_.Free();
    shape_ = platform::Region();
    SetShape(shape_);
    regionState_ = -1;
    Redraw();
    // A type without a frame count of its own would leave the frame height undefined.
    if (PushFrameCount(frameType) == 0) return false;
    CDib loaded;
    if (!LoadPictureFile(file, loaded) || !bitmap_.CopyFrom(&loaded)) return false;
    // The kind doubles the rows, so Create has to set it before this. A push strip of type 0 that
    // is 90 pixels high gives 90 / 4 = 22 per frame; the last two rows are not used.
    const int count = PushFrameCount(frameType) * (kind_ == kPush ? 1 : 2);
    const int width = columns_ > 0 ? bitmap_.GetWidth() / columns_ : bitmap_.GetWidth();
    const int height = bitmap_.GetHeight() / count;
    // A strip with fewer rows than frames has no frame to draw: the skin is refused.
    if (width <= 0 || height <= 0) {
        bitmap_.Free();
        return false;
    }
    hasBitmap_ = true;
    frameType_ = frameType;
    frameCount_ = count;
    frameWidth_ = width;
    frameHeight_ = height;
    keepSize_ = keepSize;
    raisedEdge_ = raisedEdge;
    key_ = key;

    // Masked frames show the parent through their white mask pixels.
    SetTransparent(frameType >= 4);
    if (!keepSize) {
        // The window rectangle is in screen coordinates, while Move places a child within its
        // parent; the top-left corner stays where it was.
        const CRect r = GetWindowRect();
        CPoint at = r.TopLeft();
        if (platform::Window* parent = Parent()) at = parent->ScreenToClient(at);
        Move(CRect(at.x, at.y, at.x + frameWidth_, at.y + frameHeight_));
    }
    Redraw();
    UpdateWindow();
    return true;
}

void CSkinButton::SetNotify(Hwnd target, std::uint32_t message) {
    notifyTarget_ = target;
    notifyMessage_ = message;
}

void CSkinButton::MoveTo(int x, int y) {
    // Needs a skin loaded once before: the frame size is 0 until then, and the button would end up
    // with an empty rectangle.
    Move(CRect(x, y, x + frameWidth_, y + frameHeight_));
    Redraw();
}

void CSkinButton::DisableFor(unsigned ms) {
    // The base class is called directly, since this class's Enable is what ends the wait: OnTimer
    // calls it, and it kills the timer, so the button is enabled once and not at every further
    // interval.
    Window::Enable(false);
    Redraw();
    SetTimer(kTimerEnable, ms);
}

void CSkinButton::Enable(bool enabled) {
    // Without this, a pending DisableFor would later enable a button that was disabled here on
    // purpose.
    KillTimer(kTimerEnable);
    Window::Enable(enabled);
    Redraw();
}

void CSkinButton::SetAnimation(int columns, unsigned intervalMs) {
    // With 0 columns the timer step puts column_ back to 0 each time, so the first column stays in
    // view.
    columns_ = std::max(columns, 0);
    column_ = 0;
    if (intervalMs > 0)
        SetTimer(kTimerAnimation, intervalMs);
    else
        KillTimer(kTimerAnimation);
}

void CSkinButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed,
                                COLORREF disabled, COLORREF focus) {
    textNormal_ = OrSystem(normal, kBtnText);
    textHover_ = OrSystem(hover, kBtnText);
    textPressed_ = OrSystem(pressed, kBtnText);
    textDisabled_ = OrSystem(disabled, kGrayText);
    textFocus_ = OrSystem(focus, kBtnText);
    Redraw();
}

void CSkinButton::SetText(std::string_view big5) {
    caption_ = std::string(big5);
    Redraw();
}

void CSkinButton::SetFont(const platform::Font& font) {
    font_ = font;
    Redraw();
}

void CSkinButton::SetCheck(bool checked) {
    // Sent through the window so that a check set by code takes the same path as BM_SETCHECK from
    // outside, including the unchecking of a radio group.
    platform::SendMessage(Handle(), Message{BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED});
}

// The order is the priority: disabled hides a press, a press hides the hover look, and hover hides
// the focus.
int CSkinButton::CurrentState() const {
    if (!IsEnabled()) return kDisabled;
    if (pushed_) return kPressed;
    if (hover_) return kHover;
    return HasFocus() ? kFocus : kNormal;
}

// Takes client coordinates. With a cut shape, a point in a transparent corner counts as off the
// button; an empty shape means the whole rectangle.
bool CSkinButton::IsOver(CPoint point) const {
    if (!GetClientRect().PtInRect(point)) return false;
    return shape_.IsEmpty() || shape_.Contains(point);
}

void CSkinButton::Notify(std::intptr_t code) {
    if (notifyTarget_.IsNull()) return;
    // Posted, not sent, so the receiver runs only after the current handler has finished changing
    // the flags.
    platform::PostMessage(notifyTarget_,
                          Message{notifyMessage_, static_cast<std::uintptr_t>(ControlId()), code});
}

void CSkinButton::Redraw() {
    Invalidate();
}

void CSkinButton::OnPaint(const PixelView& surface, const CRect&) {
    CDC dc(surface);
    const CRect item = GetClientRect();
    CRect text(item.left + 2, item.top, item.right - 2, item.bottom);
    const unsigned format = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
    const int state = CurrentState();

    if (hasBitmap_)
        DrawFrame(surface, state, item);
    else
        dc.FillSolidRect(item, kBtnFace);
    if (raisedEdge_) Draw3dEdge(dc, item, state != kPressed);

    COLORREF colour = textNormal_;
    if (state == kDisabled) {
        colour = textDisabled_;
    } else if (state == kPressed) {
        // Down and right with the pushed frame, then the caption's own shift two to the left.
        text = Offset(text, 1 - 2, 1);
        colour = textPressed_;
    } else if (hover_) {
        colour = textHover_;
    } else if (state == kFocus) {
        colour = textFocus_;
    }
    if (!caption_.empty()) {
        // The white copy lies one pixel down and right and is drawn first, so the caption covers
        // it where they overlap.
        CRect shadow = Offset(text, 1, 1);
        dc.DrawText(font_, caption_, shadow, format, kWhite);
        dc.DrawText(font_, caption_, text, format, colour);
    }
    // The shape follows the painted state, so between a state change and its paint IsOver still
    // tests the earlier shape.
    UpdateRegion(state);
}

void CSkinButton::DrawFrame(const PixelView& surface, int state, const CRect& item) {
    CDC dc(surface);
    const int frame = FrameNumber(frameType_, kind_, checked_, state);
    const int sx = frameWidth_ * column_;
    const int sy = frame * frameHeight_;
    const PixelView strip = bitmap_.View();
    // Unscaled drawing is limited to one frame, so a larger button does not pull in pixels of the
    // neighbouring frames.
    const int cx = keepSize_ ? item.Width() : std::min(item.Width(), frameWidth_);
    const int cy = keepSize_ ? item.Height() : std::min(item.Height(), frameHeight_);
    auto blit = [&](int sourceY, std::uint32_t rop) {
        if (keepSize_)
            dc.StretchBlt(item.left, item.top, cx, cy, strip, sx, sourceY, frameWidth_,
                          frameHeight_, rop);
        else
            dc.BitBlt(item.left, item.top, cx, cy, strip, sx, sourceY, rop);
    };
    // Types 2 and 3 have no mask frames of their own (half the count further down lands on
    // other image frames), so they are drawn plain and shaped by the key colour alone.
    if (frameType_ < 4) {
        blit(sy, SRCCOPY);
        return;
    }
    const int mask = MaskNumber(frameType_, kind_, checked_, state) * frameHeight_;
    // Three steps merge image S into background D through mask M. With D = 0x0F and S = 0x33 the
    // first gives 0x3C; a white mask keeps it and the last step returns 0x0F, the background,
    // while a black mask clears it and the last step leaves 0x33, the image.
    blit(sy, SRCINVERT);
    blit(mask, SRCAND);
    blit(sy, SRCINVERT);
}

void CSkinButton::UpdateRegion(int state) {
    // Cutting a region reads a whole frame, so it is done only when the state differs from the one
    // last cut.
    if (!hasBitmap_ || frameType_ < 2 || state == regionState_) return;
    // Noted before the cut: a frame that yields no region keeps the former shape and is not tried
    // again at every paint.
    regionState_ = state;
    const int shapeState = state == kFocus && frameType_ % 2 == 0 ? kNormal : state;
    std::unique_ptr<CImage> frame(CopyBitmapRect(
        &bitmap_, frameWidth_ * column_, shapeState * frameHeight_, frameWidth_, frameHeight_));
    if (!frame) return;
    std::unique_ptr<platform::Region> region = BitmapToRegion(frame.get(), key_);
    if (!region) return;
    shape_ = *region;
    SetShape(shape_);
}

void CSkinButton::OnCheck(bool checked) {
    // A push button never becomes checked, whatever BM_SETCHECK asks for.
    checked_ = kind_ != kPush && checked;
    if (kind_ == kRadio && checked_) UncheckGroup();
    Redraw();
}

void CSkinButton::UncheckGroup() {
    // The group order: the group's buttons from the one after this, round to the one before.
    std::vector<Hwnd> others;
    // If the third of four buttons is checked, the order is fourth, first, second.
    const auto& all = Buttons();
    const auto self = std::find_if(all.begin(), all.end(),
                                   [this](const GroupEntry& e) { return e.button == this; });
    if (self == all.end()) return;
    for (auto it = self + 1; it != all.end(); ++it) {
        if (it->parent == self->parent && it->group == group_)
            others.push_back(it->button->Handle());
    }
    for (auto it = all.begin(); it != self; ++it) {
        if (it->parent == self->parent && it->group == group_)
            others.push_back(it->button->Handle());
    }
    // Handles are posted rather than pointers kept, so a button destroyed before its message
    // arrives is not touched. Until the queue is served, the old choice is still checked.
    for (Hwnd other : others)
        platform::PostMessage(other, Message{WM_APP_RADIO_UNCHECK, 0, 0});
}

void CSkinButton::Click() {
    platform::Window* parent = Parent();
    if (!parent) return;
    // The parent handles the click before this returns, so callers settle their flags first and
    // call Click last.
    platform::SendMessage(
        parent->Handle(),
        Message{platform::WM_COMMAND,
                platform::MakeWParam(static_cast<unsigned>(ControlId()), BN_CLICKED),
                platform::HwndToLParam(Handle())});
}

// Pressing ends the hover look; the hover is armed again by the next move after release.
void CSkinButton::OnPress() {
    hover_ = false;
    // The capture keeps moves and the release coming here when the pointer leaves the button, so
    // dragging off can cancel the click.
    SetCapture();
    pushed_ = true;
    pressed_ = true;
    Redraw();
    Notify(kButtonNotifyPressed);
}

void CSkinButton::OnRelease(CPoint point) {
    const bool over = IsOver(point);
    // The check changes before the click is sent, so the parent's handler already reads the new
    // value from GetCheck.
    if (over && kind_ == kCheckBox) OnCheck(!checked_);
    if (over && kind_ == kRadio) OnCheck(true);
    pressed_ = false;
    Notify(kButtonNotifyReleased);
    // Worked out before the next lines clear pushed_ and give up the capture, as either would make
    // it false.
    const bool clicked = pushed_ && over && GetCapture() == this;
    pushed_ = false;
    if (GetCapture() == this) ReleaseCapture();
    Redraw();
    if (clicked) Click();
}

void CSkinButton::OnMouseMoveTo(CPoint point) {
    // Without a captured press, only the first move starts the hover look and asks for a leave
    // message. During one, the button pops up and down as the pointer crosses its edge, with a
    // repaint at each change only.
    if (!(pressed_ && GetCapture() == this)) {
        if (!hover_) {
            hover_ = true;
            TrackMouseEvent(platform::TME_LEAVE);
            Redraw();
        }
    } else if (IsOver(point) != pushed_) {
        pushed_ = !pushed_;
        Redraw();
    }
    Notify(kButtonNotifyMouseMove);
}

void CSkinButton::OnMouseLeft() {
    // A leave whose tracking a press cancelled is no leave of the hover look.
    if (!hover_) return;
    hover_ = false;
    Redraw();
    Notify(kButtonNotifyMouseLeave);
}

void CSkinButton::OnSpaceDown() {
    // The check changes on key down and the click follows on key up, so the parent again sees the
    // new value.
    if (kind_ == kCheckBox) OnCheck(!checked_);
    if (kind_ == kRadio) OnCheck(true);
    pushed_ = true;
    Redraw();
}

void CSkinButton::OnSpaceUp() {
    // A focus loss while the key is held clears pushed_, and the late key up then makes no click.
    if (!pushed_) return;
    pushed_ = false;
    Redraw();
    Click();
}

void CSkinButton::OnFocusLost() {
    // Ends a press in progress: a button-up that still arrives finds pushed_ false and sends no
    // click.
    if (GetCapture() == this) {
        ReleaseCapture();
        pressed_ = false;
    }
    pushed_ = false;
    Redraw();
}

void CSkinButton::OnCaptureChanged() {
    // Acts only when the press has really lost the capture; after a normal release pushed_ is
    // already false and nothing happens.
    if (pushed_ && !(pressed_ && GetCapture() == this)) {
        pushed_ = false;
        Redraw();
    }
}

std::intptr_t CSkinButton::OnMessage(const Message& message) {
    using namespace platform;
    // Decoded for every message, but meaningful only for the mouse messages that carry a point in
    // lParam.
    const CPoint point(GetXLParam(message.lParam), GetYLParam(message.lParam));
    switch (message.id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnPress();
        return 0;
    case WM_LBUTTONUP:
        OnRelease(point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMoveTo(point);
        return 0;
    case WM_MOUSELEAVE:
        OnMouseLeft();
        return 0;
    case WM_RBUTTONDOWN:
        Notify(kButtonNotifyRightPressed);
        return 0;
    case WM_KEYDOWN:
        if (message.wParam == VK_SPACE) OnSpaceDown();
        return 0;
    case WM_KEYUP:
        if (message.wParam == VK_SPACE) OnSpaceUp();
        return 0;
    case WM_KILLFOCUS:
        OnFocusLost();
        return 0;
    case WM_SETFOCUS:
        Redraw();
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged();
        return 0;
    case WM_SETCURSOR:
        SetCursor(Cursor::Hand);
        return 1;
    case BM_SETCHECK:
        OnCheck(message.wParam != 0);
        return 0;
    case BM_GETCHECK:
        return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case WM_APP_RADIO_UNCHECK:
        // Posted by UncheckGroup. The flag is cleared directly, and a button that is already
        // unchecked is not repainted.
        if (kind_ == kRadio && checked_) {
            checked_ = false;
            Redraw();
        }
        return 0;
    default:
        return Window::OnMessage(message);
    }
}

void CSkinButton::OnTimer(std::uint32_t id) {
    if (id == kTimerEnable) {
        Enable(true);
        return;
    }
    if (id == kTimerAnimation) {
        // With 3 columns the steps run 0, 1, 2 and back to 0.
        if (++column_ >= columns_) column_ = 0;
        Redraw();
    }
}
