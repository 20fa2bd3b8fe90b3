/*
 * Keeps a vertical list of text items of differing heights and draws it from a top item downwards.
 * Item positions are not stored: hit-testing, painting and rectangles all add up heights starting
 * from top_, whose item lies at y 0, so they agree with each other. Scrolling changes top_ and so
 * moves by whole items. Presses and navigation keys go through SelectByUser, which calls SetCurSel
 * and then tells the parent, while a direct SetCurSel sends no notification. Derived classes
 * change the look and release item data through the virtual hooks.
 */
#include "platform/ui/list_control.h"

#include "platform/gfx/gdi.h"

#include <algorithm>

namespace platform {

namespace {

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kScrollMark = RGB(0xA0, 0xA0, 0xA0);
constexpr int kScrollMarkWidth = 3;
constexpr int kScrollMarkMinimum = 8;
constexpr int kWheelItems = 3;

void Fill(const PixelView& surface, const CRect& rect, COLORREF colour) {
    Rectangle(surface, rect, kNoPen, colour);
}

} // namespace

ListControl::ListControl() = default;

// Items still held here go without OnDeleteItem, so a class whose data needs releasing calls
// DeleteAllItems in its own destructor.
ListControl::~ListControl() = default;

bool ListControl::Create(Window& parent, const CRect& rect, int controlId) {
    if (!CreateChild(parent, rect, controlId)) return false;
    SetFocusOnClick(true);
    return true;
}

int ListControl::AddString(std::string_view big5) {
    return InsertString(-1, big5);
}

int ListControl::InsertString(int index, std::string_view big5) {
    if (index < -1 || index > GetCount()) return LB_ERR;
    if (index == -1) index = GetCount();
    items_.insert(items_.begin() + index, Item{std::string(big5), 0, 0});
    // The item is already in the list when it is measured, so an override may look it up by index.
    // The minimum of 1 keeps each item hittable and the height sums growing.
    items_[static_cast<std::size_t>(index)].height = std::max(1, MeasureItem(index, big5));
    // The selection follows its item: with item 3 selected, an insertion at 2 makes it 4. An empty
    // selection (-1) is below any index and stays.
    if (selected_ >= index) ++selected_;
    Invalidate();
    return index;
}

int ListControl::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    // Read before the erase, because OnDeleteItem gets the data after the item has left the list.
    const std::uintptr_t data = items_[static_cast<std::size_t>(index)].data;
    items_.erase(items_.begin() + index);
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    // Keeps top_ on an existing item: deleting one of five items with top_ at 4 moves it to 3. The
    // outer max gives 0 when the list becomes empty.
    top_ = std::max(0, std::min(top_, GetCount() - 1));
    Invalidate();
    OnDeleteItem(index, data);
    return GetCount();
}

void ListControl::ResetContent() {
    DeleteAllItems();
    Invalidate();
    UpdateWindow();
}

void ListControl::DeleteAllItems() {
    // Last to first, so each index told is still the item's own.
    while (!items_.empty()) {
        const std::uintptr_t data = items_.back().data;
        items_.pop_back();
        // After the pop the count equals the removed item's index: taking the last of three leaves
        // 2, which was its index.
        OnDeleteItem(GetCount(), data);
    }
    selected_ = -1;
    top_ = 0;
}

int ListControl::GetText(int index, std::string& big5) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    big5 = items_[static_cast<std::size_t>(index)].text;
    return static_cast<int>(big5.size());
}

int ListControl::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    items_[static_cast<std::size_t>(index)].data = data;
    return 0;
}

// A result of 0 may also be the value of a valid item, since new items start with 0.
std::uintptr_t ListControl::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return items_[static_cast<std::size_t>(index)].data;
}

int ListControl::SetItemHeight(int index, int height) {
    if (index < 0 || index >= GetCount() || height <= 0) return LB_ERR;
    items_[static_cast<std::size_t>(index)].height = height;
    Invalidate();
    return 0;
}

int ListControl::GetItemHeight(int index) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    return items_[static_cast<std::size_t>(index)].height;
}

