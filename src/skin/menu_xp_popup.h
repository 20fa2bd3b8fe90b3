// The window an owner-drawn menu shows in while it is tracked: lays the entries out in
// columns (a break starts a new one; the side bar has a column to itself and spans the full
// height), draws them through the menu's drawing slots, and follows the mouse and the keys.
//
// Keys: Up and Down walk the entries of the menu in order, Left and Right go to the nearest
// entry of the neighbouring column, Home and End to the first and last, Enter chooses, a
// character chooses or selects the entry whose "&" marks it; Escape and a press outside end
// the menu with 0, as does the auto-close timer.
//
// Sub-menus: an entry with one opens it beside itself after the mouse rests on it for
// kSubMenuDelayMs, or at once on a click, Enter or Right. The sub-menu is a popup of its own,
// tracked in a nested loop while its parent waits: a choice in it ends every level with that
// command; Escape, a press outside and the auto-close timer end them all with 0. Left (from
// its first column) goes back to the parent, and the mouse moving onto another entry of the
// parent closes the sub-menu and selects that entry there.
#pragma once

#include "platform/ui/popup_window.h"

#include <cstdint>

#include <vector>

class CMenuXP;

class CMenuXPPopup : public platform::PopupWindow {
public:
    // Room between two columns; a break with a bar draws it there.
    static constexpr int kColumnGap = 3;
    static constexpr int kFrame = 3;
    static constexpr std::uint32_t kSubMenuTimer = 1025;
    static constexpr unsigned kSubMenuDelayMs = 250;

    explicit CMenuXPPopup(CMenuXP& menu);
    ~CMenuXPPopup() override;

    // Lays the menu out and makes the hidden window at `at` (screen) aligned by the
    // TrackPopupMenu flags, kept on the screen. False when it cannot be made.
    bool Open(unsigned flags, CPoint at, platform::Window* owner);
    // Open, track until the menu ends, and destroy: the command chosen or 0.
    int Run(unsigned flags, CPoint at, platform::Window* owner, unsigned autoCloseMs);

    // The popup being tracked now (the innermost sub-menu when one is open), or null.
    static CMenuXPPopup* Active();
    // The menu this one is a sub-menu of, or null.
    CMenuXPPopup* Parent() const { return parent_; }

    // Where each entry of the menu stands (client coordinates; empty for none).
    const std::vector<CRect>& EntryRects() const { return rects_; }
    // The area the entries occupy (inside the frame).
    const CRect& Content() const { return content_; }
    CSize Size() const { return size_; }
    int Selected() const { return selected_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;

private:
    // How a sub-menu ended without a command.
    enum class Exit { kCloseAll, kBackToParent };

    CMenuXPPopup(CMenuXP& menu, CMenuXPPopup& parent);
    void Layout();
    bool Place(CPoint topLeft, platform::Window* owner);
    int TrackOpen(unsigned autoCloseMs);
    bool HasSubMenu(int index) const;
    void OpenSubMenu(int index);
    void BackToParent(CPoint screenPoint, bool fromMouse);
    // A mouse move outside a sub-menu that lands on another entry of its parent.
    bool LeavesForParent(CPoint point);
    void EndAll();
    bool Selectable(int index) const;
    int HitTest(CPoint point) const;
    void Select(int index);
    void Choose(int index);
    void OnKeyDown(unsigned vk);
    int Step(int from, int direction) const;
    int NeighbourColumn(int from, int direction) const;
    unsigned StateOf(int index) const;

    CMenuXP& menu_;
    CMenuXPPopup* parent_ = nullptr;
    CMenuXPPopup* child_ = nullptr;
    int childOf_ = -1; // the entry whose sub-menu is open
    Exit exit_ = Exit::kCloseAll;
    bool exitByMouse_ = false;
    CPoint exitPoint_; // screen; where the mouse left a sub-menu for its parent
    std::vector<CRect> rects_;
    std::vector<int> columnOf_;
    std::vector<int> bars_; // x of the dividing bars
    CRect content_;
    CSize size_;
    int selected_ = -1;
};
