// The lobby's contents model fed by the test server program over 127.0.0.1: the lobby
// contents a real server sends, a second player coming in and opening a table as the first
// one's lobby sees it, and the first player's join result at that table.
#include "room/lobby_state.h"

#include "room/seat_record.h"
#include "room/table_settings.h"
#include "support/scripted_lobby_client.h"
#include "support/test_server_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using testsupport::LobbyPacket;
using testsupport::ScriptedLobbyClient;
using testsupport::TestServerProcess;

PacketPtr AsReceived(const LobbyPacket& wire) {
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + wire.body.size());
    PacketPtr packet(AllocPacket(length));
    packet->header = length;
    packet->command = wire.command;
    if (!wire.body.empty())
        std::memcpy(packet->Bytes() + kPacketHeadSize, wire.body.data(), wire.body.size());
    return packet;
}

int NoFriends(const std::string&) {
    return 0;
}

TEST(LobbyStateLive, ALobbyFollowsTheServer) {
    TestServerProcess server;
    ASSERT_TRUE(server.Ready()) << TestServerProcess::ProgramPath();

    ScriptedLobbyClient alice(server.GamePort());
    ASSERT_TRUE(alice.LogIn("alice", "alice"));
    const LobbyPacket contents = alice.EnterLobby();
    ASSERT_TRUE(contents.ok);
    LobbyState lobby;
    ASSERT_TRUE(lobby.ReadLobbyInfo(*AsReceived(contents)));
    ASSERT_GT(lobby.HighestTable(), 0);
    const LobbyUser* own = lobby.FindUser(alice.UserId());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->name, "alice");
    EXPECT_EQ(own->table, -1);
    for (const auto& [number, table] : lobby.Tables()) {
        EXPECT_GE(number, 1);
        EXPECT_LE(number, lobby.HighestTable());
    }
    // A table nobody has opened, for bob to open.
    std::uint16_t free = 0;
    for (std::uint16_t n = 1; n <= lobby.HighestTable() && !free; ++n)
        if (!lobby.FindTable(n)) free = n;
    ASSERT_NE(free, 0);

    ScriptedLobbyClient bob(server.GamePort());
    ASSERT_TRUE(bob.LogIn("bob", "bob"));
    LobbyEffects entered = lobby.Apply(
        *AsReceived(alice.WaitFor(NET_LOBBY_USER_ENTER)), false,
        [](const std::string& name) { return name == "bob" ? 5 : 0; }, std::time(nullptr));
    EXPECT_TRUE(entered.userCountChanged);
    ASSERT_NE(lobby.FindUser(bob.UserId()), nullptr);
    EXPECT_EQ(entered.lines.size(), 1u); // bob is alice's friend here

    ASSERT_TRUE(bob.EnterLobby().ok);
    EXPECT_EQ(bob.Join(free, 2), kJoinOk);
    const LobbyEffects opened = lobby.Apply(*AsReceived(alice.WaitFor(NET_LOBBY_TABLE_OPEN)), false,
                                            NoFriends, std::time(nullptr));
    EXPECT_EQ(opened.redraw, std::vector<std::uint16_t>{free});
    ASSERT_EQ(opened.lines.size(), 1u);
    EXPECT_NE(opened.lines[0].text.find("bob"), std::string::npos);
    const LobbyTable* table = lobby.FindTable(free);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->seats[2], bob.UserId());
    EXPECT_EQ(table->playerCount, 1);

    // Alice sits down beside bob: the join result fills her seat and the table's settings.
    alice.Send(NET_JOIN_REQ,
               std::string{static_cast<char>(free & 0xFF), static_cast<char>(free >> 8), 0, 0});
    const LobbyPacket answer = alice.WaitFor(NET_JOIN_RESULT);
    JoinResultBody result;
    ASSERT_TRUE(ReadJoinResult(*AsReceived(answer), result));
    ASSERT_EQ(result.code, kJoinOk);
    EXPECT_EQ(result.value, kJoinNextWaitingRoom);
    EXPECT_EQ(result.table, free);
    EXPECT_EQ(result.master, 0); // bob opened it
    ApplyJoinAccepted(result, alice.UserId(), alice.AccountId(), "alice");
    EXPECT_EQ(g_Users[0].m_wUserID, alice.UserId());
    EXPECT_EQ(g_Users[0].m_byChair, 0);
    EXPECT_EQ(g_TableSettings.number, free);
    EXPECT_EQ(g_TableSettings.base, table->base);
    EXPECT_EQ(g_TableSettings.tai, table->tai);
}

} // namespace