int ListControl::SetCurSel(int index) {
    // A bad index still clears the selection before LB_ERR is returned. Clearing with -1 takes the
    // path below and returns -1 too, the same value as LB_ERR.
    if (index < -1 || index >= GetCount()) {
        InvalidateItem(selected_);
        selected_ = -1;
        return LB_ERR;
    }
    // The old item is invalidated before selected_ changes and the new one after, so both are
    // redrawn. For -1 InvalidateItem does nothing.
    InvalidateItem(selected_);
    selected_ = index;
    InvalidateItem(selected_);
    if (index >= 0) EnsureVisible(index);
    return index;
}

int ListControl::SetTopIndex(int index) {
    // The max lets index 0 through on an empty list.
    if (index < 0 || index >= std::max(1, GetCount())) return LB_ERR;
    top_ = index;
    Invalidate();
    return 0;
}

// At most one loop runs, and items above the view get negative positions. With heights of 20 and
// top_ at 2, item 4 lies at 40 and item 0 at -40.
int ListControl::ItemTop(int index) const {
    int y = 0;
    for (int i = top_; i < index; ++i)
        y += items_[static_cast<std::size_t>(i)].height;
    for (int i = index; i < top_; ++i)
        y -= items_[static_cast<std::size_t>(i)].height;
    return y;
}

int ListControl::ContentHeight() const {
    int total = 0;
    for (const Item& item : items_)
        total += item.height;
    return total;
}

bool ListControl::GetItemRect(int index, CRect& rect) const {
    if (index < 0 || index >= GetCount()) return false;
    const int top = ItemTop(index);
    rect = CRect(0, top, GetClientRect().Width(),
                 top + items_[static_cast<std::size_t>(index)].height);
    return true;
}

int ListControl::ItemFromPoint(CPoint point) const {
    if (!GetClientRect().PtInRect(point)) return -1;
    int y = 0;
    for (int i = top_; i < GetCount(); ++i) {
        const int bottom = y + items_[static_cast<std::size_t>(i)].height;
        if (point.y < bottom) return i;
        y = bottom;
    }
    return -1;
}

void ListControl::InvalidateItem(int index) {
    CRect rect;
    if (GetItemRect(index, rect)) Invalidate(rect);
}

void ListControl::EnsureVisible(int index) {
    const int height = GetClientRect().Height();
    if (index < top_) {
        top_ = index;
        Invalidate();
        return;
    }
    // Scroll down until the item's bottom is in view, keeping it as the top item at least.
    while (top_ < index &&
           ItemTop(index) + items_[static_cast<std::size_t>(index)].height > height) {
        ++top_;
        Invalidate();
    }
}

void ListControl::Notify(unsigned code) {
    Window* parent = Parent();
    if (!parent) return;
    SendMessage(parent->Handle(),
                Message{WM_COMMAND, MakeWParam(static_cast<unsigned>(ControlId()), code),
                        HwndToLParam(Handle())});
}

void ListControl::SelectByUser(int index) {
    // Choosing the selected item again is not a change, so the parent hears nothing. Callers may
    // pass -1 or an index beyond the end and rely on this check.
    if (index < 0 || index >= GetCount() || index == selected_) return;
    SetCurSel(index);
    Notify(LBN_SELCHANGE);
}

int ListControl::MeasureItem(int, std::string_view) {
    return Font().Height() + 2;
}

// This default look shows only the selection; an override that wants to show focus or the disabled
// state reads them from item.state.
void ListControl::DrawItem(const DrawItemStruct& item) {
    const bool selected = item.state & ODS_SELECTED;
    Fill(item.surface, item.item, selected ? kBlack : kWhite);
    std::string text;
    GetText(item.index, text);
    CRect place = item.item;
    DrawText(item.surface, Font(), text, place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
             selected ? kWhite : kBlack);
}

void ListControl::EraseBackground(const PixelView& surface, const CRect& client) {
    Fill(surface, client, kWhite);
}

bool ListControl::OnDoubleClick(int) {
    return false;
}

void ListControl::OnDeleteItem(int, std::uintptr_t) {}

