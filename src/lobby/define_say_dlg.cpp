/*
 * Runs the phrase editor on two pieces of state: the list control, which holds the phrases being
 * edited, and m_nCurrent, a copy of the selected index. OnInitDialog creates the controls, skins
 * them and fills the list from the phrase store. OnMessage sends button clicks to their handlers,
 * and the store stays as it was until OnOK writes the list back. Text going from the edit into the
 * list passes through TakeEditText first. Handlers that move the selection themselves call
 * OnSelChange afterwards, which renews m_nCurrent and the edit.
 */
#include "lobby/define_say_dlg.h"

#include "foundation/error_log.h"
#include "foundation/ini_file.h"
#include "lobby/chat_phrases.h"
#include "lobby/phrase_store.h"
#include "skin/anchored_control_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

#include <algorithm>

namespace {

constexpr char kDefineSaySection[] = "DefineSay";

// A row's position in kButtons is also the index of its control in m_buttons, and the loops run to
// kButtonCount, so a new button needs both a row here and a larger count.
struct ButtonEntry {
    int id;
    AnchoredButtonKeys keys;
    std::uint32_t failure;
};

// In the order the skin sets them up.
const ButtonEntry kButtons[] = {
    {platform::IDOK, {"OK"}, CDefineSayDlg::kFailOk},
    {platform::IDCANCEL, {"Close"}, CDefineSayDlg::kFailCloseOrAdd},
    {CDefineSayDlg::kAddId, {"Add"}, CDefineSayDlg::kFailCloseOrAdd},
    {CDefineSayDlg::kDeleteId, {"Delete"}, CDefineSayDlg::kFailDelete},
    {CDefineSayDlg::kUpId, {"Up"}, CDefineSayDlg::kFailUp},
    {CDefineSayDlg::kDownId, {"Down"}, CDefineSayDlg::kFailDown},
    {CDefineSayDlg::kFirstId, {"First", "definesay_First.bmp"}, CDefineSayDlg::kFailFirst},
    {CDefineSayDlg::kLastId, {"Last", "", "lastStyle"}, CDefineSayDlg::kFailLast},
    {CDefineSayDlg::kEditButtonId, {"Edit"}, CDefineSayDlg::kFailEdit},
    {CDefineSayDlg::kInsertId, {"Insert"}, CDefineSayDlg::kFailInsert},
};

// Survives the percent rule when the phrase is taken from the edit, because StripPercent keeps a
// run of percent signs that stands before an 's'.
constexpr char kPlaceholder[] = "%s";

} // namespace

CDefineSayDlg::CDefineSayDlg(platform::Window* parent) : CChildDialog(parent, CSize(380, 312)) {}

CDefineSayDlg::~CDefineSayDlg() = default;

CSkinButton* CDefineSayDlg::GetButton(int id) {
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].id == id) return &m_buttons[i];
    return nullptr;
}

std::vector<std::string> CDefineSayDlg::GetPhrases() const {
    std::vector<std::string> phrases;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        std::string text;
        m_list.GetText(i, text);
        phrases.push_back(text);
    }
    return phrases;
}

bool CDefineSayDlg::OnInitDialog() {
    CChildDialog::OnInitDialog();
    // The items of the dialog's template, hidden until skinned.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].Create(*this, CRect(), kButtons[i].id);
    m_edit.Create(*this, CRect(), kEditId);
    m_list.Create(*this, CRect(), kListId);

    // The controls must exist before they are skinned, and the list must be filled before
    // UpdateButtons, which goes by the number of items.
    m_failures = CreateControls();
    ReportCreateFailure(kDefineSaySection, m_failures);
    UpdateButtons();
    return true;
}

