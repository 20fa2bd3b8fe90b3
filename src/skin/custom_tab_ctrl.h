// CCustomTabCtrl: a strip of sheet tabs hanging from a line along the top of the strip. Each tab
// is a trapezoid; neighbours overlap by half the strip's height, the selected tab is drawn last,
// in bold and open to the page above, and when the tabs do not fit, two scroll arrows at the
// left end move through them. Selecting a tab, by a click or by the owner, sends the parent
// WM_NOTIFY with TCN_SELCHANGE (also when the tab was selected already, unless by a click).
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr int TCN_SELCHANGE = -551;

// What WM_NOTIFY carries in lParam: who sends and why.
struct NMHDR {
    platform::Hwnd hwndFrom;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

// The shapes of a tab: hidden; the sliver left of the first shown tab, selected or not; a full
// trapezoid (the selected tab, the last tab); a trapezoid whose right end lies under the next.
enum TabShape { kTabHidden = 0, kTabSliverSelected, kTabSliver, kTabFull, kTabUnderNext };

class CCustomTabCtrlItem {
public:
    std::string text; // Big5
    int data = 0;
    int value = 0;
    bool enabled = true;
    CRect rect;
    int shape = kTabHidden;
    bool selected = false;
    COLORREF normalText = 0, selectedText = 0, normalBack = 0, selectedBack = 0;

    // The polygon of the tab (six points; the shape fixes how many differ).
    std::array<CPoint, 6> GetRegionPoints() const;
    // The outline's points: four for the trapezoids, the first two for the slivers.
    std::array<CPoint, 4> GetOutlinePoints() const;
    // Whether the point lies in the tab's polygon (never for a hidden tab).
    bool HitTest(int x, int y) const;
    void Draw(const platform::PixelView& surface, const platform::Font& font) const;
};

class CCustomTabCtrl : public platform::Window {
public:
    // Window style bit: every tab as wide as the widest caption.
    static constexpr unsigned kFixedWidth = 0x2;
    // States of the scroll arrows.
    enum ArrowState { kArrowHidden = 0, kArrowNormal, kArrowHot, kArrowPressed };
    // Layout modes.
    enum LayoutMode { kScrollLeft = 0, kScrollRight, kShowSelection, kRecompute };

    CCustomTabCtrl();
    ~CCustomTabCtrl() override;

    bool Create(unsigned style, const CRect& rect, platform::Window& parent, int controlId);

    // The normal font from the description (the default one when it has no face), the bold font
    // from it at weight 700; with `redraw` the strip is laid out and painted again.
    void SetTabFont(const platform::FontRequest* request, bool redraw);

    // The index, or -1 when it is below 0 or above the number of tabs. A colour of 0x01000000
    // or more takes its default. Nothing is laid out or painted until the next selection or
    // resize.
    int InsertItem(int index, std::string_view text, int data, COLORREF normalText = CLR_NO_COLOR,
                   COLORREF selectedText = CLR_NO_COLOR, COLORREF normalBack = CLR_NO_COLOR,
                   COLORREF selectedBack = CLR_NO_COLOR);
    // The same with the owner's second value instead of the data.
    int InsertItemValue(int index, std::string_view text, int value,
                        COLORREF normalText = CLR_NO_COLOR, COLORREF selectedText = CLR_NO_COLOR,
                        COLORREF normalBack = CLR_NO_COLOR, COLORREF selectedBack = CLR_NO_COLOR);

    bool SetCurSel(int index);
    int GetCurSel() const { return selection_; }
    bool SelectTab(int index, bool byClick);

    int GetItemCount() const { return static_cast<int>(tabs_.size()); }
    const CCustomTabCtrlItem* GetItem(int index) const;
    int GetItemData(int index) const;
    int GetItemValue(int index) const;
    bool IsItemEnabled(int index) const;
    bool SetItemData(int index, int data);
    bool SetItemValue(int index, int value);
    bool EnableItem(int index, bool enabled);
    bool DeleteItem(int index);
    void DeleteAllItems();
    void SetFixedWidth(bool on);
    // The face between and below the tabs, from the next paint on.
    void SetBackgroundColor(COLORREF colour) { background_ = colour; }

    int GetFirstShown() const { return first_; }
    int GetLeftArrowState() const { return leftArrow_; }
    int GetRightArrowState() const { return rightArrow_; }
    void RecalcLayout(int mode);

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;

private:
    int Insert(int index, std::string_view text, int data, int value, COLORREF normalText,
               COLORREF selectedText, COLORREF normalBack, COLORREF selectedBack);
    int MeasureTabs();
    void PlaceTabs(int start);
    int Height() const;
    CCustomTabCtrlItem* At(int index) const;
    void OnLeftButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void DrawArrows(const platform::PixelView& surface) const;
    void Notify();

    platform::Font normalFont_;
    platform::Font boldFont_;
    int selection_ = -1;
    int first_ = 0;
    int leftArrow_ = kArrowHidden;
    int rightArrow_ = kArrowHidden;
    std::vector<std::unique_ptr<CCustomTabCtrlItem>> tabs_;
    std::vector<int> widths_; // from the last measure
    COLORREF background_;
    bool fixedWidth_ = false;
};
