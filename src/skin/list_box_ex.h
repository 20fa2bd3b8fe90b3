// CListBoxEx: the owner-drawn list box of the skinned windows. Each item carries an icon from
// an image list (not owned), a disabled state and two values for the caller, in a record the
// list box owns. Three highlight modes: 0 fills the whole item with the highlight, 1 the text
// cell beside the icon, 2 only the text itself. Disabled items draw grey with a greyed icon and
// swallow double-clicks; any other double-click reaches the parent as LBN_DBLCLK.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/list_control.h"
#include "skin/image_list.h"

#include <cstdint>
#include <string_view>

// The record each item carries.
struct ListBoxItem {
    int value = 0;
    void* pointer = nullptr;
    int image = 0;
    unsigned textFlags = 0; // extra DrawText flags
    unsigned state = 0;     // bit 0: disabled
};

class CListBoxEx : public platform::ListControl {
public:
    // A background colour at or above this draws no background of its own: the items take the
    // window colour and the parent shows through below them.
    static constexpr COLORREF kNoBackground = 0x01000000;

    CListBoxEx();
    ~CListBoxEx() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // The new item's index, or platform::LB_ERR. A height above 0 replaces the measured one.
    int AddItem(std::string_view big5, int image, int itemHeight = 0);
    int InsertItem(int index, std::string_view big5, int image, int itemHeight = 0);
    int DeleteItem(int index);
    int ReplaceItem(int index, std::string_view big5, int image);

    // Setters return platform::LB_ERR for an index outside the list, 0 otherwise.
    int SetItemValue(int index, int value);
    int GetItemValue(int index) const; // -1 outside the list or without a record
    int SetItemDataPtr(int index, void* pointer);
    void* GetItemDataPtr(int index) const; // null outside the list or without a record
    int SetItemImage(int index, int image, bool redraw = true);
    int GetItemImage(int index) const; // -1 without a record
    int EnableItem(int index, bool enable, bool redraw = true);
    bool IsItemEnabled(int index) const;

    // Moves the item (text, record and height) to `to` (-1: the end), selecting it when asked;
    // the new index, or -1 when either index is outside the list (nothing moves then).
    int MoveItem(int from, int to, bool select = false);
    int MoveUp(int index, bool select = false);
    int MoveDown(int index, bool select = false);
    int MoveTop(int index, bool select = false);
    int MoveBottom(int index, bool select = false);

    // Modes above 2 are ignored.
    void SetHighlightMode(int mode, bool redraw = true);
    int GetHighlightMode() const { return mode_; }
    void SetImageList(const CImageList* images);
    void SetBkColor(COLORREF colour);
    void SetFont(const platform::Font& font);

    // Where the icon and the text of an item go, as drawn.
    CRect IconCell(const CRect& item) const;
    CRect TextCell(const CRect& item) const;

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    int MeasureItem(int index, std::string_view text) override;
    void DrawItem(const platform::DrawItemStruct& item) override;
    void EraseBackground(const platform::PixelView& surface, const CRect& client) override;
    bool OnDoubleClick(int index) override;
    void OnDeleteItem(int index, std::uintptr_t data) override;
    virtual void DrawIcon(const platform::DrawItemStruct& item, const CRect& iconCell, int image,
                          bool disabled, bool selected);

private:
    ListBoxItem* Record(int index) const;
    // The item's record, made zero-filled when it has none; null outside the list.
    ListBoxItem* RecordOrNew(int index);
    int Insert(int index, std::string_view big5, int image, int itemHeight);
    CRect MeasureText(std::string_view text, const CRect& cell, unsigned flags) const;
    COLORREF Background() const;

    const CImageList* images_ = nullptr;
    int iconWidth_ = 0, iconHeight_ = 0;
    int mode_ = 0;
    COLORREF background_ = RGB(0xFF, 0xFF, 0xFF);
    platform::Font font_;
};
