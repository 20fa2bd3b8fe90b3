/*
 * Keeps an owner-drawn list whose items each hold, in their data word, a pointer to a heap record
 * with icon, state and caller values. Insert and the setters obtain that record through
 * RecordOrNew, readers go through Record, and OnDeleteItem frees it, so whatever removes an item
 * must let that hook run or clear the data word first, as MoveItem does. Measuring and drawing
 * share MeasureText, IconCell and TextCell, which keeps the fills, the focus frame and the text in
 * step. The highlight mode then chooses which of those rectangles is painted.
 */
#include "skin/list_box_ex.h"

#include "skin/control_edge.h"
#include "skin/focus_rect.h"
#include "skin/highlight_colours.h"

#include <algorithm>

using platform::DrawItemStruct;
using platform::LB_ERR;
using platform::Message;
using platform::PixelView;

namespace {

// Used for both measuring and drawing, so the text wraps the same way in each; with DT_NOPREFIX an
// "&" in an item shows as itself.
constexpr unsigned kTextFormat =
    platform::DT_WORDBREAK | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;

void Fill(const PixelView& surface, const CRect& rect, COLORREF colour) {
    platform::Rectangle(surface, rect, platform::kNoPen, colour);
}

} // namespace

CListBoxEx::CListBoxEx() = default;

CListBoxEx::~CListBoxEx() {
    // This has to happen here: once the base destructor runs, virtual calls no longer reach this
    // class's OnDeleteItem, and the records would leak.
    DeleteAllItems();
}

bool CListBoxEx::Create(platform::Window& parent, const CRect& rect, int controlId) {
    if (!ListControl::Create(parent, rect, controlId)) return false;
    // SetBkColor leaves the transparency alone until the control exists, so a colour chosen before
    // creation takes effect here.
    SetTransparent(background_ >= kNoBackground);
    return true;
}

// A data word of 0 means no record. The index isn't checked here, so the getters count on
// GetItemData giving 0 for one outside the list.
ListBoxItem* CListBoxEx::Record(int index) const {
    return reinterpret_cast<ListBoxItem*>(GetItemData(index));
}

ListBoxItem* CListBoxEx::RecordOrNew(int index) {
    // Checked before allocating, as a record made for an index outside the list would belong to no
    // item and never be freed.
    if (index < 0 || index >= GetCount()) return nullptr;
    if (ListBoxItem* record = Record(index)) return record;
    auto* record = new ListBoxItem();
    SetItemData(index, reinterpret_cast<std::uintptr_t>(record));
    return record;
}

// An index of -1 appends, which is how AddItem uses it. A failed insertion is passed on before any
// record is made; after a successful one the index is valid, so RecordOrNew can't return null.
int CListBoxEx::Insert(int index, std::string_view big5, int image, int itemHeight) {
    const int at = InsertString(index, big5);
    if (at < 0) return at;
    ListBoxItem* record = RecordOrNew(at);
    record->image = image;
    if (itemHeight > 0) SetItemHeight(at, itemHeight);
    return at;
}

int CListBoxEx::AddItem(std::string_view big5, int image, int itemHeight) {
    return Insert(-1, big5, image, itemHeight);
}

int CListBoxEx::InsertItem(int index, std::string_view big5, int image, int itemHeight) {
    return Insert(index, big5, image, itemHeight);
}

int CListBoxEx::DeleteItem(int index) {
    return DeleteString(index);
}

void CListBoxEx::OnDeleteItem(int, std::uintptr_t data) {
    // Deleting null does nothing, so items that never got a record, or whose data word MoveItem
    // cleared, need no special case.
    delete reinterpret_cast<ListBoxItem*>(data);
}

// The old record goes with the old item, so value, pointer, text flags and disabled state return
// to their defaults and the height is measured anew. Replacing index 2 of three items inserts at 2
// with two left, which puts the new one last again.
int CListBoxEx::ReplaceItem(int index, std::string_view big5, int image) {
    if (DeleteItem(index) == LB_ERR) return LB_ERR;
    return Insert(index, big5, image, 0);
}

int CListBoxEx::SetItemValue(int index, int value) {
    ListBoxItem* record = RecordOrNew(index);
    if (!record) return LB_ERR;
    record->value = value;
    return 0;
}

int CListBoxEx::GetItemValue(int index) const {
    const ListBoxItem* record = Record(index);
    return record ? record->value : -1;
}

int CListBoxEx::SetItemDataPtr(int index, void* pointer) {
    ListBoxItem* record = RecordOrNew(index);
    if (!record) return LB_ERR;
    record->pointer = pointer;
    return 0;
}

