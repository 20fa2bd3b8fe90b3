// The main dialog's session status and packet dispatch.
#include "shell/dialog_packets.h"

#include "foundation/app_globals.h"
#include "foundation/error_log.h"
#include "foundation/registry.h"
#include "foundation/text_utils.h"
#include "foundation/wait_with_messages.h"
#include "net/body_values.h"
#include "net/network_client.h"
#include "net/outgoing_packet.h"
#include "net/packet_fields.h"
#include "room/seat_record.h"
#include "shell/account_state.h"
#include "shell/dialog_clock.h"
#include "shell/dialog_friends.h"
#include "shell/dialog_screens.h"
#include "shell/dialog_server_info.h"
#include "shell/login_status.h"
#include "shell/main_dialog.h"
#include "shell/main_dialog_services.h"
#include "shell/packet_route.h"
#include "skin/message_box_dlg.h"
#include "skin/route_url.h"
#include "skin/shell_services.h"
#include "texts/texts.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace {

using Ids = CQinvar16Dlg;
constexpr const auto& kServerClosedText = texts::kNetworkLost;
using texts::kNetworkErrorLog;
using texts::kNetworkErrorText;
using texts::kScoreLabel;
using texts::kStoredValueLabel;

// The colours of an account reply's notice (COLORREF): green on black, blinking red on black.
constexpr COLORREF kReplyText = 0x0000FF00;
constexpr COLORREF kReplyBlinkText = 0x000000FF;
constexpr COLORREF kReplyBack = 0x00000000;

// The shortest body each handler reads; a shorter packet is dropped and logged.
constexpr std::uint32_t kAccountInfoLength = 36;
constexpr std::uint32_t kAccountReplyLength = 16;
constexpr std::uint32_t kMessageBoxLength = 14;
constexpr std::uint32_t kStatsLength = 84;
constexpr std::uint32_t kBuyTimeOfferLength = 33;
constexpr std::uint32_t kMarqueeNoticeLength = 25;
constexpr std::uint32_t kNoticeLength = 14;

// The sizes a server message box is held between; a size asked for outside is brought to
// them, the smallest as the notices' so a box always has room for its button and a line.
constexpr int kMinServerBoxWidth = 160, kMaxServerBoxWidth = 1024;
constexpr int kMinServerBoxHeight = 120, kMaxServerBoxHeight = 768;

bool LongEnough(const Packet& packet, std::uint32_t length) {
    if (packet.Length() >= length) return true;
    WriteErrorLog("Short packet " + std::to_string(packet.command) + " [" +
                  std::to_string(packet.Length()) + "]");
    return false;
}

// The text before the first 0x01 and the text after it (empty without one).
std::pair<std::string, std::string> SplitAtMark(std::string text) {
    std::string head = PopToken(text, '\x01');
    return {head, text};
}

} // namespace

CDialogPackets::CDialogPackets(platform::Window& dialog, MainDialogServices& services,
                               Receivers receivers, PacketHooks& hooks)
    : m_dialog(dialog), m_services(services), m_screens(receivers.screens),
      m_friends(receivers.friends), m_serverInfo(receivers.serverInfo), m_clock(receivers.clock),
      m_hooks(hooks) {}

CDialogPackets::~CDialogPackets() {
    FreeQueuedPackets();
}

void CDialogPackets::FreeQueuedPackets() {
    for (PacketQueue<Packet*>* list : {&m_listPackets, &m_listDeferred}) {
        for (Packet* packet : list->TakeAll())
            FreePacket(packet);
    }
}

// ---- Session status ----

