/*
 * Runs a private chat with one partner: it shows and stores what arrives, and sends and stores
 * what is typed. Waiting messages lie in the friend list's entry until AddMessage moves them to
 * the log and the history; sent text goes out through the owner first and is logged only if that
 * succeeds. Both paths end in SetButtons with the new number of history lines. What concerns the
 * friend list itself is posted to it with the window's serial number, so it is acted on after the
 * handler here has returned.
 */
#include "lobby/hot_chat_dlg.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "lobby/friend_list.h"
#include "lobby/friend_list_dialog_skin.h"
#include "room/interface_font.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_menu.h"
#include "skin/skin_values.h"
#include "texts/texts.h"

#include <ctime>

namespace {

constexpr char kHotChatSkinSection[] = "HotChat";
using texts::kMessageTitle;
using texts::kTooLongFormat;
// The emoticon menu's side bar.
using texts::kEmoticonTitle;
constexpr int kLogSize = 12;
// Turns a menu id into its key in the Emoticons section: 36 - 35 gives "1" and 51 - 35 gives "16".
constexpr int kEmoticonKeyOffset = 35;

// Checked for the Send button and again in OnSend, because OnOK reaches OnSend without going
// through the button.
bool MaySend(std::uint8_t state) {
    return state == kFriendOnline || state == kFriendUnlisted || state == kFriendOpenedChat;
}

} // namespace

CHotChatDlg::CHotChatDlg(CFriendList& owner, const std::string& partner, std::uint8_t state,
                         std::intptr_t serial, platform::Window* parent)
    : CSkinDialog(parent, CSize(360, 300)), m_owner(owner), m_strPartner(partner), m_nState(state),
      m_nSerial(serial) {}

CHotChatDlg::~CHotChatDlg() = default;

// An id that is not listed, IDCANCEL among them, yields the Close button.
CSkinButton& CHotChatDlg::Button(int id) {
    switch (id) {
    case kSendId:
        return m_btnSend;
    case kHistoryId:
        return m_btnHistory;
    case kAddFriendId:
        return m_btnAddFriend;
    case kAddBadId:
        return m_btnAddBad;
    case kSelectIconId:
        return m_btnSelectIcon;
    default:
        return m_btnClose;
    }
}

bool CHotChatDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_stcTime.Create(*this, CRect(), kTimeId);
    m_stcAccount.Create(*this, CRect(), kAccountId);
    m_btnSend.Create(*this, CRect(), kSendId);
    m_btnClose.Create(*this, CRect(), platform::IDCANCEL);
    m_btnHistory.Create(*this, CRect(), kHistoryId);
    m_btnAddFriend.Create(*this, CRect(), kAddFriendId);
    m_btnAddBad.Create(*this, CRect(), kAddBadId);
    m_btnSelectIcon.Create(*this, CRect(), kSelectIconId);
    m_editInput.Create(*this, CRect(), kInputId);
    m_chatLog.Create(*this, CRect(), kChatId);
    SetTitle(m_strPartner);

    // The controls must exist before this call, which only skins and places them, and AddMessage
    // below needs the log and the buttons.
    m_failures = CreateControls();
    ReportCreateFailure(kHotChatSkinSection, m_failures);
    // Zero or a negative setting falls back to the default of 80, so the limit is always positive.
    const int configured = g_ConfigStore.GetInt("System", "MaxChatInput", kDefaultMaxChatInput);
    m_nMaxChatInput = configured > 0 ? configured : kDefaultMaxChatInput;
    // Shows what was waiting before the window opened; it also sets the buttons when nothing was.
    AddMessage();
    ShowClock();
    SetTimer(kClockTimer, 1000);
    if (m_editInput.IsVisible()) m_editInput.SetFocus();
    return true;
}