void* CListBoxEx::GetItemDataPtr(int index) const {
    const ListBoxItem* record = Record(index);
    return record ? record->pointer : nullptr;
}

int CListBoxEx::SetItemImage(int index, int image, bool redraw) {
    ListBoxItem* record = RecordOrNew(index);
    if (!record) return LB_ERR;
    record->image = image;
    if (redraw) InvalidateItem(index);
    return 0;
}

int CListBoxEx::GetItemImage(int index) const {
    const ListBoxItem* record = Record(index);
    return record ? record->image : -1;
}

int CListBoxEx::EnableItem(int index, bool enable, bool redraw) {
    ListBoxItem* record = RecordOrNew(index);
    if (!record) return LB_ERR;
    // Only bit 0 changes; the other state bits are kept.
    record->state = enable ? record->state & ~1u : record->state | 1u;
    if (redraw) InvalidateItem(index);
    return 0;
}

bool CListBoxEx::IsItemEnabled(int index) const {
    const ListBoxItem* record = Record(index);
    return !record || !(record->state & 1u);
}

// The target counts positions after the removal, so it is also the final index: moving 1 to 3 in A
// B C D leaves A C D, then gives A C D B. Text, record and height must all be read before
// DeleteString.
int CListBoxEx::MoveItem(int from, int to, bool select) {
    const int count = GetCount();
    // Both ends are checked first: a move to nowhere would drop the item and its record.
    if (from < 0 || from >= count || to < -1 || to >= count) return -1;
    std::string text;
    GetText(from, text);
    const std::uintptr_t record = GetItemData(from);
    const int height = GetItemHeight(from);
    SetItemData(from, 0); // the record moves with the item instead of being freed
    DeleteString(from);
    const int at = InsertString(to, text);
    SetItemData(at, record);
    SetItemHeight(at, height);
    if (select) SetCurSel(at);
    return at;
}

int CListBoxEx::MoveUp(int index, bool select) {
    // Without this, index - 1 would be -1, which MoveItem takes as the end, and the first item
    // would jump to the bottom. The early return doesn't apply `select`.
    if (index == 0) return 0;
    return MoveItem(index, index - 1, select);
}

int CListBoxEx::MoveDown(int index, bool select) {
    // The last item has nowhere to go: index + 1 would equal the count and MoveItem would answer
    // -1 instead of the unchanged index.
    if (index == GetCount() - 1) return index;
    return MoveItem(index, index + 1, select);
}

int CListBoxEx::MoveTop(int index, bool select) {
    if (index == 0) return 0;
    return MoveItem(index, 0, select);
}

int CListBoxEx::MoveBottom(int index, bool select) {
    if (index == GetCount() - 1) return index;
    return MoveItem(index, GetCount() - 1, select);
}

void CListBoxEx::SetHighlightMode(int mode, bool redraw) {
    // DrawItem indexes a three-element array with the mode, so nothing outside 0 to 2 may be
    // stored.
    if (mode < 0 || mode > 2) return;
    mode_ = mode;
    if (redraw) Invalidate();
}

// The list must outlive its use here, since only the pointer is kept. The icon size is cached for
// the cell and height calculations, so a list whose icon size changes has to be set again.
void CListBoxEx::SetImageList(const CImageList* images) {
    images_ = images;
    iconWidth_ = images ? images->GetIconWidth() : 0;
    iconHeight_ = images ? images->GetIconHeight() : 0;
    Invalidate();
}

void CListBoxEx::SetBkColor(COLORREF colour) {
    background_ = colour;
    if (IsCreated()) SetTransparent(background_ >= kNoBackground);
    Invalidate();
}

void CListBoxEx::SetFont(const platform::Font& font) {
    font_ = font;
    Invalidate();
}

COLORREF CListBoxEx::Background() const {
    return background_ >= kNoBackground ? syscolors::kWindow : background_;
}

// A 16 by 16 icon gets a cell 22 wide and 20 high; DrawIcon's offsets of 3 and 2 centre it there.
// Without images the cell is empty and the text starts at the item's left edge.
CRect CListBoxEx::IconCell(const CRect& item) const {
    if (!images_) return CRect(item.left, item.top, item.left, item.top);
    return CRect(item.left, item.top, item.left + iconWidth_ + 6, item.top + iconHeight_ + 4);
}

CRect CListBoxEx::TextCell(const CRect& item) const {
    return CRect(images_ ? IconCell(item).right : item.left, item.top, item.right, item.bottom);
}

