// Helpers for the test server's tests: a server running on its own thread, and a raw client
// that logs in the way the client does.
#pragma once

#include "testserver/body_writer.h"
#include "testserver/server.h"

#include "net/login_request.h"
#include "net/notify_post.h"
#include "support/test_login.h"
#include "support/wire_client.h"

#include <gtest/gtest.h>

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

using testsupport::WirePacket;

// A wire client on 127.0.0.1 with the login steps, for tests that go packet by packet.
class RawClient : public testsupport::WireClient {
public:
    using WireClient::WireClient;

    // The next packet that is not a ping (pings are answered when `answerPings`) nor the
    // friend list the server sends unasked after the login.
    WirePacket ReadPacketSkippingPings(bool answerPings = true, int timeoutMs = 5000) {
        while (true) {
            WirePacket packet = ReadPacket(timeoutMs);
            if (!packet.ok) return packet;
            if (packet.command == NET_FRIEND_LIST) continue;
            if (packet.command != NET_PING) return packet;
            if (answerPings) Send(NET_PONG, {});
        }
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