// A failure does not stop the rest: each adds its bit, so a failed Send button and an unplaced log
// give 0x2 | 0x80 = 0x82.
std::uint32_t CHotChatDlg::CreateControls() {
    std::uint32_t mask = 0;
    if (!LoadDialogSkinFile(*this, m_skinIni, kHotChatSkinSection, "HotChatIni")) mask |= kFailSkin;

    SkinAnchoredLabel(*this, m_stcTime, m_skinIni, "Time");
    SkinAnchoredLabel(*this, m_stcAccount, m_skinIni, "Account");
    m_titleFont = BoldInterfaceFont(kFriendTitleHeight);
    m_stcAccount.SetTextFont(&m_titleFont);
    m_stcAccount.SetText(m_strPartner);

    const struct {
        CSkinButton& button;
        const char* name;
        std::uint32_t failure;
    } buttons[] = {
        {m_btnSend, "Send", kFailSend},          {m_btnClose, "Close", kFailClose},
        {m_btnHistory, "History", kFailHistory}, {m_btnAddFriend, "AddFriend", kFailAddFriend},
        {m_btnAddBad, "AddBad", kFailAddBad},    {m_btnSelectIcon, "SelectIcon", kFailSelectIcon},
    };
    for (const auto& item : buttons)
        if (SkinAnchoredButton(*this, item.button, m_skinIni, kFriendSkinControls, {item.name}) ==
            DialogButtonSkin::Failed)
            mask |= item.failure;

    if (const platform::Font* font = DefaultFont()) m_editInput.SetFont(*font);
    m_editInput.SetHoverColors(true);
    m_editInput.SetTextColor(
        m_skinIni.GetColor(kFriendSkinControls, "ChatInputNormalTextColor", kSkinNoColour),
        m_skinIni.GetColor(kFriendSkinControls, "ChatInputOverTextColor", kSkinNoColour));
    m_editInput.SetBackColor(
        m_skinIni.GetColor(kFriendSkinControls, "ChatInputNormalBackColor", kSkinNoColour),
        m_skinIni.GetColor(kFriendSkinControls, "ChatInputOverBackColor", kSkinNoColour));
    PlaceAnchored(*this, m_editInput, m_skinIni, kFriendSkinControls, "ChatInput");
    if (!PlaceAnchored(*this, m_chatLog, m_skinIni, kFriendSkinControls, "Chat")) mask |= kFailChat;
    return mask;
}

// The buffer starts zeroed, so the label is set to an empty text if the local time cannot be had.
void CHotChatDlg::ShowClock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = {};
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%H:%M:%S", &local);
    m_stcTime.SetText(text);
}

void CHotChatDlg::OnTimer(std::uint32_t id) {
    if (id == kClockTimer) ShowClock();
    CSkinDialog::OnTimer(id);
}

// Without a log control the line is not shown, but the callers still write it to the history.
void CHotChatDlg::AppendLog(const std::string& sender, const std::string& text) {
    if (!m_chatLog.IsCreated()) return;
    m_chatLog.AppendLine(sender + " : " + text, RGB(0, 0, 0), false, false, false, false,
                         CChatRichEdit::kDefaultFace, kLogSize, true);
}

// Each waiting message is shown under its own sender's name but stored under the partner's. A
// partner without a list entry has nothing waiting, and then only the buttons are set.
void CHotChatDlg::AddMessage() {
    CChatHistory& history = m_owner.History();
    int lines = history.Count(m_strPartner);
    if (FriendEntry* entry = m_owner.FindEntry(m_strPartner); entry && !entry->pending.empty()) {
        std::vector<ChatLine> received;
        received.reserve(entry->pending.size());
        for (const FriendMessage& message : entry->pending) {
            AppendLog(message.sender, message.message);
            received.push_back(ChatLine{CChatHistory::FormatTime(message.time), m_strPartner,
                                        g_strAccount, message.message});
        }
        // Emptied once the lines are copied, so that neither a later call nor FlushEntries writes
        // them a second time.
        entry->pending.clear();
        lines = history.Append(m_strPartner, received);
    }
    SetButtons(lines);
}

// Apart from the History button these depend on m_nState, which does not change while the window
// is open.
void CHotChatDlg::SetButtons(int historyLines) {
    m_btnHistory.Enable(historyLines > 0);
    m_btnSend.Enable(MaySend(m_nState));
    m_btnAddFriend.Enable(m_nState != kFriendOnline);
    m_btnAddBad.Enable(m_nState != kFriendBlackList);
}

