// A must-buy offer refused at the game table, end to end against the test server: the table is
// left for the welcome screen and the session ends with it (the server lets the account log in
// elsewhere), so that the form the player is shown logs in anew.
#include "lobby/account_session_probe.h"
#include "table_e2e_fixture.h"

namespace {

using namespace tablee2e;

TEST_F(TableEndToEnd, AMustRefusedAtTheTableEndsTheSession) {
    // The offer at the login is answered with a purchase the points do not cover.
    dlg->buyResult = platform::IDOK;
    dlg->buyOption = 3;
    ASSERT_NO_FATAL_FAILURE(StartGame("walt", 1));
    ASSERT_TRUE(PumpUntil([&] { return Table() && Table()->Round().m_bGameRunning; }));
    ASSERT_EQ(dlg->buyTimeDialogs, 1);

    // Asked for again from the menu during the game, it is still a must; refused, play ends.
    dlg->buyResult = platform::IDCANCEL;
    dlg->menuChoice = 16; // 付費延長時間
    SendMessage(dlg->Handle(),
                platform::Message{platform::WM_COMMAND,
                                  platform::MakeWParam(CQinvar16Dlg::IDC_SYSTEMMENU, 0), 0});
    ASSERT_TRUE(PumpUntil([&] { return dlg->buyTimeDialogs == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return dlg->CurrentScreen() == kScreenWelcome; }));
    EXPECT_TRUE(AccountFreeWithin(*this, "walt", 3000)) << "the session ended with the refusal";
    ASSERT_TRUE(PumpUntil([&] {
        WelcomeScreen* welcome = Welcome();
        return welcome && welcome->GetConnectButton().IsVisible() &&
               welcome->GetConnectButton().IsEnabled() && welcome->GetAccountEdit().IsEnabled();
    })) << "the form for a new login";
}

} // namespace
