// The lobby against a scripted game server on 127.0.0.1 once its contents are shown: the re-join
// guard, clicks that start nothing, double clicks, the player menu, packets after the window is
// gone, the idle countdown, Exit, a cancelled join, and the request for the contents timing out.
#include "lobby_wnd_join_fixture.h"

namespace {

using namespace lobbyjoin;

TEST_F(Join, RejoinGuardHoldsAnOrdinaryPlayerButNotTheMaster) {
    // Joined table 5 as an ordinary player; back in the lobby, where 5 and 6 are open, clicked
    // again. (A table nobody has opened is never guarded.)
    LobbyInfo later = Contents();
    later.tables.push_back(TableEntry(5));
    later.tables.push_back(TableEntry(6));
    Click(SeatOf(5, 0));
    ASSERT_EQ(Await(1514, 1), 1u);
    JoinResult result;
    result.value = 168;
    result.table = 5;
    Result(result);
    ASSERT_EQ(lobby->GetRejoinGuard().size(), 1u);
    DeliverInfo(later);
    ASSERT_FALSE(lobby->IsBusy());
    Click(SeatOf(5, 0));
    ASSERT_EQ(lobby->boxes.size(), 1u);
    EXPECT_EQ(lobby->boxes[0].title, kMessageTitle);
    // 30 seconds less the moments the join took.
    const std::string& wait = lobby->boxes[0].text;
    EXPECT_TRUE(wait.find(" 30 ") != std::string::npos || wait.find(" 29 ") != std::string::npos);
    EXPECT_EQ(lobby->boxes[0].autoClose, 5);
    EXPECT_EQ(Quiet(1514), 1u);

    // As the table's master the guard is not kept.
    Click(SeatOf(6, 0));
    ASSERT_EQ(Await(1514, 2), 2u);
    result.table = 6;
    result.master = 1;
    Result(result);
    DeliverInfo(later);
    Click(SeatOf(6, 0));
    EXPECT_EQ(Await(1514, 3), 3u);
    EXPECT_EQ(lobby->boxes.size(), 1u);
}

TEST_F(Join, SeatsOfLobbyPlayersAndTablesInPlayTakeNoClick) {
    Click(SeatOf(2, 0)); // ann sits there
    Click(SeatOf(4, 1)); // in play
    Click(PictureOf(2)); // not a seat
    EXPECT_EQ(Quiet(1514), 0u);
    EXPECT_FALSE(lobby->IsBusy());
    // The note icon of table 3 opens the note box, not the prompt.
    Click(CellPoint(2, 0, CPoint(52, 20)));
    EXPECT_EQ(lobby->prompts, 0);
    ASSERT_NE(lobby->Boxes().GetNoteBox(), nullptr);
    EXPECT_EQ(lobby->Boxes().GetNoteBox()->m_strMessage, "welcome");
    lobby->Boxes().GetNoteBox()->OnOK();
    Settle();
    EXPECT_EQ(lobby->Boxes().GetNoteBox(), nullptr);
}

TEST_F(Join, DoubleClicksAskForStatisticsAndProgressOnceAtATime) {
    lobby->SetProgressQueryTimeout(2000);
    fixtures::DoubleClick(*lobby, SeatOf(2, 0));
    ASSERT_EQ(Await(1525, 1), 1u);
    EXPECT_EQ(WireU16(server.Sent(1525)[0], 8), 11);

    fixtures::DoubleClick(*lobby, PictureOf(2));
    fixtures::DoubleClick(*lobby, PictureOf(2));
    testsupport::PumpFor(300);
    EXPECT_EQ(server.Sent(1523).size(), 1u);
    EXPECT_TRUE(lobby->IsProgressQueryPending());
    // Never answered: after the wait another query may go out.
    ASSERT_TRUE(PumpUntil([&] { return !lobby->IsProgressQueryPending(); }, 3000));
    fixtures::DoubleClick(*lobby, PictureOf(2));
    EXPECT_EQ(Await(1523, 2), 2u);

    // The answer shows the box; a second answer replaces it.
    server.Send(1766, Body().U16(2).U8(40).U8(21).U32(3).U32(1).Bytes());
    ASSERT_TRUE(PumpUntil([&] { return lobby->Boxes().GetProgressDlg() != nullptr; }, 3000));
    const CProgressDlg* first = lobby->Boxes().GetProgressDlg();
    EXPECT_FALSE(lobby->IsProgressQueryPending());
    server.Send(1766, Body().U16(2).U8(60).U8(22).U32(4).U32(1).Bytes());
    ASSERT_TRUE(PumpUntil([&] { return lobby->Boxes().GetProgressDlg() != first; }, 3000));
    EXPECT_EQ(lobby->Boxes().GetProgressDlg()->m_byPercent, 60);
}

TEST_F(Join, PlayerMenuKeepsTheNameOfAPlayerWhoLeaves) {
    struct Case {
        bool community;
        int command;
        std::string call;
    } cases[] = {{true, 2, "friend ann"},
                 {true, 3, "black ann"},
                 {true, 4, "chat ann"},
                 {false, 2, ""},
                 {false, 4, "chat ann"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        DeliverInfo(Contents());
        friends.calls.clear();
        host.community = c.community;
        lobby->menuCommand = c.command;
        lobby->duringMenu = [&] { Deliver(1753, Body().U16(11).Bytes()); };
        fixtures::Press(*lobby, SeatOf(2, 0), Qt::RightButton);
        fixtures::Release(*lobby, SeatOf(2, 0), Qt::RightButton);
        Settle();
        ASSERT_FALSE(lobby->menus.empty());
        const std::vector<MenuEntry>& menu = lobby->menus.back();
        ASSERT_EQ(menu.size(), 3u);
        EXPECT_EQ(menu[0].id, 4u);
        EXPECT_FALSE(menu[0].grayed);
        EXPECT_EQ(menu[1].grayed, !c.community);
        EXPECT_EQ(menu[2].grayed, !c.community);
        EXPECT_EQ(friends.calls.size(), c.call.empty() ? 0u : 1u);
        if (!c.call.empty() && !friends.calls.empty()) {
            EXPECT_EQ(friends.calls[0], c.call);
        }
    }
    // An empty seat or a stranger's has no menu.
    const std::size_t menus = lobby->menus.size();
    fixtures::Press(*lobby, SeatOf(1, 0), Qt::RightButton);
    Settle();
    EXPECT_EQ(lobby->menus.size(), menus);
}

TEST_F(Join, WindowGoneDuringTheJoinResultsPause) {
    Click(SeatOf(1, 0));
    ASSERT_EQ(Await(1514, 1), 1u);
    // The main dialog switches screens while the result's pause runs.
    fixtures::Recorder killer;
    killer.CreateTopLevel(CRect(0, 0, 10, 10));
    killer.onTimer = [&](std::uint32_t id) {
        killer.KillTimer(id);
        router.lobby = nullptr;
        DeleteWindowWhenIdle(lobby.release());
    };
    server.Send(1761, JoinResult{}.Bytes());
    ASSERT_TRUE(PumpUntil([&] { return server.Sent(1514).size() == 1; }));
    killer.SetTimer(1, 150);
    ASSERT_TRUE(PumpUntil([&] { return !lobby; }, 3000));
    testsupport::PumpFor(800);
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST), 0);
    // Packets for a lobby that is gone change nothing.
    CLobbyWnd stale;
    PacketPtr packet(MakePacket(1761, JoinResult{}.Bytes()));
    EXPECT_EQ(stale.OnPacket(packet.get()), 1);
}

