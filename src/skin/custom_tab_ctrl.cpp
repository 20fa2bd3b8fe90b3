/*
 * Lays out, paints and hit-tests a row of overlapping tabs and tells the parent when one is
 * selected. RecalcLayout is the centre: MeasureTabs gives the tabs their natural rectangles,
 * PlaceTabs shifts them and picks their shapes, and both OnPaint and the click test then work from
 * those stored rectangles and shapes. What the strip shows depends on the selected index, the
 * first shown index and the two arrow states, and a change to these needs a new layout before the
 * next paint. PlaceTabs adds an offset to what it finds, so it must follow a fresh MeasureTabs.
 */
#include "skin/custom_tab_ctrl.h"

#include "media/dc.h"
#include "skin/control_edge.h"
#include "texts/texts.h"

#include <algorithm>

using platform::Message;

namespace {

using namespace syscolors;

constexpr const char* kDefaultFace = texts::kFontNewMingLiU;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

platform::FontRequest DefaultSpec() {
    platform::FontRequest request;
    request.face = kDefaultFace;
    request.height = 13;
    request.weight = platform::FW_NORMAL;
    return request;
}

// The test is on range, not on zero, so a caller can still ask for black (0).
COLORREF OrDefault(COLORREF colour, COLORREF fallback) {
    return colour < kNotGiven ? colour : fallback;
}

// Whether the point lies inside the polygon by the winding rule.
bool InsideWinding(const std::array<CPoint, 6>& poly, int x, int y) {
    // Counts the edges that cross a ray going right from the point, up and down with opposite
    // signs. In a square from 0 to 10, (5,5) meets only the right edge and gives 1 or -1; (-5,5)
    // meets both sides, which cancel to 0.
    int winding = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CPoint a = poly[i];
        const CPoint b = poly[(i + 1) % poly.size()];
        const long long cross = static_cast<long long>(b.x - a.x) * (y - a.y) -
                                static_cast<long long>(x - a.x) * (b.y - a.y);
        // An edge includes its upper end and excludes its lower one, so a ray through a corner
        // shared by two edges is not counted twice. Level edges and edges of no length count
        // nothing, which lets shapes repeat their last point.
        if (a.y <= y) {
            if (b.y > y && cross > 0) ++winding;
        } else if (b.y <= y && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// The classic scroll-bar arrow button: a raised face, sunken and shifted when pressed.
void DrawScrollArrow(CDC& dc, const CRect& r, bool left, bool pressed) {
    dc.FillSolidRect(r, kBtnFace);
    if (pressed)
        DrawRing(dc, r, k3dShadow, k3dShadow);
    else
        Draw3dEdge(dc, r, true);
    const int shift = pressed ? 1 : 0;
    // The arrow is made of one-pixel columns that grow by two from the tip. A 19 by 17 button
    // gives half = 4, so the columns are 1, 3, 5 and 7 pixels high. The minimum of 1 keeps a dot
    // on tiny buttons.
    const int half = std::max(1, std::min(r.Width(), r.Height()) / 4);
    const int cx = (r.left + r.right) / 2 + shift;
    const int cy = (r.top + r.bottom) / 2 + shift;
    for (int i = 0; i < half; ++i) {
        const int x = left ? cx - half / 2 + i : cx + half / 2 - i;
        dc.FillSolidRect(CRect(x, cy - i, x + 1, cy + i + 1), kBtnText);
    }
}

} // namespace

// ---- One tab --------------------------------------------------------------------------------

std::array<CPoint, 6> CCustomTabCtrlItem::GetRegionPoints() const {
    // t is the height of the tab's own rectangle, one more for the selected tab than for the
    // others, and sets the slant: each side runs t / 2 across over the full height.
    const int t = rect.Height();
    const int l = rect.left, r = rect.right, top = rect.top, bottom = rect.bottom;
    switch (shape) {
    // A selected sliver is painted over its right neighbour, so it owns the whole triangle under
    // its slanted edge. The spare points repeat the last one to fill the array.
    case kTabSliverSelected: {
        const CPoint last(l + t / 2, top);
        return {CPoint(l, top), CPoint(l, bottom), last, last, last, last};
    }
    // The next tab covers the lower right of this sliver, so only the part left of the crossing of
    // the two slants, at t / 4, belongs to it.
    case kTabSliver: {
        const CPoint last(l, bottom);
        return {CPoint(l, top), CPoint(l + t / 4, t / 2), last, last, last, last};
    }
    case kTabFull:
    // Under a neighbour, the right side climbs its own slant to the middle and then turns back
    // along the neighbour's left slant, leaving the overlap to the neighbour. With r = 64, top =
    // 1, bottom = 19 and t = 18 the right side is (55,19), (60,9), (55,1); a full tab ends at
    // (64,1) instead.
    case kTabUnderNext:
        return {CPoint(l, top),
                CPoint(l + t / 4, t / 2),
                CPoint(l + t / 2, bottom),
                CPoint(r - t / 2, bottom),
                CPoint(r - t / 4, t / 2),
                CPoint(shape == kTabFull ? r : r - t / 2, top)};
    default:
        return {};
    }
}

// Runs from top left down, along the bottom and up again, leaving out the top side so that the tab
// stays open there. A sliver has just the one slanted line, the right end of a tab scrolled off.
std::array<CPoint, 4> CCustomTabCtrlItem::GetOutlinePoints() const {
    const int t = rect.Height();
    if (shape == kTabSliver || shape == kTabSliverSelected) {
        const CPoint end(rect.left + t / 2, rect.top);
        return {CPoint(rect.left, rect.bottom), end, end, end};
    }
    return {CPoint(rect.left, rect.top), CPoint(rect.left + t / 2, rect.bottom),
            CPoint(rect.right - t / 2, rect.bottom), CPoint(rect.right, rect.top)};
}

bool CCustomTabCtrlItem::HitTest(int x, int y) const {
    return shape != kTabHidden && InsideWinding(GetRegionPoints(), x, y);
}

void CCustomTabCtrlItem::Draw(const platform::PixelView& surface,
                              const platform::Font& font) const {
    if (shape == kTabHidden) return;
    const COLORREF back = selected ? selectedBack : normalBack;
    const auto region = GetRegionPoints();
    // Filled without a pen, because a pen would also close the top side; the open outline is drawn
    // separately afterwards.
    platform::Polygon(surface, std::vector<CPoint>(region.begin(), region.end()), platform::kNoPen,
                      back);
    const platform::Pen black{kBlack, 1};
    const platform::Pen shadow{k3dShadow, 1};
    const auto o = GetOutlinePoints();
    const auto shadowLine = [&](CPoint from, CPoint to) {
        // The shadow lies one pixel inside the right slant and goes on before the black line. The
        // selected tab has none.
        if (!selected)
            platform::DrawLine(surface, CPoint(from.x - 1, from.y), CPoint(to.x - 1, to.y), shadow);
    };
    if (shape == kTabSliver || shape == kTabSliverSelected) {
        shadowLine(o[0], o[1]);
        platform::DrawLine(surface, o[0], o[1], black);
        return;
    }
    platform::DrawLine(surface, o[0], o[1], black);
    platform::DrawLine(surface, o[1], o[2], shadow);
    shadowLine(o[2], o[3]);
    platform::DrawLine(surface, o[2], o[3], black);

    const int t = rect.Height();
    // Keeps the caption between the slants. A 40-pixel caption in a strip 20 high gets a tab 64
    // wide; with t = 18 that leaves 46 for the text.
    CRect textRect(rect.left + t / 2, rect.top + 2, rect.right - t / 2, rect.bottom - 2);
    platform::DrawText(surface, font, text, textRect,
                       platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE |
                           platform::DT_NOPREFIX,
                       selected ? selectedText : normalText, back);
}

// ---- The strip ------------------------------------------------------------------------------

CCustomTabCtrl::CCustomTabCtrl() : background_(kBtnFace) {
    // There is no window to measure or repaint yet, so the fonts are made without a layout.
    SetTabFont(nullptr, false);
}

CCustomTabCtrl::~CCustomTabCtrl() = default;

bool CCustomTabCtrl::Create(unsigned style, const CRect& rect, platform::Window& parent,
                            int controlId) {
    fixedWidth_ = (style & kFixedWidth) != 0;
    return CreateChild(parent, rect, controlId);
}

void CCustomTabCtrl::SetTabFont(const platform::FontRequest* request, bool redraw) {
    // A null request and one without a face both take the default. The copy is needed because its
    // weight is changed below for the bold font, after the normal font has been made from it.
    platform::FontRequest normal = request && !request->face.empty() ? *request : DefaultSpec();
    normalFont_ = platform::Font(normal);
    normal.weight = platform::FW_BOLD;
    boldFont_ = platform::Font(normal);
    if (!redraw) return;
    RecalcLayout(kRecompute);
    Invalidate();
}

int CCustomTabCtrl::Insert(int index, std::string_view text, int data, int value,
                           COLORREF normalText, COLORREF selectedText, COLORREF normalBack,
                           COLORREF selectedBack) {
    if (index < 0 || index > GetItemCount()) return -1;
    auto tab = std::make_unique<CCustomTabCtrlItem>();
    tab->text = std::string(text);
    tab->data = data;
    tab->value = value;
    // The defaults as the strip has always had them: light text on dark tabs, the selected
    // one dark on the face colour.
    tab->normalText = OrDefault(normalText, kBtnFace);
    tab->selectedText = OrDefault(selectedText, kBtnText);
    tab->normalBack = OrDefault(normalBack, kBtnText);
    tab->selectedBack = OrDefault(selectedBack, kBtnFace);
    tabs_.insert(tabs_.begin() + index, std::move(tab));
    // Keeps the selection on the same tab when one goes in at or before it. With nothing selected,
    // -1 is below any valid index and stays.
    if (selection_ >= index) ++selection_;
    return index;
}

int CCustomTabCtrl::InsertItem(int index, std::string_view text, int data, COLORREF normalText,
                               COLORREF selectedText, COLORREF normalBack, COLORREF selectedBack) {
    return Insert(index, text, data, 0, normalText, selectedText, normalBack, selectedBack);
}

int CCustomTabCtrl::InsertItemValue(int index, std::string_view text, int value,
                                    COLORREF normalText, COLORREF selectedText, COLORREF normalBack,
                                    COLORREF selectedBack) {
    return Insert(index, text, 0, value, normalText, selectedText, normalBack, selectedBack);
}

// The bounds check the other methods rely on: -1, the value of no selection, gives null like any
// other index out of range.
CCustomTabCtrlItem* CCustomTabCtrl::At(int index) const {
    return index >= 0 && index < GetItemCount() ? tabs_[static_cast<std::size_t>(index)].get()
                                                : nullptr;
}

const CCustomTabCtrlItem* CCustomTabCtrl::GetItem(int index) const {
    return At(index);
}

// A missing tab also gives 0, so the result alone does not tell it from a tab whose data is 0.
int CCustomTabCtrl::GetItemData(int index) const {
    const CCustomTabCtrlItem* tab = At(index);
    return tab ? tab->data : 0;
}

int CCustomTabCtrl::GetItemValue(int index) const {
    const CCustomTabCtrlItem* tab = At(index);
    return tab ? tab->value : 0;
}

bool CCustomTabCtrl::IsItemEnabled(int index) const {
    const CCustomTabCtrlItem* tab = At(index);
    return tab && tab->enabled;
}

bool CCustomTabCtrl::SetItemData(int index, int data) {
    CCustomTabCtrlItem* tab = At(index);
    if (!tab) return false;
    tab->data = data;
    return true;
}

bool CCustomTabCtrl::SetItemValue(int index, int value) {
    CCustomTabCtrlItem* tab = At(index);
    if (!tab) return false;
    tab->value = value;
    return true;
}

// Changes only whether the tab can be selected from now on; a tab that is already selected stays
// so.
bool CCustomTabCtrl::EnableItem(int index, bool enabled) {
    CCustomTabCtrlItem* tab = At(index);
    if (!tab) return false;
    tab->enabled = enabled;
    return true;
}

// Moves the selection before erasing, so the indices here still count the doomed tab. The parent
// gets no notification of the new selection.
bool CCustomTabCtrl::DeleteItem(int index) {
    if (!At(index)) return false;
    const int count = GetItemCount();
    if (count == 1) {
        selection_ = -1;
    } else if (index == selection_) {
        // The tab to the right takes the selection, or the one to the left at the end.
        if (index == count - 1) selection_ = index - 1;
        // When the right neighbour takes over, selection_ keeps its value: deleting selected tab 1
        // of 4 marks tab 2, which becomes tab 1 after the erase. Deleting selected tab 3 of 4
        // moves the selection to 2.
        tabs_[static_cast<std::size_t>(index == count - 1 ? index - 1 : index + 1)]->selected =
            true;
    } else if (index < selection_) {
        --selection_;
    }
    tabs_.erase(tabs_.begin() + index);
    // The inner maximum keeps the upper bound at 0 when the strip is empty; std::clamp needs
    // bounds in order.
    first_ = std::clamp(first_, 0, std::max(GetItemCount() - 1, 0));
    RecalcLayout(kRecompute);
    Invalidate();
    return true;
}

void CCustomTabCtrl::DeleteAllItems() {
    tabs_.clear();
    selection_ = -1;
    first_ = 0;
    RecalcLayout(kRecompute);
    Invalidate();
}

void CCustomTabCtrl::SetFixedWidth(bool on) {
    fixedWidth_ = on;
    RecalcLayout(kRecompute);
    Invalidate();
}

int CCustomTabCtrl::Height() const {
    return GetClientRect().Height();
}

// Sets the rectangles as if the strip began at 0 with no scrolling, and returns the right end of
// the last tab, or 0 without tabs. Shapes are left to PlaceTabs.
int CCustomTabCtrl::MeasureTabs() {
    const int h = Height();
    widths_.clear();
    int widest = 0;
    for (const auto& tab : tabs_) {
        // Measured in bold whatever the state, so selecting a tab does not change its width or
        // move its neighbours.
        widths_.push_back(boldFont_.MeasureText(tab->text).cx);
        widest = std::max(widest, widths_.back());
    }
    int left = 0;
    int right = 0;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (fixedWidth_) widths_[i] = widest;
        widths_[i] += h + 4;
        CCustomTabCtrlItem& tab = *tabs_[i];
        // Neighbours overlap by half the height. At height 20, captions of 40 and 50 give widths
        // 64 and 74: the first tab spans 0 to 64, the second 54 to 128.
        if (i > 0) left += widths_[i - 1] - h / 2;
        tab.rect = CRect(left, tab.selected ? 0 : 1, left + widths_[i], h - 1);
        right = tab.rect.right;
    }
    return right;
}

// Places the tab at first_ exactly at `start`: each tab before it takes its width less the overlap
// off the offset, which cancels the natural left edge MeasureTabs gave. A second call without
// measuring again would shift the tabs twice.
void CCustomTabCtrl::PlaceTabs(int start) {
    const int h = Height();
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        CCustomTabCtrlItem& tab = *tabs_[static_cast<std::size_t>(i)];
        if (i < first_ - 1) {
            tab.shape = kTabHidden;
            start -= widths_[static_cast<std::size_t>(i)] - h / 2;
        } else if (i == first_ - 1) {
            tab.shape = tab.selected ? kTabSliverSelected : kTabSliver;
            // The sliver shares its left edge with the first full tab, just right of the two
            // arrows, each as wide as the strip is high.
            tab.rect = CRect(2 * h, 1, 2 * h + h / 2, h - 1);
            start -= widths_[static_cast<std::size_t>(i)] - h / 2;
        } else {
            tab.shape = tab.selected || i == count - 1 ? kTabFull : kTabUnderNext;
            tab.rect =
                CRect(tab.rect.left + start, tab.rect.top, tab.rect.right + start, tab.rect.bottom);
        }
    }
}

