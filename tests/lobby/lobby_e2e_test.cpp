// The lobby end to end: the program logs in to the test server through its welcome screen, its
// lobby fills from the server's contents and follows what other players do, double clicks ask
// for a game's progress and a player's statistics, and a click on a free seat sits down.
#include "lobby_e2e_fixture.h"

namespace {

using namespace lobbye2e;

TEST_F(LobbyEndToEnd, TheLobbyFillsFromTheServerAndFollowsTheOtherPlayers) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    CLobbyWnd& lobby = *Lobby();
    const LobbyState& state = lobby.GetState();
    LobbyControls& controls = lobby.Controls();
    EXPECT_EQ(state.HighestTable(), 20);
    EXPECT_EQ(state.DefaultBase(), 50u);
    EXPECT_EQ(state.DefaultTai(), 100u);
    EXPECT_EQ(state.Points(), 100000);
    EXPECT_EQ(state.UserCount(), 1u);
    EXPECT_EQ(controls.GetUserCountLabel().GetText(), "1");
    EXPECT_EQ(controls.GetPointsLabel().GetText(), "100000");
    // The sample tables: 1 two computers, 2 one behind a password, 3 four in play, 6 one.
    ASSERT_EQ(state.TableCount(), 4u);
    const LobbyTable* locked = state.FindTable(2);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->password, "1234");
    EXPECT_EQ(locked->playerCount, 1);
    ASSERT_NE(state.FindTable(3), nullptr);
    EXPECT_EQ(state.FindTable(3)->inPlay, 1);
    // What reached the screen: each cell shaded by its player count, a table nobody opened white.
    struct Shade {
        int table;
        COLORREF colour;
    };
    const Shade shades[] = {{1, 0xBBBBBB}, {2, 0xDDDDDD}, {3, 0x999999}, {4, kWhite},
                            {5, kWhite},   {6, 0xDDDDDD}, {12, kWhite}};
    for (const Shade& shade : shades)
        EXPECT_EQ(CellShade(shade.table), shade.colour) << "table " << shade.table;

    // bob logs in, opens table 5 and carol sits down with him; then bob leaves.
    auto bob = Player("bob");
    ASSERT_TRUE(PumpUntil([&] { return state.UserCount() == 2; }));
    EXPECT_EQ(controls.GetUserCountLabel().GetText(), "2");
    // Lobby chat both ways: bob's line shows; the program's goes to bob through the chat line.
    bob->Send(1508, std::string("\x02\x00", 2) + "hello all" + std::string(2, '\0'));
    ASSERT_TRUE(PumpUntil([&] { return ChatHas(controls.GetChat(), "bob : hello all"); }));
    CEditEx& input = dlg->Controls().ChatInput();
    input.SetText("");
    QTest::keyClicks(fixtures::WidgetOf(input), "hi there");
    QTest::keyClick(fixtures::WidgetOf(input), Qt::Key_Return);
    const LobbyPacket line = bob->WaitFor(1760);
    ASSERT_TRUE(line.ok);
    EXPECT_EQ(std::string(line.body.c_str() + 2), "alice\x01hi there");
    EXPECT_EQ(Sent(1508), 2u);
    ASSERT_EQ(bob->Join(5, 1), 12000);
    ASSERT_TRUE(PumpUntil([&] { return state.FindTable(5) != nullptr; }));
    EXPECT_EQ(state.FindTable(5)->seats[1], bob->UserId());
    ASSERT_TRUE(PumpUntil([&] { return CellShade(5) == 0xDDDDDD; }));

    auto carol = Player("carol");
    ASSERT_EQ(carol->Join(5, 3), 12000);
    ASSERT_TRUE(PumpUntil([&] {
        const LobbyTable* t = state.FindTable(5);
        return t && t->seats[3] == carol->UserId() && t->playerCount == 2;
    }));
    ASSERT_TRUE(PumpUntil([&] { return CellShade(5) == 0xBBBBBB; }));
    // The players sit there in the picture; the free seats show chairs.
    EXPECT_TRUE(SeatShowsPlayer(5, 1));
    EXPECT_TRUE(SeatShowsPlayer(5, 3));
    EXPECT_FALSE(SeatShowsPlayer(5, 0));
    Screenshot("e2e_lobby");
    const LobbyUser* seated = state.FindUser(carol->UserId());
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->table, 5);

    carol->Send(1518);
    ASSERT_TRUE(PumpUntil([&] {
        const LobbyTable* t = state.FindTable(5);
        return t && t->seats[3] == 0 && t->playerCount == 1;
    }));
    EXPECT_EQ(state.FindUser(carol->UserId())->table, -1);
    const std::uint16_t bobId = bob->UserId();
    bob.reset(); // his connection ends: he leaves the table, which closes, and the lobby
    ASSERT_TRUE(PumpUntil([&] { return state.FindTable(5) == nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return state.FindUser(bobId) == nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return CellShade(5) == kWhite; }));
    EXPECT_EQ(controls.GetUserCountLabel().GetText(), "2");
    EXPECT_FALSE(lobby.IsBusy());
}

