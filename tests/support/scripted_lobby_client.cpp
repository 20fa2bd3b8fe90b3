/*
 * Plays the client's side of the talk with the test server: login first, then the lobby steps,
 * each a request followed by a wait for its answer. Socket reads go through ReadAnswered, which
 * replies to pings and hands on the rest. WaitFor puts the packets it reads past into backlog_,
 * and Next, WaitFor and Drain look there before they touch the socket. LogIn has to come first,
 * because it takes the next packet from the socket to be the hello.
 */
#include "support/scripted_lobby_client.h"

#include "net/commands.h"
#include "net/notify_post.h"
#include "support/test_login.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// Negative once the deadline has passed. The cast drops fractions, so 0.9 ms left counts as 0 and
// ends the loops that test for more than 0.
int MsLeft(Clock::time_point deadline) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

// A packet whose head has come is read whole, however short the wait asked for: a test
// polling with 0 must not cut one in two.
constexpr int kWholePacketMs = 5000;

} // namespace

bool ScriptedLobbyClient::LogIn(const std::string& account, const std::string& password) {
    const LobbyPacket hello = ReadAnswered(5000);
    // The size is checked before the body is used: its first two bytes are the user id, and the
    // session key is derived from the same ten bytes.
    if (!hello.ok || hello.command != NET_HELLO || hello.body.size() != 10) return false;
    userId_ = BodyU16(hello.body, 0);
    const std::string request =
        LoginRequestBytes(TestLoginRecord(account, password), SessionKeyFromHello(hello.body));
    if (request.empty() || !Write(request)) return false;

    const LobbyPacket result = WaitFor(NET_LOGIN_RESULT);
    if (!result.ok || BodyU16(result.body, 0) != kLoginOk) return false;
    const LobbyPacket info = WaitFor(NET_ACCOUNT_INFO);
    accountId_ = BodyU32(info.body, 0);
    // The server information block follows the account's facts; the lobby scripts do not
    // look at it. The friend list comes with the login too.
    if (!info.ok || !WaitFor(NET_SERVER_INFO).ok) return false;
    // Stored even when the wait fails, so FriendList() is then a packet that is not ok.
    friendList_ = WaitFor(NET_FRIEND_LIST);
    return friendList_.ok;
}

LobbyPacket ScriptedLobbyClient::Next(int timeoutMs) {
    if (!backlog_.empty()) {
        LobbyPacket packet = std::move(backlog_.front());
        backlog_.pop_front();
        return packet;
    }
    return ReadAnswered(timeoutMs);
}

// Gives the oldest kept match without touching the socket. With timeoutMs 0 only the backlog is
// searched, since the reading loop is not entered.
LobbyPacket ScriptedLobbyClient::WaitFor(std::uint16_t command, int timeoutMs) {
    for (auto it = backlog_.begin(); it != backlog_.end(); ++it) {
        if (it->command != command) continue;
        LobbyPacket packet = std::move(*it);
        backlog_.erase(it);
        return packet;
    }
    // One deadline covers the whole wait, so a stream of other packets cannot prolong it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (MsLeft(deadline) > 0) {
        LobbyPacket packet = ReadAnswered(MsLeft(deadline));
        if (!packet.ok) break;
        if (packet.command == command) return packet;
        backlog_.push_back(std::move(packet));
    }
    return {};
}

std::vector<LobbyPacket> ScriptedLobbyClient::Drain(int quietMs) {
    std::vector<LobbyPacket> packets(backlog_.begin(), backlog_.end());
    backlog_.clear();
    // Pings do not count as traffic (ReadAnswered passes them): the line is quiet when
    // nothing else comes.
    auto quietFrom = Clock::now() + std::chrono::milliseconds(quietMs);
    // The quiet time starts again after each packet: with 300 ms and packets at 200 and 400 ms,
    // the drain ends near 700 ms. There is no overall limit.
    while (MsLeft(quietFrom) > 0) {
        LobbyPacket packet = ReadAnswered(MsLeft(quietFrom));
        if (!packet.ok) break;
        packets.push_back(std::move(packet));
        quietFrom = Clock::now() + std::chrono::milliseconds(quietMs);
    }
    return packets;
}

// Packets with other commands are dropped, those from the backlog included; use WaitFor when they
// are still needed.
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
    // Four bytes: the table in the first two, the seat in the third, the last left zero.
    std::string body(4, '\0');
    std::memcpy(&body[0], &table, 2);
    body[2] = static_cast<char>(seat);
    Send(1514, body);
    const LobbyPacket result = WaitFor(1761);
    // A result code of 0 and a missing answer look the same to the caller.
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

LobbyPacket ScriptedLobbyClient::ReadAnswered(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // A passed deadline becomes a wait of 0, so packets that have already arrived are still
        // taken. Pings do not extend the deadline.
        LobbyPacket packet = ReadPacket(std::max(0, MsLeft(deadline)), kWholePacketMs);
        if (!packet.ok || packet.command != NET_PING) return packet;
        Send(NET_PONG);
    }
}

} // namespace testsupport
