// Scripted clients against a server on its own thread, for the lobby and waiting-room tests.
#pragma once

#include "server_fixture.h"

#include "net/body_values.h"
#include "net/commands.h"
#include "support/scripted_lobby_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lobbytest {

using testsupport::BodyU16;
using testsupport::BodyU32;
using testsupport::LobbyPacket;
using testsupport::ScriptedLobbyClient;

inline ServerConfig Config() {
    ServerConfig config = servertest::TestConfig();
    config.accountsFile = servertest::TestAccountsFile();
    config.pingIntervalMs = 1000;
    return config;
}

// A client logged in to the account whose password is its name.
inline std::unique_ptr<ScriptedLobbyClient> LogIn(std::uint16_t port, const std::string& name) {
    auto client = std::make_unique<ScriptedLobbyClient>(port);
    EXPECT_TRUE(client->Connected());
    EXPECT_TRUE(client->LogIn(name, name)) << name;
    return client;
}

// ... and looking at the lobby.
inline std::unique_ptr<ScriptedLobbyClient> InLobby(std::uint16_t port, const std::string& name) {
    auto client = LogIn(port, name);
    EXPECT_TRUE(client->EnterLobby().ok) << name;
    return client;
}

// ... seated at the table and in its waiting room.
inline std::unique_ptr<ScriptedLobbyClient> Seated(std::uint16_t port, const std::string& name,
                                                   std::uint16_t table, std::uint8_t seat) {
    auto client = InLobby(port, name);
    EXPECT_EQ(client->Join(table, seat), kJoinOk) << name;
    EXPECT_TRUE(client->EnterWaitingRoom().ok) << name;
    return client;
}

// The players of a full table, seat by seat.
inline const char* const kFourNames[] = {"alice", "bob", "carol", "dave"};

// alice, bob, carol and dave sat down in seats 0 to 3 from the lobby, one after another;
// `seated` runs as each sits, before the next comes.
inline std::vector<std::unique_ptr<ScriptedLobbyClient>>
FillTable(std::uint16_t port, std::uint16_t table,
          const std::function<void(ScriptedLobbyClient&, std::size_t seat)>& seated = {}) {
    std::vector<std::unique_ptr<ScriptedLobbyClient>> players;
    for (std::size_t seat = 0; seat < 4; ++seat) {
        players.push_back(InLobby(port, kFourNames[seat]));
        EXPECT_EQ(players.back()->Join(table, static_cast<std::uint8_t>(seat)), kJoinOk)
            << kFourNames[seat];
        if (seated) seated(*players.back(), seat);
    }
    return players;
}

inline std::string JoinBody(std::uint16_t table, std::uint8_t seat) {
    std::string body(4, '\0');
    body[0] = static_cast<char>(table & 0xFF);
    body[1] = static_cast<char>(table >> 8);
    body[2] = static_cast<char>(seat);
    return body;
}

inline std::string U16Body(std::uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8), 0, 0};
}

inline std::string StakeBody(std::uint32_t base, std::uint32_t tai) {
    std::string body(12, '\0');
    std::memcpy(&body[0], &base, 4);
    std::memcpy(&body[4], &tai, 4);
    return body;
}

// A text request as the client sends it: two leading bytes, the text, its zero, a zero.
inline std::string ChatBody(const std::string& text) {
    return std::string("\x02\x00", 2) + text + std::string(2, '\0');
}

inline std::string NoteBody(const std::string& password, const std::string& note) {
    return password + "\x01" + note + std::string(4, '\0');
}

inline std::string TextAt(const std::string& body, std::size_t at) {
    return at < body.size() ? std::string(body.c_str() + at) : std::string();
}

// The table entry of a lobby contents body, or empty when the table is not listed.
inline std::string TableEntry(const std::string& lobby, std::uint16_t number) {
    const std::uint16_t users = BodyU16(lobby, 12);
    const std::uint16_t tables = BodyU16(lobby, 14);
    std::size_t at = 24;
    for (int i = 0; i < users && at < lobby.size(); ++i)
        at += static_cast<std::uint8_t>(lobby[at]);
    for (int i = 0; i < tables && at < lobby.size(); ++i) {
        const std::size_t length = static_cast<std::uint8_t>(lobby[at]);
        if (BodyU16(lobby, at + 2) == number) return lobby.substr(at, length);
        at += length;
    }
    return {};
}

// The table a user sits at according to a lobby contents body; 0xFFFF none, 0 not listed.
inline std::uint16_t UserTable(const std::string& lobby, std::uint16_t userId) {
    const std::uint16_t users = BodyU16(lobby, 12);
    std::size_t at = 24;
    for (int i = 0; i < users && at < lobby.size(); ++i) {
        if (BodyU16(lobby, at + 2) == userId) return BodyU16(lobby, at + 12);
        at += static_cast<std::uint8_t>(lobby[at]);
    }
    return 0;
}

} // namespace lobbytest