CRect CListBoxEx::MeasureText(std::string_view text, const CRect& cell, unsigned flags) const {
    CRect measured = cell;
    // DT_CALCRECT only computes the rectangle, so an empty surface will do.
    platform::DrawText(PixelView{}, font_, text, measured,
                       kTextFormat | flags | platform::DT_CALCRECT, 0);
    // Measuring keeps the width of a word-broken rectangle; the text's own width is that of
    // its widest line, which the last highlight mode fills.
    int widest = 0;
    std::size_t start = 0;
    // The `<=` lets an empty text, or an empty last line, have its pass. For "ab\ncd" start goes
    // 0, 3, 6 and the loop ends. Searching bytes suits Big5, whose trail bytes begin at 0x40 and
    // can't be a line feed.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, font_.MeasureText(text.substr(start, end - start)).cx);
        start = end + 1;
    }
    // A line wider than the cell was wrapped, so the width never exceeds the cell's.
    measured.right = std::min(measured.right, measured.left + widest);
    return measured;
}

int CListBoxEx::MeasureItem(int, std::string_view text) {
    const CRect client = GetClientRect();
    const CRect measured = MeasureText(text, CRect(0, 0, client.Width(), 0), 0);
    int height = measured.Height();
    if (images_) height = std::max(height, iconHeight_ + 4);
    // Text 12 high beside icons 32 high gives max(12, 36) + 4 = 40.
    return height + 4;
}

void CListBoxEx::DrawItem(const DrawItemStruct& item) {
    const ListBoxItem* record = reinterpret_cast<const ListBoxItem*>(item.data);
    if (!record) return;
    const PixelView& surface = item.surface;
    const COLORREF background = Background();
    const bool selected = item.state & platform::ODS_SELECTED;
    const bool focused = item.state & platform::ODS_FOCUS;
    const bool disabled = (item.state & platform::ODS_DISABLED) || (record->state & 1u);

    const CRect iconCell = IconCell(item.item);
    const CRect textCell = TextCell(item.item);
    std::string text;
    GetText(item.index, text);
    CRect textRect = MeasureText(text, textCell, record->textFlags);
    // Centres the text block: 12 high in a cell of 20 moves down by 4.
    const int down = (textCell.Height() - textRect.Height()) / 2;
    textRect = CRect(textRect.left, textRect.top + down, textRect.right, textRect.bottom + down);

    // The icon cell takes the highlight only in mode 0. Without images the text cell is the whole
    // item, so modes 0 and 1 look alike.
    if (images_) {
        const bool highlightAll = selected && !disabled && mode_ == 0;
        Fill(surface, item.item, highlightAll ? syscolors::kHighlight : background);
    }
    COLORREF ink = syscolors::kWindowText;
    COLORREF fill = background;
    if (disabled) {
        ink = syscolors::kGrayText;
    } else if (selected) {
        // The complement of the text colour, black giving white; the mask keeps the top byte clear
        // so the result stays a plain RGB value.
        ink = ~syscolors::kWindowText & 0xFFFFFF;
        fill = syscolors::kHighlight;
    }
    Fill(surface, mode_ == 2 ? textRect : textCell, fill);
    if (images_) DrawIcon(item, iconCell, record->image, disabled, selected);
    // A copy, because DrawText may write to its rectangle and textRect is still needed for the
    // focus frame.
    CRect place = textRect;
    platform::DrawText(surface, font_, text, place, kTextFormat | record->textFlags, ink);
    if (focused && !disabled) {
        const CRect around[] = {item.item, textCell, textRect};
        DrawFocusRect(surface, around[mode_]);
    }
}

// A hook for derived classes. DrawItem calls it only with an image list set, so images_ isn't
// tested.
void CListBoxEx::DrawIcon(const DrawItemStruct& item, const CRect& iconCell, int image,
                          bool disabled, bool) {
    images_->Draw(item.surface, image, iconCell.left + 3, iconCell.top + 2, disabled);
}

void CListBoxEx::EraseBackground(const PixelView& surface, const CRect& client) {
    if (background_ >= kNoBackground) return;
    Fill(surface, client, background_);
}

bool CListBoxEx::OnDoubleClick(int index) {
    return index >= 0 && !IsItemEnabled(index);
}

std::intptr_t CListBoxEx::OnMessage(const Message& message) {
    // Frees the records before the base handles the destruction; the destructor's own call then
    // finds nothing left to free.
    if (message.id == platform::WM_DESTROY) DeleteAllItems();
    return ListControl::OnMessage(message);
}
