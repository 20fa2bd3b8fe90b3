/*
 * Draws a label from a few stored values: messages set the hover and pressed flags, the flags
 * choose the colours, and OnPaint lays the text out afresh each time. The setters store their
 * value and repaint at once, so several in a row paint several times. A hook sees each message of
 * the created label first and may even destroy the window.
 */
#include "skin/static_text.h"

#include "media/dc.h"
#include "platform/core/text.h"
#include "skin/control_edge.h"

using platform::Message;

namespace {

using namespace syscolors;

// Normal is settled first because the other two fall back on it. With only hover given, as
// 0x0000FF, normal and pressed both become the system colour and hover stays 0x0000FF.
CStaticEx::StateColors Resolve(COLORREF normal, COLORREF hover, COLORREF pressed, COLORREF system) {
    CStaticEx::StateColors c;
    c.normal = normal < kNotGiven ? normal : system;
    c.hover = hover < kNotGiven ? hover : c.normal;
    c.pressed = pressed < kNotGiven ? pressed : c.normal;
    return c;
}

} // namespace

CStaticEx::CStaticEx() : format_(platform::DT_CENTER | platform::DT_VCENTER) {
    textColors_ = {kWindowText, kWindowText, kWindowText};
    backColors_ = {kWindow, kWindow, kWindow};
}

CStaticEx::~CStaticEx() = default;

bool CStaticEx::Create(platform::Window& parent, const CRect& rect, int controlId,
                       std::string_view big5Text) {
    if (!CreateChild(parent, rect, controlId)) return false;
    text_ = std::string(platform::Big5Truncate(big5Text, kMaxTextBytes));
    // The flag may have been set before there was a window, so it is passed on again here.
    Window::SetTransparent(transparent_);
    return true;
}

std::string CStaticEx::SetText(std::string_view big5) {
    std::string previous = std::move(text_);
    text_ = std::string(platform::Big5Truncate(big5, kMaxTextBytes));
    Repaint();
    return previous;
}

void CStaticEx::SetTextColor(COLORREF normal, COLORREF hover, COLORREF pressed) {
    textColors_ = Resolve(normal, hover, pressed, kWindowText);
    Repaint();
}

void CStaticEx::SetBackColor(COLORREF normal, COLORREF hover, COLORREF pressed) {
    backColors_ = Resolve(normal, hover, pressed, kWindow);
    Repaint();
}

void CStaticEx::SetTransparent(bool on) {
    transparent_ = on;
    Window::SetTransparent(on);
    Repaint();
}

void CStaticEx::SetWordWrap(bool on) {
    wordWrap_ = on;
    Repaint();
}

void CStaticEx::SetTextFormat(unsigned format) {
    format_ = format;
    Repaint();
}

void CStaticEx::SetTextFont(const platform::Font* font) {
    font_ = font;
    Repaint();
}

void CStaticEx::ForwardLeftButtonDown(platform::Window& label, std::uint32_t message,
                                      std::uintptr_t wParam, std::intptr_t lParam) {
    platform::Window* parent = label.Parent();
    if (message != platform::WM_LBUTTONDOWN || !parent) return;
    // The parent hit-tests the point against its own resize areas, so it gets its own
    // coordinates of the place pressed.
    const CPoint at = parent->ScreenToClient(
        label.ClientToScreen(CPoint(platform::GetXLParam(lParam), platform::GetYLParam(lParam))));
    // Posted rather than sent, so the label finishes its own handling of the press before the
    // parent acts on it. A press at (5, 3) in a label standing at (20, 10) in its parent arrives
    // as (25, 13).
    platform::PostMessage(parent->Handle(), Message{platform::WM_LBUTTONDOWN, wParam,
                                                    platform::MakeLParam(at.x, at.y)});
}

void CStaticEx::Repaint() {
    Invalidate();
    UpdateWindow();
}

COLORREF CStaticEx::Pick(const StateColors& colors) const {
    // Pressed outranks hover. A state whose colour is CLR_NO_COLOR or above is passed over, so a
    // pressed label can still show its hover colour.
    if (pressed_ && colors.pressed < CLR_NO_COLOR) return colors.pressed;
    if (hover_ && colors.hover < CLR_NO_COLOR) return colors.hover;
    return colors.normal;
}

std::intptr_t CStaticEx::OnMessage(const Message& message) {
    using namespace platform;
    if (hook_ && IsCreated()) {
        // The handle is copied first because the hook may destroy the window. If it did, the
        // message ends here and the label's state is left alone.
        const Hwnd self = Handle();
        hook_(*this, message.id, message.wParam, message.lParam);
        if (!IsWindow(self)) return 0;
    }
    switch (message.id) {
    case WM_SIZE:
        Window::OnMessage(message);
        Repaint();
        return 0;
    case WM_MOUSEMOVE:
        // Tracking is asked for once per visit of the pointer; armed_ stays set until the leave
        // message clears it, so the next visit asks again.
        if (!armed_) {
            TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
            armed_ = true;
        }
        break;
    case WM_LBUTTONDOWN:
        pressed_ = true;
        Repaint();
        break;
    case WM_LBUTTONUP:
        pressed_ = false;
        Repaint();
        break;
    case WM_MOUSELEAVE:
        // Leaving clears the press too: this class takes no capture, so a button released outside
        // might never reach WM_LBUTTONUP and the label would stay drawn as pressed.
        armed_ = hover_ = pressed_ = false;
        Repaint();
        return 0;
    case WM_MOUSEHOVER:
        hover_ = true;
        Repaint();
        return 0;
    default:
        break;
    }
    return Window::OnMessage(message);
}

void CStaticEx::OnPaint(const platform::PixelView& surface, const CRect&) {
    const CRect client = GetClientRect();
    const platform::Font& font = font_ ? *font_ : defaultFont_;
    const unsigned wrap = wordWrap_ ? platform::DT_WORDBREAK : 0;
    if (!transparent_) CDC(surface).FillSolidRect(client, Pick(backColors_));
    // DT_CALCRECT draws nothing but may change the rectangle it is given, so it works on a copy
    // and client stays whole for the placing below.
    CRect measure = client;
    const int height = platform::DrawText(surface, font, text_, measure,
                                          format_ | wrap | platform::DT_CALCRECT, 0);
    // The wrapped block stands centred, at the bottom or at the top, as the format asks.
    int top = 0;
    // In a client 100 high, a block of 40 starts at 30 when centred, at 60 at the bottom and at 0
    // otherwise. A block of 140 starts at -20 when centred, losing as much above as below.
    // Centring wins when both flags are set.
    if (format_ & platform::DT_VCENTER)
        top = (client.Height() - height) / 2;
    else if (format_ & platform::DT_BOTTOM)
        top = client.Height() - height;
    CRect place(client.left, top, client.right, top + height);
    platform::DrawText(surface, font, text_, place, format_ | wrap, Pick(textColors_));
}
