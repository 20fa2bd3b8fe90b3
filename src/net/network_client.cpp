#include "net/network_client.h"

#include <cstring>

std::uint16_t g_wUserID = 0;
CNetworkClient theNetworkClient;

namespace {

// Commands below this one have no receiver in the program; among them are 10, 11 and 12,
// which would read as status messages if they were posted.
constexpr std::uint16_t kFirstPostedCommand = 1251;

constexpr std::uint32_t kHelloLength = 18; // head, u16 user id, 8 key bytes
constexpr std::size_t kUserIdOffset = 8;
constexpr std::size_t kKeyOffset = 10;
constexpr std::size_t kKeyLength = 8;
constexpr std::uint32_t kReplyMinLength = 10; // head, u16 result
constexpr std::size_t kResultOffset = 8;
constexpr std::size_t kServerTextOffset = 11;

// The waits look at the queue this often when nothing else arrives.
constexpr int kClientWaitSliceMs = 10;

// A zero-terminated text inside a packet, ended by the packet at the latest.
std::string TextAt(const Packet* packet, std::size_t offset, std::uint32_t length) {
    if (offset >= length) return {};
    const char* begin = reinterpret_cast<const char*>(packet->Bytes()) + offset;
    const std::size_t room = length - offset;
    const void* end = std::memchr(begin, 0, room);
    return std::string(begin, end ? static_cast<const char*>(end) - begin : room);
}

} // namespace

void CNetworkClient::SetNotifyWindow(platform::Hwnd window, std::uint32_t message) {
    notify_ = {window, message};
}

bool CNetworkClient::Connect(const LoginRecord& record, std::uint32_t timeoutMs,
                             const std::atomic<std::uint32_t>* cancel) {
    // A login asked for inside a running wait cannot start; the caller still hears so.
    if (waitRunning_) {
        PostStatus(kNotifyLoginStatus, kLoginCannotConnect);
        return false;
    }
    Close();
    waiting_ = false;
    if (!ConnectTo(record.port, record.host)) {
        PostStatus(kNotifyLoginStatus, kLoginCannotConnect);
        return false;
    }
    record_ = record;
    waiting_ = true;
    waitKind_ = kLoginWait;
    switch (Wait(timeoutMs, cancel)) {
    case WaitEnd::kAnswered:
        return true;
    case WaitEnd::kCancelled:
        Close();
        waiting_ = false;
        PostStatus(kNotifyLoginStatus, kLoginCancelled);
        return false;
    case WaitEnd::kTimedOut:
        // The attempt ends here: a reply that comes later must not log in behind the back of
        // a user who has been told the login failed.
        Close();
        waiting_ = false;
        PostStatus(kNotifyLoginStatus, kLoginTimedOut);
        return false;
    }
    return false;
}

int CNetworkClient::RequestLobbyAndWait(std::uint32_t timeoutMs,
                                        const std::atomic<std::uint32_t>* cancel) {
    // 0 would read as "the lobby arrived"; a wait that cannot start counts as timed out.
    if (waitRunning_) return -2;
    Packet* request = AllocPacket(kPacketHeadSize);
    if (request) request->command = NET_LOBBY_ENUM_REQ;
    if (!SendPacket(request, kPacketHeadSize, false)) return -2;
    waiting_ = true;
    waitKind_ = kLobbyWait;
    switch (Wait(timeoutMs, cancel)) {
    case WaitEnd::kAnswered:
        return 1;
    case WaitEnd::kCancelled:
        return -1;
    case WaitEnd::kTimedOut:
        return -2;
    }
    return -2;
}

CNetworkClient::WaitEnd CNetworkClient::Wait(std::uint32_t timeoutMs,
                                             const std::atomic<std::uint32_t>* cancel) {
    const std::uint32_t start = platform::GetTickCount();
    WaitEnd end = WaitEnd::kAnswered;
    waitRunning_ = true;
    while (waiting_) {
        if (platform::GetTickCount() - start >= timeoutMs) {
            end = WaitEnd::kTimedOut;
            break;
        }
        // A quit asked for while waiting ends the wait like the user's cancel; the quit
        // stays pending for the caller's loop.
        if ((cancel && (cancel->load() & 0xFFFF) != 0) || platform::QuitRequested()) {
            end = WaitEnd::kCancelled;
            break;
        }
        platform::PumpOne(kClientWaitSliceMs);
    }
    waitRunning_ = false;
    return end;
}

// A length the framing layer would refuse is a mistake of the sending window, not of the
// connection: the packet is dropped and the session goes on.
int CNetworkClient::SendPacket(Packet* packet, std::uint32_t length, bool encipher) {
    if (!connected_ || !packet || length < kPacketHeadSize || length > kMaxPacketLength) {
        FreePacket(packet);
        return 0;
    }
    // A send queue that outgrew its bound ended the session; the packet stayed here.
    if (CNetwork::SendPacket(packet, length, encipher) == 0) {
        FreePacket(packet);
        return 0;
    }
    return 1;
}