// Settles first_ and the arrows for the given mode, then places the tabs. It does not repaint;
// callers invalidate.
void CCustomTabCtrl::RecalcLayout(int mode) {
    const int h = Height();
    const int clientWidth = GetClientRect().Width();
    const int count = GetItemCount();
    const int total = MeasureTabs();
    // One tab gets no arrows even when it is too wide. Returning here also keeps an empty list
    // away from tabs_.back() below.
    if (count <= 1 || total <= clientWidth) {
        leftArrow_ = rightArrow_ = kArrowHidden;
        first_ = 0;
        PlaceTabs(0);
        return;
    }
    // Only hidden arrows are reset, so one just pressed keeps its pressed look through the layout
    // its click causes. Both arrows appear and vanish together, which is why other methods test
    // only the left one.
    if (leftArrow_ == kArrowHidden) leftArrow_ = kArrowNormal;
    if (rightArrow_ == kArrowHidden) rightArrow_ = kArrowNormal;
    PlaceTabs(2 * h);
    const auto lastRight = [&] { return tabs_.back()->rect.right; };
    switch (mode) {
    case kScrollLeft:
        if (first_ > 0) --first_;
        break;
    case kScrollRight:
        if (lastRight() > clientWidth && first_ < count - 1) ++first_;
        break;
    case kShowSelection:
        // Moves by one tab at most. A selected sliver is brought in whole; a tab cut off at the
        // right scrolls left unless it already stands first, where another step would push it out
        // of view.
        if (CCustomTabCtrlItem* sel = At(selection_)) {
            if (sel->shape == kTabSliverSelected)
                --first_;
            else if (sel->shape == kTabFull && sel->rect.right > clientWidth &&
                     sel->rect.left > 2 * h)
                ++first_;
        }
        break;
    case kRecompute: {
        const int before = first_;
        // Pulls tabs back in from the left while there is room after the last one. With five tabs
        // 60 wide, height 20 and a client width of 190, starting at first_ = 4 the last right edge
        // is 100, then 150, then 200.
        while (first_ > 0 && lastRight() < clientWidth) {
            --first_;
            MeasureTabs();
            PlaceTabs(2 * h);
        }
        // The loop ends one step too far, so one step is taken back: in that example from 2 to 3,
        // where the last tab ends at 150.
        if (first_ != before) ++first_;
        break;
    }
    default:
        break;
    }
    // first_ may have changed and the rectangles are already shifted, so both passes start over.
    MeasureTabs();
    PlaceTabs(2 * h);
}

