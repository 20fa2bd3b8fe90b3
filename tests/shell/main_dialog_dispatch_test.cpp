// The main dialog's packet dispatch and screen switch, end to end through its message queue
// with fake screens: holds for a pending screen, the one-at-a-time depth, the commands handled
// outside it, the account reply's queue rules, the restore, failed creations, the session's
// end and the exit at the table.
#include "main_dialog_fixture.h"

#include "foundation/app_globals.h"
#include "room/seat_record.h"
#include "shell/account_state.h"
#include "skin/shell_services.h"

#include <cstring>
#include <initializer_list>

namespace {

using namespace shelltest;
using testsupport::PumpFor;

using Deliveries = std::vector<Delivery>;

// Drives the real dialog with posted window messages and compares what the fake screens recorded,
// as {screen, command} pairs in order of arrival. A test brings up its screens with Show, which
// switches at once, and then posts packets or session statuses that are handled only while the
// message loop is pumped. Drain suits tests whose queue empties; where a packet must stay queued,
// they pump for a fixed time or until a delivery count is reached. The fixture's teardown compares
// the number of live packets, so a path that drops, holds or keeps a packet is also checked for
// freeing it exactly once.
struct Dispatch : DialogFixture {
    // Calls the switch directly, without the posted request a screen would use. A failed ASSERT
    // here ends only this helper, not the test that called it.
    void Show(int screen) {
        ASSERT_TRUE(dlg->Screens().SwitchScreen(screen, 0));
        ASSERT_EQ(dlg->CurrentScreen(), screen);
    }
    // A screen asks for a switch the way screens do.
    void AskFor(int screen) { dlg->RequestScreen(screen, 0); }
    // The offset counts from the start of the packet, so the 8-byte head is included and the first
    // body field is at 8. Copying bytes avoids any demand on the alignment of the target.
    static void PutU32(unsigned char* bytes, std::size_t at, std::uint32_t v) {
        std::memcpy(bytes + at, &v, 4);
    }
};

TEST_F(Dispatch, HeldPacketsReachTheNewScreenBeforeThePacketsBehindThem) {
    Show(kScreenWelcome);
    Show(kScreenTable);
    // The table asks for the lobby; lobby packets come before the switch and after it.
    dlg->holdScreenRequests = true;
    // With the hold set, the posted switch is parked in the test dialog, so the lobby is pending
    // but not yet created. The 7 must survive that wait and reach the lobby as its start
    // parameter.
    dlg->RequestScreen(kScreenLobby, 7);
    Post(1751);
    Post(1760);
    Post(1252); // the friend list's: never held, but waits behind the held head
    // A fixed pump, because Drain would wait its full time for a queue that is meant to stay at
    // three packets.
    PumpFor(60);
    EXPECT_TRUE(log.deliveries.empty()) << "nothing reaches the old screen or a lobby not made yet";
    EXPECT_EQ(dlg->Packets().QueuedPacketCount(), 3u);
    dlg->ReleaseScreenRequests();
    Post(1770);
    Drain();
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
    EXPECT_EQ(dlg->Screens().PendingScreen(), kScreenNone);
    EXPECT_EQ(Screen()->StartParameter(), 7);
    EXPECT_FALSE(Screen()->FromWelcome());
    // 1252 was one of the three queued packets but has no entry here, since it is not handed to a
    // screen. 1770, posted after the release, still comes behind the two held lobby packets.
    EXPECT_EQ(log.deliveries, (Deliveries{{2, 1751}, {2, 1760}, {2, 1770}}));
}

TEST_F(Dispatch, ANestedLoopInAHandlerLetsNothingOvertake) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    EXPECT_TRUE(Screen()->FromWelcome());
    // The first packet's handler opens a modal loop; packets arriving during it wait.
    std::vector<Deliveries> duringTheBox;
    // The fake screen logs a packet before it runs this handler, so 1751 is already in the log
    // when the nested loop starts.
    log.onPacket = [&](int, Packet& packet) {
        // The handler runs again for 1752 and 1753; without this test they would post further
        // packets and open further loops.
        if (packet.command != 1751) return;
        Post(1752);
        Post(1753);
        PumpFor(80);
        EXPECT_EQ(dlg->Packets().DispatchDepth(), 1);
        duringTheBox.push_back(log.deliveries);
        // A box shown from the handler: the session's status comes in meanwhile too.
        dlg->Packets().ProcessNetwork();
        // Even a direct call to process the network from inside the handler must not hand out 1752
        // or 1753 while the depth is 1.
        EXPECT_EQ(log.deliveries.size(), 1u);
    };
    Post(1751);
    PumpUntil([&] { return log.deliveries.size() == 3; });
    Drain();
    ASSERT_EQ(duringTheBox.size(), 1u);
    EXPECT_EQ(duringTheBox[0], (Deliveries{{2, 1751}}));
    EXPECT_EQ(log.deliveries, (Deliveries{{2, 1751}, {2, 1752}, {2, 1753}}));
    EXPECT_EQ(dlg->Packets().DispatchDepth(), 0);
}

