// The live lobby over real sockets: users entering and leaving, tables opening, seats taken
// and left, joins accepted and refused, lobby chat and the answers to the lobby's queries.
#include "lobby_fixture.h"

#include <gtest/gtest.h>

using namespace lobbytest;

TEST(LobbyJoin, OthersInTheLobbySeeUsersTablesAndSeats) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    auto bob = InLobby(port, "bob");
    // Alice was in the lobby when bob logged in.
    const LobbyPacket entered = alice->WaitFor(1752);
    ASSERT_TRUE(entered.ok);
    EXPECT_EQ(BodyU16(entered.body, 0), bob->UserId());
    EXPECT_EQ(BodyU32(entered.body, 4), bob->AccountId());
    EXPECT_EQ(TextAt(entered.body, 14), "bob");

    // Alice opens table 5: she is its master, bob sees the table open with her in seat 2.
    ASSERT_EQ(alice->Join(5, 2), kJoinOk);
    const LobbyPacket opened = bob->WaitFor(1754);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(BodyU16(opened.body, 0), 5);
    EXPECT_EQ(BodyU32(opened.body, 4), 50u);
    EXPECT_EQ(BodyU32(opened.body, 8), 100u);
    EXPECT_EQ(opened.body[13], 2);
    EXPECT_EQ(BodyU16(opened.body, 16), alice->UserId());

    // Carol watches bob sit down.
    auto carol = InLobby(port, "carol");
    bob->Drain(100);
    ASSERT_EQ(bob->Join(5, 0), kJoinOk);
    const LobbyPacket taken = carol->WaitFor(1756);
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(BodyU16(taken.body, 0), 5);
    EXPECT_EQ(BodyU16(taken.body, 2), bob->UserId());
    EXPECT_EQ(taken.body[4], 0);
    EXPECT_EQ(taken.body[5], 2);

    // A fresh lobby shows the table with both seated and the users at it.
    const LobbyPacket lobby = carol->EnterLobby();
    const std::string entry = TableEntry(lobby.body, 5);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(BodyU16(entry, 14), bob->UserId());
    EXPECT_EQ(BodyU16(entry, 18), alice->UserId());
    EXPECT_EQ(UserTable(lobby.body, alice->UserId()), 5);
    EXPECT_EQ(UserTable(lobby.body, carol->UserId()), 0xFFFF);

    // Bob leaves: carol sees the seat freed. Alice leaves too: the table closes.
    bob->Send(1518);
    const LobbyPacket left = carol->WaitFor(1757);
    ASSERT_TRUE(left.ok);
    EXPECT_EQ(BodyU16(left.body, 0), 5);
    EXPECT_EQ(BodyU16(left.body, 2), bob->UserId());
    EXPECT_EQ(left.body[4], 0);
    alice->Send(1518);
    const LobbyPacket closed = carol->WaitFor(1755);
    ASSERT_TRUE(closed.ok);
    EXPECT_EQ(BodyU16(closed.body, 0), 5);
    EXPECT_TRUE(TableEntry(carol->EnterLobby().body, 5).empty());

    // Bob's connection ends: carol sees him go.
    const std::uint16_t bobId = bob->UserId();
    bob.reset();
    const LobbyPacket gone = carol->WaitFor(1753);
    ASSERT_TRUE(gone.ok);
    EXPECT_EQ(BodyU16(gone.body, 0), bobId);
}

TEST(LobbyJoin, EveryJoinRequestGetsExactlyOneResult) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    ASSERT_EQ(alice->Join(7, 0), kJoinOk);
    auto bob = InLobby(port, "bob");
    struct Row {
        const char* name;
        std::string body;
        std::uint16_t code;
    };
    const Row rows[] = {
        {"table 0", JoinBody(0, 0), kJoinFailed},
        {"above the highest table", JoinBody(21, 0), kJoinFailed},
        {"seat 4", JoinBody(7, 4), kJoinFailed},
        {"seat 255", JoinBody(7, 255), kJoinFailed},
        {"a seat taken", JoinBody(7, 0), kJoinSeatTaken},
        {"a computer player's seat", JoinBody(1, 1), kJoinSeatTaken},
        {"a table in play", JoinBody(3, 0), kJoinTableFull},
        {"a short request", std::string(2, '\x07'), kJoinFailed},
        {"an empty request", std::string(), kJoinFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bob->Send(1514, row.body);
        const std::vector<LobbyPacket> results = bob->Collect(1761, 200);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(BodyU16(results[0].body, 0), row.code);
        EXPECT_GE(results[0].body.size() + 8, 56u);
    }
    // Seated, bob cannot sit anywhere else.
    ASSERT_EQ(bob->Join(7, 3), kJoinOk);
    EXPECT_EQ(bob->Join(8, 0), kJoinFailed);
    // Nobody saw the refusals: alice's waiting room gets bob once, when he enters.
    EXPECT_TRUE(alice->Collect(2002, 200).empty());
}