bool CCustomTabCtrl::SetCurSel(int index) {
    return SelectTab(index, false);
}

bool CCustomTabCtrl::SelectTab(int index, bool byClick) {
    CCustomTabCtrlItem* tab = At(index);
    if (!tab || !tab->enabled) return false;
    if (CCustomTabCtrlItem* old = At(selection_)) old->selected = false;
    selection_ = index;
    tab->selected = true;
    if (byClick) {
        RecalcLayout(kShowSelection);
    } else {
        // A selection by the owner may be far out of view, so the tab is made first; the layout
        // then moves it right if space is left at the end.
        first_ = index;
        RecalcLayout(kRecompute);
    }
    // Copied to a local because the parent may destroy the strip while handling the message, after
    // which no member may be touched.
    const platform::Hwnd self = Handle();
    Notify();
    if (!platform::IsWindow(self)) return true; // the parent destroyed the strip
    Invalidate();
    return true;
}

void CCustomTabCtrl::Notify() {
    platform::Window* parent = Parent();
    if (!parent) return;
    // Can live on the stack, since SendMessage returns only after the parent has handled it.
    NMHDR header;
    header.hwndFrom = Handle();
    header.idFrom = static_cast<std::uintptr_t>(ControlId());
    header.code = TCN_SELCHANGE;
    platform::SendMessage(parent->Handle(), Message{WM_NOTIFY, header.idFrom,
                                                    reinterpret_cast<std::intptr_t>(&header)});
}

