#include "support/scripted_lobby_client.h"

#include "foundation/ara_crypt.h"
#include "net/notify_post.h"
#include "net/packet.h"
#include "support/test_login.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kHello = 168;
constexpr std::uint16_t kLoginResult = 1502;
constexpr std::uint16_t kPing = 1504;
constexpr std::uint16_t kPong = 1505;
constexpr std::uint16_t kAccountInfo = 1506;

int MsLeft(Clock::time_point deadline) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

std::string Frame(std::uint16_t command, const std::string& body, bool encipher) {
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    PacketPtr packet(AllocPacket(length));
    packet->command = command;
    if (!body.empty()) std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    CARACrypt cipher;
    FramePacket(packet.get(), length, encipher, cipher);
    return std::string(reinterpret_cast<const char*>(packet->Bytes()), length);
}

} // namespace

std::uint16_t BodyU16(const std::string& body, std::size_t at) {
    if (at + 2 > body.size()) return 0;
    std::uint16_t value;
    std::memcpy(&value, body.data() + at, 2);
    return value;
}

std::uint32_t BodyU32(const std::string& body, std::size_t at) {
    if (at + 4 > body.size()) return 0;
    std::uint32_t value;
    std::memcpy(&value, body.data() + at, 4);
    return value;
}

ScriptedLobbyClient::ScriptedLobbyClient(std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
    // As the server: each answer goes out at once, not held back for a fuller segment.
    const int on = 1;
    if (fd_ >= 0) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

ScriptedLobbyClient::~ScriptedLobbyClient() {
    if (fd_ >= 0) close(fd_);
}

bool ScriptedLobbyClient::LogIn(const std::string& account, const std::string& password) {
    const LobbyPacket hello = ReadOne(5000);
    if (!hello.ok || hello.command != kHello || hello.body.size() != 10) return false;
    userId_ = BodyU16(hello.body, 0);
    const std::string request =
        LoginRequestBytes(TestLoginRecord(account, password), SessionKeyFromHello(hello.body));
    if (request.empty() || !Write(request)) return false;

    const LobbyPacket result = WaitFor(kLoginResult);
    if (!result.ok || BodyU16(result.body, 0) != kLoginOk) return false;
    const LobbyPacket info = WaitFor(kAccountInfo);
    accountId_ = BodyU32(info.body, 0);
    return info.ok;
}

bool ScriptedLobbyClient::Send(std::uint16_t command, const std::string& body) {
    return Write(Frame(command, body, false));
}

bool ScriptedLobbyClient::Write(const std::string& bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (done < bytes.size()) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 20) <= 0) {
            if (MsLeft(deadline) <= 0) return false;
            continue;
        }
        const ssize_t n =
            send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

LobbyPacket ScriptedLobbyClient::Next(int timeoutMs) {
    if (!backlog_.empty()) {
        LobbyPacket packet = std::move(backlog_.front());
        backlog_.pop_front();
        return packet;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        LobbyPacket packet = ReadOne(std::max(0, MsLeft(deadline)));
        if (!packet.ok || packet.command != kPing) return packet;
        Send(kPong);
    }
}

LobbyPacket ScriptedLobbyClient::WaitFor(std::uint16_t command, int timeoutMs) {
    for (auto it = backlog_.begin(); it != backlog_.end(); ++it) {
        if (it->command != command) continue;
        LobbyPacket packet = std::move(*it);
        backlog_.erase(it);
        return packet;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (MsLeft(deadline) > 0) {
        LobbyPacket packet = ReadOne(MsLeft(deadline));
        if (!packet.ok) break;
        if (packet.command == kPing) {
            Send(kPong);
            continue;
        }
        if (packet.command == command) return packet;
        backlog_.push_back(std::move(packet));
    }
    return {};
}

std::vector<LobbyPacket> ScriptedLobbyClient::Drain(int quietMs) {
    std::vector<LobbyPacket> packets(backlog_.begin(), backlog_.end());
    backlog_.clear();
    // Pings do not count as traffic: the line is quiet when nothing else comes.
    auto quietFrom = Clock::now() + std::chrono::milliseconds(quietMs);
    while (MsLeft(quietFrom) > 0) {
        LobbyPacket packet = ReadOne(MsLeft(quietFrom));
        if (!packet.ok) break;
        if (packet.command == kPing) {
            Send(kPong);
            continue;
        }
        packets.push_back(std::move(packet));
        quietFrom = Clock::now() + std::chrono::milliseconds(quietMs);
    }
    return packets;
}

std::vector<LobbyPacket> ScriptedLobbyClient::Collect(std::uint16_t command, int quietMs) {
    std::vector<LobbyPacket> matching;
    for (LobbyPacket& packet : Drain(quietMs)) {
        if (packet.command == command) matching.push_back(std::move(packet));
    }
    return matching;
}

LobbyPacket ScriptedLobbyClient::EnterLobby() {
    Send(1513);
    return WaitFor(1751);
}

std::uint16_t ScriptedLobbyClient::Join(std::uint16_t table, std::uint8_t seat) {
    std::string body(4, '\0');
    std::memcpy(&body[0], &table, 2);
    body[2] = static_cast<char>(seat);
    Send(1514, body);
    const LobbyPacket result = WaitFor(1761);
    return result.ok ? BodyU16(result.body, 0) : 0;
}

LobbyPacket ScriptedLobbyClient::EnterWaitingRoom() {
    Send(1515);
    LobbyPacket list = WaitFor(2001);
    if (list.ok) Send(1521);
    return list;
}

LobbyPacket ScriptedLobbyClient::Start() {
    Send(1519);
    return WaitFor(2007);
}

bool ScriptedLobbyClient::WaitForClose(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_ && MsLeft(deadline) > 0)
        Read(1 << 20, 50);
    return ended_;
}

LobbyPacket ScriptedLobbyClient::ReadOne(int timeoutMs) {
    LobbyPacket packet;
    const std::string head = Read(8, timeoutMs);
    if (head.size() < 8) return packet;
    PacketHeader header;
    std::memcpy(&header, head.data(), 4);
    bool enciphered = false;
    if (!VerifyHeader(header, enciphered)) return packet;
    const std::uint32_t length = header & Packet::kLengthMask;
    if (length < kPacketHeadSize) return packet;
    std::memcpy(&packet.command, head.data() + 4, 2);
    // A packet whose head came is read whole, however long its body takes.
    packet.body = Read(length - kPacketHeadSize, std::max(timeoutMs, 5000));
    if (packet.body.size() != length - kPacketHeadSize) return packet;
    if (enciphered) {
        CARACrypt cipher;
        cipher.TransformText(kPacketKey, packet.body);
    }
    packet.ok = true;
    return packet;
}

std::string ScriptedLobbyClient::Read(std::size_t count, int timeoutMs) {
    std::string bytes;
    if (fd_ < 0) return bytes;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (bytes.size() < count) {
        // A wait of 0 still takes what has arrived already.
        const int left = std::max(0, MsLeft(deadline));
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, std::max(left, bytes.empty() ? 0 : 5000)) <= 0) break;
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended_ = true;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

} // namespace testsupport
