/*
 * Scrolls text items leftwards in a ring, one pixel per timer tick, and lets the mouse pause them
 * and open an item's address. An item can be on screen several times: active_ lists the copies
 * from oldest to newest by item index, while each item holds the x positions of its own copies in
 * the same order, so the two must change together. Start with reset measures the items and seeds
 * the first copy, and Tick moves, drops and adds copies. Painting and hit testing both find them
 * through CopyX.
 */
#include "skin/scroll_link.h"

#include "platform/core/text.h"

#include <algorithm>
#include <cstring>

using namespace platform;

namespace {

constexpr unsigned kItemFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

Font WithStyle(const Font& font, int weight, bool underline) {
    FontRequest request = font.Request();
    request.weight = weight;
    request.underline = underline;
    return Font(request);
}

} // namespace

// Built here so that BoldFont has a font to return by reference even when no window font was ever
// set.
CScrollLink::CScrollLink() : fallbackBold_(WithStyle(Font(), FW_BOLD, false)) {}

CScrollLink::~CScrollLink() = default;

bool CScrollLink::Create(Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    ComputeArea();
    CreateFonts(nullptr);
    return true;
}

void CScrollLink::ComputeArea() {
    const CRect frame = GetClientRect();
    area_ = CRect(frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2);
}

// A null font rebuilds both styles from the window font already held; with none held, nothing is
// made.
void CScrollLink::CreateFonts(const Font* font) {
    if (font) windowFont_ = *font;
    if (!windowFont_) return;
    bold_ = WithStyle(*windowFont_, FW_BOLD, false);
    link_ = WithStyle(*windowFont_, FW_BOLD, true);
}

const Font& CScrollLink::BoldFont() const {
    return bold_ ? *bold_ : fallbackBold_;
}

bool CScrollLink::AddItem(const std::string& text, const std::string& address, COLORREF textColor,
                          COLORREF backColor) {
    if (GetItemCount() >= kMaxItems) return false;
    auto item = std::make_unique<CTextFrame>();
    item->text = std::string(Big5Truncate(text, kMaxItemText));
    // One byte less than the notify buffer, so OnClick can copy the address and keep a terminating
    // zero.
    item->address = std::string(Big5Truncate(address, addressBuffer_.size() - 1));
    item->textColor = textColor;
    item->backColor = backColor;
    items_.push_back(std::move(item));
    return true;
}

// active_ holds indices into items_, so both are emptied together. A timer still running does no
// harm to the lists, as Tick returns when either is empty.
void CScrollLink::RemoveAllItems() {
    items_.clear();
    active_.clear();
    hovering_ = false;
    hoverItem_ = -1;
}

void CScrollLink::Clear() {
    RemoveAllItems();
    if (IsCreated()) {
        Invalidate();
        UpdateWindow();
    }
}

void CScrollLink::Measure() {
    for (auto& item : items_) {
        item->positions.clear();
        const CSize size = BoldFont().MeasureText(item->text);
        item->width = size.cx;
        item->height = size.cy;
    }
    // Matches the single 0 that Start puts in active_: one copy of the first item, entering at the
    // right edge. Needs at least one item, which Start checks.
    items_.front()->positions.push_back(area_.right);
}

bool CScrollLink::Start(bool reset) {
    if (items_.empty()) return false;
    KillTimer(TIMER_SCROLL_LINK);
    // Without reset the copies go on from where they stand. The first start needs it, because Tick
    // does nothing while active_ is empty.
    if (reset) {
        active_.assign(1, 0);
        Measure();
        Invalidate();
        UpdateWindow();
    }
    running_ = SetTimer(TIMER_SCROLL_LINK, tickInterval_);
    return true;
}

void CScrollLink::SetNotify(Hwnd window, std::uint32_t message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
}

