// The main dialog's login end to end on 127.0.0.1: against the test server program (success and
// its refusals, a silent account's time-out, Cancel in the connecting box), against a refusing
// port and a scripted server that hangs up during the wait. Each failure shows its text in the
// error box and gives the welcome screen's form back; success fades the welcome screen out and
// ends in the lobby. The own picture (NET_AVATAR_SET) is read off the wire of a scripted server.
#include "main_dialog_fixture.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/md5_checksum.h"
#include "lobby/welcome_wnd.h"
#include "room/seat_record.h"
#include "shell/account_state.h"
#include "shell/login_status.h"
#include "shell/picture_choice.h"
#include "skin/default_skin.h"
#include "skin/wait_dlg.h"
#include "support/net_frames.h"
#include "support/scripted_peer.h"
#include "support/test_server_process.h"
#include "window/window_fixtures.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using namespace shelltest;
using testsupport::PumpFor;

// The welcome screen with its own boxes recorded instead of shown.
class WelcomeScreen : public CWelcomeWnd {
protected:
    void ShowFormError(const std::string&) override {}
    void ShowRegistration() override {}
};

struct Login : skintest::DefaultSkin {
    testsupport::TempDir home;
    testsupport::RefusingPort nobody;
    ScreenLog log;
    std::unique_ptr<TestDialog> dlg;
    std::unique_ptr<BoxAnswerer> answerer;

    void SetUp() override {
        DefaultSkin::SetUp();
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        ASSERT_EQ(g_UserStore.Load("user", g_strProgramDir + "Qinvar16.dat"), 2);
        ASSERT_EQ(g_ConfigStore.Load("sys", g_strProgramDir + "Qinvar16.sys"), 2);
        // The welcome screen's list server refuses at once; logins wait at most 3 seconds.
        g_ConfigStore.WriteString("EnumCore", "ServerListHost", "127.0.0.1");
        g_ConfigStore.WriteInt("EnumCore", "ServerListPort", nobody.Port());
        g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", 3000);
        RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<WelcomeScreen>(); });
        for (int screen = kScreenLobby; screen <= kScreenTable; ++screen)
            RegisterScreenMaker(
                screen, [this, screen] { return std::make_unique<FakeScreen>(screen, log); });
        g_pMainDlg = nullptr;
        dlg = std::make_unique<TestDialog>();
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
        answerer = std::make_unique<BoxAnswerer>(*dlg);
        ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenWelcome, 0));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !Welcome()->IsQuerying(); }));
    }
    void TearDown() override {
        EndDialog(dlg, answerer);
        PumpFor(30);
        g_pMainDlg = &main;
        DefaultSkin::TearDown();
    }

    CWelcomeWnd* Welcome() const { return dynamic_cast<CWelcomeWnd*>(dlg->Screens().Screen()); }
    bool FormEnabled() const { return Welcome()->GetConnectButton().IsEnabled(); }

    // Logs in as the welcome screen's Connect does (the form held meanwhile), then lets the
    // session's status arrive.
    bool LogIn(const std::string& account, const std::string& password, std::uint16_t port) {
        Welcome()->EnableForm(false);
        const bool result = dlg->Login(account, password, "test", "127.0.0.1", port);
        PumpFor(50);
        return result;
    }
    // The one error box the attempt showed.
    std::string ErrorBoxText() {
        testsupport::PumpUntil([&] { return !answerer->seen.empty(); });
        EXPECT_EQ(answerer->seen.size(), 1u);
        if (answerer->seen.empty()) return {};
        EXPECT_EQ(answerer->seen[0].title, kErrorTitle);
        return answerer->seen[0].text;
    }
};

