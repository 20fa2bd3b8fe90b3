// CMenuXP: a pop-up menu whose every entry the program draws: a side bar with a colour gradient
// and a title reading upwards down the left, icon cells, flat selection bars, embossed disabled
// icons, check marks, and accelerator texts aligned on the right. Entries can stand in several
// columns (Break starts a new one). The menu owns its entries.
//
// TrackPopupMenu shows the menu in its own popup window (skin/menu_xp_popup.h) and returns when
// it ends: the command chosen (a click, Enter, a mnemonic), or 0 for a press outside it, Escape,
// or the auto-close delay running out.
#pragma once

#include "media/dc.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"
#include "skin/control_edge.h"
#include "skin/key_helper.h"
#include "skin/menu_xp_item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Entry flags, with the values of the system the program was written for.
constexpr unsigned MF_STRING = 0x0000;
constexpr unsigned MF_GRAYED = 0x0001;
constexpr unsigned MF_DISABLED = 0x0002;
constexpr unsigned MF_CHECKED = 0x0008;
constexpr unsigned MF_POPUP = 0x0010;
constexpr unsigned MF_MENUBARBREAK = 0x0020;
constexpr unsigned MF_MENUBREAK = 0x0040;
constexpr unsigned MF_OWNERDRAW = 0x0100;
constexpr unsigned MF_SEPARATOR = 0x0800;
constexpr unsigned MF_DEFAULT = 0x1000;

// States of an entry being drawn.
constexpr unsigned ODS_SELECTED = 0x0001;
constexpr unsigned ODS_GRAYED = 0x0002;
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_CHECKED = 0x0008;
constexpr unsigned ODS_DEFAULT = 0x0020;

// TrackPopupMenu flags.
constexpr unsigned TPM_LEFTALIGN = 0x0000;
constexpr unsigned TPM_CENTERALIGN = 0x0004;
constexpr unsigned TPM_RIGHTALIGN = 0x0008;
constexpr unsigned TPM_TOPALIGN = 0x0000;
constexpr unsigned TPM_VCENTERALIGN = 0x0010;
constexpr unsigned TPM_BOTTOMALIGN = 0x0020;
constexpr unsigned TPM_NONOTIFY = 0x0080;
constexpr unsigned TPM_RETURNCMD = 0x0100;

// WM_MENUCHAR answers.
constexpr unsigned MNC_EXECUTE = 2;
constexpr unsigned MNC_SELECT = 3;

// The system's look of menus, beside the control colours of skin/control_edge.h.
namespace menucolors {
constexpr COLORREF kMenu = RGB(0xF0, 0xF0, 0xF0);
constexpr COLORREF kMenuText = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kHighlight = RGB(0x33, 0x99, 0xFF);
constexpr COLORREF kHighlightText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kGrayText = syscolors::kGrayText;
constexpr COLORREF kBtnHighlight = syscolors::k3dHighlight;
constexpr COLORREF kBtnShadow = syscolors::k3dShadow;
constexpr int kMenuCheckHeight = 13; // SM_CYMENUCHECK
} // namespace menucolors

class CMenuXP {
public:
    // The popup's timer that ends the menu without a choice.
    static constexpr std::uint32_t kAutoCloseTimer = 1024;
    static constexpr unsigned kDefaultAutoCloseMs = 5000;

    // Looks of the entries.
    enum Style { kStylePlain = 0, kStyleBare = 1, kStyleFlat = 2 };

    struct Entry {
        unsigned flags = 0;
        unsigned id = 0;
        std::unique_ptr<CMenuXPItem> item; // null for an entry that is not drawn by us
        std::unique_ptr<CMenuXP> popup;    // a sub-menu
    };

    CMenuXP();
    virtual ~CMenuXP();
    CMenuXP(const CMenuXP&) = delete;
    CMenuXP& operator=(const CMenuXP&) = delete;

    bool CreatePopupMenu();

    // A colour of 0x01000000 or more leaves the menu's default.
    void SetSelectedBarColor(COLORREF colour);
    void SetSideBarStartColor(COLORREF colour);
    void SetSideBarEndColor(COLORREF colour);
    void SetTextColor(COLORREF colour); // the side bar's title
    void SetMenuStyle(int style) { style_ = style; }
    void SetMenuFont(const platform::FontRequest& request);
    // Unselected entries show the picture (its part at their place) instead of the background
    // colour; null removes it.
    void SetBackBitmap(std::shared_ptr<const MenuPicture> picture);