// Skins what it can and carries on after a failure, collecting one bit per failed part: OK and
// Delete failing together give 0x2 | 0x10 = 0x12. The shared bit 0x8 does not tell whether Close
// or Add failed.
std::uint32_t CDefineSayDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kDefineSaySection, "DefineSayBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;
    for (int i = 0; i < kButtonCount; ++i)
        if (SkinAnchoredButton(*this, m_buttons[i], g_SkinIni, kDefineSaySection,
                               kButtons[i].keys) == DialogButtonSkin::Failed)
            mask |= kButtons[i].failure;

    std::vector<int> place;
    // A skin without this position sets no failure bit. The edit then stays hidden but still
    // exists, so the handlers can go on reading and setting its text.
    if (ReadAnchoredPlace(g_SkinIni, kDefineSaySection, "TextPosition", place)) {
        if (const platform::Font* font = DefaultFont()) m_edit.SetFont(*font);
        m_edit.SetHoverColors(true);
        AddAnchor(kEditId, place, 1);
        m_edit.SetTextColor(g_SkinIni.GetColor(kDefineSaySection, "TextNormalColor", kSkinNoColour),
                            g_SkinIni.GetColor(kDefineSaySection, "TextOverColor", kSkinNoColour));
        m_edit.SetBackColor(
            g_SkinIni.GetColor(kDefineSaySection, "TextNormalBackColor", kSkinNoColour),
            g_SkinIni.GetColor(kDefineSaySection, "TextOverBackColor", kSkinNoColour));
        m_edit.Show(true);
    }
    if (ReadAnchoredPlace(g_SkinIni, kDefineSaySection, "ListTextPosition", place)) {
        AddAnchor(kListId, place, 1);
        if (const platform::Font* font = DefaultFont()) m_list.SetFont(*font);
        m_list.Show(true);
    }
    // Filled even when the skin does not place it, so that OK never stores an empty list in
    // place of the user's phrases.
    for (const std::string& phrase : phrase_store::ReadOwnPhrases())
        m_list.AddItem(phrase, 0);
    return mask;
}

// WM_COMMAND carries the control id in the low word of wParam and the notification code in the
// high word. The list's notifications all end here, whether used or not. OK and Close have no case
// of their own and go to the base class.
std::intptr_t CDefineSayDlg::OnMessage(const platform::Message& message) {
    if (message.id != platform::WM_COMMAND) return CChildDialog::OnMessage(message);
    const int id = static_cast<int>(platform::LowWord(message.wParam));
    const unsigned code = platform::HighWord(message.wParam);
    if (id == kListId) {
        if (code == platform::LBN_SELCHANGE) OnSelChange();
        return 0;
    }
    if (code != BN_CLICKED) return CChildDialog::OnMessage(message);
    switch (id) {
    case kAddId:
        OnAdd();
        return 0;
    case kDeleteId:
        OnDelete();
        return 0;
    case kUpId:
    case kDownId:
    case kFirstId:
    case kLastId:
        MoveSelected(id);
        return 0;
    case kEditButtonId:
        OnEdit();
        return 0;
    case kInsertId:
        OnInsert();
        return 0;
    default:
        return CChildDialog::OnMessage(message);
    }
}

// The length is checked after the percent rule, so what counts is the text that would be stored:
// "50%d" is measured as the 3 bytes "50d". An empty result can only mean refusal, since an
// accepted phrase has at least kMinPhraseBytes, which is 1.
std::string CDefineSayDlg::TakeEditText() {
    const std::string text = chat_phrases::StripPercent(m_edit.GetText());
    if (chat_phrases::IsAcceptableLength(text)) return text;
    m_edit.SetFocus();
    return {};
}

bool CDefineSayDlg::Contains(const std::string& phrase) const {
    const std::vector<std::string> phrases = GetPhrases();
    return std::find(phrases.begin(), phrases.end(), phrase) != phrases.end();
}

void CDefineSayDlg::OnAdd() {
    const std::string phrase = TakeEditText();
    if (phrase.empty()) return;
    // A full list is refused like a text of the wrong length: what is stored must read back.
    if (m_list.GetCount() >= phrase_store::kMaxPhrases) {
        m_edit.SetFocus();
        return;
    }
    // A duplicate is dropped without a message. The text stays in the edit, which is emptied only
    // after a phrase was really added.
    if (Contains(phrase)) return;
    m_list.AddItem(phrase, 0);
    m_edit.SetText("");
    UpdateButtons();
}

