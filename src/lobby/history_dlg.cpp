/*
 * Shows one partner's stored lines as a page in an embedded browser control and lets the user
 * clear them. Start-up creates the bare controls, then skins and places them, and last reads the
 * lines through the owner's history, since filling the page needs the browser and the Clear
 * button. The window does not destroy itself: closing and clearing post a request with its serial
 * number, and the friend list then takes it out of its map.
 */
#include "lobby/history_dlg.h"

#include "foundation/app_globals.h"
#include "foundation/text_utils.h"
#include "lobby/friend_list.h"
#include "lobby/friend_list_dialog_skin.h"
#include "room/interface_font.h"
#include "skin/dialog_placeholder.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_messages.h"
#include "texts/texts.h"

namespace {

constexpr char kSkinSection[] = "History";

// The confirmer used unless SetConfirmer puts another in its place. It blocks until the box is
// answered, and any answer but OK leaves the history untouched.
bool AskInBox(const std::string& question) {
    CMessageBoxDlg box(CMessageBoxDlg::kTwoButtons | CMessageBoxDlg::kTextBody, g_pMainDlg);
    box.m_strMessage = question;
    return box.DoModal() == platform::IDOK;
}

} // namespace

CHistoryDlg::CHistoryDlg(CFriendList& owner, const std::string& partner, std::intptr_t serial,
                         platform::Window* parent)
    : CSkinDialog(parent, CSize(420, 360)), m_owner(owner), m_strPartner(partner),
      m_nSerial(serial), m_confirm(AskInBox) {}

CHistoryDlg::~CHistoryDlg() = default;

bool CHistoryDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_stcAccount.Create(*this, CRect(), kAccountId);
    m_btnClose.Create(*this, CRect(), platform::IDCANCEL);
    m_btnClear.Create(*this, CRect(), kClearId);
    CreatePlaceholder(m_htmlPlaceholder, *this, kMessageId);
    SetTitle(m_strPartner);
    m_failures = CreateControls();
    ReportCreateFailure(kSkinSection, m_failures);
    LoadHistory(m_strPartner);
    return true;
}

// Goes on after a failure and collects one bit for each, so a missing skin file together with a
// failed Clear button gives 0x1 | 0x4 = 0x5.
std::uint32_t CHistoryDlg::CreateControls() {
    std::uint32_t mask = 0;
    if (!LoadDialogSkinFile(*this, m_skinIni, kSkinSection, "HistoryIni")) mask |= kFailSkin;

    SkinAnchoredLabel(*this, m_stcAccount, m_skinIni, "Account");
    m_titleFont = BoldInterfaceFont(kFriendTitleHeight);
    m_stcAccount.SetTextFont(&m_titleFont);
    m_stcAccount.SetText(m_strPartner);
    if (SkinAnchoredButton(*this, m_btnClose, m_skinIni, kFriendSkinControls, {"Close"}) ==
        DialogButtonSkin::Failed)
        mask |= kFailClose;
    if (SkinAnchoredButton(*this, m_btnClear, m_skinIni, kFriendSkinControls, {"Clear"}) ==
        DialogButtonSkin::Failed)
        mask |= kFailClear;
    // The browser comes last because the steps after it need it; leaving early here skips no other
    // control.
    if (!m_html.CreateFromStatic(kMessageId, *this)) return mask | kFailHtml;
    m_html.SetNotify(Handle(), WM_APP_SYSMSG_NOTIFY);
    PlaceAnchored(*this, m_html, m_skinIni, kFriendSkinControls, "Message");
    return mask;
}

// The page text is built and kept even without a browser, so Page() and the Clear button follow
// the history in either case.
void CHistoryDlg::LoadHistory(const std::string& partner) {
    std::string format = g_strHtmlFormat;
    const std::string header = GetTagText(format, "historyheader", false);
    const std::string body = GetTagText(format, "historybody", false);
    const std::vector<ChatLine> lines = m_owner.History().Read(partner);
    m_strPage = BuildHistoryPage(header, body, lines);
    // Our own page of the players' escaped texts, as long as the history is.
    if (m_html.IsCreated()) m_html.WriteHtml(m_strPage, platform::kOwnHtmlBounds);
    m_btnClear.Enable(!lines.empty());
}

// With no lines there is nothing to ask. A missing confirmer counts as a refusal, as calling an
// empty std::function would throw. After the clearing the window closes, and OnHistoryClosed has
// an open chat with this partner set its History button again.
void CHistoryDlg::OnClear() {
    if (m_owner.History().Count(m_strPartner) <= 0) return;
    if (!m_confirm || !m_confirm(texts::kClearHistoryQuestion)) return;
    m_owner.History().Clear(m_strPartner);
    platform::PostMessage(m_owner.Handle(),
                          platform::Message{WM_APP_FRIEND_LIST, kRequestHistoryClosed, m_nSerial});
}

// Empty, so the base class's handling of OK does not run for this window.
void CHistoryDlg::OnOK() {}

// The base class is not called: the friend list's map owns the window, so only the friend list may
// let go of it.
void CHistoryDlg::OnCancel() {
    platform::PostMessage(m_owner.Handle(),
                          platform::Message{WM_APP_FRIEND_LIST, kRequestHistoryClosed, m_nSerial});
}

std::intptr_t CHistoryDlg::OnMessage(const platform::Message& message) {
    // The page's browser events are of no interest; their texts are the dialog's to free.
    if (message.id == WM_APP_SYSMSG_NOTIFY) {
        CHtmlCtrl::TakeText(message);
        return 0;
    }
    if (message.id == platform::WM_COMMAND && platform::HighWord(message.wParam) == BN_CLICKED &&
        platform::LowWord(message.wParam) == kClearId) {
        OnClear();
        return 0;
    }
    return CSkinDialog::OnMessage(message);
}
