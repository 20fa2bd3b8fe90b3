/*
 * Builds the menu's entries, answers questions about them, measures them and runs the popup.
 * CreatePopupMenu must come before AppendODMenu or AppendODPopup, which refuse otherwise. Break,
 * BreakBar and AppendSideBar only note a pending column break, which the next AppendODMenu turns
 * into flags and clears. TrackPopupMenu hands the finished menu to a CMenuXPPopup and either
 * returns the command or posts it to the owner. The sizes given by MeasureItem must agree with the
 * layout DrawItem uses.
 */
#include "skin/menu_xp.h"

#include "skin/menu_xp_popup.h"
#include "texts/texts.h"

#include <algorithm>
#include <cctype>

namespace {

// One above the largest 24-bit RGB value, so no real colour is mistaken for "keep the default".
constexpr COLORREF kNotGiven = 0x01000000;

void SetIfGiven(COLORREF& field, COLORREF colour) {
    if (colour < kNotGiven) field = colour;
}

platform::FontRequest MenuFontSpec() {
    platform::FontRequest request;
    request.face = texts::kFontNewMingLiU;
    request.height = -12;
    return request;
}

platform::Font Bold(const platform::Font& font) {
    platform::FontRequest request = font.Request();
    request.weight = platform::FW_BOLD;
    return platform::Font(request);
}

// The character a caption's "&" marks, upper-cased; 0 when none.
char Mnemonic(const std::string& text) {
    // Stopping one short of the end makes text[i + 1] valid and ignores a trailing "&". In "Save
    // && E&xit" the doubled "&&" is skipped as a literal and the result is 'X'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x81) {
            ++i; // a double-byte character: its trail byte may be an "&"
            continue;
        }
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

} // namespace

// boldFont_ is built from font_, which relies on font_ being declared first in the class.
CMenuXP::CMenuXP() : font_(MenuFontSpec()), boldFont_(Bold(font_)) {}

CMenuXP::~CMenuXP() = default;

bool CMenuXP::CreatePopupMenu() {
    if (created_) return false;
    created_ = true;
    return true;
}

void CMenuXP::SetSelectedBarColor(COLORREF colour) {
    SetIfGiven(selectBar_, colour);
}

void CMenuXP::SetSideBarStartColor(COLORREF colour) {
    SetIfGiven(sideBarStart_, colour);
}

void CMenuXP::SetSideBarEndColor(COLORREF colour) {
    SetIfGiven(sideBarEnd_, colour);
}

void CMenuXP::SetTextColor(COLORREF colour) {
    SetIfGiven(sideBarTitle_, colour);
}

void CMenuXP::SetMenuFont(const platform::FontRequest& request) {
    font_ = platform::Font(request);
    boldFont_ = Bold(font_);
}

void CMenuXP::SetBackBitmap(std::shared_ptr<const MenuPicture> picture) {
    // An empty picture is stored as null, so DrawBackground need only test the pointer.
    backBitmap_ = picture && !picture->IsEmpty() ? std::move(picture) : nullptr;
}

void CMenuXP::Append(unsigned flags, unsigned id, std::unique_ptr<CMenuXPItem> item) {
    Entry entry;
    entry.flags = flags;
    entry.id = id;
    entry.item = std::move(item);
    entries_.push_back(std::move(entry));
}

// The separator flag keeps the bar out of FindEntry, so its id can't be checked or disabled.
void CMenuXP::AppendSideBar(std::unique_ptr<CMenuXPSideBar> item) {
    if (!item) return;
    columnBreakPending_ = true;
    barBreakPending_ = false;
    // Read before the call, since moving the item into the argument may empty the pointer first.
    const unsigned id = item->id;
    Append(MF_OWNERDRAW | MF_SEPARATOR, id, std::move(item));
}

bool CMenuXP::AppendODMenu(unsigned flags, std::unique_ptr<CMenuXPItem> item,
                           const ACCEL* accelerator) {
    // A refused entry leaves the pending breaks in place for the next one.
    if (!created_ || !item) return false;
    flags |= MF_OWNERDRAW;
    if (columnBreakPending_) flags |= MF_MENUBREAK;
    if (barBreakPending_) flags |= MF_MENUBARBREAK;
    columnBreakPending_ = barBreakPending_ = false;
    std::string keys;
    CBCGKeyHelper(accelerator).Format(keys);
    // The tab divides caption from accelerator, as in "Open\tCtrl+O"; DrawMenuText splits there
    // and aligns the second part right.
    if (!keys.empty()) item->text += "\t" + keys;
    const unsigned id = item->id;
    Append(flags, id, std::move(item));
    return true;
}

