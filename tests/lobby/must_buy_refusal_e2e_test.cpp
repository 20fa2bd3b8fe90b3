// A must-buy offer refused outside the table, end to end against the test server: the session
// ends (the server lets the account log in elsewhere), the program stays on the welcome screen
// with its form ready, whatever order the login's own steps take, and a new login works.
#include "account_session_probe.h"
#include "community_e2e_fixture.h"

namespace {

using namespace e2e;

// The welcome screen with its form open for a new login.
void ExpectUsableForm(CommunityEndToEnd& test) {
    ASSERT_TRUE(test.PumpUntil([&] {
        WelcomeScreen* welcome = test.Welcome();
        return welcome && welcome->GetConnectButton().IsVisible() &&
               welcome->GetConnectButton().IsEnabled() && welcome->GetAccountEdit().IsEnabled();
    })) << "screen "
        << test.dlg->CurrentScreen();
}

TEST_F(CommunityEndToEnd, AMustRefusedInTheLobbyEndsTheSession) {
    // The offer at the login is answered with a purchase the points do not cover.
    dlg->buyResult = platform::IDOK;
    dlg->buyOption = 3;
    LogIn("walt");
    ASSERT_EQ(dlg->buyTimeDialogs, 1);
    // Asked for again from the menu in the lobby, it is still a must. While its dialog is open
    // the menu asks once more; refused, play ends and the offer that came meanwhile with it.
    dlg->buyResult = platform::IDCANCEL;
    dlg->menuChoice = 16; // 付費延長時間
    const auto askForAnOffer = [this] {
        SendMessage(dlg->Handle(),
                    platform::Message{platform::WM_COMMAND,
                                      platform::MakeWParam(CQinvar16Dlg::IDC_SYSTEMMENU, 0), 0});
    };
    dlg->whileBuying = [&] {
        if (dlg->buyTimeDialogs != 2) return;
        askForAnOffer();
        testsupport::PumpFor(400);
    };
    askForAnOffer();
    ASSERT_TRUE(PumpUntil([&] { return dlg->buyTimeDialogs == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return dlg->CurrentScreen() == kScreenWelcome; }));
    EXPECT_TRUE(AccountFreeWithin(*this, "walt", 3000)) << "the session ended with the refusal";
    testsupport::PumpFor(300);
    EXPECT_EQ(dlg->buyTimeDialogs, 2) << "no second dialog for the offer asked for meanwhile";
    ExpectUsableForm(*this);
}

TEST_F(CommunityEndToEnd, AMustRefusedAtTheLoginEndsTheSessionBeforeTheLobby) {
    // The offer follows the login at once; refused, whatever comes first of the login's
    // status, its fade-out and the offer, the program neither stays logged in nor goes on
    // into the lobby.
    dlg->buyResult = platform::IDCANCEL;
    WelcomeScreen* welcome = Welcome();
    ASSERT_NE(welcome, nullptr);
    ASSERT_GT(welcome->GetServerList().GetCount(), 0);
    welcome->GetServerList().SetCurSel(0);
    welcome->GetAccountEdit().SetText("walt");
    welcome->GetPasswordEdit().SetText("walt");
    ClickMiddle(welcome->GetConnectButton());
    ASSERT_TRUE(PumpUntil([&] { return dlg->buyTimeDialogs == 1; }));
    EXPECT_TRUE(AccountFreeWithin(*this, "walt", 3000)) << "the session ended with the refusal";
    // Long enough for the fade-out of the welcome screen the login started.
    testsupport::PumpFor(1500);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
    EXPECT_EQ(dlg->Screens().PendingScreen(), kScreenNone);
    EXPECT_EQ(dlg->buyTimeDialogs, 1);
    ExpectUsableForm(*this);
    LogIn("alice");
}

} // namespace
