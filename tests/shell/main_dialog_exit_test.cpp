// The main dialog's exit confirmation (at the table the leave-after-game request goes only
// while people sit there) and the clock's account-expiry reminder on a clock of the test's
// own, each against a scripted game server that reads what the client sends.
#include "main_dialog_fixture.h"

#include "foundation/app_globals.h"
#include "shell/account_state.h"
#include "support/test_login.h"

namespace {

using namespace shelltest;

// A request the test sends itself after the case, so that "nothing sent" is seen as this
// packet coming first.
constexpr std::uint16_t kMarker = 1599;

struct Exit : DialogFixture {
    SessionPeer server;

    void SetUp() override {
        DialogFixture::SetUp();
        dlg->Show(true);
        g_nConnectCancel = 0;
        ASSERT_TRUE(theNetworkClient.Connect(Record(), 5000, &g_nConnectCancel));
        ASSERT_TRUE(theNetworkClient.IsConnected());
        ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenWelcome, 0));
        // The session's login status comes in now, not in the middle of a case.
        testsupport::PumpFor(50);
    }
    LoginRecord Record() const {
        LoginRecord record = testsupport::TestLoginRecord("alice", "alice");
        record.host = "127.0.0.1";
        record.port = server.Port();
        return record;
    }
    void SendMarker() {
        Packet* packet = AllocPacket(12);
        packet->command = kMarker;
        theNetworkClient.SendPacket(packet, 12, false);
    }
    // The command of the next packet the server got.
    int NextCommand() { return WireU16(server.Next(), 4); }
};

TEST_F(Exit, AtTheTableTheLeaveRequestGoesOnlyWhilePeopleSitThere) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> seats;
        bool request;
    } cases[] = {
        {"three people", {1, 2, 3, 4}, true},
        {"one computer player", {1, 2, 3, 0xFFFF}, true},
        {"two computer players or empty seats", {1, 2, 0xFFFC, 0xFFFE}, true},
        {"three computer players", {1, 0xFFFC, 0xFFFD, 0xFFFF}, false},
    };
    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenTable, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.seats = c.seats;
        log.events.clear();
        answerer->seen.clear();
        dlg->OnCancel();
        ASSERT_EQ(answerer->seen.size(), 1u);
        // "離開遊戲", "確定要結束遊戲？" with OK and Cancel
        EXPECT_EQ(answerer->seen[0].title, "\xC2\xF7\xB6\x7D\xB9\x43\xC0\xB8");
        EXPECT_EQ(answerer->seen[0].style & 0x7, CMessageBoxDlg::kTwoButtons);
        EXPECT_EQ(answerer->seen[0].autoClose, 5);
        EXPECT_EQ(log.events, (std::vector<std::string>{"leave 2"}));
        SendMarker();
        if (c.request) {
            const std::string packet = server.Next();
            EXPECT_EQ(WireU16(packet, 4), 1531);
            ASSERT_EQ(packet.size(), 12u);
            EXPECT_EQ(packet[8], 1);
        }
        EXPECT_EQ(NextCommand(), kMarker);
    }
}

TEST_F(Exit, CancelledConfirmationChangesNothingElsewhereTheDialogEnds) {
    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenTable, 0));
    answerer->answer = platform::IDCANCEL;
    dlg->OnCancel();
    EXPECT_TRUE(log.events.empty());
    SendMarker();
    EXPECT_EQ(NextCommand(), kMarker);

    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenLobby, 0));
    dlg->OnCancel();
    EXPECT_TRUE(dlg->IsVisible());
    answerer->answer = platform::IDOK;
    dlg->OnCancel();
    EXPECT_FALSE(dlg->IsVisible());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(Exit, ExpiryReminderOncePerHourOnTheTestsClock) {
    setenv("TZ", "UTC", 1);
    tzset();
    std::time_t now = 1767225600; // 2026-01-01 00:00:00
    dlg->Clock().SetClock([&] { return now; });
    g_tmLogin = now - 3;
    g_dtAccountExpiry = AccountDateFromTime(now + 20 * 3600 + 1800); // 20.5 hours ahead
    dlg->SetExpiryReminder(24);
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    EXPECT_TRUE(answerer->seen.empty()) << "not in the first seconds after the login";

    now += 10;
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    ASSERT_EQ(answerer->seen.size(), 1u);
    EXPECT_EQ(answerer->seen[0].title, "\xAA\x60\xB7\x4E"); // "注意"
    // "您的帳號即將過期，趕快儲值喔！！"
    EXPECT_EQ(answerer->seen[0].text, "\xB1\x7A\xAA\xBA\xB1\x62\xB8\xB9\xA7\x59\xB1\x4E\xB9\x4C"
                                      "\xB4\xC1\xA1\x41\xBB\xB0\xA7\xD6\xC0\x78\xAD\xC8\xB3\xE1"
                                      "\xA1\x49\xA1\x49");
    std::string query = server.Next();
    EXPECT_EQ(WireU16(query, 4), 1520);
    ASSERT_EQ(query.size(), 12u);
    EXPECT_EQ(static_cast<unsigned char>(query[8]), 103);
    EXPECT_EQ(dlg->Clock().ExpiryReminder(), 19);

    now += 60; // the same hour: nothing
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    EXPECT_EQ(answerer->seen.size(), 1u);
    now += 3600; // 19 hours left
    EXPECT_EQ(HoursUntil(g_dtAccountExpiry, now), 19);
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    EXPECT_EQ(answerer->seen.size(), 2u);
    EXPECT_EQ(dlg->Clock().ExpiryReminder(), 18);

    // Past the expiry the other text; an expiry the server's text did not give is not
    // counted down to.
    now += 30 * 3600;
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    ASSERT_EQ(answerer->seen.size(), 3u);
    EXPECT_NE(answerer->seen[2].text.find("\xA4\x77\xB8\x67"), std::string::npos); // "已經"
    dlg->SetExpiryReminder(24);
    g_dtAccountExpiry.status = kAccountDateInvalid;
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    EXPECT_EQ(answerer->seen.size(), 3u);

    // Far from the expiry the reminder switches itself off.
    g_dtAccountExpiry = AccountDateFromTime(now + 50 * 3600);
    dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
    EXPECT_EQ(dlg->Clock().ExpiryReminder(), -1);
    EXPECT_EQ(answerer->seen.size(), 3u);
}

// Within the last hour the whole hours left are 0 on either side of the expiry: the text
// follows the expiry itself, not the hours.
TEST_F(Exit, ExpiryReminderTextSaysWhetherTheExpiryLiesAhead) {
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t now = 1767225600; // 2026-01-01 00:00:00
    dlg->Clock().SetClock([&] { return now; });
    g_tmLogin = now - 60;
    struct Case {
        long secondsAhead;
        bool soon;
    } cases[] = {{90 * 60, true}, {30 * 60, true},   {1, true},
                 {0, false},      {-30 * 60, false}, {-90 * 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAhead);
        g_dtAccountExpiry = AccountDateFromTime(now + c.secondsAhead);
        dlg->SetExpiryReminder(24);
        answerer->seen.clear();
        dlg->OnTimer(CQinvar16Dlg::TIMER_CLOCK);
        ASSERT_EQ(answerer->seen.size(), 1u);
        const std::string& text = answerer->seen[0].text;
        // "即將" (soon) or "已經" (already)
        EXPECT_EQ(text.find(c.soon ? "\xA7\x59\xB1\x4E" : "\xA4\x77\xB8\x67"), 8u) << text;
        EXPECT_EQ(WireU16(server.Next(), 4), 1520);
    }
}

} // namespace
