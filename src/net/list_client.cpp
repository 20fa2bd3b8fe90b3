#include "net/list_client.h"

namespace {

constexpr int kWaitSliceMs = 10;

} // namespace

void CNetworkISClient::SetNotifyWindow(platform::Hwnd window, std::uint32_t message) {
    notify_ = {window, message};
}

bool CNetworkISClient::QueryServerList(const std::string& host, std::uint16_t port,
                                       std::uint32_t timeoutMs) {
    if (waitRunning_) return false;
    // A query that timed out earlier ends here with its connection.
    waiting_ = false;
    Close();
    if (!ConnectTo(port, host)) {
        PostNotify(notify_, kNotifyLoginStatus, kLoginCannotConnect);
        return false;
    }
    waiting_ = true;
    waitRunning_ = true;
    // A quit asked for meanwhile ends the wait like the time-out; it stays pending for the
    // caller's loop.
    const std::uint32_t start = platform::GetTickCount();
    while (waiting_ && platform::GetTickCount() - start < timeoutMs && !platform::QuitRequested())
        platform::PumpOne(kWaitSliceMs);
    waitRunning_ = false;
    if (!waiting_) return true;
    PostNotify(notify_, kNotifyLoginStatus, kLoginTimedOut);
    return false;
}

void CNetworkISClient::OnPacket(int) {
    Packet* packet;
    std::uint32_t length;
    std::uint16_t command;
    if (!GetPacket(packet, length, command)) return;
    waiting_ = false;
    if (command == NET_SERVER_LIST)
        PostPacket(notify_, command, packet);
    else
        FreePacket(packet);
    Close();
}

void CNetworkISClient::OnSent(Packet* packet, std::uint32_t) {
    ReleaseSentPacket(packet);
}

void CNetworkISClient::OnError(int where, int code) {
    Close();
    PostNotify(notify_, waiting_ ? kNotifyLoginStatus : kNotifyNetError,
               NetErrorValue(where, code));
    waiting_ = false;
}

void CNetworkISClient::OnClosed(bool byPeer) {
    PostNotify(notify_, kNotifyClosed, 0);
    if (!byPeer || !waiting_) return;
    waiting_ = false;
    // A list server that hangs up without an answer ends a running query at once; a query
    // that timed out has already reported its failure.
    if (waitRunning_)
        PostNotify(notify_, kNotifyLoginStatus, NetErrorValue(kNetClosing, platform::WSAEDISCON));
}