std::intptr_t CDialogPackets::OnNetworkMessage(std::uintptr_t wParam, std::intptr_t lParam) {
    switch (wParam) {
    case kNotifyLoginStatus:
        OnLoginStatus(static_cast<int>(lParam));
        return 0;
    case kNotifyClosed:
        OnServerClosed();
        return 0;
    case kNotifyNetError:
        OnNetworkError(lParam);
        return 0;
    default:
        break;
    }
    auto* packet = reinterpret_cast<Packet*>(lParam);
    if (!packet) return 0;
    // Packets wait here while a handler runs a modal box. A server that goes on sending
    // meanwhile must not fill memory: past the bound the session ends as a lost connection
    // does, and what it left waiting goes with it.
    if (!FitsQueueBound(QueuedPacketBytes(), packet->Length())) {
        FreePacket(packet);
        FreeQueuedPackets();
        theNetworkClient.FailOnOverflow();
        return 0;
    }
    m_listPackets.PushBack(packet);
    ProcessNetwork();
    return 0;
}

void CDialogPackets::OnLoginStatus(int status) {
    if (status == kLoginOk) {
        // A session ended before its status came (a refused must-buy offer) leads nowhere.
        if (m_screens.CurrentScreen() != kScreenWelcome || !theNetworkClient.IsConnected()) return;
        g_tmLogin = m_clock.Now();
        m_screens.WelcomeBeginFadeOut();
        // Seconds since 1970 as an unsigned 32-bit value, which lasts past 2038.
        g_Registry.WriteInt("User", "LastLogin",
                            static_cast<int>(static_cast<std::uint32_t>(g_tmLogin)));
        return;
    }
    m_services.FlashMainWindow();
    // A refusal of a session already under way (past the welcome screen's form) ends it as a
    // lost connection does, not as a failed login.
    if (!m_screens.WelcomeFormShown()) {
        EndLostSession(kServerClosedText);
        return;
    }
    const LoginStatusBox box = MakeLoginStatusBox(status, theNetworkClient.GetServerMessage());
    m_screens.WelcomeEnableForm(true);
    WaitWithMessages(500);
    m_services.ShowMessageBox(CMessageBoxDlg::kOkOnly, kErrorTitle, box.message, 0);
    if (!box.link.empty())
        m_services.OpenUrl(box.link);
    else if (box.routeType != 0)
        m_services.OpenUrl(RouteUrl(box.routeType));
}

void CDialogPackets::OnServerClosed() {
    EndLostSession(kServerClosedText);
}

void CDialogPackets::OnNetworkError(std::intptr_t where) {
    char line[128];
    std::snprintf(line, sizeof line, kNetworkErrorLog,
                  static_cast<unsigned>((static_cast<std::uintptr_t>(where) >> 16) & 0xFFFF),
                  static_cast<unsigned>(where & 0xFFFF));
    WriteErrorLog(line);
    m_services.FlashMainWindow();
    EndLostSession(kNetworkErrorText);
}

// ---- Dispatch ----

void CDialogPackets::ProcessNetwork() {
    if (m_listPackets.Empty() || m_nDispatchDepth != 0) return;
    Packet* packet = m_listPackets.TakeFront();
    if (IsHandledOutsideDispatch(packet->command)) {
        if (DeferWhileBusy(packet)) return;
        PacketFields fields(*packet);
        switch (packet->command) {
        case NET_STATS:
            OnStats(*packet);
            FreePacket(packet);
            return;
        case NET_BUY_TIME_OFFER:
            m_bBuyTimeOpen = true;
            OnBuyTimeOffer(*packet);
            m_bBuyTimeOpen = false;
            FreePacket(packet);
            RequeueDeferred();
            return;
        default:
            m_bServerInfoBusy = true;
            m_serverInfo.ProcessServerInfo(fields.Text(8));
            m_bServerInfoBusy = false;
            RequeueDeferred();
            break; // on through the routing, which drops it
        }
    }
    ++m_nDispatchDepth;
    Route(packet);
}

bool CDialogPackets::DeferWhileBusy(Packet* packet) {
    const bool busy = (packet->command == NET_BUY_TIME_OFFER && m_bBuyTimeOpen) ||
                      (packet->command == NET_SERVER_INFO && m_bServerInfoBusy);
    if (busy) m_listDeferred.PushBack(packet);
    return busy;
}