TEST_F(Dispatch, StatisticsAndBuyTimeRunOutsideTheDepthAndASecondOfferWaits) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    // A non-zero start value, so that the 0 read inside the dialog shows that the offer cleared
    // the reminder before the dialog opened.
    dlg->SetExpiryReminder(24);
    int offersSeenInside = 0;
    dlg->whileBuying = [&] {
        // The count is raised before this runs, so it is 1 for the first offer and 2 for the
        // waiting one. The early return keeps the second dialog from posting yet another offer.
        if (dlg->buyTimeDialogs > 1) return;
        EXPECT_EQ(dlg->Clock().ExpiryReminder(), 0);
        // The buy-time dialog's own loop: lobby packets, statistics and a second offer come.
        Post(1751);
        Post(1526, 84, [](unsigned char* b) { std::memcpy(b + 8, "alice", 5); });
        Post(1527, 33);
        Post(1752);
        // Both lobby packets must arrive while the dialog is still open. If the offer were handled
        // within the dispatch depth, they would wait for it to close and this would run into its
        // 2000 ms limit.
        PumpUntil([&] { return log.deliveries.size() == 2; }, 2000);
        offersSeenInside = dlg->buyTimeDialogs;
    };
    // The leave flag is the last byte of the 33, at offset 32.
    Post(1527, 33, [](unsigned char* b) { b[32] = 0; });
    PumpUntil([&] { return dlg->buyTimeDialogs == 2; });
    Drain();
    EXPECT_EQ(log.deliveries, (Deliveries{{2, 1751}, {2, 1752}}));
    ASSERT_EQ(dlg->stats.size(), 1u);
    EXPECT_EQ(dlg->stats[0].account, "alice");
    EXPECT_EQ(offersSeenInside, 1) << "the second offer waits until the first dialog is done";
    EXPECT_EQ(dlg->buyTimeDialogs, 2);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby); // nothing bought, but no leave flag
}

TEST_F(Dispatch, AnOfferWithTheLeaveFlagLeavesWhenNothingIsBought) {
    Show(kScreenWelcome);
    Show(kScreenTable);
    // The fake buy-time dialog answers Cancel by default, so nothing is bought and the flag alone
    // decides.
    Post(1527, 33, [](unsigned char* b) { b[32] = 1; });
    Drain();
    EXPECT_EQ(log.events, (std::vector<std::string>{"leave 5"}));
    // The fake table only records the leave call and does not change screens, so the test moves to
    // the lobby itself. There the same offer switches to the welcome screen instead.
    Show(kScreenLobby);
    Post(1527, 33, [](unsigned char* b) { b[32] = 1; });
    Drain();
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
}

TEST_F(Dispatch, AccountReplyDroppedOnTheWelcomeScreenAndRequeuedBeforeTheLobbyContents) {
    // The points are a signed 64-bit value at offset 16, which fills the packet exactly: 16 + 8 =
    // 24. A negative amount shows that the sign is kept.
    auto pointsReply = [](unsigned char* b) {
        b[8] = 102;
        const std::int64_t points = -1234;
        std::memcpy(b + 16, &points, 8);
    };
    g_Users[0].m_llPoints = 5;
    Show(kScreenWelcome);
    Post(1510, 24, pointsReply);
    Drain();
    EXPECT_EQ(g_Users[0].m_llPoints, 5);

    log.lobbyHasContents = false;
    Show(kScreenLobby);
    Post(1510, 24, pointsReply);
    Post(1751);
    Post(1755);
    // Waits for the deliveries and not for an empty queue: the reply goes back behind the other
    // packets for as long as the lobby has no contents.
    PumpUntil([&] { return log.deliveries.size() == 2; });
    EXPECT_EQ(log.deliveries, (Deliveries{{2, 1751}, {2, 1755}}));
    EXPECT_EQ(g_Users[0].m_llPoints, 5);
    EXPECT_EQ(dlg->Packets().QueuedPacketCount(), 1u) << "the reply waits at the back of the queue";
    log.lobbyHasContents = true;
    Drain();
    EXPECT_EQ(g_Users[0].m_llPoints, -1234);
    EXPECT_EQ(log.events, (std::vector<std::string>{"points 2"}));
}

