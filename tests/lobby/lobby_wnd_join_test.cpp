// The lobby against a scripted game server on 127.0.0.1: the request for the contents and its
// time-out, joining by clicks (an open table, a password table, the re-join guard, clicks and
// scrolling while a join is pending, a table that closes under the prompt), the join result
// (the waiting room, staying, the refusals), double clicks, the player menu, packets after the
// window is gone, the idle countdown and Exit.
#include "lobby_wnd_fixture.h"

#include "lobby/input_password_dlg.h"
#include "lobby/progress_dlg.h"
#include "lobby/seat_record.h"
#include "lobby/table_settings.h"
#include "lobby/wait_session_dlg.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWheelEvent>

namespace {

using namespace lobbywnd;
using fixtures::Settle;
using testsupport::PumpUntil;

// "錯誤", "訊息", "確認"
const std::string kErrorTitle = "\xBF\xF9\xBB\x7E";
const std::string kMessageTitle = "\xB0\x54\xAE\xA7";
const std::string kConfirmTitle = "\xBD\x54\xBB\x7B";
// "等待資料逾時，請稍後再度連線..."
const std::string kTimeOut = "\xB5\xA5\xAB\xDD\xB8\xEA\xAE\xC6\xB9\x4F\xAE\xC9\xA1\x41\xBD\xD0"
                             "\xB5\x79\xAB\xE1\xA6\x41\xAB\xD7\xB3\x73\xBD\x75...";
// "抱歉，加入牌局失敗"
const std::string kJoinFailed = "\xA9\xEA\xBA\x70\xA1\x41\xA5\x5B\xA4\x4A\xB5\x50\xA7\xBD\xA5"
                                "\xA2\xB1\xD1";

// Users 11 ann (flags 1), 12 ben (flags 2); table 2 with ann at seat 0, table 3 with the
// password "abc" and a note, table 4 in play.
LobbyInfo Contents() {
    LobbyInfo info;
    info.highest = 40;
    info.users = {{11, 1011, 1, 2, "ann"}, {12, 1012, 2, -1, "ben"}};
    TableEntry two(2);
    two.players = 1;
    two.seats[0] = 11;
    TableEntry three(3);
    three.text = std::string("abc\x01") + "welcome";
    TableEntry four(4);
    four.inPlay = four.started = true;
    info.tables = {two, three, four};
    return info;
}

struct Join : LobbyFixture {
    GameServer server;

    void SetUp() override {
        LobbyFixture::SetUp();
        g_ConfigStore.WriteInt("Lobby", "AutoScroll", 0);
        server.SetLobby(Contents().Bytes());
        LoginRecord target = testsupport::TestLoginRecord("alice", "alice");
        target.host = "127.0.0.1";
        target.port = server.Port();
        ASSERT_TRUE(theNetworkClient.Connect(target, 5000, nullptr));
        ASSERT_TRUE(PumpUntil([] { return theNetworkClient.IsConnected(); }, 5000));
        Make();
        ASSERT_TRUE(PumpUntil([&] { return lobby->HasLobbyContents() && !lobby->IsBusy(); }, 5000));
        Settle();
    }

