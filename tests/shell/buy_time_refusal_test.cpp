// A must-buy offer refused outside the table ends the session on a welcome screen ready for a
// new login, whatever else of the login is still under way: the welcome screen's own request
// for the lobby, offers queued behind the refused one and offers that come while it is open.
#include "main_dialog_fixture.h"

#include "foundation/app_globals.h"
#include "net/network_client.h"
#include "net/notify_post.h"
#include "shell/account_state.h"
#include "skin/shell_services.h"
#include "support/test_login.h"

namespace {

using namespace shelltest;

struct BuyTimeRefusal : DialogFixture {
    SessionPeer server;

    // Logged in on the welcome screen, the session's status handled.
    void SetUp() override {
        DialogFixture::SetUp();
        dlg->Show(true);
        g_nConnectCancel = 0;
        LoginRecord record = testsupport::TestLoginRecord("walt", "walt");
        record.host = "127.0.0.1";
        record.port = server.Port();
        ASSERT_TRUE(theNetworkClient.Connect(record, 5000, &g_nConnectCancel));
        ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenWelcome, 0));
        testsupport::PumpFor(50);
        ASSERT_TRUE(theNetworkClient.IsConnected());
    }
    void Show(int screen) {
        ASSERT_TRUE(dlg->Screens().SwitchScreen(screen, 0));
        ASSERT_EQ(dlg->CurrentScreen(), screen);
    }
    void PostOffer(std::uint8_t must) {
        Post(1527, 33, [must](unsigned char* b) { b[32] = must; });
    }
    void PostMustOffer() { PostOffer(1); }
    // An offer, its dialog and whatever it leaves in the queue, done with.
    void Offer(std::uint8_t must = 1) {
        const int before = dlg->buyTimeDialogs;
        PostOffer(must);
        ASSERT_TRUE(PumpUntil([&] { return dlg->buyTimeDialogs > before; }));
        Drain();
        testsupport::PumpFor(60);
    }
    int WelcomesMade() const {
        int made = 0;
        for (int screen : log.created)
            made += screen == kScreenWelcome;
        return made;
    }
};

TEST_F(BuyTimeRefusal, OnTheWelcomeScreenItMakesANewOneThatTheLoginCannotLeave) {
    ASSERT_EQ(WelcomesMade(), 1);
    Offer();
    EXPECT_EQ(dlg->buyTimeDialogs, 1);
    EXPECT_EQ(WelcomesMade(), 2) << "the one fading out towards the lobby is replaced";
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
    EXPECT_FALSE(theNetworkClient.IsConnected());

    // What the login still had under way comes now: its status and its fade-out's request.
    g_tmLogin = 0;
    PostStatus(kNotifyLoginStatus, kLoginOk);
    dlg->RequestScreen(kScreenLobby, 1);
    Post(1751);
    Drain();
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
    EXPECT_EQ(dlg->Screens().PendingScreen(), kScreenNone);
    EXPECT_EQ(g_tmLogin, 0) << "no login time for a session already ended";
    EXPECT_EQ(dlg->Packets().QueuedPacketCount(), 0u)
        << "nothing held for a lobby that will not come";
}

TEST_F(BuyTimeRefusal, OffersWaitingBehindItGoWithTheSession) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    dlg->whileBuying = [&] {
        if (dlg->buyTimeDialogs > 1) return;
        PostMustOffer(); // arrives while the dialog is open
        testsupport::PumpFor(60);
        PostMustOffer(); // still on its way when the dialog ends
    };
    Offer();
    EXPECT_EQ(dlg->buyTimeDialogs, 1);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
    EXPECT_FALSE(theNetworkClient.IsConnected());
}

TEST_F(BuyTimeRefusal, AtTheTableItLeavesTheTableInstead) {
    Show(kScreenWelcome);
    Show(kScreenTable);
    Offer();
    EXPECT_EQ(log.events, (std::vector<std::string>{"leave 5"}));
    EXPECT_EQ(WelcomesMade(), 1);
    EXPECT_TRUE(theNetworkClient.IsConnected());
}

TEST_F(BuyTimeRefusal, WithoutTheMustOrWithAPurchaseTheSessionStays) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    Offer(0);
    dlg->buyResult = platform::IDOK;
    dlg->buyOption = 2;
    Offer();
    EXPECT_EQ(dlg->buyTimeDialogs, 2);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
    EXPECT_TRUE(theNetworkClient.IsConnected());
}

} // namespace