    // The side bar stands alone in the first column; the entries after it begin the next.
    void AppendSideBar(std::unique_ptr<CMenuXPSideBar> item);
    bool AppendODMenu(unsigned flags, std::unique_ptr<CMenuXPItem> item,
                      const ACCEL* accelerator = nullptr);
    void AppendSeparator();
    bool AppendODPopup(unsigned flags, std::unique_ptr<CMenuXP> popup,
                       std::unique_ptr<CMenuXPItem> item);
    // The next entry starts a new column; BreakBar with a dividing bar.
    void Break();
    void BreakBar();

    // Sets or clears MF_CHECKED or the disabled state of the entry with the id.
    bool CheckMenuItem(unsigned id, bool checked);
    bool EnableMenuItem(unsigned id, bool enabled);

    const std::vector<Entry>& Entries() const { return entries_; }
    // This menu when one of its entries has the id, else the first sub-menu holding it.
    CMenuXP* FindMenuOfItem(unsigned id);
    // The answer to a typed character: (MNC_EXECUTE or MNC_SELECT) << 16 | position, or 0.
    static long HandleMenuChar(char c, unsigned flags, const CMenuXP* menu, int highlighted = -1);

    // Shows the menu at (x, y) (screen) aligned as the flags say and waits for the choice.
    // With TPM_RETURNCMD the command (0 for none); otherwise the choice is posted to the owner
    // as WM_COMMAND and the result is non-zero when there was one. `autoCloseMs` (0: never)
    // ends the menu without a choice.
    int TrackPopupMenu(unsigned flags, int x, int y, platform::Window* owner,
                       unsigned autoCloseMs = 0);

    // The entry's size as the system lays it out (the check-mark width it adds included).
    CSize MeasureItem(const CMenuXPItem& item) const;
    // Draws one entry. `menuClient` is the area the menu's entries occupy (the side bar spans
    // its height).
    void DrawItem(CDC& dc, const CMenuXPItem& item, const CRect& rect, unsigned state,
                  const CRect& menuClient);

    COLORREF BackgroundColor() const { return background_; }
    const platform::Font& MenuFont() const { return font_; }

    // A ramp of up to 256 steps, rows from the top: vertical (type 0: `from` at the bottom),
    // horizontal (type 2: `from` at the left) or diagonal (types 1 and 3: each row walks half
    // the ramp, left to right or right to left, from a start that rises with the row); empty
    // for a size below 1 or another type.
    static MenuPicture CreateGradientBitmap(COLORREF from, COLORREF to, int width, int height,
                                            int type, int steps);

protected:
    virtual void DrawBackground(CDC& dc, const CRect& rect, bool selected, bool disabled);
    virtual void DrawButton(CDC& dc, const CRect& rect, bool selected, bool disabled, bool checked);
    virtual void DrawIcon(CDC& dc, const CRect& rect, const MenuPicture& icon, bool selected,
                          bool disabled, bool checked);
    virtual void DrawSideBar(CDC& dc, CRect rect, const MenuPicture* icon,
                             const std::string& title);
    virtual void DrawText(CDC& dc, const CRect& rect, const std::string& text, bool selected,
                          bool disabled, bool isDefault);
    virtual void DrawCheck(CDC& dc, const CRect& rect, bool selected);
    virtual void DrawMenuText(CDC& dc, const CRect& rect, const std::string& text, COLORREF colour);
    virtual void DrawIconColumn(CDC& dc, const CRect& rect, bool selected, bool disabled,
                                bool checked);

    void DrawEmbossed(CDC& dc, const MenuPicture& icon, const CRect& rect, bool shadowFirst,
                      bool shadowOnly);

private:
    Entry* FindEntry(unsigned id);
    void Append(unsigned flags, unsigned id, std::unique_ptr<CMenuXPItem> item);

    std::vector<Entry> entries_;
    bool created_ = false;
    platform::Font font_;
    platform::Font boldFont_;
    COLORREF background_ = menucolors::kMenu;
    COLORREF selectBar_ = menucolors::kHighlight;
    COLORREF text_ = menucolors::kMenuText;
    COLORREF selectedText_ = menucolors::kHighlightText;
    COLORREF disabledText_ = menucolors::kGrayText;
    COLORREF sideBarTitle_ = menucolors::kMenuText;
    // The old systems' dark blue gives way to the highlight-text colour on every system the
    // program meets.
    COLORREF sideBarStart_ = menucolors::kHighlightText;
    COLORREF sideBarEnd_ = RGB(0, 0, 0);
    COLORREF iconColumn_ = menucolors::kMenu;
    bool columnBreakPending_ = false;
    bool barBreakPending_ = false;
    std::shared_ptr<const MenuPicture> backBitmap_;
    int style_ = kStylePlain;
    const platform::Font* drawFont_ = nullptr; // the font of the entry DrawText is drawing
};