int CScrollLink::CopyX(int n) const {
    // The n-th active entry naming item k is k's copy numbered by how many entries before it
    // name k too.
    const int item = active_[static_cast<std::size_t>(n)];
    // With active_ holding 0, 1, 0, n = 2 has one earlier 0, so it reads the second position of
    // item 0.
    const auto copy = std::count(active_.begin(), active_.begin() + n, item);
    return items_[static_cast<std::size_t>(item)]->positions[static_cast<std::size_t>(copy)];
}

CRect CScrollLink::CopiesSpan() const {
    if (active_.empty()) return CRect();
    int left = area_.right, right = area_.left;
    for (std::size_t n = 0; n < active_.size(); ++n) {
        const int x = CopyX(static_cast<int>(n));
        left = std::min(left, x);
        // The 2 extra pixels take in the column a copy has just left by moving one pixel, so it
        // gets repainted.
        right = std::max(right, x + items_[static_cast<std::size_t>(active_[n])]->width + 2);
    }
    return CRect(std::max(left, area_.left), area_.top, std::min(right, area_.right), area_.bottom);
}

void CScrollLink::Tick() {
    if (active_.empty() || items_.empty()) return;
    for (auto& item : items_) {
        for (int& x : item->positions)
            --x;
    }
    // The oldest copy goes once its end has passed the area's left edge.
    CTextFrame& oldest = *items_[static_cast<std::size_t>(active_.front())];
    // With the left edge at 2 and a width of 80, the copy goes when its x reaches -78. The front
    // entry is the oldest in both lists, so both erases hit the same copy.
    if (!oldest.positions.empty() && area_.left >= oldest.positions.front() + oldest.width) {
        oldest.positions.erase(oldest.positions.begin());
        active_.erase(active_.begin());
    }
    // The next item follows the newest copy 50 pixels after its end.
    const int newestItem = active_.empty() ? -1 : active_.back();
    const int newestEnd = active_.empty() ? area_.left
                                          : CopyX(static_cast<int>(active_.size()) - 1) +
                                                items_[static_cast<std::size_t>(newestItem)]->width;
    // With a gap of 50 and a right edge at 202, the next copy is added once the newest end is at
    // 151, not yet at 152.
    if (newestEnd + kGap < area_.right) {
        // Wraps round to the first item after the last; with no copy left, -1 also leads to item
        // 0. A single item follows itself.
        const int next = (newestItem + 1) % GetItemCount();
        items_[static_cast<std::size_t>(next)]->positions.push_back(area_.right);
        active_.push_back(next);
    }
    const CRect span = CopiesSpan();
    if (span.IsRectEmpty()) return;
    Invalidate(span);
    UpdateWindow();
}

void CScrollLink::OnPaint(const PixelView& surface, const CRect& dirty) {
    const CRect frame = GetClientRect();
    Rectangle(surface, dirty, kNoPen, backColor_);
    const CRect clip{std::max(dirty.left, area_.left), std::max(dirty.top, area_.top),
                     std::min(dirty.right, area_.right), std::min(dirty.bottom, area_.bottom)};
    if (clip.IsRectEmpty() || frame.IsRectEmpty()) return;
    for (std::size_t n = 0; n < active_.size(); ++n) {
        const int index = active_[n];
        const CTextFrame& item = *items_[static_cast<std::size_t>(index)];
        const int x = CopyX(static_cast<int>(n));
        if (x >= clip.right || x + item.width <= clip.left) continue;
        // The x comparison picks out the one copy pointed at among several of the same item; it
        // holds because positions stand still while paused.
        const bool hovered =
            hovering_ && index == hoverItem_ && x == hoverX_ && !item.address.empty();
        CRect rect{x, area_.top, area_.right, area_.bottom};
        if (hovered)
            DrawText(surface, link_ ? *link_ : WithStyle(BoldFont(), FW_BOLD, true), item.text,
                     rect, kItemFormat, hoverTextColor_, backColor_, &clip);
        else
            DrawText(surface, BoldFont(), item.text, rect, kItemFormat, item.textColor,
                     item.backColor, &clip);
    }
}