TEST_F(Login, SuccessFadesTheWelcomeScreenOutIntoTheLobby) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    g_dwAccountID = 0;
    EXPECT_TRUE(LogIn("alice", "alice", server.GamePort()));
    EXPECT_EQ(dlg->LoginPart().Record().account, "alice");
    EXPECT_EQ(g_strAccount, "alice");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return dlg->CurrentScreen() == kScreenLobby; }));
    EXPECT_TRUE(answerer->seen.empty()) << answerer->seen[0].text;
    EXPECT_NE(g_tmLogin, 0);
    // The account facts that follow the login.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return g_dwAccountID != 0; }));
    EXPECT_EQ(g_dwAccountID, 1001u);
    EXPECT_EQ(g_bCommunityAllowed, 1);
    EXPECT_DOUBLE_EQ(g_dtAccountExpiry.days, 73050.0);
    ASSERT_NE(dlg->Screens().Screen(), nullptr);
    EXPECT_TRUE(static_cast<FakeScreen*>(dlg->Screens().Screen())->FromWelcome());
}

TEST_F(Login, EveryRefusalShowsItsTextAndGivesTheFormBack) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    struct Case {
        const char* account;
        const char* password;
        int status;
        std::string text;
    } cases[] = {
        {"alice", "wrong", 11004, LoginStatusText(11004, "")},
        {"nobody", "x", 11003, LoginStatusText(11003, "")},
        {"ivan", "ivan", 11019, LoginStatusText(11019, "")},
        {"mallory", "mallory", 11020, "This account is closed on the test server."},
        {"kim", "kim", 11017, LoginStatusText(11017, "")}, // never answered: the time-out
    };
    g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        answerer->seen.clear();
        dlg->urls.clear();
        EXPECT_FALSE(LogIn(c.account, c.password, server.GamePort()));
        EXPECT_EQ(ErrorBoxText(), c.text);
        EXPECT_TRUE(FormEnabled());
        EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
        // An expired account is led to the page for buying time.
        EXPECT_EQ(dlg->urls.size(), c.status == 11019 ? 1u : 0u);
        if (c.status == 11019 && !dlg->urls.empty()) {
            EXPECT_NE(dlg->urls[0].find("route.php?type=2&"), std::string::npos);
        }
    }
}

TEST_F(Login, ARefusedConnectAndAServerThatHangsUpDuringTheWait) {
    EXPECT_FALSE(LogIn("alice", "alice", nobody.Port()));
    EXPECT_EQ(ErrorBoxText(), LoginStatusText(11001, ""));
    EXPECT_TRUE(FormEnabled());

    answerer->seen.clear();
    testsupport::ScriptedPeer peer([](testsupport::ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(kHello);
        testsupport::ReadPeerPacket(*c);
        c->Close();
    });
    EXPECT_FALSE(LogIn("alice", "alice", peer.Port()));
    EXPECT_EQ(ErrorBoxText(), LoginStatusText(11001, ""));
    EXPECT_TRUE(FormEnabled());
}

TEST_F(Login, CancelInTheConnectingBox) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    // Cancel once the box shows: the silent account would otherwise wait the whole time-out.
    bool sawBox = false;
    fixtures::Recorder driver;
    ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
    driver.onTimer = [&](std::uint32_t) {
        CWaitDlg* box = dlg->LoginPart().ActiveWaitBox();
        if (!box || !box->IsCreated() || g_nConnectCancel != 0) return;
        sawBox = true;
        box->OnCancel();
    };
    driver.SetTimer(1, 20);
    const std::uint32_t start = platform::GetTickCount();
    EXPECT_FALSE(LogIn("kim", "kim", server.GamePort()));
    // Well inside the ten seconds the silent account would keep the box up.
    EXPECT_LT(platform::GetTickCount() - start, 6000u);
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(ErrorBoxText(), LoginStatusText(11016, ""));
    EXPECT_TRUE(FormEnabled());
    EXPECT_EQ(dlg->LoginPart().ActiveWaitBox(), nullptr);
}

// ---- The end of a session ----