TEST_F(Join, IdleCountdownEndsTheSessionUnlessTheAccountMayIdle) {
    // Limit 300 s: the value is tested before the decrement, so the exit comes on tick 302.
    for (int i = 0; i < 301; ++i)
        lobby->Tick();
    Settle();
    EXPECT_FALSE(lobby->IsExiting());
    // With the flag the counter is reloaded on every tick.
    host.flags = 0x200;
    for (int i = 0; i < 400; ++i)
        lobby->Tick();
    Settle();
    EXPECT_FALSE(lobby->IsExiting());
    EXPECT_EQ(lobby->GetIdleCounter(), 299);
    host.flags = 0;
    for (int i = 0; i < 300; ++i)
        lobby->Tick();
    Settle();
    EXPECT_FALSE(lobby->IsExiting());
    lobby->Tick();
    ASSERT_TRUE(PumpUntil([&] { return lobby->IsExiting(); }, 2000));
    EXPECT_TRUE(lobby->boxes.empty()); // forced: no question
    ASSERT_TRUE(
        PumpUntil([&] { return main.Count(WM_APP_SCREEN_REQUEST, kScreenWelcome, 1) == 1; }, 5000));
    EXPECT_FALSE(theNetworkClient.IsConnected());
}

TEST_F(Join, ExitAsksFirst) {
    lobby->boxAnswer = IDCANCEL;
    lobby->OnExit();
    ASSERT_EQ(lobby->boxes.size(), 1u);
    EXPECT_EQ(lobby->boxes[0].title, kConfirmTitle);
    EXPECT_TRUE(lobby->boxes[0].okCancel);
    EXPECT_FALSE(lobby->IsExiting());
    EXPECT_TRUE(theNetworkClient.IsConnected());

    lobby->boxAnswer = IDOK;
    lobby->OnExit();
    EXPECT_TRUE(lobby->IsBusy());
    EXPECT_FALSE(theNetworkClient.IsConnected());
    EXPECT_TRUE(lobby->IsFading());
    ASSERT_TRUE(
        PumpUntil([&] { return main.Count(WM_APP_SCREEN_REQUEST, kScreenWelcome, 1) == 1; }, 3000));
    EXPECT_EQ(host.pending.back(), kScreenWelcome);
}