    // Seat `seat` of table `n` on screen (row 0 of the grid holds 1-4, row 1 5-8, ...).
    static CPoint SeatOf(int n, int seat) {
        const CRect& r = CLobbyWnd::kSeatRects[seat];
        return CellPoint((n - 1) % 4, (n - 1) / 4, CPoint(r.left + 5, r.top + 10));
    }
    static CPoint PictureOf(int n) { return CellPoint((n - 1) % 4, (n - 1) / 4, CPoint(55, 80)); }
    // The join requests the server has, as (table, seat).
    std::vector<std::pair<int, int>> Joins() {
        std::vector<std::pair<int, int>> out;
        for (const std::string& p : server.Sent(1514))
            out.push_back({WireU16(p, 8), static_cast<unsigned char>(p[10])});
        return out;
    }
    // Waits until the server has `count` packets of the command (and a moment more).
    std::size_t Await(std::uint16_t command, std::size_t count) {
        PumpUntil([&] { return server.Sent(command).size() >= count; }, 4000);
        testsupport::PumpFor(80);
        return server.Sent(command).size();
    }
    // What the server has of the command once the line has been quiet for a moment.
    std::size_t Quiet(std::uint16_t command) {
        testsupport::PumpFor(600);
        return server.Sent(command).size();
    }
    // Sends a join result and waits until the lobby has acted on it (after its pause).
    void Result(const JoinResult& result) {
        const std::size_t boxes = lobby->boxes.size();
        const int switches = main.Count(WM_APP_DIALOG_CLOSED);
        g_TableSettings.number = 0;
        server.Send(1761, result.Bytes());
        if (result.code != 12000) {
            PumpUntil([&] { return lobby->boxes.size() > boxes; }, 5000);
        } else if (result.value == 138) {
            PumpUntil([&] { return main.Count(WM_APP_DIALOG_CLOSED) > switches; }, 5000);
        } else {
            PumpUntil([&] { return g_TableSettings.number == result.table; }, 5000);
            testsupport::PumpFor(700);
        }
        testsupport::PumpFor(50);
    }
};

TEST_F(Join, ContentsArriveOnceAfterTheRequest) {
    EXPECT_EQ(server.Sent(1513).size(), 1u);
    EXPECT_EQ(lobby->GetState().UserCount(), 2u);
    EXPECT_EQ(lobby->GetUserCountLabel().GetText(), "2");
    EXPECT_EQ(lobby->GetPointsLabel().GetText(), "12345");
    EXPECT_EQ(lobby->GetServerNameLabel().GetText(), "Test Hall");
    EXPECT_EQ(lobby->GetWaitDlg(), nullptr);
    EXPECT_EQ(lobby->GetIdleLimit(), 300);
    EXPECT_EQ(host.expiryReminder, -1); // the program-data store's NoticeExpire, off
    EXPECT_TRUE(lobby->boxes.empty());
    // Later changes of the own points show the whole number.
    g_Users[0].m_llPoints = 5000000000LL;
    lobby->UpdatePoints();
    EXPECT_EQ(lobby->GetPointsLabel().GetText(), "5000000000");
}

TEST_F(Join, AnOpenTableIsJoinedOnceWhileScrollingKeepsTheJoinPending) {
    Click(SeatOf(1, 2)); // nobody opened table 1: no prompt, no guard
    ASSERT_EQ(Await(1514, 1), 1u);
    EXPECT_EQ(Joins()[0], std::make_pair(1, 2));
    EXPECT_TRUE(lobby->IsBusy());
    ASSERT_NE(lobby->GetWaitSessionDlg(), nullptr);

    // The wheel scrolls, but the join stays pending: clicks still start nothing.
    const CPoint over = SeatOf(6, 0);
    QWheelEvent wheel(QPointF(fixtures::InTopLevel(*lobby, over)), QPointF(), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fixtures::NativeOf(*lobby), &wheel);
    Settle();
    EXPECT_EQ(lobby->ScrollRow(), 1);
    EXPECT_TRUE(lobby->IsBusy());
    Click(SeatOf(1, 0));
    Click(SeatOf(2, 1));
    EXPECT_EQ(Quiet(1514), 1u);

    // The waiting room follows.
    Result(JoinResult{});
    EXPECT_EQ(lobby->GetWaitSessionDlg(), nullptr);
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, kScreenWait, 0), 1);
    ASSERT_FALSE(host.pending.empty());
    EXPECT_EQ(host.pending.back(), kScreenWait);
    EXPECT_EQ(g_Users[0].m_dwAccountID, 4242u);
    EXPECT_EQ(g_Users[0].m_strName, "alice");
    EXPECT_EQ(g_Users[0].m_byChair, 1);
    EXPECT_EQ(g_Users[0].m_llPoints, 777);
    EXPECT_EQ(g_TableSettings.number, 5);
    EXPECT_EQ(g_TableSettings.idleLimit, 120);
}