TEST_F(Login, ASessionEndedByAPacketEndsAsALostConnectionDoes) {
    // "網路中斷，請稍後再度嘗試連線" and, for a failed connection, "...請檢查您的網路狀態..."
    const std::string closedText("\xBA\xF4\xB8\xF4\xA4\xA4\xC2\x5F\xA1\x41\xBD\xD0\xB5\x79"
                                 "\xAB\xE1\xA6\x41\xAB\xD7\xB9\xC1\xB8\xD5\xB3\x73\xBD\x75");
    const std::string checkWord("\xC0\xCB\xAC\x64");
    const std::string refusal = testsupport::Frame(1502, std::string("\xFC\x2A\x01", 3)); // 11004
    const std::uint32_t badCheck = 0x1700012C;
    const std::string badHeader =
        std::string(reinterpret_cast<const char*>(&badCheck), 4) + std::string(296, 'x');
    const struct {
        const char* name;
        bool inLobby; // sent once the lobby shows; otherwise while the welcome screen leaves
        std::string bytes;
        bool lostText; // the lost connection's text, or the failed connection's
    } rows[] = {
        {"a login reply refusing the session in the lobby", true, refusal, true},
        {"a bad header while the welcome screen leaves for the lobby", false, badHeader, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answerer->seen.clear();
        std::atomic<bool> send{false};
        testsupport::ScriptedPeer peer([&](testsupport::ScriptedPeer& p) {
            auto c = p.Accept();
            if (!c) return;
            c->Write(kHello);
            testsupport::ReadPeerPacket(*c);
            c->Write(testsupport::Frame(1502, std::string("\xF8\x2A\x01", 3))); // 11000
            while (!send && !p.Stopping())
                c->Pause(5);
            c->Write(row.bytes);
            c->WaitForClose();
        });
        ASSERT_TRUE(LogIn("alice", "alice", peer.Port()));
        if (row.inLobby)
            ASSERT_TRUE(
                testsupport::PumpUntil([&] { return dlg->CurrentScreen() == kScreenLobby; }));
        else
            ASSERT_TRUE(Welcome() && Welcome()->IsLeaving());
        send = true;
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !answerer->seen.empty(); }));
        // Long enough for a welcome screen that went on leaving to have reached the lobby.
        PumpFor(row.inLobby ? 100 : 800);
        ASSERT_EQ(answerer->seen.size(), 1u);
        if (row.lostText)
            EXPECT_EQ(answerer->seen[0].text, closedText);
        else
            EXPECT_NE(answerer->seen[0].text.find(checkWord), std::string::npos);
        EXPECT_FALSE(theNetworkClient.IsConnected());
        ASSERT_EQ(dlg->CurrentScreen(), kScreenWelcome);
        ASSERT_NE(Welcome(), nullptr);
        EXPECT_FALSE(Welcome()->IsLeaving());
        EXPECT_TRUE(FormEnabled());
    }
}

// ---- The own picture ----

struct OwnPicture : Login {
    SessionPeer server;
    std::string Next() { return server.Next(); }
};