void CDialogPackets::RequeueDeferred() {
    while (!m_listDeferred.Empty())
        m_listPackets.PushFront(m_listDeferred.TakeBack());
}

// Routes the packet with the depth raised; lowers it again on every way out.
void CDialogPackets::Route(Packet* packet) {
    const PacketReceiver receiver =
        RoutePacket(packet->command, m_screens.CurrentScreen(), m_screens.PendingScreen());
    int result = 1;
    switch (receiver) {
    case PacketReceiver::kHold:
        m_listPackets.PushFront(packet);
        --m_nDispatchDepth;
        return;
    case PacketReceiver::kRestoreTable:
        if (m_screens.SwitchScreen(kScreenTable, 0)) result = DeliverToScreen(kScreenTable, packet);
        break;
    case PacketReceiver::kFriendList:
        m_friends.OnFriendListPacket(packet);
        break;
    case PacketReceiver::kMainDialog:
        if (packet->command != NET_ACCOUNT_REPLY)
            OnOwnPacket(packet);
        else if (!OnAccountReply(packet))
            result = 0; // back in the queue
        break;
    case PacketReceiver::kLobby:
        result = DeliverToScreen(kScreenLobby, packet);
        break;
    case PacketReceiver::kWaitRoom:
        result = DeliverToScreen(kScreenWait, packet);
        break;
    case PacketReceiver::kTable:
        result = DeliverToScreen(kScreenTable, packet);
        break;
    case PacketReceiver::kDrop:
        break;
    }
    --m_nDispatchDepth;
    if (result != 0) FreePacket(packet);
}

// Only the current screen has a window, and a screen's packet entry does nothing without its
// window: a packet for a screen that is not shown has no receiver.
int CDialogPackets::DeliverToScreen(int screen, Packet* packet) {
    CScreenWnd* shown = m_screens.Screen();
    if (m_screens.CurrentScreen() != screen || !shown) return 1;
    // A packet's handling may wait in a nested loop during which the screen is replaced: the
    // call holds the screen's object as its own handlers do.
    const platform::HandlerScope running(*shown);
    return shown->OnPacket(packet);
}

void CDialogPackets::OnOwnPacket(Packet* packet) {
    switch (packet->command) {
    case NET_ACCOUNT_INFO:
        OnAccountInfo(*packet);
        break;
    case NET_MESSAGE_BOX:
        OnServerMessageBox(*packet);
        break;
    case NET_MARQUEE_NOTICE:
        OnMarqueeNotice(*packet);
        break;
    case NET_NOTICE:
        OnNotice(*packet);
        break;
    default:
        break;
    }
}

// ---- The main dialog's own commands ----

void CDialogPackets::OnAccountInfo(const Packet& packet) {
    if (!LongEnough(packet, kAccountInfoLength)) return;
    PacketFields fields(packet);
    g_dwAccountID = fields.Read<std::uint32_t>(8);
    g_bCommunityAllowed = fields.Read<std::uint8_t>(12);
    g_qwAccountFlags = fields.Read<std::uint64_t>(16);
    g_dtAccountExpiry.days = fields.Read<double>(24);
    g_dtAccountExpiry.status = fields.Read<std::int32_t>(32);
    m_friends.EnableFriendTree(g_bCommunityAllowed != 0);
    m_hooks.EnableChatInput(true);
}