// The computers are in no user list, yet they sit at the sample tables: each of their seats
// shows a player, a free seat beside them a chair, and table 3's game shows four players.
TEST_F(LobbyEndToEnd, TheComputersAtTheSampleTablesShowAsSeatedPlayers) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_EQ(Lobby()->GetState().UserCount(), 1u) << "the computers are no lobby users";
    struct Seats {
        int table;
        bool occupied[4];
    };
    const Seats tables[] = {{1, {false, true, true, false}},
                            {2, {true, false, false, false}},
                            {3, {true, true, true, true}},
                            {6, {false, false, true, false}}};
    for (const Seats& t : tables)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(SeatShowsPlayer(t.table, k), t.occupied[k])
                << "table " << t.table << " seat " << k;
    Screenshot("e2e_lobby_computers");
}

TEST_F(LobbyEndToEnd, DoubleClicksAskForAGamesProgressAndAPlayersStatistics) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    auto bob = Player("bob");
    ASSERT_EQ(bob->Join(5, 1), 12000);
    ASSERT_TRUE(PumpUntil([&] {
        const LobbyTable* t = Lobby()->GetState().FindTable(5);
        return t && t->seats[1] == bob->UserId();
    }));
    // Table 3's picture: how far its game has come.
    const CRect game = CellRect(2, 0);
    fixtures::DoubleClick(*Lobby(), CPoint(game.left + 55, game.top + 75));
    ASSERT_TRUE(PumpUntil([&] { return Lobby()->Boxes().GetProgressDlg() != nullptr; }));
    EXPECT_EQ(Sent(1523), 1u);
    EXPECT_FALSE(Lobby()->IsProgressQueryPending());
    // bob's seat: his statistics.
    fixtures::DoubleClick(*Lobby(), SeatPoint(5, 1));
    ASSERT_TRUE(PumpUntil([&] { return !dlg->stats.empty(); }));
    EXPECT_EQ(dlg->stats[0].account, "bob");
    EXPECT_EQ(dlg->stats[0].points, 100000);
    EXPECT_EQ(Sent(1525), 1u);
    // Neither sat the program down anywhere.
    EXPECT_EQ(Sent(1514), 1u) << "bob's join only";
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
}

TEST_F(LobbyEndToEnd, AClickOnAFreeSeatJoinsTheTableAndOpensTheWaitingRoom) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    auto watcher = Player("bob");
    watcher->Drain(100);
    ClickSeat(1, 0);
    ASSERT_TRUE(PumpUntil([&] { return InWaitingRoom(); }));
    EXPECT_EQ(Sent(1514), 1u);
    const LobbyPacket taken = watcher->WaitFor(1756);
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(U16At(taken.body, 0), 1);
    EXPECT_EQ(taken.body[4], 0) << "seat 0";
    // The join result went into the table settings the waiting room reads.
    EXPECT_EQ(g_TableSettings.number, 1);
    EXPECT_EQ(g_TableSettings.base, 50u);
    EXPECT_EQ(g_TableSettings.idleLimit, 600);
}

} // namespace