TEST_F(OwnPicture, StockIconAvatarAndPictureBytesOnTheWire) {
    g_nIconCount = 40;
    dlg->LoginPart().OwnPicture().iconType = 255;
    ASSERT_TRUE(LogIn("alice", "alice", server.Port()));
    // Sent by the login itself: a stock icon index of 255 is a stock icon.
    std::string packet = Next();
    ASSERT_EQ(packet.size(), 16u);
    EXPECT_EQ(WireU16(packet, 4), 1507);
    EXPECT_EQ(static_cast<unsigned char>(packet[8]), 255);
    EXPECT_EQ(WireU16(packet, 10), 255);

    dlg->LoginPart().OwnPicture().iconType = kIconTypeAvatar;
    dlg->LoginPart().OwnPicture().avatarCode = std::string(34, 'T');
    dlg->LoginPart().SendOwnAvatar();
    packet = Next();
    ASSERT_EQ(packet.size(), 16u + 34u);
    EXPECT_EQ(WireU16(packet, 10), 34);
    EXPECT_EQ(packet.substr(12, 34), std::string(34, 'T'));
    EXPECT_EQ(packet.substr(46), std::string(4, '\0')); // its NUL and 3 zero bytes

    // A picture: its bytes the first time, then only while its content changes.
    const std::string file = home.File("own.img");
    const std::string jpeg = "\xFF\xD8\xFF\xE0 picture one";
    testsupport::WriteFile(file, jpeg);
    dlg->LoginPart().OwnPicture().iconType = kIconTypeJpeg;
    dlg->LoginPart().OwnPicture().picturePath = file;
    dlg->LoginPart().SendOwnAvatar();
    packet = Next();
    ASSERT_EQ(packet.size(), 16u + jpeg.size());
    EXPECT_EQ(static_cast<unsigned char>(packet[8]), kIconTypeJpeg);
    EXPECT_EQ(WireU16(packet, 10), jpeg.size());
    EXPECT_EQ(packet.substr(12, jpeg.size()), jpeg);
    dlg->LoginPart().SendOwnAvatar();
    packet = Next();
    ASSERT_EQ(packet.size(), 16u);
    EXPECT_EQ(WireU16(packet, 10), 0);
    testsupport::WriteFile(file, jpeg + "2");
    dlg->LoginPart().SendOwnAvatar();
    EXPECT_EQ(Next().size(), 16u + jpeg.size() + 1);

    // After the welcome screen, the next login's picture carries its bytes again.
    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenLobby, 0));
    ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenWelcome, 0));
    dlg->LoginPart().SendOwnAvatar();
    EXPECT_EQ(Next().size(), 16u + jpeg.size() + 1);

    // A picture file that is gone becomes a random stock icon before the packet is made.
    dlg->LoginPart().OwnPicture().picturePath = home.File("gone.img");
    dlg->LoginPart().SendOwnAvatar();
    packet = Next();
    ASSERT_EQ(packet.size(), 16u);
    const int icon = static_cast<unsigned char>(packet[8]);
    EXPECT_LT(icon, 40);
    EXPECT_EQ(WireU16(packet, 10), icon);
    EXPECT_EQ(dlg->LoginPart().OwnPicture().iconType, icon);
    EXPECT_TRUE(dlg->LoginPart().OwnPicture().pictureBytes.empty());
}

// Every screen draws the own seat from seat record 0, so the record holds the choice as sent,
// the picture's bytes included when an unchanged picture goes without them.
TEST_F(OwnPicture, TheOwnSeatRecordHoldsWhatIsSent) {
    g_nIconCount = 40;
    g_Users[0].FreePicture();
    g_Users[0].m_strAvatarCode.clear();
    dlg->LoginPart().OwnPicture().iconType = 7;
    ASSERT_TRUE(LogIn("alice", "alice", server.Port()));
    Next();
    EXPECT_EQ(g_Users[0].m_byIconType, 7);

    const std::string file = home.File("own.img");
    const std::string jpeg = "\xFF\xD8\xFF\xE0 picture one";
    testsupport::WriteFile(file, jpeg);
    const struct {
        int iconType;
        std::string avatarCode, path;
        std::size_t pictureSize;
    } cases[] = {
        {kIconTypeAvatar, std::string(34, 'T'), "", 0},
        {kIconTypeJpeg, "", file, jpeg.size()},
        {kIconTypeJpeg, "", file, jpeg.size()}, // unchanged: no bytes on the wire
        {12, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconType);
        dlg->LoginPart().OwnPicture().iconType = c.iconType;
        dlg->LoginPart().OwnPicture().avatarCode = c.avatarCode;
        dlg->LoginPart().OwnPicture().picturePath = c.path;
        dlg->LoginPart().SendOwnAvatar();
        Next();
        EXPECT_EQ(g_Users[0].m_byIconType, c.iconType);
        EXPECT_EQ(g_Users[0].m_strAvatarCode, c.avatarCode);
        ASSERT_EQ(g_Users[0].PictureSize(), c.pictureSize);
        if (c.pictureSize) {
            const auto* bytes = reinterpret_cast<const char*>(g_Users[0].PictureBytes());
            EXPECT_EQ(std::string(bytes, c.pictureSize), jpeg);
        }
    }
}

TEST_F(OwnPicture, NothingIsSentWhileNotConnected) {
    dlg->LoginPart().OwnPicture().iconType = 3;
    dlg->LoginPart().SendOwnAvatar(); // no session yet
    ASSERT_TRUE(LogIn("alice", "alice", server.Port()));
    const std::string packet = Next(); // the login's own
    EXPECT_EQ(static_cast<unsigned char>(packet[8]), 3);
    PumpFor(100);
    EXPECT_EQ(server.Received(), 1);
}

} // namespace