TEST_F(Join, JoinResultsThatRefuseOrStay) {
    struct Case {
        std::uint16_t code;
        std::uint32_t value;
        bool box;
        std::string text;
        bool busyAfter;
    } cases[] = {
        {12013, 0, true, kJoinFailed, false},
        {12009, 0, true, JoinRefusalText(12009, 0), false},
        {12005, 3000, true, JoinRefusalText(12005, 3000), false},
        {11999, 0, true, kJoinFailed, false},
        // Joined, but not to the waiting room yet: busy, the box stays.
        {12000, 168, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        lobby->boxes.clear();
        main.seen.clear();
        const std::size_t before = server.Sent(1514).size();
        Click(SeatOf(7, 1));
        ASSERT_EQ(Await(1514, before + 1), before + 1);
        JoinResult result;
        result.code = c.code;
        result.value = c.value;
        result.table = 7;
        result.master = 1; // no re-join guard between the cases
        Result(result);
        ASSERT_EQ(lobby->boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(lobby->boxes[0].title, kErrorTitle);
            EXPECT_EQ(lobby->boxes[0].text, c.text);
        }
        EXPECT_EQ(lobby->IsBusy(), c.busyAfter);
        EXPECT_EQ(lobby->GetWaitSessionDlg() != nullptr, c.busyAfter);
        EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED), 0);
    }
}

TEST_F(Join, PasswordTableAsksAndComparesWithoutCase) {
    struct Case {
        std::string typed;
        bool confirmed;
        bool sent;
    } cases[] = {
        {"", true, false}, {"abd", true, false}, {"abc", false, false}, {"AbC", true, true}};
    std::size_t joins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        lobby->typed = c.typed;
        lobby->promptConfirmed = c.confirmed;
        const int prompts = lobby->prompts;
        Click(SeatOf(3, 0));
        EXPECT_EQ(lobby->prompts, prompts + 1);
        if (c.sent) ++joins;
        EXPECT_EQ(Await(1514, joins), joins);
        EXPECT_EQ(lobby->IsBusy(), c.sent);
        EXPECT_EQ(lobby->GetPromptTable(), -1);
    }
    EXPECT_EQ(Joins().back(), std::make_pair(3, 0));
}

TEST_F(Join, TableThatClosesOrStartsUnderThePromptIsNotJoined) {
    // Closed while the prompt is up: the table is looked up again and is gone.
    lobby->typed = "abc";
    lobby->duringPrompt = [&] {
        EXPECT_EQ(lobby->GetPromptTable(), 3);
        Deliver(1755, Body().U16(3).Bytes());
    };
    Click(SeatOf(3, 1));
    EXPECT_EQ(lobby->GetState().FindTable(3), nullptr);
    // Opened again with a password, then its game starts while the prompt is up.
    Deliver(1754, Body().U16(3).Pad(2).U32(100).U32(20).U8(0).U8(0).Pad(2).U16(12).Bytes());
    Deliver(1758, Body().U16(3).Text(std::string("abc\x01")).Bytes());
    lobby->duringPrompt = [&] { Deliver(1762, Body().U16(3).Bytes()); };
    Click(SeatOf(3, 1));
    EXPECT_EQ(lobby->GetPromptTable(), -1);
    EXPECT_EQ(Quiet(1514), 0u);
    EXPECT_FALSE(lobby->IsBusy());
}

// Acts on the password prompt once it shows (from inside its modal loop).
class PromptDriver : public fixtures::Recorder {
public:
    explicit PromptDriver(std::function<void(CInputPasswordDlg&)> act) {
        onTimer = [this, act](std::uint32_t id) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* prompt = dynamic_cast<CInputPasswordDlg*>(WindowAccess::FromWidget(widget));
                if (!prompt || !prompt->IsVisible()) continue;
                KillTimer(id);
                act(*prompt);
                return;
            }
        };
        CreateTopLevel(CRect(0, 0, 10, 10));
        SetTimer(1, 30);
    }
};

TEST_F(Join, TheProgramsPromptTakesThePasswordAndClosesWhenTheGameBegins) {
    lobby->realPrompt = true;
    {
        PromptDriver driver([](CInputPasswordDlg& prompt) {
            prompt.GetEdit().SetText("ABC");
            prompt.OnOK();
        });
        Click(SeatOf(3, 2));
    }
    EXPECT_EQ(Await(1514, 1), 1u);
    JoinResult taken;
    taken.code = 12009;
    Result(taken);
    ASSERT_FALSE(lobby->IsBusy());

    // The table's game begins while the prompt is up: the prompt closes, nothing is sent.
    int shown = 0;
    PromptDriver driver([&](CInputPasswordDlg& prompt) {
        ++shown;
        prompt.GetEdit().SetText("abc");
        Deliver(1762, Body().U16(3).Bytes());
    });
    Click(SeatOf(3, 1));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(lobby->GetModalBox(), nullptr);
    EXPECT_EQ(lobby->GetPromptTable(), -1);
    EXPECT_EQ(Quiet(1514), 1u);
    EXPECT_FALSE(lobby->IsBusy());
}

