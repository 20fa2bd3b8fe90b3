// Joins answered late (an account's join-ms), their withdrawal with NET_JOIN_CANCEL while the
// answer waits, and the request counters the client's end-to-end tests read.
#include "lobby_fixture.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace lobbytest;

namespace {

// Accounts with a join delay let the tests act while a join is pending: withdraw it, send another,
// or end the connection. Each test gets a fresh server from the fixture and checks both sides, the
// answer to the joining client and what another client or a newly requested lobby shows. The
// recurring rule is that a pending join leaves no trace until it is answered. Waits are fractions
// of this delay when the answer must still be out and longer than it when the answer would have
// come, so changing the value shifts them together, except for a few fixed waits of 50 to 200 ms
// that must stay below it.
constexpr int kDelayMs = 400;

// The shipped accounts and two with a short join delay.
struct DelayedJoins : ::testing::Test {
    // Declared before the server, so the directory outlives it when the fixture is torn down.
    testsupport::TempDir dir;
    std::unique_ptr<servertest::ServerThread> server;
    std::uint16_t port = 0;

    // alice, bob and carol have no delay and are answered at once; slow and late wait kDelayMs.
    void SetUp() override {
        const std::string path = dir.Path() + "/accounts.txt";
        std::ofstream out(path);
        out << "alice alice\nbob bob\ncarol carol\n"
            << "slow slow join-ms=" << kDelayMs << "\nlate late join-ms=" << kDelayMs << "\n";
        // Closing flushes the text to disk before the server is started with this path.
        out.close();
        ServerConfig config = Config();
        config.accountsFile = path;
        server = std::make_unique<servertest::ServerThread>(config);
        port = (*server)->GamePort();
    }
    const ServerStats& Stats() { return (*server)->Stats(); }
};

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

TEST_F(DelayedJoins, TheAnswerComesAfterTheDelayAndTheOthersSeeTheSeatOnlyThen) {
    auto watcher = InLobby(port, "alice");
    auto slow = InLobby(port, "slow");
    // Clears what slow's arrival caused, so later packets belong to the join.
    watcher->Drain(100);
    // Taken before the request is sent, so the measured time cannot come out shorter because of a
    // late start.
    const auto start = Clock::now();
    slow->Send(1514, JoinBody(6, 0));
    // Nothing while the answer waits: no result, no seat in the lobby.
    EXPECT_TRUE(slow->Collect(1761, kDelayMs / 2).empty());
    EXPECT_TRUE(watcher->Collect(1756, 0).empty());
    const LobbyPacket result = slow->WaitFor(1761);
    ASSERT_TRUE(result.ok);
    // 20 ms of tolerance for timers that fire slightly early.
    EXPECT_GE(MsSince(start), kDelayMs - 20);
    EXPECT_EQ(BodyU16(result.body, 0), kJoinOk);
    const LobbyPacket seat = watcher->WaitFor(1756);
    ASSERT_TRUE(seat.ok);
    // The announced seat must carry slow's user id, not merely be some seat change.
    EXPECT_EQ(BodyU16(seat.body, 2), slow->UserId());
    EXPECT_TRUE(slow->EnterWaitingRoom().ok);
}

TEST_F(DelayedJoins, AWithdrawalWhileTheAnswerWaitsUndoesTheJoinEntirely) {
    auto watcher = InLobby(port, "alice");
    auto slow = InLobby(port, "slow");
    watcher->Drain(100);
    // The counter is compared with this starting value, so only the withdrawals of this test
    // matter.
    const std::uint64_t cancelsBefore = Stats().RequestsOf(1763);
    struct Row {
        const char* name;
        std::uint16_t table; // 9: nobody has opened it; 6: open with a computer player
        std::uint8_t seat;
    };
    const Row rows[] = {{"opening a table", 9, 1}, {"an open table", 6, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        slow->Send(1514, JoinBody(row.table, row.seat));
        // 100 ms without an answer shows the join is still waiting when the withdrawal goes out.
        EXPECT_TRUE(slow->Collect(1761, kDelayMs / 4).empty());
        slow->Send(1763); // the header alone, as the waiting box sends it
        // Well past the delay: no answer, nothing in the lobby.
        const std::vector<LobbyPacket> after = slow->Drain(kDelayMs + 200);
        for (const LobbyPacket& packet : after)
            EXPECT_NE(packet.command, 1761);
        for (const LobbyPacket& packet : watcher->Drain(50))
            EXPECT_TRUE(packet.command < 1754 || packet.command > 1757) << packet.command;
        // The lobby as the client asks for it again after the withdrawal.
        const LobbyPacket lobby = slow->EnterLobby();
        ASSERT_TRUE(lobby.ok);
        // 0xFFFF means listed without a table. A user missing from the lobby would give 0, so this
        // also shows that slow is still there.
        EXPECT_EQ(UserTable(lobby.body, slow->UserId()), 0xFFFF);
        const std::string entry = TableEntry(lobby.body, row.table);
        // Table 9 would have been opened by the join, so it must not be listed at all. Table 6
        // existed before and has to stay, with the two bytes at offset 14 still zero after the
        // withdrawn join for seat 0.
        if (row.table == 9) {
            EXPECT_TRUE(entry.empty());
        } else {
            EXPECT_EQ(BodyU16(entry, 14), 0);
        }
    }
    // One withdrawal per row.
    EXPECT_EQ(Stats().RequestsOf(1763), cancelsBefore + 2);
    EXPECT_EQ(Stats().lastJoinCancelLength, 8u);
    // And the account can join again afterwards.
    EXPECT_EQ(slow->Join(6, 3), kJoinOk);
}

TEST_F(DelayedJoins, AWithdrawalWithNoJoinWaitingChangesNothing) {
    auto alice = InLobby(port, "alice");
    // Before any join, and after a join answered at once.
    alice->Send(1763);
    EXPECT_TRUE(alice->Collect(1761, 150).empty());
    ASSERT_EQ(alice->Join(6, 0), kJoinOk);
    // The join has been answered by now, so the withdrawal comes too late and alice keeps her
    // seat.
    alice->Send(1763);
    auto bob = InLobby(port, "bob");
    EXPECT_EQ(UserTable(bob->EnterLobby().body, alice->UserId()), 6);
    // Sent on the same connection after the withdrawal and so handled after it: the seat still
    // counts.
    EXPECT_TRUE(alice->EnterWaitingRoom().ok);
}

TEST_F(DelayedJoins, ASecondJoinWhileOneWaitsIsRefusedAndTheFirstStillAnswered) {
    auto slow = InLobby(port, "slow");
    slow->Send(1514, JoinBody(6, 0));
    slow->Send(1514, JoinBody(6, 1));
    // The answers arrive in reverse order. 200 ms is less than the delay, so what comes now can
    // only be the refusal of the second request.
    const LobbyPacket first = slow->WaitFor(1761, 200);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(BodyU16(first.body, 0), kJoinFailed);
    const LobbyPacket second = slow->WaitFor(1761);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(BodyU16(second.body, 0), kJoinOk);
    // Offset 37 counts from the packet start; the body begins after the 8 header bytes, which
    // makes it index 29.
    EXPECT_EQ(second.body[37 - 8], 0) << "the first request's seat";
    EXPECT_TRUE(slow->Collect(1761, 200).empty());
}

TEST_F(DelayedJoins, AConnectionThatEndsWhileItsJoinWaitsTakesNoSeat) {
    auto watcher = InLobby(port, "alice");
    {
        // The inner scope destroys the client after about 50 ms, which ends its connection well
        // before the 400 ms are over.
        auto slow = InLobby(port, "slow");
        slow->Send(1514, JoinBody(9, 0));
        EXPECT_TRUE(slow->Collect(1761, 50).empty());
    }
    EXPECT_TRUE(watcher->WaitFor(1753).ok);
    // Past the delay nothing happens at table 9, and the server still serves.
    for (const LobbyPacket& packet : watcher->Drain(kDelayMs + 200))
        EXPECT_NE(packet.command, 1754);
    EXPECT_TRUE(TableEntry(watcher->EnterLobby().body, 9).empty());
    auto late = InLobby(port, "late");
    // The same seat at the same table, to show that the ended join did not keep it reserved.
    late->Send(1514, JoinBody(9, 0));
    EXPECT_EQ(BodyU16(late->WaitFor(1761).body, 0), kJoinOk);
}

TEST_F(DelayedJoins, RequestsAreCountedByCommand) {
    auto alice = InLobby(port, "alice");
    auto bob = InLobby(port, "bob");
    ASSERT_EQ(alice->Join(11, 0), kJoinOk);
    ASSERT_TRUE(alice->EnterWaitingRoom().ok);
    ASSERT_EQ(bob->Join(11, 1), kJoinOk);
    ASSERT_TRUE(bob->EnterWaitingRoom().ok);
    alice->Send(1516, NoteBody("pw", "note"));
    alice->Send(1517, StakeBody(60, 120));
    alice->Send(1517, StakeBody(70, 140));
    alice->Send(1511, U16Body(bob->UserId()));
    alice->Send(1523, U16Body(11));
    alice->Send(1525, U16Body(alice->UserId()));
    alice->Send(1521);
    alice->Send(1518);
    ASSERT_TRUE(alice->WaitFor(1526).ok);
    ASSERT_TRUE(bob->WaitFor(2253).ok);
    // 1518 is alice's last request. Requests on one connection are handled in order, so once it is
    // counted her earlier ones are too.
    ASSERT_TRUE(servertest::WaitUntil([&] { return Stats().RequestsOf(1518) == 1; }, 2000));
    struct Row {
        std::uint16_t command;
        std::uint64_t count;
    };
    // The twos for 1513, 1514 and 1515 come from alice and bob each entering the lobby, joining
    // and entering the waiting room. 1521 is sent once above, and the other two come from the
    // scripted client's own steps. A command nobody sent reads 0.
    const Row rows[] = {{1513, 2}, {1514, 2}, {1515, 2}, {1516, 1}, {1517, 2}, {1511, 1},
                        {1523, 1}, {1525, 1}, {1521, 3}, {1518, 1}, {1519, 0}, {1763, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(Stats().RequestsOf(row.command), row.count) << row.command;
    EXPECT_EQ(Stats().RequestsOf(1505), 0u) << "pongs are not counted here";
}
