// The owner-drawn list: a column of items of their own heights, each a Big5 text with a
// caller's value, drawn entirely by the owner class (MeasureItem, DrawItem) into the list's
// surface, so it takes the skin's look. One item may be selected; the mouse selects by a press,
// the keyboard by the arrows, Page Up and Down, Home and End, and the wheel scrolls. The parent
// hears of a selection made by the user as WM_COMMAND (control id, LBN_SELCHANGE) and of a
// double-click as LBN_DBLCLK, both sent with the list's handle in lParam.
// A thin bar at the right edge shows where the view is when the items do not all fit.
#pragma once

#include "platform/gfx/pixels.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Notification codes of the list, in the high word of WM_COMMAND's wParam.
constexpr unsigned LBN_SELCHANGE = 1;
constexpr unsigned LBN_DBLCLK = 2;

constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;

// The state of an item being drawn.
constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_FOCUS = 0x0010;

struct DrawItemStruct {
    PixelView surface;
    CRect item; // client coordinates
    int index = -1;
    unsigned state = 0; // ODS_*
    std::uintptr_t data = 0;
};

class ListControl : public Window {
public:
    ListControl();
    ~ListControl() override;

    bool Create(Window& parent, const CRect& rect, int controlId);

    // The index of the new item; LB_ERR for an index beyond the end (-1 appends).
    int AddString(std::string_view big5);
    int InsertString(int index, std::string_view big5);
    // The number of items left, or LB_ERR.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(items_.size()); }
    // LB_ERR for an index outside the list.
    int GetText(int index, std::string& big5) const;
    int SetItemData(int index, std::uintptr_t data);
    // 0 for an index outside the list.
    std::uintptr_t GetItemData(int index) const;
    int SetItemHeight(int index, int height);
    int GetItemHeight(int index) const;
    // -1 clears the selection; LB_ERR for another index outside the list.
    int SetCurSel(int index);
    int GetCurSel() const { return selected_; }
    int GetTopIndex() const { return top_; }
    int SetTopIndex(int index);
    // The item under the client point, or -1.
    int ItemFromPoint(CPoint point) const;
    // The item's rectangle in client coordinates as it lies now (possibly outside the view).
    bool GetItemRect(int index, CRect& rect) const;
    // Redraws one item.
    void InvalidateItem(int index);

    std::intptr_t OnMessage(const Message& message) override;

protected:
    // The height of a new item, asked when it is added.
    virtual int MeasureItem(int index, std::string_view text);
    virtual void DrawItem(const DrawItemStruct& item);
    // The client area under the items; true when it was filled.
    virtual void EraseBackground(const PixelView& surface, const CRect& client);
    // A double-click on an item (-1 for none): false passes it on to the parent.
    virtual bool OnDoubleClick(int index);
    // An item goes, with its data (deleted, reset or destroyed with the window).
    virtual void OnDeleteItem(int index, std::uintptr_t data);
    // Every item goes now, each told to OnDeleteItem; for the owner's destructor and
    // WM_DESTROY, where this class cannot reach the owner's overrides any more.
    void DeleteAllItems();

    void OnPaint(const PixelView& surface, const CRect& dirty) override;

private:
    struct Item {
        std::string text;
        std::uintptr_t data = 0;
        int height = 0;
    };
    int ContentHeight() const;
    int ItemTop(int index) const;
    void EnsureVisible(int index);
    void SelectByUser(int index);
    void Notify(unsigned code);
    void DrawScrollMark(const PixelView& surface) const;

    std::vector<Item> items_;
    int selected_ = -1;
    int top_ = 0;
};

} // namespace platform
