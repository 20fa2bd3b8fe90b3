// Joining end to end: the password table with a wrong and a right password, a prompt closed by
// its table's game, a seat the server refuses (and the lobby replaced while it pauses before
// saying so), and a join withdrawn in the waiting box.
#include "lobby_e2e_fixture.h"

namespace {

using namespace lobbye2e;

TEST_F(LobbyEndToEnd, ThePasswordTableTakesTheRightPasswordOnly) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    struct Attempt {
        const char* typed;
        bool joins;
    };
    const Attempt attempts[] = {{"9999", false}, {"", false}, {"1234", true}};
    for (const Attempt& attempt : attempts) {
        SCOPED_TRACE(attempt.typed);
        const std::string typed = attempt.typed;
        bool prompted = false;
        actor->Then([&] {
            CInputPasswordDlg* prompt = FindShown<CInputPasswordDlg>();
            if (!prompt) return false;
            prompted = true;
            prompt->GetEdit().SetText(typed);
            CSkinButton* ok = ChildControl<CSkinButton>(*prompt, platform::IDOK);
            if (!ok) return false;
            ClickMiddle(*ok);
            return true;
        });
        ClickSeat(2, 1);
        ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
        EXPECT_TRUE(prompted);
        if (!attempt.joins) {
            // Nothing is sent and nothing shows: the lobby takes clicks again.
            testsupport::PumpFor(300);
            EXPECT_EQ(Sent(1514), 0u);
            EXPECT_EQ(Lobby()->Boxes().GetWaitSessionDlg(), nullptr);
            EXPECT_FALSE(Lobby()->IsBusy());
            continue;
        }
        ASSERT_TRUE(PumpUntil([&] { return InWaitingRoom(); }));
        EXPECT_EQ(Sent(1514), 1u);
        EXPECT_EQ(g_TableSettings.password, "1234");
    }
}

TEST_F(LobbyEndToEnd, APasswordPromptClosesByItselfWhenTheTablesGameBegins) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    auto bob = Player("bob");
    // While the prompt is open, bob sits down at table 2 (the server has no password to ask
    // for) and starts its game.
    bool prompted = false;
    actor->Then([&] {
        if (!FindShown<CInputPasswordDlg>()) return false;
        prompted = true;
        EXPECT_EQ(bob->Join(2, 2), 12000);
        EXPECT_TRUE(bob->EnterWaitingRoom().ok);
        EXPECT_TRUE(bob->Start().ok);
        return true;
    });
    ClickSeat(2, 1); // returns when the prompt has closed
    EXPECT_TRUE(prompted);
    EXPECT_EQ(FindShown<CInputPasswordDlg>(), nullptr);
    EXPECT_EQ(Lobby()->Boxes().GetPromptTable(), -1);
    EXPECT_EQ(Sent(1514), 1u) << "bob's join only";
    EXPECT_EQ(Lobby()->Boxes().GetWaitSessionDlg(), nullptr);
    const LobbyTable* table = Lobby()->GetState().FindTable(2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->inPlay, 1);
    EXPECT_FALSE(Lobby()->IsBusy());
}

// The lobby as the program makes it, telling when its object is freed.
class TrackedLobby : public CLobbyWnd {
public:
    explicit TrackedLobby(bool& released) : released_(released) {}
    ~TrackedLobby() override { released_ = true; }

private:
    bool& released_;
};

TEST_F(LobbyEndToEnd, TheLobbyReplacedDuringTheRefusalsPauseGoesOnceThePacketIsHandled) {
    bool released = false;
    RegisterScreenMaker(kScreenLobby, [&] { return std::make_unique<TrackedLobby>(released); });
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    // The server refuses the seat; while the lobby pauses before showing why (a nested loop
    // inside its handling of the packet), the main dialog switches to the waiting room.
    bool switched = false;
    bool releasedInsidePause = true;
    actor->Then([&] {
        CLobbyWnd* lobby = Lobby();
        if (!lobby || !lobby->IsBusy() || lobby->Boxes().GetWaitSessionDlg()) return false;
        switched = dlg->Screens().SwitchScreen(kScreenWait, 0);
        return true;
    });
    actor->Then([&] {
        releasedInsidePause = released; // the pause still runs: the loop has turned meanwhile
        return true;
    });
    ClickSeat(1, 1); // table 1's seat 1 holds a computer player: refused
    ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
    EXPECT_TRUE(switched);
    EXPECT_FALSE(releasedInsidePause);
    EXPECT_TRUE(PumpUntil([&] { return released; }));
    EXPECT_TRUE(InWaitingRoom());
    EXPECT_TRUE(boxes.empty()) << "no refusal box from the lobby that went";
    EXPECT_EQ(FindShown<CMessageBoxDlg>(), nullptr);
}

TEST_F(LobbyEndToEnd, ASeatTheServerRefusesShowsItsTextAndTheLobbyGoesOn) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    // Table 1's seat 1 holds a computer player, which is no lobby user: the server refuses.
    AnswerNextBox();
    ClickSeat(1, 1);
    ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              platform::Utf8ToBig5("抱歉，您剛才點選的位子已經有別人坐下，請選別的座位"));
    ASSERT_TRUE(PumpUntil([&] { return !Lobby()->IsBusy(); }));
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
    // The lobby takes the next click: a free seat of the same table.
    ClickSeat(1, 3);
    ASSERT_TRUE(PumpUntil([&] { return InWaitingRoom(); }));
    EXPECT_EQ(Sent(1514), 2u);
}

TEST_F(LobbyEndToEnd, CancelInTheWaitingBoxWithdrawsTheJoinOnceAndReadsTheLobbyAgain) {
    ASSERT_NO_FATAL_FAILURE(LogIn("uma")); // the server answers uma's joins after 3 s
    auto watcher = Player("bob");
    watcher->Drain(100);
    const std::uint64_t lobbiesBefore = Sent(1513);
    ClickSeat(6, 0);
    ASSERT_TRUE(PumpUntil([&] { return Lobby()->Boxes().GetWaitSessionDlg() != nullptr; }));
    CWaitSessionDlg* box = Lobby()->Boxes().GetWaitSessionDlg();
    ASSERT_TRUE(PumpUntil([&] { return box->GetCancelButton().IsEnabled(); }));
    // A click on the grid while the join waits does nothing.
    ClickSeat(6, 1);
    // Cancel, and again at once.
    ClickMiddle(box->GetCancelButton());
    ClickMiddle(box->GetCancelButton());
    ASSERT_TRUE(PumpUntil([&] { return Sent(1513) == lobbiesBefore + 1 && LobbyReady(); }));
    EXPECT_EQ(Lobby()->Boxes().GetWaitSessionDlg(), nullptr);
    EXPECT_EQ(Sent(1514), 1u);
    EXPECT_EQ(Sent(1763), 1u);
    EXPECT_EQ(Stats().lastJoinCancelLength, 8u);
    // Past the server's delay: no join result came, nobody saw uma sit down.
    testsupport::PumpFor(3300);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
    EXPECT_FALSE(Lobby()->IsBusy());
    EXPECT_EQ(Sent(1763), 1u);
    EXPECT_EQ(Sent(1513), lobbiesBefore + 1);
    const LobbyTable* table = Lobby()->GetState().FindTable(6);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->seats[0], 0);
    for (const LobbyPacket& packet : watcher->Drain(50))
        EXPECT_NE(packet.command, 1756);
}

} // namespace