TEST(LobbyJoin, AFullTableTakesNobodyMore) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    const auto players = FillTable(port, 4);
    auto erin = InLobby(port, "erin");
    EXPECT_EQ(erin->Join(4, 0), kJoinTableFull);
    EXPECT_EQ(erin->Join(4, 3), kJoinTableFull);
}

TEST(LobbyJoin, TheJoinResultDescribesTheTable) {
    servertest::ServerThread server(Config());
    auto alice = InLobby(server->GamePort(), "alice");
    alice->Send(1514, JoinBody(2, 3)); // table 2 has a password and a note
    const LobbyPacket result = alice->WaitFor(1761);
    ASSERT_TRUE(result.ok);
    const std::string& body = result.body;
    EXPECT_EQ(BodyU16(body, 0), kJoinOk);
    EXPECT_EQ(BodyU32(body, 4), kJoinNextWaitingRoom);
    EXPECT_EQ(BodyU32(body, 8), 100000u); // points
    EXPECT_EQ(body[29], 3);               // chair
    EXPECT_EQ(body[30], 1);               // the first human is the master
    EXPECT_EQ(BodyU16(body, 32), 2);
    EXPECT_EQ(BodyU32(body, 36), 100u);
    EXPECT_EQ(BodyU32(body, 40), 200u);
    EXPECT_EQ(body[45], 1); // mode
    EXPECT_EQ(TextAt(body, 47), "1234\x01\xBC\xF4\xA4\x48\xAE\xE0");
}

TEST(LobbyJoin, LobbyChatGoesToTheOthersInTheLobby) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    auto bob = InLobby(port, "bob");
    auto carol = InLobby(port, "carol");
    ASSERT_EQ(carol->Join(9, 0), kJoinOk); // carol is no longer in the lobby
    auto dave = LogIn(port, "dave");       // dave has not asked for the lobby yet
    alice->Drain(100);
    alice->Send(1508, ChatBody("hello"));
    const LobbyPacket line = bob->WaitFor(1760);
    ASSERT_TRUE(line.ok);
    EXPECT_EQ(line.body[1], 0);
    EXPECT_EQ(TextAt(line.body, 2), "alice\x01hello");
    EXPECT_TRUE(alice->Collect(1760, 200).empty()) << "no echo to the sender";
    EXPECT_TRUE(carol->Collect(1760, 100).empty());
    EXPECT_TRUE(dave->Collect(1760, 100).empty());
    // An empty line and a seated user's line go nowhere.
    alice->Send(1508, ChatBody(""));
    carol->Send(1508, ChatBody("from the table"));
    EXPECT_TRUE(bob->Collect(1760, 200).empty());
}

TEST(LobbyJoin, ProgressAndStatisticsQueriesAreAnswered) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    auto bob = InLobby(port, "bob");
    // Every progress query gets an answer, known table or not: the client waits for one.
    for (std::uint16_t table : std::initializer_list<std::uint16_t>{1, 3, 19, 999}) {
        SCOPED_TRACE(table);
        alice->Send(1523, U16Body(table));
        const LobbyPacket progress = alice->WaitFor(1766);
        ASSERT_TRUE(progress.ok);
        EXPECT_EQ(progress.body.size(), 12u);
        EXPECT_EQ(BodyU16(progress.body, 0), table);
        EXPECT_LE(progress.body[2], 100);
    }

    alice->Send(1525, U16Body(bob->UserId()));
    const LobbyPacket stats = alice->WaitFor(1526);
    ASSERT_TRUE(stats.ok);
    EXPECT_EQ(stats.body.size(), 76u);
    EXPECT_EQ(TextAt(stats.body, 0), "bob");
    EXPECT_EQ(BodyU32(stats.body, 24), 100000u);
    alice->Send(1525, U16Body(0xFFFC));
    const LobbyPacket computer = alice->WaitFor(1526);
    ASSERT_TRUE(computer.ok);
    EXPECT_EQ(TextAt(computer.body, 0), "\xB9\x71\xB8\xA3"
                                        "1"); // 電腦1
    // Nobody with that id: no answer.
    alice->Send(1525, U16Body(4321));
    EXPECT_TRUE(alice->Collect(1526, 200).empty());
}