void ListControl::DrawScrollMark(const PixelView& surface) const {
    const CRect client = GetClientRect();
    const int content = ContentHeight();
    if (content <= client.Height() || content <= 0) return;
    // The height of the items scrolled off above the view.
    const int above = -ItemTop(0);
    const int height = client.Height();
    // Both ends from the view's own ends, so a view at the bottom puts the mark at the bottom.
    int top = height * above / content;
    // In a view of 100 over a content of 400 with 100 above, the mark runs from 25 to 50. The min
    // is needed because the last item may be scrolled to the top, which puts the view's end past
    // the content.
    int bottom = std::min(height, height * (above + height) / content);
    // A short mark grows downwards, or upwards at the end of the view: 95 to 100 in a view of 100
    // becomes 92 to 100.
    if (bottom - top < kScrollMarkMinimum) {
        bottom = std::min(height, top + kScrollMarkMinimum);
        top = bottom - kScrollMarkMinimum;
    }
    Fill(surface, CRect(client.right - kScrollMarkWidth - 1, top, client.right - 1, bottom),
         kScrollMark);
}

void ListControl::OnPaint(const PixelView& surface, const CRect& dirty) {
    const CRect client = GetClientRect();
    EraseBackground(surface, client);
    int y = 0;
    for (int i = top_; i < GetCount() && y < client.bottom; ++i) {
        const Item& entry = items_[static_cast<std::size_t>(i)];
        const CRect rect(0, y, client.Width(), y + entry.height);
        // y moves on before the dirty check, so skipped items still take up their room.
        y = rect.bottom;
        if (rect.bottom <= dirty.top || rect.top >= dirty.bottom) continue;
        unsigned state = 0;
        if (i == selected_) state |= ODS_SELECTED;
        if (i == selected_ && HasFocus()) state |= ODS_FOCUS;
        if (!IsEnabled()) state |= ODS_DISABLED;
        DrawItem(DrawItemStruct{surface, rect, i, state, entry.data});
    }
    // Drawn last, so that it lies over the items.
    DrawScrollMark(surface);
}

std::intptr_t ListControl::OnMessage(const Message& message) {
    const CPoint point(GetXLParam(message.lParam), GetYLParam(message.lParam));
    switch (message.id) {
    case WM_LBUTTONDOWN:
        SetFocus();
        SelectByUser(ItemFromPoint(point));
        return 0;
    case WM_LBUTTONDBLCLK: {
        const int index = ItemFromPoint(point);
        SelectByUser(index);
        if (!OnDoubleClick(index)) Notify(LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The cast restores the sign of a downward turn. The division drops part notches, so a
        // delta of 60 scrolls nothing.
        const int notches = static_cast<std::int16_t>(HighWord(message.wParam)) / WHEEL_DELTA;
        // One notch up from top_ 5 gives 2. On an empty list the max brings the -1 back to 0.
        const int top = std::max(0, std::min(top_ - notches * kWheelItems, GetCount() - 1));
        if (top != top_) SetTopIndex(top);
        return 0;
    }
    case WM_KEYDOWN: {
        const int last = GetCount() - 1;
        // A page counts items by the height of the selected one, or the first without a selection:
        // a view of 100 with items of 20 gives 5. The inner max prevents a division by the LB_ERR
        // an empty list returns.
        const int page = std::max(1, GetClientRect().Height() /
                                         std::max(1, GetItemHeight(std::max(0, selected_))));
        int index = selected_;
        switch (message.wParam) {
        case VK_UP:
            index = std::max(0, selected_ - 1);
            break;
        case VK_DOWN:
            // Without a selection, Down gives -1 + 1 and Up is raised to 0, so both start at the
            // first item.
            index = std::min(last, selected_ + 1);
            break;
        case VK_PRIOR:
            index = std::max(0, selected_ - page);
            break;
        case VK_NEXT:
            index = std::min(last, std::max(0, selected_) + page);
            break;
        case VK_HOME:
            index = 0;
            break;
        case VK_END:
            index = last;
            break;
        default:
            return Window::OnMessage(message);
        }
        SelectByUser(index);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selected item is drawn with ODS_FOCUS only while the list has the focus, so it needs
        // a redraw on either change.
        InvalidateItem(selected_);
        return Window::OnMessage(message);
    default:
        return Window::OnMessage(message);
    }
}

} // namespace platform
