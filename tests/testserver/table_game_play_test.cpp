// Whole games over 127.0.0.1: scripted clients on our own net library log in, sit down, fill
// the table with computer players and play hundreds of hands, alone, two and four at a
// table, and one of them loses its connection in the middle of a hand and comes back (and her
// friends hear where).
#include "table_wire_fixture.h"

#include "testserver/friend_packets.h"
#include "testserver/table_commands.h"

#include <gtest/gtest.h>

#include <map>

using namespace wiretest;

namespace {

constexpr std::uint16_t kTable = 7;

// Every command a hand or a game can bring, and every action kind a whole game shows.
const std::uint16_t kGameCommands[] = {
    NET_T_RESET,      NET_T_ROLL_PROMPT,    NET_T_DICE,         NET_T_NEW_HAND,
    NET_T_ROLL_AGAIN, NET_T_NEW_DEAL,       NET_T_DEAL,         NET_T_DEAL_FLOWERS,
    NET_T_FLOWER,     NET_T_DISCARD_PROMPT, NET_T_DISCARD_SHOW, NET_T_DRAW_PROMPT,
    NET_T_TILE_DRAWN, NET_T_CLAIM_OPTIONS,  NET_T_ACTION,       NET_T_DRAWN_GAME,
    NET_T_HANDS_SHOW, NET_T_RESULT,         NET_T_CHANGE_SEATS, NET_T_REDRAW,
    NET_T_PASS_ACK1,  NET_T_PASS_ACK2,      NET_T_TIPS,         NET_T_LISTEN_OFFER};
const int kActions[] = {1, 2, 4, 8, 16, 32};

void ExpectClean(const WirePlayer& player, const ServerStats& stats) {
    EXPECT_TRUE(player.table->Errors().empty()) << player.name << "\n" << player.table->ErrorText();
    EXPECT_EQ(stats.tableRequestsIgnored, 0u) << player.name;
    EXPECT_EQ(stats.tableTimeouts, 0u) << player.name;
}

TEST(TableGamePlay, OneClientPlaysHundredsOfHandsOverTheWire) {
    std::map<std::uint16_t, int> seen;
    std::map<int, int> actions, kongs;
    int hands = 0;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        servertest::ServerThread server(GameConfig(seed));
        WirePlayer alice{"alice"};
        ASSERT_TRUE(StartTable(server->GamePort(), kTable, {&alice}, {0})) << seed;
        alice.table->SetRequests(true);
        ASSERT_TRUE(PlayUntil({&alice}, [&] { return alice.table->HandsEnded() >= 45; }))
            << "seed " << seed << ": " << alice.table->HandsEnded() << " hands";
        ExpectClean(alice, server->Stats());
        hands += alice.table->HandsEnded();
        for (const auto& [command, count] : alice.table->Counts())
            seen[command] += count;
        for (const auto& [action, count] : alice.table->Actions())
            actions[action] += count;
        for (const auto& [kind, count] : alice.table->Kongs())
            kongs[kind] += count;
    }
    EXPECT_GE(hands, 200);
    for (std::uint16_t command : kGameCommands)
        EXPECT_GT(seen[command], 0) << command;
    for (int action : kActions)
        EXPECT_GT(actions[action], 0) << "action " << action;
    for (int kind : {1, 2, 3})
        EXPECT_GT(kongs[kind], 0) << "kong kind " << kind;
    EXPECT_EQ(kongs[0], 0) << "a kong of no known kind";
}

TEST(TableGamePlay, TwoAndFourClientsAtOneTable) {
    const std::vector<std::vector<std::uint8_t>> tables{{0, 2}, {0, 1, 2, 3}};
    const char* names[] = {"alice", "bob", "carol", "dave"};
    for (const auto& seats : tables) {
        servertest::ServerThread server(GameConfig(11));
        std::vector<WirePlayer> players(seats.size());
        std::vector<WirePlayer*> all;
        for (std::size_t i = 0; i < seats.size(); ++i) {
            players[i].name = names[i];
            all.push_back(&players[i]);
        }
        ASSERT_TRUE(StartTable(server->GamePort(), kTable, all, seats));
        // One of them asks for tips, passes and auto-play; the others see its auto-play.
        players[1].table->SetRequests(true);
        ASSERT_TRUE(PlayUntil(all,
                              [&] {
                                  for (const WirePlayer& p : players)
                                      if (p.table->HandsEnded() < 20) return false;
                                  return true;
                              }))
            << seats.size() << " players";
        for (const WirePlayer& p : players) {
            ExpectClean(p, server->Stats());
            EXPECT_EQ(p.table->HandsEnded(), players[0].table->HandsEnded()) << p.name;
        }
        EXPECT_GT(players[0].table->Count(NET_T_SEAT_AUTOPLAY), 0);
    }
}