TEST_F(Join, CancelledJoinAsksForTheContentsAgain) {
    Click(SeatOf(1, 0));
    ASSERT_EQ(Await(1514, 1), 1u);
    ASSERT_NE(lobby->Boxes().GetWaitSessionDlg(), nullptr);
    lobby->Boxes().GetWaitSessionDlg()->OnCancel();
    lobby->Boxes().GetWaitSessionDlg()->OnCancel();
    EXPECT_EQ(Await(1763, 1), 1u);
    EXPECT_EQ(Await(1513, 2), 2u);
    // The second press sent nothing and asked for nothing.
    EXPECT_EQ(Quiet(1763), 1u);
    EXPECT_EQ(Quiet(1513), 2u);
    ASSERT_TRUE(PumpUntil([&] { return !lobby->IsBusy(); }, 3000));
    EXPECT_EQ(lobby->Boxes().GetWaitSessionDlg(), nullptr);
}

struct Enumeration : LobbyFixture {};

TEST_F(Enumeration, NoContentsInTimeEndsTheSession) {
    GameServer silent; // logs in, never answers the request
    g_ConfigStore.WriteInt("Timer", "EnumLobbyTimeOut", 300);
    LoginRecord record = testsupport::TestLoginRecord("alice", "alice");
    record.host = "127.0.0.1";
    record.port = silent.Port();
    ASSERT_TRUE(theNetworkClient.Connect(record, 5000, nullptr));
    Make();
    ASSERT_TRUE(
        PumpUntil([&] { return main.Count(WM_APP_SCREEN_REQUEST, kScreenWelcome, 0) == 1; }, 5000));
    ASSERT_EQ(lobby->boxes.size(), 1u);
    EXPECT_EQ(lobby->boxes[0].title, kErrorTitle);
    EXPECT_EQ(lobby->boxes[0].text, kTimeOut);
    EXPECT_FALSE(theNetworkClient.IsConnected());
    EXPECT_EQ(lobby->Boxes().GetWaitDlg(), nullptr);
    EXPECT_FALSE(lobby->HasLobbyContents());
}

TEST_F(Enumeration, ExitWhileTheContentsAreAwaitedLeavesOnce) {
    GameServer silent;
    g_ConfigStore.WriteInt("Timer", "EnumLobbyTimeOut", 3000);
    LoginRecord record = testsupport::TestLoginRecord("alice", "alice");
    record.host = "127.0.0.1";
    record.port = silent.Port();
    ASSERT_TRUE(theNetworkClient.Connect(record, 5000, nullptr));
    // Exit is pressed while the request waits (from inside its wait, as a click comes).
    fixtures::Recorder user;
    user.CreateTopLevel(CRect(0, 0, 10, 10));
    user.onTimer = [&](std::uint32_t id) {
        if (silent.Sent(1513).empty()) return;
        user.KillTimer(id);
        lobby->OnExit();
    };
    user.SetTimer(1, 50);
    Make();
    ASSERT_TRUE(PumpUntil([&] { return main.Count(WM_APP_SCREEN_REQUEST) >= 1; }, 3000));
    testsupport::PumpFor(300);
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST), 1);
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST, kScreenWelcome, 1), 1);
    ASSERT_EQ(lobby->boxes.size(), 1u); // the question only
    EXPECT_EQ(lobby->boxes[0].title, kConfirmTitle);
    EXPECT_EQ(lobby->Boxes().GetWaitDlg(), nullptr);
}

} // namespace
