/*
 * Runs one menu as a tracked window: Open lays out the entries and creates the window, TrackOpen
 * runs the loop, and the message handlers move the selection until EndPopup ends the loop with a
 * command or 0. Layout keeps rects_ and columnOf_ parallel to the menu's entries, and hit testing,
 * keys and painting share those indexes, so entries must not be added or removed while a popup is
 * open. A sub-menu is a local object in OpenSubMenu whose loop runs inside its parent's; its exit
 * fields tell the parent why it ended without a command.
 */
#include "skin/menu_xp_popup.h"

#include "platform/ui/display.h"
#include "skin/menu_xp.h"

#include <algorithm>
#include <cstdlib>

using platform::Message;

namespace {

// TrackOpen saves the previous value and puts it back, so nested popups form a stack through their
// call frames.
CMenuXPPopup* g_active = nullptr;

// Edges are half-open: a rectangle whose right is 50 does not overlap one whose left is 50.
bool Overlap(const CRect& a, const CRect& b) {
    return !a.IsRectEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// The system's arrow after an entry that opens a sub-menu: a small triangle pointing right,
// in the entry's text colour, in the margin right of its text.
void DrawSubMenuArrow(CDC& dc, const CRect& rect, unsigned state) {
    // Disabled is tested before selected, so a grayed entry keeps a gray arrow while highlighted;
    // StateOf sets ODS_DISABLED for MF_GRAYED too.
    const COLORREF colour = (state & ODS_DISABLED)   ? menucolors::kGrayText
                            : (state & ODS_SELECTED) ? menucolors::kHighlightText
                                                     : menucolors::kMenuText;
    const int left = rect.right - 10;
    const int middle = (rect.top + rect.bottom) / 2;
    // Four one-pixel columns, each two pixels shorter than the one before: with middle 20 they
    // cover y 17-23, 18-22, 19-21 and 20.
    for (int i = 0; i < 4; ++i)
        dc.FillSolidRect(CRect(left + i, middle - 3 + i, left + i + 1, middle + 4 - i), colour);
}

} // namespace

CMenuXPPopup::CMenuXPPopup(CMenuXP& menu) : menu_(menu) {}

CMenuXPPopup::CMenuXPPopup(CMenuXP& menu, CMenuXPPopup& parent) : menu_(menu), parent_(&parent) {}

CMenuXPPopup::~CMenuXPPopup() {
    // Keeps Active() from returning a destroyed popup if this one goes away while still
    // registered.
    if (g_active == this) g_active = nullptr;
}

CMenuXPPopup* CMenuXPPopup::Active() {
    return g_active;
}

// Rebuilds everything from the entries, stacking them downwards until a break. A column's width is
// known when its last entry has been measured, so closeColumn then stretches the whole column to
// its widest entry, which makes the full row react to the mouse.
void CMenuXPPopup::Layout() {
    const auto& entries = menu_.Entries();
    rects_.assign(entries.size(), CRect());
    columnOf_.assign(entries.size(), 0);
    bars_.clear();
    int x = kFrame;
    int y = kFrame;
    int column = 0;
    int columnWidth = 0;
    int bottom = kFrame;
    std::size_t columnStart = 0;
    const auto closeColumn = [&](std::size_t end) {
        for (std::size_t j = columnStart; j < end; ++j)
            rects_[j].right = rects_[j].left + columnWidth;
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        // A break on entry 0 is ignored; it would only leave an empty column in front.
        if (i > 0 && (entry.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
            closeColumn(i);
            x += columnWidth + kColumnGap;
            // x is already the new column's left edge. After a first column 100 wide it is 3 + 100
            // + 3 = 106, so the gap covers 103 to 105 and the bar, two pixels wide in OnPaint,
            // takes 104 and 105.
            if (entry.flags & MF_MENUBARBREAK) bars_.push_back(x - kColumnGap + 1);
            y = kFrame;
            columnWidth = 0;
            columnStart = i;
            ++column;
        }
        // An entry without an item gets no height but keeps its slot, so the indexes stay in step
        // with the menu's.
        const CSize size = entry.item ? menu_.MeasureItem(*entry.item) : CSize();
        rects_[i] = CRect(x, y, x + size.cx, y + size.cy);
        columnOf_[i] = column;
        columnWidth = std::max(columnWidth, size.cx);
        y += size.cy;
        bottom = std::max(bottom, y);
    }
    // The last column has no break after it to close it.
    closeColumn(entries.size());
    content_ = CRect(kFrame, kFrame, x + columnWidth, bottom);
    size_ = CSize(content_.right + kFrame, content_.bottom + kFrame);
}

bool CMenuXPPopup::Open(unsigned flags, CPoint at, platform::Window* owner) {
    Layout();
    CPoint topLeft = at;
    // These shifts need size_, so Layout has to run first. For a menu 200 wide at x 500, right
    // alignment gives 300 and centring 400; with both flags set, right wins.
    if (flags & TPM_RIGHTALIGN)
        topLeft.x -= size_.cx;
    else if (flags & TPM_CENTERALIGN)
        topLeft.x -= size_.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        topLeft.y -= size_.cy;
    else if (flags & TPM_VCENTERALIGN)
        topLeft.y -= size_.cy / 2;
    return Place(topLeft, owner);
}

bool CMenuXPPopup::Place(CPoint topLeft, platform::Window* owner) {
    const CSize screen = platform::GetScreenSize();
    if (screen.cx > 0 && screen.cy > 0) {
        // The limit to 0 comes last, so a menu larger than the screen shows its top left corner.
        // On a screen 800 wide, a menu 200 wide asked for at 700 lands at 600.
        topLeft.x = std::max(0, std::min(topLeft.x, screen.cx - size_.cx));
        topLeft.y = std::max(0, std::min(topLeft.y, screen.cy - size_.cy));
    }
    selected_ = -1;
    return Create(CRect(topLeft.x, topLeft.y, topLeft.x + size_.cx, topLeft.y + size_.cy), owner);
}

int CMenuXPPopup::Run(unsigned flags, CPoint at, platform::Window* owner, unsigned autoCloseMs) {
    if (!Open(flags, at, owner)) return 0;
    return TrackOpen(autoCloseMs);
}

// Expects a window made by Place. The outer popup is restored before returning, so Active() names
// the parent again once a sub-menu ends.
int CMenuXPPopup::TrackOpen(unsigned autoCloseMs) {
    if (autoCloseMs > 0) SetTimer(CMenuXP::kAutoCloseTimer, autoCloseMs);
    CMenuXPPopup* outer = g_active;
    g_active = this;
    const int command = Track();
    g_active = outer;
    // Only the window goes here; OpenSubMenu still reads the exit fields from the object
    // afterwards.
    Destroy();
    return command;
}

bool CMenuXPPopup::HasSubMenu(int index) const {
    if (!Selectable(index)) return false;
    const auto& entry = menu_.Entries()[static_cast<std::size_t>(index)];
    return entry.popup && !(entry.flags & (MF_GRAYED | MF_DISABLED));
}

// Blocks in the sub-menu's own loop and then acts on how it ended. The child_ test keeps a late
// timer or a second click from opening another sub-menu over the one being tracked.
void CMenuXPPopup::OpenSubMenu(int index) {
    KillTimer(kSubMenuTimer);
    if (!HasSubMenu(index) || child_) return;
    Select(index);
    CMenuXPPopup child(*menu_.Entries()[static_cast<std::size_t>(index)].popup, *this);
    child.Layout();
    // Beside this menu, its first entry level with the entry; on the left when the right
    // has no room.
    const CRect outer = GetWindowRect();
    const CPoint entryTop = ClientToScreen(CPoint(0, rects_[static_cast<std::size_t>(index)].top));
    // Raised by kFrame because the sub-menu's first entry starts that far below its window's top.
    CPoint at(outer.right, entryTop.y - kFrame);
    const CSize screen = platform::GetScreenSize();
    // On a screen 800 wide, with this menu from 500 to 700 and a sub-menu 150 wide, 850 does not
    // fit, so it opens at 500 - 150 = 350.
    if (screen.cx > 0 && at.x + child.size_.cx > screen.cx) at.x = outer.left - child.size_.cx;
    if (!child.Place(at, this)) return;
    // child lives on this stack frame, so child_ must be cleared as soon as its loop returns.
    child_ = &child;
    childOf_ = index;
    const int command = child.TrackOpen(0);
    child_ = nullptr;
    childOf_ = -1;
    // Each level hands the command to its own loop, so it climbs until the outermost TrackOpen
    // returns it.
    if (command != 0) {
        EndPopup(command);
        return;
    }
    if (child.exit_ == Exit::kCloseAll) {
        EndPopup(0);
        return;
    }
    if (!child.exitByMouse_) return; // Left: the entry stays selected here
    // The point was saved in screen coordinates because the two windows have different client
    // origins. The selection moves here at once, without waiting for another mouse move.
    const int under = HitTest(ScreenToClient(child.exitPoint_));
    Select(under);
    if (HasSubMenu(under)) SetTimer(kSubMenuTimer, kSubMenuDelayMs);
}

void CMenuXPPopup::BackToParent(CPoint screenPoint, bool fromMouse) {
    exit_ = Exit::kBackToParent;
    exitByMouse_ = fromMouse;
    exitPoint_ = screenPoint;
    EndPopup(0);
}

// The entry that opened the sub-menu does not count, nor do separators and the frame, so the mouse
// can cross them without closing the sub-menu.
bool CMenuXPPopup::LeavesForParent(CPoint point) {
    if (!parent_ || GetClientRect().PtInRect(point)) return false;
    const CPoint screen = ClientToScreen(point);
    if (!parent_->GetWindowRect().PtInRect(screen)) return false;
    const int under = parent_->HitTest(parent_->ScreenToClient(screen));
    if (under < 0 || under == parent_->childOf_) return false;
    BackToParent(screen, true);
    return true;
}

// Ends the innermost loop first. The auto-close timer is set on the outermost popup alone, since
// OpenSubMenu passes 0, so it has to reach down through child_.
void CMenuXPPopup::EndAll() {
    if (child_) child_->EndAll();
    EndPopup(0);
}

// Grayed entries pass: they can be highlighted, while Choose and HasSubMenu refuse them.
// Out-of-range indexes, -1 included, give false, so callers may pass selected_ or a HitTest result
// unchecked.
bool CMenuXPPopup::Selectable(int index) const {
    const auto& entries = menu_.Entries();
    return index >= 0 && index < static_cast<int>(entries.size()) &&
           !(entries[static_cast<std::size_t>(index)].flags & MF_SEPARATOR) &&
           entries[static_cast<std::size_t>(index)].item;
}

int CMenuXPPopup::HitTest(CPoint point) const {
    for (std::size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].PtInRect(point) && Selectable(static_cast<int>(i)))
            return static_cast<int>(i);
    return -1;
}

unsigned CMenuXPPopup::StateOf(int index) const {
    const unsigned flags = menu_.Entries()[static_cast<std::size_t>(index)].flags;
    unsigned state = index == selected_ ? ODS_SELECTED : 0;
    if (flags & MF_GRAYED) state |= ODS_GRAYED | ODS_DISABLED;
    if (flags & MF_DISABLED) state |= ODS_DISABLED;
    if (flags & MF_CHECKED) state |= ODS_CHECKED;
    if (flags & MF_DEFAULT) state |= ODS_DEFAULT;
    return state;
}

// Repaints just the old and new entries; -1 clears the selection.
void CMenuXPPopup::Select(int index) {
    if (index == selected_) return;
    if (selected_ >= 0) Invalidate(rects_[static_cast<std::size_t>(selected_)]);
    selected_ = index;
    if (selected_ >= 0) Invalidate(rects_[static_cast<std::size_t>(selected_)]);
}

// A grayed or disabled entry leaves the menu open. An entry whose id is 0 ends it with 0, which
// Run's caller cannot tell from a dismissal.
void CMenuXPPopup::Choose(int index) {
    if (!Selectable(index)) return;
    const auto& entry = menu_.Entries()[static_cast<std::size_t>(index)];
    if (entry.flags & (MF_GRAYED | MF_DISABLED)) return;
    if (entry.popup) {
        OpenSubMenu(index);
        return;
    }
    EndPopup(static_cast<int>(entry.id));
}

// Wraps at both ends and tries each entry at most once, so a menu with nothing selectable returns
// from instead of looping. From -1 it begins at the first or last entry; with 5 entries, going up
// from 0 gives (0 - 1 + 5) % 5 = 4.
int CMenuXPPopup::Step(int from, int direction) const {
    const int count = static_cast<int>(rects_.size());
    int index = from;
    for (int n = 0; n < count; ++n) {
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        if (Selectable(index)) return index;
    }
    return from;
}

// Columns do not wrap: when there is none on that side, or nothing selectable in it, from comes
// back, which OnKeyDown takes as the edge.
int CMenuXPPopup::NeighbourColumn(int from, int direction) const {
    if (from < 0) return Step(-1, 1);
    const int column = columnOf_[static_cast<std::size_t>(from)] + direction;
    const CRect& here = rects_[static_cast<std::size_t>(from)];
    const int middle = (here.top + here.bottom) / 2;
    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        if (columnOf_[i] != column || !Selectable(static_cast<int>(i))) continue;
        const int distance = std::abs((rects_[i].top + rects_[i].bottom) / 2 - middle);
        // The strict comparison gives a tie to the earlier entry: from a middle of 40, entries
        // centred at 30 and 50 are both 10 away and the first wins.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best < 0 ? from : best;
}

void CMenuXPPopup::OnKeyDown(unsigned vk) {
    switch (vk) {
    case platform::VK_DOWN:
        Select(Step(selected_, 1));
        break;
    case platform::VK_UP:
        Select(Step(selected_, -1));
        break;
    case platform::VK_RIGHT:
        if (HasSubMenu(selected_))
            OpenSubMenu(selected_);
        else
            Select(NeighbourColumn(selected_, 1));
        break;
    case platform::VK_LEFT: {
        const int to = NeighbourColumn(selected_, -1);
        // Getting the same entry back means there is no column further left to go to.
        if (parent_ && (to == selected_ || selected_ < 0))
            BackToParent(CPoint(), false);
        else
            Select(to);
        break;
    }
    case platform::VK_HOME:
        Select(Step(-1, 1));
        break;
    case platform::VK_END:
        Select(Step(-1, -1));
        break;
    case platform::VK_RETURN:
        Choose(selected_);
        break;
    default:
        break;
    }
}

std::intptr_t CMenuXPPopup::OnMessage(const Message& message) {
    const CPoint point(platform::GetXLParam(message.lParam), platform::GetYLParam(message.lParam));
    switch (message.id) {
    case platform::WM_MOUSEMOVE: {
        if (LeavesForParent(point)) return 0;
        const int under = HitTest(point);
        // Returning early keeps small movements within an entry from restarting the sub-menu
        // delay.
        if (under == selected_) return 0;
        Select(under);
        if (HasSubMenu(under))
            SetTimer(kSubMenuTimer, kSubMenuDelayMs);
        else
            KillTimer(kSubMenuTimer);
        return 0;
    }
    case platform::WM_LBUTTONUP:
        Choose(HitTest(point));
        return 0;
    case platform::WM_KEYDOWN:
        OnKeyDown(static_cast<unsigned>(message.wParam));
        return 0;
    case platform::WM_CHAR: {
        const long answer =
            CMenuXP::HandleMenuChar(static_cast<char>(message.wParam & 0xFF), 0, &menu_, selected_);
        // The low word is the entry's position and the high word the action: 0x00020004 means
        // position 4, action 2.
        const int position = static_cast<int>(answer & 0xFFFF);
        if ((answer >> 16) == MNC_EXECUTE) {
            Select(position);
            Choose(position);
        } else if ((answer >> 16) == MNC_SELECT) {
            Select(position);
        }
        return 0;
    }
    case platform::WM_TIMER:
        if (message.wParam == kSubMenuTimer) {
            KillTimer(kSubMenuTimer);
            // Uses the selection as it is now, since the keys may have moved it after the timer
            // was set.
            if (HasSubMenu(selected_)) OpenSubMenu(selected_);
            return 0;
        }
        if (message.wParam != CMenuXP::kAutoCloseTimer) break;
        KillTimer(CMenuXP::kAutoCloseTimer);
        EndAll();
        return 0;
    default:
        break;
    }
    return PopupWindow::OnMessage(message);
}

void CMenuXPPopup::OnPaint(const platform::PixelView& surface, const CRect& dirty) {
    CDC dc(surface);
    dc.IntersectClipRect(dirty);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, menu_.BackgroundColor());
    // The raised frame of a pop-up menu.
    Draw3dEdge(dc, client, true);
    for (int x : bars_) {
        dc.FillSolidRect(CRect(x, content_.top, x + 1, content_.bottom), menucolors::kBtnShadow);
        dc.FillSolidRect(CRect(x + 1, content_.top, x + 2, content_.bottom),
                         menucolors::kBtnHighlight);
    }
    const auto& entries = menu_.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].item) continue;
        const bool sideBar = entries[i].item->sideBar;
        // The side bar is drawn whatever part is dirty, because it fills the height of content_
        // rather than its own measured rectangle; the clip set above limits what changes.
        if (!sideBar && !Overlap(rects_[i], dirty)) continue;
        const unsigned state = StateOf(static_cast<int>(i));
        menu_.DrawItem(dc, *entries[i].item, rects_[i], state, content_);
        if (entries[i].popup) DrawSubMenuArrow(dc, rects_[i], state);
    }
}
