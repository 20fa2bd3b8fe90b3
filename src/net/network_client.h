// CNetworkClient: the one connection to a game server, `theNetworkClient`.
//
// It logs in (connect, the server's hello with the user id and a session key, the enciphered
// login request, the login reply), answers every ping at once, and posts its status and every
// other received packet to one notify window (the main dialog, with WM_APP_NETWORK):
//   (kNotifyLoginStatus, LoginStatus or where << 16 | code)  the end of a login attempt
//   (kNotifyClosed, 0)       the server closed the connection while logged in, or refused
//                            the session by a login reply after the login
//   (kNotifyNetError, where << 16 | code)  a network error outside the login wait
//   (command, Packet*)       a received packet; the window owns and frees it
// Its two waits (the login in Connect, the lobby in RequestLobbyAndWait) pump the message
// loop, so every window, timer and socket stays live while they run.
#pragma once

#include "net/login_request.h"
#include "net/network.h"
#include "net/notify_post.h"

#include <atomic>
#include <cstdint>
#include <string>

constexpr std::uint32_t WM_APP_NETWORK = platform::WM_APP + 6;

// The own user id from the hello; 0 whenever the session is closed or failed.
extern std::uint16_t g_wUserID;

class CNetworkClient : public CNetwork {
public:
    // The client's own requests are small (see kMaxQueuedSendBytes).
    CNetworkClient() { SetSendQueueBound(kMaxQueuedSendBytes); }

    void SetNotifyWindow(platform::Hwnd window, std::uint32_t message);

    // Logs in and waits for the answer, pumping messages, at most `timeoutMs`. The low half
    // of *cancel (when given) cancels the wait. True when the wait was ended by the server's
    // reply or by a failure that posted its own status; false when the connect cannot start
    // (11001, also when another wait of this object is running), the user cancelled (11016) or
    // the time ran out (11017). On cancel and time-out the connection is closed.
    bool Connect(const LoginRecord& record, std::uint32_t timeoutMs,
                 const std::atomic<std::uint32_t>* cancel);

    // Asks for the lobby (NET_LOBBY_ENUM_REQ) and waits for NET_LOBBY_INFO, which is also
    // posted. 1 when the wait ended (the lobby arrived, or the connection failed or was
    // closed, which posted its status), -1 when cancelled, -2 on time-out (also at once when
    // not connected or when another wait of this object is running).
    int RequestLobbyAndWait(std::uint32_t timeoutMs, const std::atomic<std::uint32_t>* cancel);

    // The send operation of every window; takes ownership of the packet in every case. 1 when
    // queued; 0 (the packet freed, the connection kept) when not connected, when there is no
    // packet, or when the length is outside 8..0xFFFFFF; 0 (the packet freed, the session
    // ended with kNotifyNetError) when the send queue would outgrow kMaxQueuedPacketBytes.
    int SendPacket(Packet* packet, std::uint32_t length, bool encipher);

    // Clears the logged-in and connected state and the user id, then closes. Posts nothing.
    void Close() override;

    // The server's text of the last refusal with kLoginRefusedWithText.
    const std::string& GetServerMessage() const { return serverText_; }
    bool IsConnected() const { return connected_; }

    // Handles one received packet and owns it from here: hello, login reply and ping are the
    // session's own; packets with a command no window receives (below 1251) are dropped;
    // every other packet is posted.
    void HandleSessionPacket(Packet* packet, std::uint32_t length);

protected:
    void OnPacket(int count) override;
    void OnSent(Packet* packet, std::uint32_t length) override;
    void OnError(int where, int code) override;
    void OnConnected() override;
    void OnClosed(bool byPeer) override;

private:
    enum class WaitEnd { kAnswered, kCancelled, kTimedOut };
    enum WaitKind { kLoginWait, kLobbyWait };

    WaitEnd Wait(std::uint32_t timeoutMs, const std::atomic<std::uint32_t>* cancel);
    void OnHello(PacketPtr hello, std::uint32_t length);
    void SendLogin();
    void OnLoginReply(PacketPtr reply, std::uint32_t length);
    // Closes a session the server has ended by a packet and reports it as the server's close.
    void EndSession();
    void PostStatus(std::uintptr_t kind, std::intptr_t value);

    NotifyTarget notify_;
    bool connected_ = false;
    bool loggedIn_ = false;
    std::string sessionKey_;
    LoginRecord record_;
    bool waiting_ = false; // an answer is awaited; cleared by the event that ends it
    WaitKind waitKind_ = kLoginWait;
    bool waitRunning_ = false; // one of the two waits is pumping messages
    std::string serverText_;
};

extern CNetworkClient theNetworkClient;