// Selects the last remaining item, not the neighbour of the deleted one: deleting index 1 of 5
// leaves 4 items and selects index 3. m_nCurrent is out of date once the item is gone, hence the
// OnSelChange call.
void CDefineSayDlg::OnDelete() {
    if (m_nCurrent < 0 || m_nCurrent >= m_list.GetCount()) return;
    m_list.DeleteItem(m_nCurrent);
    const int last = m_list.GetCount() - 1;
    SelectAndShow(last < 0 ? 0 : last);
    OnSelChange();
    UpdateButtons();
}

// Works from the list's own selection. With index 2 of 5 selected, Up gives target 1, Down 3,
// First 0 and Last 4. Up on the first item and Down on the last would leave the list's range, so
// they return early. The number of items does not change, so the buttons need no update.
void CDefineSayDlg::MoveSelected(int id) {
    const int selected = m_list.GetCurSel();
    const int last = m_list.GetCount() - 1;
    if (selected < 0 || selected > last) return;
    if ((id == kUpId && selected == 0) || (id == kDownId && selected == last)) return;
    int target = selected;
    if (id == kUpId) target = selected - 1;
    if (id == kDownId) target = selected + 1;
    if (id == kFirstId) target = 0;
    if (id == kLastId) target = last;
    SelectAndShow(m_list.MoveItem(selected, target, true));
    OnSelChange();
}

void CDefineSayDlg::OnEdit() {
    if (m_nCurrent < 0 || m_nCurrent >= m_list.GetCount()) return;
    const std::string phrase = TakeEditText();
    if (phrase.empty()) return;
    m_list.ReplaceItem(m_nCurrent, phrase, 0);
    // Reselecting the item and calling OnSelChange loads the stored phrase back into the edit,
    // which then shows the text as the percent rule left it.
    SelectAndShow(m_nCurrent);
    OnSelChange();
}

void CDefineSayDlg::OnInsert() {
    m_edit.SetText(m_edit.GetText() + kPlaceholder);
}

// The range check skips the scrolling when OnDelete has emptied the list and passes 0.
void CDefineSayDlg::SelectAndShow(int index) {
    m_list.SetCurSel(index);
    if (index >= 0 && index < m_list.GetCount()) m_list.SetTopIndex(index);
}

// Without a selection m_nCurrent becomes negative, which OnDelete and OnEdit take as nothing to
// work on, and the edit keeps its text.
void CDefineSayDlg::OnSelChange() {
    m_nCurrent = m_list.GetCurSel();
    if (m_nCurrent < 0) return;
    std::string text;
    m_list.GetText(m_nCurrent, text);
    m_edit.SetText(text);
}

// Has to run after each change in the number of items. First and Last need three items, because
// with two they would do no more than Up and Down.
void CDefineSayDlg::UpdateButtons() {
    const int count = m_list.GetCount();
    GetButton(kUpId)->Enable(count > 1);
    GetButton(kDownId)->Enable(count > 1);
    GetButton(kFirstId)->Enable(count > 2);
    GetButton(kLastId)->Enable(count > 2);
    GetButton(kDeleteId)->Enable(count > 0);
    GetButton(kEditButtonId)->Enable(count > 0);
}

// A failed write is only logged and does not keep the editor open. Without a notify target the
// base class ends the dialog; with one, the end is only posted.
void CDefineSayDlg::OnOK() {
    if (!phrase_store::WriteOwnPhrases(GetPhrases()))
        WriteErrorLog("DefineSay: the phrases could not all be stored in the registry");
    if (!m_notify.IsSet()) {
        CChildDialog::OnOK();
        return;
    }
    m_notify.PostOnce(kTemplateId, 1);
}

void CDefineSayDlg::OnCancel() {
    if (!m_notify.IsSet()) {
        CChildDialog::OnCancel();
        return;
    }
    m_notify.PostOnce(kTemplateId, 2);
}