void CNetworkClient::Close() {
    loggedIn_ = false;
    connected_ = false;
    g_wUserID = 0;
    CNetwork::Close();
}

void CNetworkClient::OnPacket(int) {
    Packet* packet;
    std::uint32_t length;
    std::uint16_t command;
    if (GetPacket(packet, length, command)) HandleSessionPacket(packet, length);
}

void CNetworkClient::HandleSessionPacket(Packet* raw, std::uint32_t length) {
    PacketPtr packet(raw);
    if (!packet) return;
    switch (packet->command) {
    case NET_HELLO:
        return OnHello(std::move(packet), length);
    case NET_LOGIN_RESULT:
        return OnLoginReply(std::move(packet), length);
    case NET_PING: {
        Packet* pong = AllocPacket(kPacketHeadSize);
        if (pong) pong->command = NET_PONG;
        SendPacket(pong, kPacketHeadSize, false);
        return;
    }
    case NET_LOBBY_INFO:
        // Only the lobby wait ends here; a login wait goes on until its own reply.
        if (waiting_ && waitKind_ == kLobbyWait) waiting_ = false;
        break;
    default:
        if (packet->command < kFirstPostedCommand) return;
        break;
    }
    const std::uint16_t command = packet->command;
    PostPacket(notify_, command, packet.release());
}

void CNetworkClient::OnHello(PacketPtr hello, std::uint32_t length) {
    // The session is keyed once: a later hello would change the own user id and send the
    // login again behind the user's back.
    if (loggedIn_) return;
    if (length < kHelloLength) {
        hello.reset();
        OnError(kNetReceiving, kNetErrBadHeader);
        return;
    }
    unsigned char* bytes = hello->Bytes();
    g_wUserID = LoadU16(bytes + kUserIdOffset);
    Cipher().Transform(kPacketKey, bytes + kKeyOffset, kKeyLength);
    sessionKey_ = TextAt(hello.get(), kKeyOffset, kKeyOffset + kKeyLength);
    connected_ = true;
    hello.reset();
    SendLogin();
}

void CNetworkClient::SendLogin() {
    std::uint32_t length = 0;
    Packet* request = MakeLoginRequest(record_, sessionKey_, length);
    SendPacket(request, length, true);
}

void CNetworkClient::OnLoginReply(PacketPtr reply, std::uint32_t length) {
    if (length < kReplyMinLength) {
        reply.reset();
        OnError(kNetReceiving, kNetErrBadHeader);
        return;
    }
    const std::uint16_t result = LoadU16(reply->Bytes() + kResultOffset);
    if (!(waiting_ && waitKind_ == kLoginWait)) {
        reply.reset();
        // A reply nobody waits for: one that refuses a session already under way ends it as a
        // lost connection does; a second welcome changes nothing.
        if (loggedIn_ && result != kLoginOk) EndSession();
        return;
    }
    waiting_ = false;
    serverText_.clear();
    if (result == kLoginRefusedWithText)
        serverText_ = TextAt(reply.get(), kServerTextOffset, length);
    reply.reset();
    if (result == kLoginOk) {
        loggedIn_ = true;
    } else {
        connected_ = false;
        Close();
    }
    PostStatus(kNotifyLoginStatus, result);
}

void CNetworkClient::EndSession() {
    Close();
    waiting_ = false;
    PostStatus(kNotifyClosed, 0);
}

void CNetworkClient::OnSent(Packet* packet, std::uint32_t) {
    ReleaseSentPacket(packet);
}

void CNetworkClient::OnError(int where, int code) {
    g_wUserID = 0;
    connected_ = false;
    Close();
    const bool loginWait = waiting_ && waitKind_ == kLoginWait;
    waiting_ = false;
    PostStatus(loginWait ? kNotifyLoginStatus : kNotifyNetError, NetErrorValue(where, code));
}

void CNetworkClient::OnConnected() {
    connected_ = true;
}

void CNetworkClient::OnClosed(bool byPeer) {
    if (loggedIn_) PostStatus(kNotifyClosed, 0);
    g_wUserID = 0;
    connected_ = false;
    loggedIn_ = false;
    if (!byPeer || !waiting_) return;
    // A server that ends the connection while an answer is awaited ends the wait too; the
    // login learns why, the lobby wait already has its close message.
    const bool loginWait = waitKind_ == kLoginWait;
    waiting_ = false;
    if (loginWait) PostStatus(kNotifyLoginStatus, NetErrorValue(kNetClosing, platform::WSAEDISCON));
}

void CNetworkClient::PostStatus(std::uintptr_t kind, std::intptr_t value) {
    PostNotify(notify_, kind, value);
}