TEST_F(Join, OneRequestForTheContentsAtATime) {
    PostMessage(lobby->Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
    PostMessage(lobby->Handle(), {WM_APP_ENUM_LOBBY, 0, 0});
    EXPECT_EQ(Await(1513, 2), 2u);
    EXPECT_EQ(Quiet(1513), 2u);
    ASSERT_TRUE(PumpUntil([&] { return !lobby->IsBusy(); }, 3000));
    EXPECT_TRUE(theNetworkClient.IsConnected());
    EXPECT_TRUE(lobby->boxes.empty());
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED), 0);
}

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
    ASSERT_NE(lobby->GetNoteBox(), nullptr);
    EXPECT_EQ(lobby->GetNoteBox()->m_strMessage, "welcome");
    lobby->GetNoteBox()->OnOK();
    Settle();
    EXPECT_EQ(lobby->GetNoteBox(), nullptr);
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
    ASSERT_TRUE(PumpUntil([&] { return lobby->GetProgressDlg() != nullptr; }, 3000));
    const CProgressDlg* first = lobby->GetProgressDlg();
    EXPECT_FALSE(lobby->IsProgressQueryPending());
    server.Send(1766, Body().U16(2).U8(60).U8(22).U32(4).U32(1).Bytes());
    ASSERT_TRUE(PumpUntil([&] { return lobby->GetProgressDlg() != first; }, 3000));
    EXPECT_EQ(lobby->GetProgressDlg()->m_byPercent, 60);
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
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED), 0);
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
        PumpUntil([&] { return main.Count(WM_APP_DIALOG_CLOSED, kScreenWelcome, 1) == 1; }, 5000));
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
        PumpUntil([&] { return main.Count(WM_APP_DIALOG_CLOSED, kScreenWelcome, 1) == 1; }, 3000));
    EXPECT_EQ(host.pending.back(), kScreenWelcome);
}

TEST_F(Join, CancelledJoinAsksForTheContentsAgain) {
    Click(SeatOf(1, 0));
    ASSERT_EQ(Await(1514, 1), 1u);
    ASSERT_NE(lobby->GetWaitSessionDlg(), nullptr);
    lobby->GetWaitSessionDlg()->OnCancel();
    lobby->GetWaitSessionDlg()->OnCancel();
    EXPECT_EQ(Await(1763, 1), 1u);
    EXPECT_EQ(Await(1513, 2), 2u);
    // The second press sent nothing and asked for nothing.
    EXPECT_EQ(Quiet(1763), 1u);
    EXPECT_EQ(Quiet(1513), 2u);
    ASSERT_TRUE(PumpUntil([&] { return !lobby->IsBusy(); }, 3000));
    EXPECT_EQ(lobby->GetWaitSessionDlg(), nullptr);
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
        PumpUntil([&] { return main.Count(WM_APP_DIALOG_CLOSED, kScreenWelcome, 0) == 1; }, 5000));
    ASSERT_EQ(lobby->boxes.size(), 1u);
    EXPECT_EQ(lobby->boxes[0].title, kErrorTitle);
    EXPECT_EQ(lobby->boxes[0].text, kTimeOut);
    EXPECT_FALSE(theNetworkClient.IsConnected());
    EXPECT_EQ(lobby->GetWaitDlg(), nullptr);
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
    ASSERT_TRUE(PumpUntil([&] { return main.Count(WM_APP_DIALOG_CLOSED) >= 1; }, 3000));
    testsupport::PumpFor(300);
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED), 1);
    EXPECT_EQ(main.Count(WM_APP_DIALOG_CLOSED, kScreenWelcome, 1), 1);
    ASSERT_EQ(lobby->boxes.size(), 1u); // the question only
    EXPECT_EQ(lobby->boxes[0].title, kConfirmTitle);
    EXPECT_EQ(lobby->GetWaitDlg(), nullptr);
}

} // namespace