TEST(TableGamePlay, ClientLosesItsConnectionInAHandAndComesBack) {
    servertest::ServerThread server(GameConfig(21));
    const std::uint16_t port = server->GamePort();
    WirePlayer alice{"alice"}, bob{"bob"};
    ASSERT_TRUE(StartTable(port, kTable, {&alice, &bob}, {0, 2}));
    const std::uint16_t oldId = alice.lobby->UserId();

    // Alice, the master, goes in the middle of her third hand.
    bool cut = false;
    alice.onCommand = [&](std::uint16_t command) {
        cut = cut || (command == NET_T_DISCARD_SHOW && alice.table->HandsEnded() >= 2);
    };
    ASSERT_TRUE(PlayUntil({&alice, &bob}, [&] { return cut; }));
    alice.lobby.reset();
    // A computer player takes her seat and bob becomes the master.
    ASSERT_TRUE(PlayUntil({&bob}, [&] { return bob.table->Count(NET_T_PLAYER_LEFT) == 1; }));
    const int bobHandsBefore = bob.table->HandsEnded();
    ASSERT_TRUE(PlayUntil({&bob}, [&] { return bob.table->HandsEnded() > bobHandsBefore; }));
    EXPECT_EQ(bob.table->Count(NET_T_MASTER), 1);

    // carol, in the lobby, lists her as a friend.
    WirePlayer carol{"carol"};
    ASSERT_TRUE(carol.LogIn(port));
    ASSERT_TRUE(carol.lobby->EnterLobby().ok);
    carol.lobby->Send(NET_FRIEND_EDIT_REQ, std::string(1, static_cast<char>(kEditAddFriend)) +
                                               "alice" + std::string(3, '\0'));
    ASSERT_TRUE(carol.lobby->WaitFor(NET_FRIEND_EDIT_RESULT).ok);

    // Her next login brings her back to her seat with the table as it stands.
    alice.onCommand = nullptr;
    ASSERT_TRUE(alice.LogIn(port));
    EXPECT_NE(alice.lobby->UserId(), oldId);
    ASSERT_TRUE(PlayUntil({&alice, &bob}, [&] { return alice.table->HandsEnded() >= 3; }));
    EXPECT_EQ(alice.table->Count(NET_T_RESTORE), 1);
    EXPECT_EQ(alice.table->Count(NET_T_RESET), 0);
    EXPECT_EQ(bob.table->Count(NET_T_PLAYER_JOINED), 1);
    ExpectClean(alice, server->Stats());
    ExpectClean(bob, server->Stats());

    // The lobby shows her at the table again, and carol heard that she is back and where she
    // sits, though she never asked for the lobby.
    const testsupport::LobbyPacket lobby = carol.lobby->EnterLobby();
    EXPECT_EQ(lobbytest::UserTable(lobby.body, alice.lobby->UserId()), kTable);
    const std::vector<testsupport::LobbyPacket> states =
        carol.lobby->Collect(NET_FRIEND_STATE, 100);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().body[0], kKindFriendOnline);
    const std::string text(states.back().body.c_str() + 2);
    EXPECT_EQ(text.substr(0, 6), "alice\x01");
    EXPECT_EQ(text.substr(text.size() - 2), "\x01" + std::to_string(kTable));
}

} // namespace

namespace {

// Garbage on the wire ends only the sender's connection: a computer player takes the seat and
// the others play on as before.
TEST(TableGamePlay, GarbageFromOneClientEndsOnlyItsConnection) {
    servertest::ServerThread server(GameConfig(31));
    WirePlayer alice("alice"), bob("bob");
    ASSERT_TRUE(StartTable(server->GamePort(), kTable, {&alice, &bob}, {0, 2}));
    ASSERT_TRUE(PlayUntil({&alice, &bob}, [&] { return bob.table->HandsEnded() >= 2; }));
    ASSERT_TRUE(bob.lobby->Write(std::string(64, '\xA5')));
    EXPECT_TRUE(bob.lobby->WaitForClose());
    bob.lobby.reset();
    const int before = alice.table->HandsEnded();
    ASSERT_TRUE(PlayUntil({&alice}, [&] { return alice.table->HandsEnded() >= before + 5; }));
    EXPECT_EQ(alice.table->Count(NET_T_PLAYER_LEFT), 1);
    EXPECT_EQ(server->Stats().droppedProtocol, 1u);
    ExpectClean(alice, server->Stats());
}

} // namespace
