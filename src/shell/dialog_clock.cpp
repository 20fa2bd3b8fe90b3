// The main dialog's clock and the account-expiry reminder.
#include "shell/dialog_clock.h"

#include "foundation/app_globals.h"
#include "net/body_values.h"
#include "net/network_client.h"
#include "net/outgoing_packet.h"
#include "shell/account_state.h"
#include "shell/dialog_screens.h"
#include "shell/dialog_server_info.h"
#include "shell/expiry_reminder.h"
#include "shell/main_dialog_services.h"
#include "skin/message_box_dlg.h"
#include "texts/texts.h"

#include <string_view>

namespace {

using texts::kNoticeTitle;

// The reminder waits this long after a login, so that the account facts have come.
constexpr std::time_t kReminderDelaySeconds = 5;

} // namespace

CDialogClock::CDialogClock(MainDialogServices& services, CDialogServerInfo& serverInfo,
                           const CDialogScreens& screens, ClockHooks& hooks)
    : m_services(services), m_serverInfo(serverInfo), m_screens(screens), m_hooks(hooks),
      m_clock([] { return std::time(nullptr); }) {}

std::string CDialogClock::ClockText() const {
    const std::time_t now = m_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

void CDialogClock::OnClockTimer() {
    m_hooks.ShowClock(ClockText());
    m_serverInfo.TickChatNotices(m_screens.CurrentScreen(), m_screens.Screen());
    CheckExpiryReminder();
}

void CDialogClock::CheckExpiryReminder() {
    // The clock goes on ticking inside the reminder's own box: one box at a time.
    if (m_bExpiryBoxOpen || m_nExpiryReminder < 1) return;
    const std::time_t now = m_clock();
    if (now - g_tmLogin <= kReminderDelaySeconds) return;
    // An expiry date the server's text did not give cannot be counted down to.
    if (!g_dtAccountExpiry.IsValid()) return;
    const long hoursLeft = HoursUntil(g_dtAccountExpiry, now);
    if (StepExpiryReminder(m_nExpiryReminder, hoursLeft) != ExpiryReminderStep::kShow) return;
    m_bExpiryBoxOpen = true;
    m_services.ShowMessageBox(CMessageBoxDlg::kOkOnly, kNoticeTitle,
                              IsAhead(g_dtAccountExpiry, now) ? texts::kAccountExpiresSoon
                                                              : texts::kAccountExpiredNotice,
                              0);
    m_bExpiryBoxOpen = false;
    m_hooks.ZoomBuyPointsButton();
    const char query = kQueryExpiry;
    if (Packet* request = MakeOutgoingPacket(NET_ACCOUNT_QUERY, 12, std::string_view(&query, 1)))
        theNetworkClient.SendPacket(request, 12, false);
}