std::intptr_t CCustomTabCtrl::OnMessage(const Message& message) {
    const CPoint point(platform::GetXLParam(message.lParam), platform::GetYLParam(message.lParam));
    switch (message.id) {
    // The strip's class takes double-clicks, which it leaves unhandled: the second press of
    // a quick pair does nothing.
    case platform::WM_LBUTTONDOWN:
        OnLeftButtonDown(point);
        return 0;
    case platform::WM_LBUTTONUP:
        if (leftArrow_ == kArrowPressed || rightArrow_ == kArrowPressed) {
            leftArrow_ = rightArrow_ = kArrowNormal;
            Invalidate();
        }
        return 0;
    case platform::WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case platform::WM_MOUSELEAVE:
        if (leftArrow_ != kArrowHidden) {
            leftArrow_ = rightArrow_ = kArrowNormal;
            Invalidate();
        }
        return 0;
    case platform::WM_SIZE: {
        const std::intptr_t result = Window::OnMessage(message);
        // An empty client area keeps the last layout, so the scroll position is not worked out
        // from a zero size.
        if (GetClientRect().Width() > 0 && GetClientRect().Height() > 0) RecalcLayout(kRecompute);
        return result;
    }
    default:
        return Window::OnMessage(message);
    }
}

void CCustomTabCtrl::OnLeftButtonDown(CPoint point) {
    const int h = Height();
    // The arrows are tested first and take the whole press. Scrolling happens on the press, one
    // tab each time; the release only restores the look.
    if (leftArrow_ != kArrowHidden && point.y >= 0 && point.y < h && point.x >= 0 &&
        point.x < 2 * h) {
        const bool left = point.x < h;
        (left ? leftArrow_ : rightArrow_) = kArrowPressed;
        RecalcLayout(left ? kScrollLeft : kScrollRight);
        Invalidate();
        return;
    }
    // The first hit wins. The selected tab's right corner lies over its neighbour and is tested
    // before it, which matches what is painted.
    for (int i = 0; i < GetItemCount(); ++i) {
        const CCustomTabCtrlItem& tab = *tabs_[static_cast<std::size_t>(i)];
        if (!tab.HitTest(point.x, point.y)) continue;
        if (tab.enabled && !tab.selected) SelectTab(i, true);
        return;
    }
}

