/*
 * Keeps colour and border choices as flags and turns them into native edit settings in Repaint and
 * PlaceBorder. The setters store a value and call one or both of these, so a choice made before
 * Create is kept and applied there. OnMessage tracks the mouse in armed_ and hover_. The border is
 * a sibling window that holds a reference to the edit and reads hover_ when it paints, which is
 * why Repaint invalidates both windows.
 */
#include "skin/edit_ex.h"

#include "skin/control_edge.h"

#include <vector>

using platform::Message;
using namespace syscolors;

// The border: a window on the parent one pixel larger than the edit on each side, shaped to
// two rings (its own outer pixel and the edit's outer pixel), so the edit keeps its inside and
// the mouse goes on to the edit everywhere else.
class CEditEx::Border : public platform::Window {
public:
    explicit Border(const CEditEx& edit) : edit_(edit) {}
    ~Border() override = default;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect&) override {
        CDC dc(surface);
        const CRect outer = GetClientRect();
        // A disabled edit gets the same edge as a hovered one. In the other state both rings take
        // the button-face colour, so the border looks flat.
        if (edit_.hover_ || !edit_.IsEnabled()) {
            Draw3dEdge(dc, outer, true);
            return;
        }
        const CRect inner(outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1);
        DrawRing(dc, outer, kBtnFace, kBtnFace);
        DrawRing(dc, inner, kBtnFace, kBtnFace);
    }

private:
    const CEditEx& edit_;
};

CEditEx::CEditEx()
    : textNormal_(kWindowText), textHover_(RGB(0, 0, 0)), backNormal_(kWindow),
      backHover_(RGB(0xFF, 0xFF, 0xFF)) {}

CEditEx::~CEditEx() {
    // The border refers back to this edit, so it is destroyed while the edit is still whole.
    borderWindow_.reset();
}

bool CEditEx::Create(platform::Window& parent, const CRect& rect, int controlId) {
    if (!EditControl::Create(parent, rect, controlId)) return false;
    SetClassCursor(platform::Cursor::Hand);
    SetContextMenu(!noRightButton_);
    // Hands over a limit that was chosen before the native edit existed.
    if (limitOn_) EditControl::SetLimit(limit_);
    PlaceBorder();
    Repaint();
    return true;
}

void CEditEx::SetTextColor(COLORREF normal, COLORREF hover) {
    textNormal_ = normal < kNotGiven ? normal : kWindowText;
    textHover_ = hover < kNotGiven ? hover : kWindowText;
    Repaint();
}

void CEditEx::SetBackColor(COLORREF normal, COLORREF hover) {
    backNormal_ = normal < kNotGiven ? normal : kActiveBorder;
    backHover_ = hover < kNotGiven ? hover : kActiveBorder;
    Repaint();
}

void CEditEx::SetHoverColors(bool on) {
    hoverColors_ = on;
    Repaint();
}

void CEditEx::SetTransparent(bool on) {
    transparent_ = on;
    Repaint();
}

void CEditEx::SetBorder(bool on) {
    border_ = on;
    PlaceBorder();
    Repaint();
}

void CEditEx::SetLimit(bool on, std::uint16_t limit) {
    limitOn_ = on;
    limit_ = limit;
    EditControl::SetLimit(on ? limit : 0);
}

void CEditEx::SetNoRightButton(bool on) {
    noRightButton_ = on;
    SetContextMenu(!on);
}

void CEditEx::PlaceBorder() {
    platform::Window* parent = Parent();
    // Without a parent there is nothing to place the border on; Create calls this again once there
    // is one.
    if (!border_ || !parent) {
        borderWindow_.reset();
        return;
    }
    const CRect screen = GetWindowRect();
    const CPoint at = parent->ScreenToClient(screen.TopLeft());
    // One pixel is added on each side: a 100 x 20 edit at (10, 10) gives (9, 9, 111, 31), a border
    // window of 102 x 22.
    const CRect rect(at.x - 1, at.y - 1, at.x + screen.Width() + 1, at.y + screen.Height() + 1);
    if (!borderWindow_) {
        borderWindow_ = std::make_unique<Border>(*this);
        if (!borderWindow_->CreateChild(*parent, rect, 0)) {
            borderWindow_.reset();
            return;
        }
    }
    borderWindow_->Move(rect);
    const CRect local(0, 0, rect.Width(), rect.Height());
    std::vector<CRect> ringRects;
    // Four strips, two pixels thick, that do not overlap. For 102 x 22 they are the rows 0-1 and
    // 20-21 at full width, then the columns 0-1 and 100-101 between rows 2 and 19.
    ringRects.push_back(CRect(0, 0, local.right, 2));
    ringRects.push_back(CRect(0, local.bottom - 2, local.right, local.bottom));
    ringRects.push_back(CRect(0, 2, 2, local.bottom - 2));
    ringRects.push_back(CRect(local.right - 2, 2, local.right, local.bottom - 2));
    borderWindow_->SetShape(platform::Region::FromRects(ringRects));
    borderWindow_->Show(true);
}

void CEditEx::Repaint() {
    // Hovering alone does not change the colours; the hover pair also needs hoverColors_. The
    // border follows hover_ either way.
    const bool useHover = hoverColors_ && hover_;
    const COLORREF text = useHover ? textHover_ : textNormal_;
    const COLORREF back = useHover ? backHover_ : backNormal_;
    SetColors(text, transparent_ ? CLR_NO_COLOR : back);
    Invalidate();
    if (borderWindow_) borderWindow_->Invalidate();
}

std::intptr_t CEditEx::OnMessage(const Message& message) {
    using namespace platform;
    switch (message.id) {
    case WM_MOUSEMOVE:
        // One tracking request serves a whole visit of the mouse. Without armed_ each move would
        // ask again; the leave message clears it so that the next visit is tracked.
        if (!armed_) {
            TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
            armed_ = true;
        }
        break;
    case WM_SETCURSOR:
        SetCursor(Cursor::Hand);
        return 1;
    case WM_MOUSELEAVE:
        armed_ = hover_ = false;
        Repaint();
        return 0;
    case WM_MOUSEHOVER:
        hover_ = true;
        Repaint();
        return 0;
    case WM_KEYDOWN:
        Repaint();
        break;
    case WM_RBUTTONDOWN:
        // Swallowed here, so the native edit never sees the press.
        if (noRightButton_) return 0;
        break;
    default:
        break;
    }
    return EditControl::OnMessage(message);
}
