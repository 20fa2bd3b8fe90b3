/*
 * Lets the user pick one phrase from a list and leaves the result for the owner to read. SetStart
 * stores the player names, OnInitDialog builds the controls and loads the first category, and
 * OnMessage turns clicks into a new list or a choice. OK with a selection, a double-click and the
 * player buttons end in Take, which stores the result before it posts the report; OnCancel posts
 * the other report. m_bEnded closes the choice after either one.
 */
#include "lobby/select_say_dlg.h"

#include "foundation/ini_file.h"
#include "lobby/chat_phrases.h"
#include "lobby/phrase_store.h"
#include "room/interface_font.h"
#include "skin/anchored_control_skin.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"

namespace {

constexpr char kSelectSaySection[] = "SelectSay";
constexpr int kNoCategory = -1;
// The players' names on their buttons: about as tall as the captions the other buttons carry.
constexpr int kPlayerNameHeight = 14;

// One row per button, at the same index as its control in m_buttons; kButtonCount must equal the
// number of rows, as the loops index both arrays with it.
struct ButtonEntry {
    int id;
    const char* name;
    std::uint32_t failure;
    int category; // the canned category it loads, kNoCategory for the others
};

// In the order the skin sets them up.
const ButtonEntry kButtons[] = {
    {platform::IDOK, "OK", CSelectSayDlg::kFailOk, kNoCategory},
    {platform::IDCANCEL, "Cancel", CSelectSayDlg::kFailCancel, kNoCategory},
    {CSelectSayDlg::kInviteId, "Invite", CSelectSayDlg::kFailInvite, phrase_store::kInvite},
    {CSelectSayDlg::kAskQuickId, "AskQuick", CSelectSayDlg::kFailAskQuick, phrase_store::kAskQuick},
    {CSelectSayDlg::kProudId, "Pround", CSelectSayDlg::kFailProud, phrase_store::kProud},
    {CSelectSayDlg::kNormalId, "Normal", CSelectSayDlg::kFailNormal, phrase_store::kNormal},
    {CSelectSayDlg::kPraiseId, "Praise", CSelectSayDlg::kFailPraise, phrase_store::kPraise},
    {CSelectSayDlg::kAngryId, "Angry", CSelectSayDlg::kFailAngry, phrase_store::kAngry},
    {CSelectSayDlg::kSelfDefineId, "SelfDefine", CSelectSayDlg::kFailSelfDefine, kNoCategory},
    {CSelectSayDlg::kPlayer1Id, "Player1", CSelectSayDlg::kFailPlayer1, kNoCategory},
    {CSelectSayDlg::kPlayer2Id, "Player2", CSelectSayDlg::kFailPlayer2, kNoCategory},
    {CSelectSayDlg::kPlayer3Id, "Player3", CSelectSayDlg::kFailPlayer3, kNoCategory},
};

constexpr std::intptr_t kTaken = 1, kNotTaken = 2;

} // namespace

CSelectSayDlg::CSelectSayDlg(platform::Window* parent) : CChildDialog(parent, CSize(400, 350)) {}

CSelectSayDlg::~CSelectSayDlg() = default;

void CSelectSayDlg::SetStart(const ChildDialogStart& start) {
    int next = 0;
    for (const std::string& player : start.players) {
        // A name that comes out empty still takes its place, and CreateControls disables its
        // button.
        if (next == chat_phrases::kMaxPlayers) break;
        m_strPlayers[next++] = chat_phrases::CleanName(player);
    }
}

ChildDialogResult CSelectSayDlg::GetResult() const {
    ChildDialogResult result;
    result.phrase = m_strChosen;
    result.sendAtOnce = m_nSend == 1;
    return result;
}

CSkinButton* CSelectSayDlg::GetButton(int id) {
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].id == id) return &m_buttons[i];
    return nullptr;
}

bool CSelectSayDlg::OnInitDialog() {
    CChildDialog::OnInitDialog();
    // The items of the dialog's template, hidden until skinned.
    for (int i = 0; i < kButtonCount; ++i)
        m_buttons[i].Create(*this, CRect(), kButtons[i].id);
    m_list.Create(*this, CRect(), kListId);

    // The controls must exist before CreateControls skins them and before LoadCategory fills the
    // list.
    m_failures = CreateControls();
    ReportCreateFailure(kSelectSaySection, m_failures);
    LoadCategory(phrase_store::kNormal);
    return true;
}