void CCustomTabCtrl::OnMouseMove(CPoint point) {
    // Asked for on each move, as a leave message is sent once per request.
    TrackMouseEvent(platform::TME_LEAVE);
    if (leftArrow_ == kArrowHidden) return;
    const int h = Height();
    const bool inRow = point.y >= 0 && point.y < h;
    const auto state = [&](int from) {
        return inRow && point.x >= from && point.x < from + h ? kArrowHot : kArrowNormal;
    };
    const int left = state(0);
    const int right = state(h);
    // Repaints only when a state changes, and then only the two arrow squares.
    if (left == leftArrow_ && right == rightArrow_) return;
    leftArrow_ = left;
    rightArrow_ = right;
    Invalidate(CRect(0, 0, 2 * h, h));
}

void CCustomTabCtrl::DrawArrows(const platform::PixelView& surface) const {
    const int h = Height();
    CDC dc(surface);
    platform::Rectangle(surface, CRect(0, 1, 2 * h, h), platform::Pen{kBlack, 1}, kWhite);
    DrawScrollArrow(dc, CRect(1, 2, h, h - 1), true, leftArrow_ == kArrowPressed);
    DrawScrollArrow(dc, CRect(h, 2, 2 * h - 1, h - 1), false, rightArrow_ == kArrowPressed);
}

