// A scripted game client over a real socket on 127.0.0.1, for tests of the test server's
// lobby, waiting room and game start: it logs in the way the client does, then sends the
// requests a test names and reads what comes back. Pings are answered as they come.
//
// Every wait has a time limit. Packets read past while waiting for a command are kept in
// order, so a test can still look at them and nothing is lost between two waits.
// Links against the client's net and foundation libraries (framing, cipher, login request).
#pragma once

#include "support/wire_client.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace testsupport {

using LobbyPacket = WirePacket;

// The socket is the wire client's; reading goes through Next and WaitFor only, so pings are
// answered and nothing read past is lost.
class ScriptedLobbyClient : private WireClient {
public:
    explicit ScriptedLobbyClient(std::uint16_t port) : WireClient(port) {}

    using WireClient::Connected;
    using WireClient::Fd;
    // From the hello.
    std::uint16_t UserId() const { return userId_; }
    // From the account information that follows a successful login.
    std::uint32_t AccountId() const { return accountId_; }

    // Hello, login request, login result, account information and friend list: true when
    // logged in.
    bool LogIn(const std::string& account, const std::string& password);

    using WireClient::Send;
    // Raw bytes, for hostile cases.
    using WireClient::Write;

    // The next packet that is not a ping, first from those read past before (0: only what
    // has arrived).
    LobbyPacket Next(int timeoutMs = 5000);
    // The first packet with this command; the others read meanwhile stay for Next.
    LobbyPacket WaitFor(std::uint16_t command, int timeoutMs = 5000);
    // Every packet (but pings) that arrives until the line stays quiet for `quietMs`.
    std::vector<LobbyPacket> Drain(int quietMs = 300);
    // The packets with this command among what arrives until the line is quiet.
    std::vector<LobbyPacket> Collect(std::uint16_t command, int quietMs = 300);

    // The script's steps. Each sends the request and waits for its answer.
    LobbyPacket EnterLobby();                                   // 1513 -> 1751
    std::uint16_t Join(std::uint16_t table, std::uint8_t seat); // 1514 -> 1761's code, 0: none
    LobbyPacket EnterWaitingRoom();                             // 1515 -> 2001
    LobbyPacket Start();                                        // 1519 -> 2007

    // The friend list that came with the login (not ok before).
    const LobbyPacket& FriendList() const { return friendList_; }

    // True when the server ends the connection within the time.
    using WireClient::WaitForClose;

private:
    // The next packet that is not a ping; pings met on the way are answered.
    LobbyPacket ReadAnswered(int timeoutMs);

    std::uint16_t userId_ = 0;
    std::uint32_t accountId_ = 0;
    std::deque<LobbyPacket> backlog_;
    LobbyPacket friendList_;
};

} // namespace testsupport
