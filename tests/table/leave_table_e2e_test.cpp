// Leaving the table by its 離開 button during a game, end to end: at a table of computers it asks
// and leaves at once (the program back in the lobby, the server told); at a table with another
// person it offers to leave once the game is over, and pressed again to take that back.
#include "two_people_e2e_fixture.h"

#include "table/escape_dlg.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tablee2e;

TEST_F(TwoPeopleEndToEnd, ExitAsksAndLeavesAtOnceAmongComputers) {
    ASSERT_NO_FATAL_FAILURE(StartGame("alice", 2));
    ASSERT_TRUE(PumpUntil([&] { return Table() && Table()->Round().m_bGameRunning; }));
    player->paused = true;
    // Cancel first: the program stays.
    std::vector<std::string> questions;
    auto answer = [&](bool ok) {
        actor->Then([&questions, ok] {
            CMessageBoxDlg* box = FindShown<CMessageBoxDlg>();
            if (!box) return false;
            questions.push_back(box->GetTextBody().GetText());
            ClickMiddle(ok ? box->GetOkButton() : box->GetCancelButton());
            return true;
        });
    };
    answer(false);
    ClickMiddle(*Table()->GetChild(CQinvar16Wnd::kExitId));
    ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
    EXPECT_EQ(Table()->Round().m_nLeaveMode, kLeaveNone);
    answer(true);
    const std::uint64_t lobbies = Sent(1513);
    ClickMiddle(*Table()->GetChild(CQinvar16Wnd::kExitId));
    ASSERT_TRUE(PumpUntil([&] { return Lobby() && LobbyReady(); }, 10000))
        << "screen " << dlg->CurrentScreen();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], questions[1]);
    EXPECT_GT(Sent(1513), lobbies);
    EXPECT_EQ(Sent(1518), 1u) << "the leave request";
    EXPECT_EQ(Sent(1531), 1u) << "the leave at once";
    // The lobby no longer seats the program at the table (or lists it no more).
    ASSERT_NE(Lobby(), nullptr);
    const LobbyTable* left = Lobby()->GetState().FindTable(kTable);
    EXPECT_TRUE(!left || std::find(std::begin(left->seats), std::end(left->seats), g_wUserID) ==
                             std::end(left->seats));
}

TEST_F(TwoPeopleEndToEnd, ExitAmongPeopleLeavesAfterTheGameAndCanBeTakenBack) {
    ASSERT_NO_FATAL_FAILURE(StartWithBob());
    ASSERT_TRUE(PumpUntil([&] { return Table() && Table()->Round().m_bGameRunning; }));
    player->paused = true; // the test answers the boxes itself
    // 離開 pressed, what it shows answered by the button `pick` finds, and the leave mode then.
    const auto press = [&](std::function<CSkinButton*()> pick, int mode) {
        actor->Then([pick] {
            CSkinButton* button = pick();
            if (button) ClickMiddle(*button);
            return button != nullptr;
        });
        ClickMiddle(*Table()->GetChild(CQinvar16Wnd::kExitId));
        ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
        EXPECT_EQ(Table()->Round().m_nLeaveMode, mode);
    };
    const auto escape = [](bool waitExit) {
        return [waitExit]() -> CSkinButton* {
            CEscapeDlg* dialog = FindShown<CEscapeDlg>();
            if (!dialog) return nullptr;
            return waitExit ? &dialog->GetWaitExitButton() : &dialog->GetCancelButton();
        };
    };
    const auto confirm = []() -> CSkinButton* {
        CMessageBoxDlg* box = FindShown<CMessageBoxDlg>();
        return box ? &box->GetOkButton() : nullptr;
    };
    // The escape question: wait for the game's end.
    press(escape(true), kLeaveAfterGame);
    // Pressed again: taking it back is asked, and OK takes it back.
    press(confirm, kLeaveNone);
    // The escape question's Cancel goes on playing.
    press(escape(false), kLeaveNone);
    EXPECT_TRUE(Table()->Round().m_bGameRunning);
}

} // namespace
