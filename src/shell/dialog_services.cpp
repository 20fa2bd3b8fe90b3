// The main dialog's own services: what its seams do when no test replaces them.
#include "shell/dialog_services.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/web_page_thread.h"
#include "net/network_client.h"
#include "platform/ui/foreground.h"
#include "platform/ui/html/html_view.h"
#include "shell/dialog_stats.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/skin_dialog.h"
#include "skin/skin_plain_message_box.h"

#include <utility>

namespace {

// Milliseconds; the fallback TrackMenu passes to GetInt for the Timer/PopUpMenu setting.
constexpr int kDefaultPopupMenuMs = 5000;

} // namespace

// The window, statistics and web page objects are kept as references, so they must outlive this
// object. Both functions in `friendList` have to be set, because calling an empty std::function
// throws.
CDialogServices::CDialogServices(CSkinDialog& window, CDialogStats& stats, CWebPageThread& webPages,
                                 FriendList friendList)
    : m_window(window), m_stats(stats), m_webPages(webPages), m_friendList(std::move(friendList)) {}

// Boxes can nest, since a handler running inside DoModal may ask for another one. The previous
// pointer is kept in a local on each call, so m_pModalBox works as a stack: with box B opened over
// box A it goes A, B, A, null.
int CDialogServices::ShowMessageBox(unsigned style, const std::string& title,
                                    const std::string& text, int autoCloseSeconds) {
    CMessageBoxDlg box(style, &m_window);
    box.m_strTitle = title;
    box.m_strMessage = text;
    box.m_nAutoClose = autoCloseSeconds;
    CMessageBoxDlg* outer = m_pModalBox;
    m_pModalBox = &box;
    const int result = box.DoModal();
    // Must happen before `box` leaves scope, or ActiveMessageBox would hand out a pointer to a
    // destroyed dialog.
    m_pModalBox = outer;
    return result;
}

void CDialogServices::ShowSystemMessage(const std::string& text) {
    ShowPlainMessageBox(text);
}

void CDialogServices::OpenUrl(const std::string& url) {
    m_webPages.OpenUrl(url, false, 0);
}

bool CDialogServices::CanShowWebPages() const {
    return platform::HtmlView::CanShowWebPages();
}

void CDialogServices::QuitProgram() {
    platform::PostQuitMessage(0);
}

void CDialogServices::FlashMainWindow() {
    platform::FlashWindow(m_window);
}

void CDialogServices::ShakeMainWindow(unsigned durationMs, unsigned amplitude) {
    m_window.Shake(durationMs, amplitude);
}

// TPM_RETURNCMD is added to the caller's flags so that the chosen command comes back as the return
// value. A setting of zero or less is passed as 0, because a negative number cast to unsigned
// would become a huge delay: -1 would turn into 4294967295 ms.
int CDialogServices::TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) {
    const int delay = g_ConfigStore.GetInt("Timer", "PopUpMenu", kDefaultPopupMenuMs);
    // The menu's own timer (TIMER_POPUP_MENU, 1024) ends it without a choice when left alone.
    return menu.TrackPopupMenu(flags | TPM_RETURNCMD, at.x, at.y, &m_window,
                               delay > 0 ? static_cast<unsigned>(delay) : 0);
}

void CDialogServices::SendRequest(Packet* packet, std::uint32_t length) {
    theNetworkClient.SendPacket(packet, length, false);
}

bool CDialogServices::LoadFriendListSettings() {
    return m_friendList.setUp();
}

void CDialogServices::FriendListCommand(unsigned command, const std::string& name) {
    m_friendList.run(command, name);
}

void CDialogServices::ShowStatistics(const PlayerStats& stats) {
    m_stats.ShowStatistics(stats);
}

int CDialogServices::RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) {
    return m_stats.RunBuyTimeDialog(offer, option);
}