void CMenuXP::AppendSeparator() {
    // A separator cancels a pending break, so Break or BreakBar must directly precede the entry
    // meant to start the column.
    columnBreakPending_ = barBreakPending_ = false;
    Append(MF_OWNERDRAW | MF_SEPARATOR, 0, std::make_unique<CMenuXPSeparator>());
}

bool CMenuXP::AppendODPopup(unsigned flags, std::unique_ptr<CMenuXP> popup,
                            std::unique_ptr<CMenuXPItem> item) {
    // The popup is tested first, so a null one adds no entry; after success back() is the entry
    // just appended.
    if (!popup || !AppendODMenu(flags | MF_POPUP, std::move(item))) return false;
    entries_.back().popup = std::move(popup);
    return true;
}

void CMenuXP::Break() {
    columnBreakPending_ = true;
}

void CMenuXP::BreakBar() {
    barBreakPending_ = true;
}

// Searches this menu only, first match first. To reach an entry in a sub-menu, get its menu from
// FindMenuOfItem.
CMenuXP::Entry* CMenuXP::FindEntry(unsigned id) {
    for (Entry& e : entries_)
        if (e.id == id && !(e.flags & MF_SEPARATOR)) return &e;
    return nullptr;
}

bool CMenuXP::CheckMenuItem(unsigned id, bool checked) {
    Entry* e = FindEntry(id);
    if (!e) return false;
    e->flags = checked ? e->flags | MF_CHECKED : e->flags & ~MF_CHECKED;
    return true;
}

bool CMenuXP::EnableMenuItem(unsigned id, bool enabled) {
    Entry* e = FindEntry(id);
    if (!e) return false;
    // Disabling sets only MF_GRAYED, but enabling clears MF_DISABLED too, as either one may have
    // been given on appending.
    e->flags = enabled ? e->flags & ~(MF_GRAYED | MF_DISABLED) : e->flags | MF_GRAYED;
    return true;
}

// An entry that opens a sub-menu doesn't match by its own id. This menu's entries come first, then
// each sub-menu is searched in depth.
CMenuXP* CMenuXP::FindMenuOfItem(unsigned id) {
    for (const Entry& e : entries_)
        if (e.id == id && !e.popup) return this;
    for (Entry& e : entries_) {
        if (!e.popup) continue;
        if (CMenuXP* found = e.popup->FindMenuOfItem(id)) return found;
    }
    return nullptr;
}

// A single match is executed, several are stepped through. With matches at 2 and 5, a highlight on
// 2 picks 5, and one on 5 or none picks 2. The low word is a position, not an id: executing
// position 3 gives 0x20003.
long CMenuXP::HandleMenuChar(char c, unsigned, const CMenuXP* menu, int highlighted) {
    if (!menu) return 0;
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<int> matches;
    const auto& entries = menu->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (!(e.flags & MF_OWNERDRAW) || !e.item) continue;
        if (Mnemonic(e.item->text) == wanted && wanted != 0) matches.push_back(static_cast<int>(i));
    }
    if (matches.empty()) return 0;
    if (matches.size() == 1) return static_cast<long>(MNC_EXECUTE) << 16 | matches[0];
    int pick = matches[0];
    for (int m : matches) {
        if (m > highlighted) {
            pick = m;
            break;
        }
    }
    return static_cast<long>(MNC_SELECT) << 16 | pick;
}

CSize CMenuXP::MeasureItem(const CMenuXPItem& item) const {
    // The system adds the check-mark width to every entry it measures; the entry's own
    // measure takes it off beforehand, so the two cancel out.
    if (item.sideBar) return CSize(item.size, 0);
    if (item.separator) return CSize(0, menucolors::kMenuCheckHeight >> 1);
    // Measured in bold, so an entry drawn as the default also fits.
    const CSize text = boldFont_.MeasureText(item.text);
    const int height = std::max(text.cy, item.size + 4);
    if (item.button) return CSize(height, height);
    // With size 16 and a text 60 wide and 12 high, the entry is 104 by 20. DrawItem keeps 22
    // pixels at the left and 16 at the right, leaving 66 for the text.
    return CSize(text.cx + 2 * item.size + 12, height);
}

int CMenuXP::TrackPopupMenu(unsigned flags, int x, int y, platform::Window* owner,
                            unsigned autoCloseMs) {
    CMenuXPPopup popup(*this);
    const int command = popup.Run(flags, CPoint(x, y), owner, autoCloseMs);
    if (flags & TPM_RETURNCMD) return command;
    if (command == 0) return 0;
    // Posted rather than sent, so the owner handles the command from its message queue and not
    // inside this call.
    if (owner)
        platform::PostMessage(
            owner->Handle(),
            platform::Message{platform::WM_COMMAND, static_cast<std::uintptr_t>(command), 0});
    return 1;
}