TEST_F(Dispatch, RangesWithoutAReceiverOnTheCurrentScreenAreDropped) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    // The values test the edges of the ranges: 1750 is dropped, while 1751, posted below, is
    // delivered.
    for (std::uint16_t command : std::initializer_list<std::uint16_t>{1250, 1500, 1750, 2000, 2250,
                                                                      2500, 3000, 2300, 2001, 3001})
        Post(command);
    Post(1751);
    Drain();
    // Only the lobby's own packet reaches a screen: the waiting room and the table do not
    // exist, and 2251-2499 has no receiver in the lobby.
    EXPECT_EQ(log.deliveries, (Deliveries{{2, 1751}}));
}

// The game begins with 2007 in the waiting room. A table packet ahead of it finds no table
// window (a screen's packet entry does nothing without one) and goes; one behind it waits for
// the table, and so does a chat line queued behind that.
TEST_F(Dispatch, ATablePacketBeforeTheGameBeginsGoesAndOneAfterItWaitsForTheTable) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    Show(kScreenWait);
    // The request is posted, so the waiting room finishes handling 2007 before the switch is made.
    // From then on the packets behind it are held for the table.
    log.onPacket = [&](int screen, Packet& packet) {
        if (screen == kScreenWait && packet.command == 2007) AskFor(kScreenTable);
    };
    Post(3001);
    Post(2007);
    Post(3001);
    Post(2251);
    Drain();
    EXPECT_EQ(dlg->CurrentScreen(), kScreenTable);
    // Four packets were posted and three delivered; the missing one is the first 3001. The two the
    // table received are in its own keeping and are freed at teardown.
    EXPECT_EQ(log.deliveries, (Deliveries{{3, 2007}, {4, 3001}, {4, 2251}}));
    EXPECT_EQ(log.kept.size(), 2u);
}

TEST_F(Dispatch, RestoreMakesTheTableWhichKeepsItsPackets) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    // No handler asks for a switch here: 3043 itself takes the dialog from the lobby to the table,
    // and is then the first packet the table receives.
    Post(3043);
    Post(3005);
    Post(2300);
    Drain();
    EXPECT_EQ(dlg->CurrentScreen(), kScreenTable);
    EXPECT_EQ(log.deliveries, (Deliveries{{4, 3043}, {4, 3005}, {4, 2300}}));
    EXPECT_EQ(log.kept.size(), 3u);
}

TEST_F(Dispatch, SwitchToTheCurrentScreenKeepsItAndReleasesItsHeldPackets) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    // Each creation adds an entry to the log, so an unchanged count proves that the lobby was not
    // built a second time.
    const int created = static_cast<int>(log.created.size());
    AskFor(kScreenLobby); // a repeated request for the screen already shown
    Post(1751);
    Drain();
    EXPECT_EQ(static_cast<int>(log.created.size()), created);
    EXPECT_EQ(dlg->Screens().PendingScreen(), kScreenNone);
    EXPECT_EQ(log.deliveries, (Deliveries{{2, 1751}}));
}

TEST_F(Dispatch, AScreenThatCannotBeMadeEndsTheProgramWithItsMessage) {
    Show(kScreenWelcome);
    // An empty maker replaces the one the fixture registered, so the creation fails while the
    // welcome screen is still up.
    RegisterScreenMaker(kScreenLobby, nullptr);
    EXPECT_FALSE(dlg->Screens().SwitchScreen(kScreenLobby, 0));
    // "Lobby Screen 建立錯誤，程式必須終止"
    EXPECT_EQ(dlg->systemMessages,
              (std::vector<std::string>{"Lobby Screen \xAB\xD8\xA5\xDF\xBF\xF9\xBB\x7E\xA1\x41"
                                        "\xB5\x7B\xA6\xA1\xA5\xB2\xB6\xB7\xB2\xD7\xA4\xEE"}));
    EXPECT_EQ(dlg->quits, 1);
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
}