bool CDialogPackets::OnAccountReply(Packet* packet) {
    const int current = m_screens.CurrentScreen();
    CScreenWnd* shown = m_screens.Screen();
    if (current == kScreenWelcome || m_screens.PendingScreen() == kScreenWelcome) return true;
    if (current == kScreenLobby && shown && !shown->HasLobbyContents()) {
        m_listPackets.PushBack(packet);
        return false;
    }
    if (!LongEnough(*packet, kAccountReplyLength)) return true;
    PacketFields fields(*packet);
    const int code = fields.Read<std::uint8_t>(8);
    const std::uint32_t ms = fields.Read<std::uint32_t>(12);
    std::string text;
    switch (code) {
    case kQuerySerial:
        text = kStoredValueLabel + fields.Text(16);
        break;
    case kQueryPoints: {
        g_Users[0].m_llPoints = fields.Read<std::int64_t>(16);
        text = texts::kPointsLeftLabel + std::to_string(g_Users[0].m_llPoints);
        if (shown) shown->UpdatePoints();
        break;
    }
    case kQueryExpiry:
        text = fields.Text(16);
        g_dtAccountExpiry = ParseAccountDate(text);
        break;
    case kQueryScore:
        text = kScoreLabel + std::to_string(fields.Read<std::int32_t>(16)) + "/" +
               std::to_string(fields.Read<std::int32_t>(20));
        break;
    default:
        text = fields.Text(16);
        break;
    }
    m_serverInfo.ShowMarqueeNotice(text, ms, kReplyText, kReplyBack, kReplyBlinkText, kReplyBack);
    return true;
}

// Each box replaces the one before. The box is made by a timer that each new box starts again
// and that the loop runs only once no posted packet waits: a flood of boxes makes one window,
// not one for each box that the next would close at once.
void CDialogPackets::OnServerMessageBox(const Packet& packet) {
    if (!LongEnough(packet, kMessageBoxLength)) return;
    PacketFields fields(packet);
    CloseServerMessageBox();
    auto [title, message] = SplitAtMark(fields.Text(14));
    m_serverBoxRequest =
        ServerBoxRequest{title, message, fields.Read<std::uint8_t>(9),
                         fields.Read<std::uint16_t>(10), fields.Read<std::uint16_t>(12)};
    m_dialog.SetTimer(Ids::TIMER_SERVER_BOX, 0);
}

void CDialogPackets::ShowServerMessageBox() {
    m_dialog.KillTimer(Ids::TIMER_SERVER_BOX);
    if (!m_serverBoxRequest) return;
    const ServerBoxRequest request = std::move(*m_serverBoxRequest);
    m_serverBoxRequest.reset();
    auto box = std::make_unique<CMessageBoxDlg>(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kHtmlBody,
                                                &m_dialog);
    box->m_strTitle = request.title;
    box->m_strMessage = request.message;
    box->m_nAutoClose = request.autoClose;
    box->SetNotify(m_dialog.Handle(), WM_APP_DIALOG_CLOSED);
    // The box lays its skin and buttons out for the size itself; moving it afterwards would
    // leave them where the skin's own size put them.
    if (request.width > 0 && request.height > 0)
        box->SetDefaultSize(
            CSize(std::clamp<int>(request.width, kMinServerBoxWidth, kMaxServerBoxWidth),
                  std::clamp<int>(request.height, kMinServerBoxHeight, kMaxServerBoxHeight)));
    if (!box->Create()) return;
    box->Show(true);
    m_pServerMessageBox = std::move(box);
}

void CDialogPackets::CloseServerMessageBox() {
    m_serverBoxRequest.reset();
    if (!m_pServerMessageBox) return;
    platform::DeleteWindowWhenIdle(m_pServerMessageBox.release());
}

void CDialogPackets::OnStats(const Packet& packet) {
    if (!LongEnough(packet, kStatsLength)) return;
    PacketFields fields(packet);
    PlayerStats stats;
    stats.account = fields.Text(8, 24);
    stats.points = fields.Read<std::int64_t>(32);
    stats.wins = fields.Read<std::uint32_t>(40);
    stats.selfDrawn = fields.Read<std::uint32_t>(44);
    stats.dealIns = fields.Read<std::uint32_t>(48);
    stats.losses = fields.Read<std::uint32_t>(52);
    stats.winRate = fields.Read<float>(56);
    stats.loseRate = fields.Read<float>(60);
    stats.roundsWon = fields.Read<std::uint32_t>(64);
    stats.roundsLost = fields.Read<std::uint32_t>(68);
    stats.taiWon = fields.Read<std::uint32_t>(72);
    stats.taiLost = fields.Read<std::uint32_t>(76);
    stats.rounds = fields.Read<std::uint32_t>(80);
    m_services.ShowStatistics(stats);
}