std::uint32_t CSelectSayDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSelectSaySection, "SelectSayBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;
    for (int i = 0; i < kButtonCount; ++i) {
        const DialogButtonSkin skinned = SkinAnchoredButton(*this, m_buttons[i], g_SkinIni,
                                                            kSelectSaySection, {kButtons[i].name});
        // The loop goes on after a failure, so the mask names each button that failed.
        if (skinned == DialogButtonSkin::Failed) mask |= kButtons[i].failure;
        // Ids 3 to 5 give players 0 to 2; the ids of the other buttons fall outside that range and
        // are passed over.
        const int player = kButtons[i].id - kPlayer1Id;
        if (skinned != DialogButtonSkin::Skinned || player < 0 || player > 2) continue;
        m_buttons[i].SetFont(BoldInterfaceFont(kPlayerNameHeight));
        m_buttons[i].SetText(m_strPlayers[player]);
        // Without a name there is nobody to address, so the button takes no click.
        m_buttons[i].Enable(!m_strPlayers[player].empty());
    }
    std::vector<int> place;
    // Without a place in the skin the list is not shown, and no failure bit is set for it.
    if (ReadAnchoredPlace(g_SkinIni, kSelectSaySection, "MessageListPosition", place)) {
        AddAnchor(kListId, place, 1);
        if (const platform::Font* font = DefaultFont()) m_list.SetFont(*font);
        m_list.Show(true);
    }
    return mask;
}

void CSelectSayDlg::FillList(const std::vector<std::string>& phrases) {
    m_list.ResetContent();
    for (const std::string& phrase : phrases)
        m_list.AddItem(phrase, 0);
}

void CSelectSayDlg::LoadCategory(int category) {
    FillList(phrase_store::ReadCannedPhrases(category));
}

void CSelectSayDlg::LoadOwnPhrases() {
    FillList(phrase_store::ReadOwnPhrases());
}

std::intptr_t CSelectSayDlg::OnMessage(const platform::Message& message) {
    if (message.id != platform::WM_COMMAND) return CChildDialog::OnMessage(message);
    // WM_COMMAND packs two values into wParam: the control id in the low word, the notification
    // code in the high word.
    const int id = static_cast<int>(platform::LowWord(message.wParam));
    const unsigned code = platform::HighWord(message.wParam);
    // The list is handled before the BN_CLICKED test, since its double-click has another code and
    // would go to the base class.
    if (id == kListId) {
        if (code == platform::LBN_DBLCLK) OnDblClk();
        return 0;
    }
    if (code != BN_CLICKED) return CChildDialog::OnMessage(message);
    if (id >= kPlayer1Id && id <= kPlayer3Id) {
        OnPlayerButton(id - kPlayer1Id);
        return 0;
    }
    if (id == kSelfDefineId) {
        LoadOwnPhrases();
        return 0;
    }
    for (const ButtonEntry& entry : kButtons) {
        // OK and Cancel have no category, so they match no row here and go to the base class.
        if (entry.id != id || entry.category == kNoCategory) continue;
        LoadCategory(entry.category);
        return 0;
    }
    return CChildDialog::OnMessage(message);
}

bool CSelectSayDlg::SelectedPhrase(std::string& phrase) const {
    const int selected = m_list.GetCurSel();
    // The selection is checked first, since a negative index means that no line is selected.
    return selected >= 0 && m_list.GetText(selected, phrase) != platform::LB_ERR;
}

void CSelectSayDlg::Take(const std::string& phrase, const std::string& name, bool sendAtOnce) {
    // A second choice before the owner destroys the dialog must not overwrite the phrase already
    // reported.
    if (m_bEnded) return;
    m_bEnded = true;
    m_strChosen = chat_phrases::FormatPhrase(phrase, name);
    // Without a name to put in, the line would go out with a gap where the name belongs: it
    // goes into the chat input instead, for the user to add the name or send it as it is.
    const bool nameCutOut = name.empty() && chat_phrases::HasPlaceholder(phrase);
    // A double-click on "Hi %s" passes an empty name, so m_nSend stays 0; through a player button
    // the same phrase goes out at once.
    if (sendAtOnce && !nameCutOut) m_nSend = 1;
    m_notify.PostOnce(kTemplateId, kTaken);
}

void CSelectSayDlg::OnPlayerButton(int player) {
    std::string phrase;
    if (player < 0 || player > 2 || m_strPlayers[player].empty() || !SelectedPhrase(phrase)) return;
    Take(phrase, m_strPlayers[player], true);
}

void CSelectSayDlg::OnDblClk() {
    std::string phrase;
    if (SelectedPhrase(phrase)) Take(phrase, "", true);
}

void CSelectSayDlg::OnOK() {
    std::string phrase;
    // OK with nothing selected counts as a cancel.
    if (!SelectedPhrase(phrase)) {
        OnCancel();
        return;
    }
    Take(phrase, "", false);
}

void CSelectSayDlg::OnCancel() {
    // Set here too, so that a click after the cancel cannot store a phrase.
    m_bEnded = true;
    m_notify.PostOnce(kTemplateId, kNotTaken);
}