TEST_F(Dispatch, ServerCloseAndNetworkErrorShowTheirTextAndLeave) {
    Show(kScreenWelcome);
    Show(kScreenTable);
    PostStatus(kNotifyClosed, 0);
    PumpUntil([&] { return !log.events.empty(); });
    ASSERT_EQ(answerer->seen.size(), 1u);
    // "網路中斷，請稍後再度嘗試連線" under "錯誤"
    EXPECT_EQ(answerer->seen[0].title, "\xBF\xF9\xBB\x7E");
    EXPECT_EQ(answerer->seen[0].text, "\xBA\xF4\xB8\xF4\xA4\xA4\xC2\x5F\xA1\x41\xBD\xD0\xB5\x79"
                                      "\xAB\xE1\xA6\x41\xAB\xD7\xB9\xC1\xB8\xD5\xB3\x73\xBD\x75");
    EXPECT_EQ(log.events, (std::vector<std::string>{"leave 5"}));

    Show(kScreenLobby);
    PostStatus(kNotifyNetError, NetErrorValue(1, 10054));
    PumpUntil([&] { return dlg->CurrentScreen() == kScreenWelcome; });
    ASSERT_EQ(answerer->seen.size(), 2u);
    EXPECT_NE(answerer->seen[1].text.find("\xC0\xCB\xAC\x64"), std::string::npos); // "檢查"
    // Masked, so that other bits in the shared connect flags do not matter.
    EXPECT_EQ(g_nConnectCancel & kConnectAttemptEnded, kConnectAttemptEnded);
}

TEST_F(Dispatch, AccountInfoIsReadOnlyWhenWhole) {
    Show(kScreenWelcome);
    g_dwAccountID = 0;
    // The 20 bytes do contain the account number at 8 to 11, yet nothing is taken from a packet
    // that is too short for all its fields.
    Post(1506, 20, [](unsigned char* b) { PutU32(b, 8, 777); }); // too short: dropped
    Drain();
    EXPECT_EQ(g_dwAccountID, 0u);
    Post(1506, 36, [](unsigned char* b) {
        PutU32(b, 8, 1001);
        b[12] = 1;
        const std::uint64_t flags = 0x200;
        std::memcpy(b + 16, &flags, 8);
        const double expiry = 73050.0;
        std::memcpy(b + 24, &expiry, 8);
    });
    Drain();
    EXPECT_EQ(g_dwAccountID, 1001u);
    EXPECT_EQ(g_bCommunityAllowed, 1);
    EXPECT_EQ(g_qwAccountFlags, 0x200u);
    EXPECT_DOUBLE_EQ(g_dtAccountExpiry.days, 73050.0);
    EXPECT_TRUE(g_dtAccountExpiry.IsValid());
}

TEST_F(Dispatch, ServerMessageBoxSplitsItsTitleAndASecondReplacesTheFirst) {
    Show(kScreenWelcome);
    auto box = [&](const std::string& text) {
        // The text starts at offset 14 and one byte is added for its end: the 17 characters of the
        // first box make a packet of 14 + 17 + 1 = 32 bytes.
        Post(1512, static_cast<std::uint32_t>(14 + text.size() + 1), [text](unsigned char* b) {
            b[9] = 0;
            std::memcpy(b + 14, text.data(), text.size());
        });
        Drain();
    };
    // The byte 1 separates title from body. The "<" also ends the hex escape; a letter such as "b"
    // right after it would be read as part of the number.
    box("Title\x01<b>body</b>");
    CMessageBoxDlg* first = dlg->Packets().ServerMessageBox();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_strTitle, "Title");
    EXPECT_EQ(first->m_strMessage, "<b>body</b>");
    EXPECT_EQ(first->GetStyle(), 0x82u);
    box("Only a title");
    ASSERT_NE(dlg->Packets().ServerMessageBox(), nullptr);
    EXPECT_EQ(dlg->Packets().ServerMessageBox()->m_strTitle, "Only a title");
    EXPECT_EQ(dlg->Packets().ServerMessageBox()->m_strMessage, "");
    dlg->Packets().CloseServerMessageBox();
    EXPECT_EQ(dlg->Packets().ServerMessageBox(), nullptr);
}

