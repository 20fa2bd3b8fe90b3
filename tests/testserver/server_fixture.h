// Helpers for the test server's tests: a server running on its own thread, and a raw client
// on blocking-with-time-limit sockets that speaks the framing byte by byte.
#pragma once

#include "testserver/body_writer.h"
#include "testserver/server.h"

#include "foundation/ara_crypt.h"
#include "net/login_request.h"
#include "net/notify_post.h"
#include "net/packet.h"
#include "support/test_login.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace servertest {

using Clock = std::chrono::steady_clock;

// Short timings, so a ping cycle and a silent client's end take a fraction of a second.
inline ServerConfig TestConfig() {
    ServerConfig config;
    config.gamePort = config.listPort = config.httpPort = 0;
    config.seed = 1;
    config.seeded = true;
    config.pingIntervalMs = 50;
    config.missedPingLimit = 3;
    config.loginTimeoutMs = 3000;
    config.listHoldMs = 3000;
    config.httpRequestTimeoutMs = 3000;
    config.maxOutputBytes = 256 * 1024;
    return config;
}

// The server, running on a thread of its own for the life of the object.
class ServerThread {
public:
    explicit ServerThread(const ServerConfig& config = TestConfig()) : server_(config) {
        std::string error;
        started_ = server_.Start(error);
        EXPECT_TRUE(started_) << error;
        if (started_) thread_ = std::thread([this] { server_.Run(); });
    }
    ~ServerThread() {
        server_.Stop();
        if (thread_.joinable()) thread_.join();
    }
    Server& operator*() { return server_; }
    Server* operator->() { return &server_; }

private:
    Server server_;
    bool started_ = false;
    std::thread thread_;
};

struct WirePacket {
    std::uint16_t command = 0;
    std::string body; // deciphered
    bool enciphered = false;
    bool ok = false; // false: no whole packet came in time, or the header was bad
};

// A client socket on 127.0.0.1 whose every wait has a time limit.
class RawClient {
public:
    explicit RawClient(std::uint16_t port, int receiveBuffer = 0) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }

    // Writes every byte, or as many as go within the time; false when not all went.
    bool Write(const std::string& bytes, int timeoutMs = 5000) {
        std::size_t done = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (done < bytes.size()) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 20) <= 0) {
                if (Clock::now() >= deadline) return false;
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

    bool Send(std::uint16_t command, const std::string& body, bool encipher = false) {
        return Write(FramePacketBytes(command, body, encipher));
    }

    // Exactly `count` bytes, or fewer when the stream ended or the time ran out.
    std::string Read(std::size_t count, int timeoutMs = 5000) {
        std::string bytes;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count) {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count());
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) continue;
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

    WirePacket ReadPacket(int timeoutMs = 5000) {
        WirePacket packet;
        const std::string head = Read(8, timeoutMs);
        if (head.size() < 8) return packet;
        PacketHeader header;
        std::memcpy(&header, head.data(), 4);
        if (!VerifyHeader(header, packet.enciphered)) return packet;
        const std::uint32_t length = header & kMaxPacketLength;
        if (length < 8) return packet;
        std::memcpy(&packet.command, head.data() + 4, 2);
        packet.body = Read(length - 8, timeoutMs);
        if (packet.body.size() != length - 8) return packet;
        if (packet.enciphered) {
            CARACrypt cipher;
            cipher.TransformText(kPacketKey, packet.body);
        }
        packet.ok = true;
        return packet;
    }

    // The next packet that is not a ping (pings are answered when `answerPings`).
    WirePacket ReadPacketSkippingPings(bool answerPings = true, int timeoutMs = 5000) {
        while (true) {
            WirePacket packet = ReadPacket(timeoutMs);
            if (!packet.ok || packet.command != NET_PING) return packet;
            if (answerPings) Send(NET_PONG, {});
        }
    }

    // True when the server ends the connection within the time; whatever arrives before
    // is read and dropped.
    bool WaitForClose(int timeoutMs = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!ended_ && Clock::now() < deadline)
            Read(1 << 20, 50);
        return ended_;
    }

    // Reads the hello and answers it with a login request for the account.
    std::string Hello(std::uint16_t* userId = nullptr) {
        const WirePacket hello = ReadPacket();
        // The hello travels clear: only its key is enciphered, on its own.
        if (!hello.ok || hello.enciphered || hello.command != NET_HELLO || hello.body.size() != 10)
            return {};
        if (userId) std::memcpy(userId, hello.body.data(), 2);
        return testsupport::SessionKeyFromHello(hello.body);
    }

    static LoginRecord Record(const std::string& account, const std::string& password) {
        return testsupport::TestLoginRecord(account, password);
    }

    // The login request on the wire, enciphered as the client sends it.
    static std::string LoginBytes(const LoginRecord& record, const std::string& key) {
        return testsupport::LoginRequestBytes(record, key);
    }

    // Hello, login request and the login reply's status; 0 when no reply came.
    std::uint16_t LogIn(const std::string& account, const std::string& password) {
        const std::string key = Hello();
        if (key.empty() || !Write(LoginBytes(Record(account, password), key))) return 0;
        const WirePacket reply = ReadPacketSkippingPings();
        if (!reply.ok || reply.command != NET_LOGIN_RESULT || reply.body.size() < 3) return 0;
        std::uint16_t status;
        std::memcpy(&status, reply.body.data(), 2);
        return status;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
};

// Polls `done` until it holds or the limit passes.
template <typename Predicate>
bool WaitUntil(Predicate done, int limitMs = 10000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline std::string TestAccountsFile() {
    const char* source = std::getenv("QINVAR_SOURCE_DIR");
    return source ? std::string(source) + "/testserver/accounts.txt" : DefaultAccountsFile();
}

} // namespace servertest