void CDialogPackets::OnBuyTimeOffer(const Packet& packet) {
    if (!LongEnough(packet, kBuyTimeOfferLength)) return;
    // Left over from a session that has ended (a must refused just before).
    if (m_screens.CurrentScreen() == kScreenWelcome && !theNetworkClient.IsConnected()) return;
    PacketFields fields(packet);
    BuyTimeOffer offer;
    for (int i = 0; i < 3; ++i)
        offer.prices[i] = fields.Read<std::uint32_t>(8 + 4 * i);
    offer.balance = fields.Read<std::int64_t>(24);
    offer.leaveWhenNothingBought = fields.Read<std::uint8_t>(32) != 0;
    m_clock.SetExpiryReminder(0);
    int option = 0;
    const int result = m_services.RunBuyTimeDialog(offer, option);
    const bool bought = result == platform::IDOK && option >= 1 && option <= 3;
    if (bought) {
        const char choice = static_cast<char>(option);
        if (Packet* request =
                MakeOutgoingPacket(NET_BUY_TIME_REQ, 12, std::string_view(&choice, 1)))
            theNetworkClient.SendPacket(request, 12, false);
    }
    if (!offer.leaveWhenNothingBought || bought) return;
    if (m_screens.CurrentScreen() == kScreenTable && m_screens.Screen()) {
        m_screens.Screen()->LeaveTable(5);
        return;
    }
    EndSessionForNewLogin();
}

void CDialogPackets::EndSessionForNewLogin() {
    theNetworkClient.Close();
    DropWaitingOffers(m_listDeferred);
    DropWaitingOffers(m_listPackets);
    m_screens.ShowFreshWelcome();
}

void CDialogPackets::DropWaitingOffers(PacketQueue<Packet*>& queue) {
    for (auto it = queue.begin(); it != queue.end();) {
        if ((*it)->command != NET_BUY_TIME_OFFER) {
            ++it;
            continue;
        }
        FreePacket(*it);
        it = queue.Erase(it);
    }
}

void CDialogPackets::OnMarqueeNotice(const Packet& packet) {
    if (!LongEnough(packet, kMarqueeNoticeLength)) return;
    PacketFields fields(packet);
    m_serverInfo.ShowMarqueeNotice(fields.Text(25), fields.Read<std::uint8_t>(24) * 1000u,
                                   fields.Read<std::uint32_t>(8), fields.Read<std::uint32_t>(12),
                                   fields.Read<std::uint32_t>(20), fields.Read<std::uint32_t>(16));
}

void CDialogPackets::OnNotice(const Packet& packet) {
    if (!LongEnough(packet, kNoticeLength)) return;
    PacketFields fields(packet);
    auto [title, body] = SplitAtMark(fields.Text(14));
    m_serverInfo.ShowNotice(fields.Read<std::uint8_t>(8), fields.Read<std::uint16_t>(10),
                            fields.Read<std::uint16_t>(12), title, body);
}

// A session ends outside the login wait: the server closed it, the connection failed, or a
// packet ended it. Each takes this one way: the connection is closed, the text shown, then the
// table leaves its own way and any other screen gives way to the welcome screen's form, so
// nothing is left standing on a dead session.
void CDialogPackets::EndLostSession(const char* text) {
    // Also what closes a wait box still open for the session (the lobby's).
    g_nConnectCancel |= kConnectAttemptEnded;
    theNetworkClient.Close();
    m_services.ShowMessageBox(CMessageBoxDlg::kOkOnly, kErrorTitle, text, 0);
    if (m_screens.CurrentScreen() == kScreenTable && m_screens.Screen()) {
        m_screens.Screen()->LeaveTable(5);
        return;
    }
    if (m_screens.WelcomeFormShown()) {
        m_screens.WelcomeEnableForm(true);
        return;
    }
    // The lobby, the waiting room, or a welcome screen already leaving for the lobby.
    m_screens.ShowFreshWelcome();
}