TEST_F(Dispatch, ServerMessageBoxTakesItsSizeWithinTheBoxLimits) {
    Show(kScreenWelcome);
    // Sizes are brought within 160 by 120 and 1024 by 768, each side on its own. A zero on either
    // side discards both, so the 250 beside it is ignored too.
    const struct {
        int width, height;
        CSize client; // 0 by 0: the box's own size
    } cases[] = {
        {120, 60, {160, 120}}, {400, 300, {400, 300}}, {5000, 5000, {1024, 768}},
        {0, 250, {0, 0}},      {250, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        const std::string text = "Sized\x01<b>body</b>";
        Post(1512, static_cast<std::uint32_t>(14 + text.size() + 1), [&](unsigned char* b) {
            b[9] = 0;
            // Both sizes are 16-bit values, low byte first: 400 is 0x190, sent as 0x90 and then
            // 0x01.
            b[10] = static_cast<unsigned char>(c.width);
            b[11] = static_cast<unsigned char>(c.width >> 8);
            b[12] = static_cast<unsigned char>(c.height);
            b[13] = static_cast<unsigned char>(c.height >> 8);
            std::memcpy(b + 14, text.data(), text.size());
        });
        Drain();
        CMessageBoxDlg* box = dlg->Packets().ServerMessageBox();
        ASSERT_NE(box, nullptr) << c.width << "x" << c.height;
        const CRect client = box->GetClientRect();
        if (c.client.cx > 0) {
            EXPECT_EQ(client, CRect(0, 0, c.client.cx, c.client.cy)) << c.width << "x" << c.height;
        } else {
            EXPECT_NE(client.Width(), c.width) << c.width << "x" << c.height;
            EXPECT_NE(client.Height(), c.height) << c.width << "x" << c.height;
        }
        // Closing clears the pointer, so the next round cannot pass its null check with this
        // round's box.
        dlg->Packets().CloseServerMessageBox();
    }
}

} // namespace

namespace {

TEST_F(Dispatch, ARefusalAfterTheLoginEndsTheSessionAsALostConnection) {
    // "網路中斷，請稍後再度嘗試連線", not the refusal's own text
    const std::string closedText("\xBA\xF4\xB8\xF4\xA4\xA4\xC2\x5F\xA1\x41\xBD\xD0\xB5\x79"
                                 "\xAB\xE1\xA6\x41\xAB\xD7\xB9\xC1\xB8\xD5\xB3\x73\xBD\x75");
    for (const int screen : {kScreenLobby, kScreenWait, kScreenTable}) {
        SCOPED_TRACE(screen);
        answerer->seen.clear();
        log.events.clear();
        Show(kScreenWelcome);
        Show(screen);
        PostStatus(kNotifyLoginStatus, 11004);
        PumpUntil([&] { return !answerer->seen.empty(); });
        // Pumps on after the box is answered, so that the leave can take place and a second box,
        // if one came, would be counted.
        PumpFor(60);
        ASSERT_EQ(answerer->seen.size(), 1u);
        EXPECT_EQ(answerer->seen[0].text, closedText);
        if (screen == kScreenTable) {
            EXPECT_EQ(log.events, (std::vector<std::string>{"leave 5"}));
        } else {
            EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
        }
    }
}

TEST_F(Dispatch, AFailedLoginOrANetworkErrorFlashesTheWindowAClosedSessionDoesNot) {
    struct Case {
        const char* what;
        int screen;
        std::uintptr_t kind;
        std::intptr_t value;
        int flashes;
    } cases[] = {
        {"login refused", kScreenWelcome, kNotifyLoginStatus, 11004, 1},
        {"connect failed", kScreenWelcome, kNotifyLoginStatus, 11001, 1},
        {"refused after the login", kScreenLobby, kNotifyLoginStatus, 11004, 1},
        {"network error on the welcome screen", kScreenWelcome, kNotifyNetError,
         NetErrorValue(3, 10061), 1},
        {"network error in the lobby", kScreenLobby, kNotifyNetError, NetErrorValue(0, 10054), 1},
        {"closed by the server", kScreenLobby, kNotifyClosed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerer->seen.clear();
        Show(kScreenWelcome);
        // For the welcome cases this asks for the screen already shown, which keeps it.
        Show(c.screen);
        // Reset after the switches, so that only flashes caused by the status are counted.
        dlg->flashes = 0;
        PostStatus(c.kind, c.value);
        PumpUntil([&] { return !answerer->seen.empty(); });
        PumpFor(60);
        ASSERT_EQ(answerer->seen.size(), 1u);
        EXPECT_EQ(dlg->flashes, c.flashes);
    }
    // A login that succeeds asks for nothing.
    dlg->flashes = 0;
    Show(kScreenWelcome);
    PostStatus(kNotifyLoginStatus, kLoginOk);
    PumpFor(60);
    EXPECT_EQ(dlg->flashes, 0);
}

TEST_F(Dispatch, LoggedInStatusOutsideTheWelcomeScreenChangesNothing) {
    Show(kScreenWelcome);
    Show(kScreenLobby);
    g_tmLogin = 0;
    PostStatus(kNotifyLoginStatus, kLoginOk);
    // There is no event to wait for when nothing should happen, so the status gets a fixed time to
    // be handled. The zero set above would show a login time being written.
    PumpFor(60);
    EXPECT_EQ(g_tmLogin, 0);
    EXPECT_TRUE(answerer->seen.empty());
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
}

} // namespace