void CScrollLink::OnTimer(std::uint32_t id) {
    if (id == TIMER_SCROLL_LINK) {
        Tick();
        return;
    }
    Window::OnTimer(id);
}

int CScrollLink::HitTest(CPoint point, int* copyX) const {
    for (std::size_t n = 0; n < active_.size(); ++n) {
        const CTextFrame& item = *items_[static_cast<std::size_t>(active_[n])];
        const int x = CopyX(static_cast<int>(n));
        // Centres the box as the text is drawn: in an area 20 high, an item 12 high starts 4 below
        // the top.
        const int top = area_.top + (area_.Height() - item.height) / 2;
        const CRect box{std::max(x, area_.left), top, std::min(x + item.width, area_.right),
                        top + item.height};
        if (box.PtInRect(point)) {
            // The unclipped x, as OnPaint compares it with CopyX, even for a copy partly past the
            // left edge.
            if (copyX) *copyX = x;
            return active_[n];
        }
    }
    return -1;
}

void CScrollLink::Restart() {
    hovering_ = false;
    Invalidate(CopiesSpan());
    if (!items_.empty()) running_ = SetTimer(TIMER_SCROLL_LINK, tickInterval_);
}

// Set hoverItem_ and hoverX_ before calling: the repaint happens inside and reads them to choose
// the underlined copy.
void CScrollLink::Pause() {
    KillTimer(TIMER_SCROLL_LINK);
    running_ = false;
    hovering_ = true;
    // The leave message comes only on request and once per request, so each pause asks again; it
    // restarts the ticker when the pointer goes straight out of the window.
    TrackMouseEvent(TME_LEAVE);
    Invalidate(CopiesSpan());
    UpdateWindow();
}

void CScrollLink::OnMouseMove(CPoint point) {
    int x = 0;
    const int item = HitTest(point, &x);
    if (hovering_ && item < 0) {
        // Off every item the ticker moves again, and the next item pointed at pauses it anew.
        Restart();
        hoverItem_ = -1;
        return;
    }
    if (!hovering_ && item >= 0) {
        hoverItem_ = item;
        hoverX_ = x;
        Pause();
    }
}

void CScrollLink::OnClick() {
    if (!hovering_ || hoverItem_ < 0 || hoverItem_ >= GetItemCount()) return;
    const std::string& address = items_[static_cast<std::size_t>(hoverItem_)]->address;
    if (address.empty() || !IsWebAddress(address)) return;
    if (!notifyWindow_.IsNull() && notifyMessage_ != 0) {
        // The message is handled later, so it carries a pointer to this member buffer, not to the
        // item's text, which may be removed meanwhile. The receiver must read it while the control
        // exists and before another click overwrites it.
        addressBuffer_.fill(0);
        std::memcpy(addressBuffer_.data(), address.data(),
                    std::min(address.size(), addressBuffer_.size() - 1));
        PostMessage(notifyWindow_, Message{notifyMessage_, 1,
                                           reinterpret_cast<std::intptr_t>(addressBuffer_.data())});
        return;
    }
    OpenWebAddress(address, opener_);
}

std::intptr_t CScrollLink::OnMessage(const Message& message) {
    switch (message.id) {
    case WM_MOUSEMOVE:
        OnMouseMove(CPoint(GetXLParam(message.lParam), GetYLParam(message.lParam)));
        return 0;
    case WM_MOUSELEAVE:
        if (hovering_) Restart();
        hoverItem_ = -1;
        return 0;
    case WM_LBUTTONUP:
        OnClick();
        return 0;
    case WM_SIZE:
        // Copies already running keep their x; the new right edge counts for those added later.
        ComputeArea();
        return Window::OnMessage(message);
    case WM_DESTROY:
        KillTimer(TIMER_SCROLL_LINK);
        running_ = false;
        return Window::OnMessage(message);
    default:
        return Window::OnMessage(message);
    }
}