void CHotChatDlg::OnSend() {
    if (!MaySend(m_nState)) return;
    const std::string text = m_editInput.GetText();
    if (text.empty()) return;
    // The length is counted in bytes, while the notice names half the limit: with 80, a text of 81
    // bytes is refused and the user is told 40.
    if (static_cast<int>(text.size()) > m_nMaxChatInput) {
        char message[96];
        std::snprintf(message, sizeof message, kTooLongFormat, m_nMaxChatInput / 2);
        m_owner.Tell(kMessageTitle, message, 0);
        return;
    }
    // The input is emptied only after a successful send, so the user keeps the text when the
    // connection is lost.
    if (!m_owner.Send(MakePrivateMessageRequest(m_strPartner, text))) {
        m_owner.Tell(kMessageTitle, texts::kNetworkLost, 0);
        return;
    }
    m_editInput.SetText("");
    AppendLog(g_strAccount, text);
    const int lines = m_owner.History().Append(
        m_strPartner,
        {ChatLine{CChatHistory::FormatTime(std::time(nullptr)), g_strAccount, m_strPartner, text}});
    SetButtons(lines);
}

void CHotChatDlg::OnEmoticonMenu() {
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(kEmoticonTitle);
    // Column by column: the menu breaks into a new column every kEmoticonRows entries.
    for (unsigned column = 0; column < kEmoticonColumns; ++column) {
        if (column > 0) menu->Break();
        for (unsigned row = 0; row < kEmoticonRows; ++row) {
            // Entries are added down the columns while ids run along the rows: the first column
            // gets 36, 42, 48, 54 and 60, the second starts at 37.
            const unsigned id = row * kEmoticonColumns + column + kFirstEmoticon;
            menu->AppendODMenu(
                0, std::make_unique<CMenuXPButton>(id, IconListPicture(static_cast<int>(id))));
        }
    }
    const CPoint at = m_btnSelectIcon.IsCreated() ? m_btnSelectIcon.GetWindowRect().TopLeft()
                                                  : GetWindowRect().TopLeft();
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, which
    // OnEmoticonChosen turns away by its range check.
    OnEmoticonChosen(menu->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_NONOTIFY | TPM_RETURNCMD, at.x, at.y, this));
}

// The menu offers ids 36 to 65, but only those up to 51 have codes; the rest do nothing. The code
// goes to the end of the input, not to the caret, and the length is first checked on sending.
void CHotChatDlg::OnEmoticonChosen(int id) {
    if (id < static_cast<int>(kFirstEmoticon) || id > static_cast<int>(kLastCodedEmoticon)) return;
    const std::string code =
        g_ConfigStore.GetString("Emoticons", std::to_string(id - kEmoticonKeyOffset), "");
    if (code.empty()) return;
    m_editInput.SetText(m_editInput.GetText() + code);
}

void CHotChatDlg::Ask(std::uintptr_t request) {
    platform::PostMessage(m_owner.Handle(),
                          platform::Message{WM_APP_FRIEND_LIST, request, m_nSerial});
}

// The base class is not called, so confirming sends the text and leaves the chat open.
void CHotChatDlg::OnOK() {
    OnSend();
}

void CHotChatDlg::OnCancel() {
    Ask(kRequestChatClosed);
}

std::intptr_t CHotChatDlg::OnMessage(const platform::Message& message) {
    if (message.id != platform::WM_COMMAND || platform::HighWord(message.wParam) != BN_CLICKED)
        return CSkinDialog::OnMessage(message);
    switch (platform::LowWord(message.wParam)) {
    case kSendId:
        OnSend();
        return 0;
    case kHistoryId:
        Ask(kRequestChatHistory);
        return 0;
    case kAddFriendId:
        Ask(kRequestChatAddFriend);
        // Only a chat with a partner from outside the list closes here; in the other states it
        // stays open.
        if (m_nState == kFriendOpenedChat) Ask(kRequestChatClosed);
        return 0;
    case kAddBadId:
        // The order matters: OnRequest finds the partner through the open chat, so a closing
        // posted first would leave the black list request without its window.
        Ask(kRequestChatAddBlackList);
        Ask(kRequestChatClosed);
        return 0;
    case kSelectIconId:
        OnEmoticonMenu();
        return 0;
    default:
        return CSkinDialog::OnMessage(message);
    }
}