// Paints back to front: face, arrows, the other tabs from left to right, the selected tab, and
// last the line along the top.
void CCustomTabCtrl::OnPaint(const platform::PixelView& surface, const CRect&) {
    CDC dc(surface);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, background_);
    dc.FillSolidRect(CRect(0, 0, client.right, 1), kWhite);
    const bool arrows = leftArrow_ != kArrowHidden;
    if (arrows) DrawArrows(surface);

    const CCustomTabCtrlItem* selected = nullptr;
    for (const auto& tab : tabs_) {
        if (tab->shape == kTabHidden) continue;
        if (tab->selected) {
            selected = tab.get();
            continue;
        }
        tab->Draw(surface, normalFont_);
    }
    if (selected) selected->Draw(surface, boldFont_);

    // The line the tabs hang from, open over the selected tab so it joins the page above.
    const int x0 = arrows ? 2 * Height() : 0;
    const platform::Pen black{kBlack, 1};
    // Also the case when the selected tab is scrolled out and hidden: the line then has no gap.
    if (!selected) {
        platform::DrawLine(surface, CPoint(x0, 1), CPoint(client.right, 1), black);
        return;
    }
    // Both ends are held at x0 or beyond, so the line does not run into the arrows.
    platform::DrawLine(surface, CPoint(x0, 1), CPoint(std::max(x0, selected->rect.left), 1), black);
    platform::DrawLine(surface, CPoint(std::max(x0, selected->rect.right), 1),
                       CPoint(client.right, 1), black);
}
