// The welcome screen from the default skin, alone under a recording main dialog and a fake
// screen host: where its parts are, where its list comes from (the real test server's list
// port, scripted list servers, the cache, the profile), the form's checks and the login hand-
// over, and the fades that end in the switch to the lobby.
#include "lobby/welcome_wnd.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "lobby/server_list_sources.h"
#include "server_list_fixtures.h"
#include "skin/default_skin.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/system_message_dlg.h"
#include "support/net_frames.h"
#include "support/pump.h"
#include "support/screen_fakes.h"
#include "support/scripted_peer.h"
#include "support/temp_dir.h"
#include "support/test_server_process.h"
#include "window/window_fixtures.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::PumpUntil;
using fixtures::Settle;
using lobbytest::EntryText;
using lobbytest::ListBody;
using lobbytest::WireEntry;
using namespace platform;

// "帳號與密碼不可超過16字元，而且字元內不可有空白鍵以及 & % ( ) < > / \ ' " 符號"
const std::string kBadText =
    "\xB1\x62\xB8\xB9\xBB\x50\xB1\x4B\xBD\x58\xA4\xA3\xA5\x69\xB6\x57\xB9\x4C"
    "16"
    "\xA6\x72\xA4\xB8\xA1\x41\xA6\xD3\xA5\x42\xA6\x72\xA4\xB8\xA4\xBA\xA4\xA3\xA5\x69\xA6\xB3"
    "\xAA\xC5\xA5\xD5\xC1\xE4\xA5\x48\xA4\xCE & % ( ) < > / \\ ' \" \xB2\xC5\xB8\xB9";
// "錯誤"
const std::string kErrorTitle = "\xBF\xF9\xBB\x7E";
const std::string kNoServer = "\xBD\xD0\xA5\xFD\xBF\xEF\xBE\xDC\xA6\xF8\xAA\x41\xBE\xB9";
// "麻將館 [人數:0/0 牌局: 0/0]\n預設伺服器"
const std::string kBuiltInLine = "\xB3\xC2\xB1\x4E\xC0\x5D [\xA4\x48\xBC\xC6:0/0 \xB5\x50\xA7\xBD: "
                                 "0/0]\n\xB9\x77\xB3\x5D\xA6\xF8\xAA\x41\xBE\xB9";

struct LoginCall {
    std::string account, password, server, host;
    std::uint16_t port;
    bool formEnabled;
};

class FakeHost : public testsupport::FakeScreenHost {
public:
    FakeHost() : FakeScreenHost(kScreenWelcome) {}

    std::vector<LoginCall> logins;
    bool result = true;
    int mhz = 2400;
    std::function<void()> duringLogin;
    std::function<bool()> formEnabled;

    bool Login(const std::string& account, const std::string& password,
               const std::string& serverName, const std::string& host,
               std::uint16_t port) override {
        logins.push_back({account, password, serverName, host, port, formEnabled && formEnabled()});
        if (duringLogin) duringLogin();
        return result;
    }
    int ProcessorMhz() const override { return mhz; }
};

// The screen with its two modal boxes recorded instead of shown.
class Screen : public CWelcomeWnd {
public:
    std::vector<std::string> errors;
    int registrations = 0;

protected:
    void ShowFormError(const std::string& text) override { errors.push_back(text); }
    void ShowRegistration() override { ++registrations; }
};

// Calls a function from a timer, so a test can act inside a modal loop.
class Driver : public Window {
public:
    std::function<void()> action;
    void OnTimer(std::uint32_t id) override {
        KillTimer(id);
        if (action) action();
    }

    // Acts on the first shown dialog of that kind once one is up (a modal one included).
    template <class Dialog>
    void WhenShown(std::function<void(Dialog&)> act) {
        action = [this, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = dynamic_cast<Dialog*>(WindowAccess::FromWidget(widget));
                if (!dialog || !dialog->IsVisible()) continue;
                act(*dialog);
                return;
            }
            SetTimer(1, 20); // not shown yet: look again
        };
        SetTimer(1, 50);
    }
};

struct Welcome : skintest::DefaultSkin {
    FakeHost host;
    testsupport::RefusingPort nobody;
    std::unique_ptr<Screen> screen;

    void SetUp() override {
        DefaultSkin::SetUp();
        g_pScreenHost = &host;
        ASSERT_EQ(g_UserStore.Load("user", g_strProgramDir + "Qinvar16.dat"), 2);
        ASSERT_EQ(g_ConfigStore.Load("sys", g_strProgramDir + "Qinvar16.sys"), 2);
        SetListServer(nobody.Port());
        g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", 3000);
        g_strAccount = "alice";
        g_strPassword = "alice";
    }
    void TearDown() override {
        screen.reset();
        Settle();
        g_pScreenHost = nullptr;
        g_strAccount.clear();
        g_strPassword.clear();
        DefaultSkin::TearDown();
    }

    static void SetListServer(std::uint16_t port) {
        g_ConfigStore.WriteString("EnumCore", "ServerListHost", "127.0.0.1");
        g_ConfigStore.WriteInt("EnumCore", "ServerListPort", port);
    }
    void WriteProfile(const std::string& text) { testsupport::WriteFile(ProfileFilePath(), text); }

    // Makes a screen where the main dialog puts it and, when asked, lets its first query end.
    void Open(CWelcomeWnd& welcome, int fadeIn = 0, bool firstQuery = true) {
        welcome.SetStartParameter(fadeIn);
        ASSERT_TRUE(welcome.CreateScreen(main, CRect(14, 60, 654, 540), 1001));
        welcome.Show(true);
        if (!firstQuery) return;
        ASSERT_TRUE(
            PumpUntil([&] { return welcome.GetQueryCount() >= 1 && !welcome.IsQuerying(); }));
        Settle();
    }
    void Make(int fadeIn = 0) {
        screen = std::make_unique<Screen>();
        Open(*screen, fadeIn);
    }
    // A list server that accepts and never answers; the screen's wait for it lasts waitMs.
    static std::unique_ptr<testsupport::ScriptedPeer> SilentListServer(int waitMs) {
        g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", waitMs);
        auto peer = std::make_unique<testsupport::ScriptedPeer>([](testsupport::ScriptedPeer& p) {
            auto c = p.Accept();
            if (c) c->WaitForClose(3000);
        });
        SetListServer(peer->Port());
        return peer;
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < screen->GetServerList().GetCount(); ++i) {
            std::string text;
            screen->GetServerList().GetText(i, text);
            lines.push_back(text);
        }
        return lines;
    }
    std::vector<std::string> Descriptions() const {
        std::vector<std::string> out;
        for (const ServerListEntry& e : screen->GetEntries())
            out.push_back(e.description);
        return out;
    }
    // A real click on a button: press and release over its middle.
    static void Click(const Window& button) {
        const CRect r = button.GetClientRect();
        const CPoint middle(r.Width() / 2, r.Height() / 2);
        fixtures::Press(button, middle);
        fixtures::Release(button, middle);
        Settle();
    }
    void ClickConnect() { Click(screen->GetConnectButton()); }
};

// A list server that answers once with these bytes and waits for the client to hang up.
std::unique_ptr<testsupport::ScriptedPeer> ListServer(const std::string& bytes) {
    return std::make_unique<testsupport::ScriptedPeer>([bytes](testsupport::ScriptedPeer& p) {
        auto c = p.Accept();
        if (!c) return;
        c->Write(bytes);
        c->WaitForClose();
    });
}

COLORREF Darkest(COLORREF c) {
    return std::max({GetRValue(c), GetGValue(c), GetBValue(c)});
}

} // namespace

TEST_F(Welcome, NothingCachedAndNoProfileGiveTheBuiltInEntryAlone) {
    Make();
    EXPECT_EQ(screen->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{kBuiltInLine});
    EXPECT_EQ(screen->GetServerList().GetCurSel(), 0);
    EXPECT_EQ(screen->GetServerList().GetItemImage(0), 0);
    EXPECT_EQ(screen->GetServerList().GetItemHeight(0), CWelcomeWnd::kItemHeight);
    EXPECT_EQ(screen->GetServerList().GetItemDataPtr(0), &screen->GetEntries()[0]);
    // The refused list server leaves no cache behind.
    EXPECT_EQ(g_UserStore.GetInt("Server", "Count", 0), 0);
}

TEST_F(Welcome, TheCacheStandsInForTheListServerAndOwnServersFollowEverySource) {
    WriteServerCache(g_UserStore, {ParseServerCacheLine("a<`>Cached A<`>10.0.0.1<`>7801"),
                                   ParseServerCacheLine("b<`>Cached B<`>10.0.0.2<`>7802")});
    WriteProfile("[Server]\r\nCount=2\r\nName1=Mine\r\nHost1=192.168.1.9\r\nName2=\r\nHost2=x\r\n");
    Make();
    EXPECT_EQ(Descriptions(), (std::vector<std::string>{"Cached A", "Cached B", "Mine"}));
    EXPECT_EQ(screen->GetEntries()[2].port, 1880);
    EXPECT_EQ(screen->GetServerList().GetItemImage(2), 42);
}

TEST_F(Welcome, TheTestServersListIsShownCachedAndRefreshedKeepingTheChoice) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    // The program data names a list server where nobody listens; the profile's override wins.
    g_ConfigStore.WriteInt("Timer", "EnumServer", 150);
    WriteProfile(
        "[Server]\r\nEServerHost=localhost\r\nEServerPort=" + std::to_string(server.ListPort()) +
        "\r\nCount=1\r\nName1=Mine\r\nHost1=192.168.1.9\r\nPort1=7000\r\n");
    Make();
    ASSERT_TRUE(PumpUntil([&] { return screen->GetEntries().size() == 2; }));
    const ServerListEntry served = screen->GetEntries()[0];
    EXPECT_EQ(served.host, "127.0.0.1");
    EXPECT_EQ(served.port, server.GamePort());
    EXPECT_EQ(screen->GetEntries()[1].description, "Mine");
    // The cache holds the list server's entry alone, never the user's own.
    EXPECT_EQ(g_UserStore.GetInt("Server", "Count", 0), 1);
    EXPECT_EQ(ReadServerCache(g_UserStore)[0].port, server.GamePort());
    EXPECT_EQ(g_UserStore.GetString("Server", "2", ""), "");

    // The refresh timer asks again and rebuilds the list; the user's choice stays chosen.
    screen->GetServerList().SetCurSel(1);
    const int queries = screen->GetQueryCount();
    ASSERT_TRUE(PumpUntil([&] { return screen->GetQueryCount() >= queries + 2; }));
    ASSERT_TRUE(
        PumpUntil([&] { return !screen->IsQuerying() && screen->GetEntries().size() == 2; }));
    EXPECT_EQ(screen->GetServerList().GetCurSel(), 1);
    EXPECT_EQ(screen->GetServerList().GetCount(), 2);
}

TEST_F(Welcome, RepliesThatAreEmptyCutShortOrMissing) {
    WriteServerCache(g_UserStore, {ParseServerCacheLine("c<`>Cached<`>10.0.0.1<`>7801")});
    const std::string good = WireEntry(EntryText("n", "Served", "127.0.0.1", "x"));
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<std::string> shown;
        std::vector<std::string> cached;
    };
    const Row rows[] = {
        {"an empty list keeps the cache",
         testsupport::Frame(NET_SERVER_LIST, ListBody(0, "")),
         {"Cached"},
         {"Cached"}},
        {"a list cut short is shown; the cache keeps the last whole one",
         testsupport::Frame(NET_SERVER_LIST, ListBody(3, good + WireEntry("n<`>Bad", 400))),
         {"Served"},
         {"Cached"}},
        {"a hang-up without a list", "", {"Cached"}, {"Cached"}},
        {"a whole list replaces the cache",
         testsupport::Frame(NET_SERVER_LIST, ListBody(1, good)),
         {"Served"},
         {"Served"}},
    };
    Make();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto peer = ListServer(row.bytes);
        SetListServer(peer->Port());
        screen->QueryServerList();
        ASSERT_TRUE(PumpUntil([&] { return peer->Done(); }));
        Settle();
        EXPECT_EQ(Descriptions(), row.shown);
        std::vector<std::string> cached;
        for (const ServerListEntry& e : ReadServerCache(g_UserStore))
            cached.push_back(e.description);
        EXPECT_EQ(cached, row.cached);
    }
}

TEST_F(Welcome, ASilentListServerLeavesTheCacheAfterItsTimeOut) {
    const auto silent = SilentListServer(300);
    Make();
    EXPECT_EQ(Lines(), std::vector<std::string>{kBuiltInLine});
}

TEST_F(Welcome, TheFormRefusesBadTextsAndHandsAGoodOneToTheLogin) {
    Make();
    struct Row {
        const char* name;
        std::string account, password;
        std::string error; // empty: the login is called
    };
    const Row rows[] = {
        {"empty account", "", "pw", kBadText},
        {"empty password", "alice", "", kBadText},
        {"17-byte account", std::string(17, 'a'), "pw", kBadText},
        {"17-byte password", "alice", std::string(17, 'p'), kBadText},
        {"a blank", "al ice", "pw", kBadText},
        {"a backslash last", "alice", "pw\\", kBadText},
        {"16 bytes each", std::string(16, 'a'), std::string(16, 'p'), ""},
        {"a Big5 character with a 0x5C trail",
         "\xB3\x5C"
         "abc",
         "pw", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen->errors.clear();
        host.logins.clear();
        screen->GetAccountEdit().SetText(row.account);
        screen->GetPasswordEdit().SetText(row.password);
        ClickConnect();
        if (row.error.empty()) {
            EXPECT_TRUE(screen->errors.empty());
            ASSERT_EQ(host.logins.size(), 1u);
            EXPECT_EQ(host.logins[0].account, row.account);
            EXPECT_EQ(host.logins[0].password, row.password);
        } else {
            ASSERT_EQ(screen->errors.size(), 1u);
            EXPECT_EQ(screen->errors[0], row.error);
            EXPECT_TRUE(host.logins.empty());
        }
        screen->EnableForm(true);
    }
    // The edits take 17 bytes, so an overlong text is refused, not cut unseen.
    screen->GetAccountEdit().SetText(std::string(20, 'z'));
    EXPECT_EQ(screen->GetAccountEdit().GetText(), std::string(17, 'z'));
    EXPECT_EQ(screen->GetAccount(), std::string(17, 'z'));

    // No server chosen.
    screen->errors.clear();
    screen->GetAccountEdit().SetText("alice");
    screen->GetServerList().SetCurSel(-1);
    ClickConnect();
    EXPECT_EQ(screen->errors, std::vector<std::string>{kNoServer});
}

TEST_F(Welcome, ConnectAndADoubleClickLogInToTheChosenServerWithTheFormHeld) {
    WriteProfile("[Server]\r\nCount=1\r\nName1=Mine\r\nHost1=192.168.1.9\r\nPort1=7000\r\n");
    Make();
    EXPECT_EQ(screen->GetAccountEdit().GetText(), "alice"); // the saved login
    EXPECT_EQ(screen->GetPasswordEdit().GetText(), "alice");
    EXPECT_TRUE(screen->GetPasswordEdit().IsPasswordMode());
    host.formEnabled = [&] {
        return screen->GetConnectButton().IsEnabled() || screen->GetNewUserButton().IsEnabled() ||
               screen->GetServerList().IsEnabled();
    };

    // Connect with the second item: its description is the server name.
    screen->GetServerList().SetCurSel(1);
    host.result = true;
    ClickConnect();
    ASSERT_EQ(host.logins.size(), 1u);
    EXPECT_EQ(host.logins[0].server, "Mine");
    EXPECT_EQ(host.logins[0].host, "192.168.1.9");
    EXPECT_EQ(host.logins[0].port, 7000);
    EXPECT_FALSE(host.logins[0].formEnabled);
    // A login under way keeps the form until the main dialog gives it back.
    EXPECT_FALSE(screen->GetConnectButton().IsEnabled());
    EXPECT_FALSE(screen->GetServerList().IsEnabled());
    screen->EnableForm(true);
    EXPECT_TRUE(screen->GetConnectButton().IsEnabled());
    EXPECT_TRUE(screen->GetNewUserButton().IsEnabled());
    EXPECT_TRUE(screen->GetServerList().IsEnabled());

    // A double-click on the first item; a login that did not start gives the form back at once.
    host.result = false;
    CRect item;
    ASSERT_TRUE(screen->GetServerList().GetItemRect(0, item));
    fixtures::DoubleClick(screen->GetServerList(), CPoint(item.left + 60, item.top + 10));
    ASSERT_TRUE(PumpUntil([&] { return host.logins.size() == 2; }));
    EXPECT_EQ(host.logins[1].host, screen->GetEntries()[0].host);
    EXPECT_EQ(host.logins[1].port, 1881);
    EXPECT_TRUE(screen->GetConnectButton().IsEnabled());
}

TEST_F(Welcome, TheScreenDestroyedWhileItsLoginWaits) {
    Make();
    host.duringLogin = [&] {
        // The main dialog switches screens inside the login's wait.
        DeleteWindowWhenIdle(screen.release());
        Settle();
    };
    ClickConnect();
    Settle();
    EXPECT_EQ(host.logins.size(), 1u);
    EXPECT_EQ(screen, nullptr);
}

TEST_F(Welcome, ARefreshDuringTheLoginWaitNeverRuns) {
    testsupport::TestServerProcess server;
    ASSERT_TRUE(server.Ready());
    SetListServer(server.ListPort());
    g_ConfigStore.WriteInt("Timer", "EnumServer", 50);
    Make();
    ASSERT_TRUE(PumpUntil([&] { return screen->GetQueryCount() >= 2 && !screen->IsQuerying(); }));
    int queriesInLogin = -1;
    host.duringLogin = [&] {
        const int before = screen->GetQueryCount();
        testsupport::PumpFor(300);
        queriesInLogin = screen->GetQueryCount() - before;
    };
    ClickConnect();
    EXPECT_EQ(queriesInLogin, 0);
    // The refresh goes on once the login is over.
    const int after = screen->GetQueryCount();
    EXPECT_TRUE(PumpUntil([&] { return screen->GetQueryCount() > after; }));
}

TEST_F(Welcome, NewUserShowsTheRegistrationAndTakesTheSavedLoginBack) {
    Make();
    screen->GetAccountEdit().SetText("typed");
    screen->GetPasswordEdit().SetText("typed");
    g_strAccount = "newbie";
    g_strPassword.clear();
    Click(screen->GetNewUserButton());
    EXPECT_EQ(screen->registrations, 1);
    EXPECT_EQ(screen->GetAccountEdit().GetText(), "newbie");
    EXPECT_EQ(screen->GetPasswordEdit().GetText(), "");
}

TEST_F(Welcome, TheFadeOutRunsOnItsTimerAndEndsInTheSwitchToTheLobby) {
    Make();
    const CPoint probe(300, 20); // background, away from every control
    const COLORREF before = screen->Grab().At(probe.x, probe.y);
    ASSERT_GT(Darkest(before), 40);
    screen->BeginFadeOut();
    // The fade has begun and nothing is asked for yet.
    EXPECT_TRUE(screen->IsFading());
    EXPECT_FALSE(screen->AreControlsVisible());
    EXPECT_FALSE(screen->GetAccountEdit().IsVisible());
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST), 0);
    EXPECT_TRUE(host.pending.empty());
    const COLORREF start = screen->Grab().At(probe.x, probe.y);
    EXPECT_GT(Darkest(start), Darkest(before) * 3 / 4);

    ASSERT_TRUE(PumpUntil([&] { return main.Count(WM_APP_SCREEN_REQUEST) > 0; }));
    EXPECT_EQ(screen->Grab().At(probe.x, probe.y), RGB(0, 0, 0));
    EXPECT_EQ(host.pending, std::vector<int>{kScreenLobby});
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST, kScreenLobby, 1), 1);
    EXPECT_FALSE(screen->IsFading());
}

TEST_F(Welcome, ASlowMachineSwitchesAtOnceWithoutFading) {
    Make();
    host.mhz = 1000;
    screen->BeginFadeOut();
    EXPECT_FALSE(screen->IsFading());
    EXPECT_EQ(host.pending, std::vector<int>{kScreenLobby});
    Settle();
    EXPECT_EQ(main.Count(WM_APP_SCREEN_REQUEST, kScreenLobby, 0), 1);
}

TEST_F(Welcome, CreatedWithTheFlagItFadesInFromBlack) {
    screen = std::make_unique<Screen>();
    Open(*screen, 1, false);
    const CPoint probe(300, 20);
    const auto background = Picture("welcome.bmp");
    const COLORREF target = background->GetPixel(probe.x, probe.y);
    // The first step: a sixteenth of the picture, the form hidden.
    EXPECT_TRUE(screen->IsFading());
    EXPECT_FALSE(screen->GetAccountEdit().IsVisible());
    EXPECT_FALSE(screen->GetConnectButton().IsVisible());
    EXPECT_LE(Darkest(screen->Grab().At(probe.x, probe.y)), Darkest(target) / 16 + 1);

    ASSERT_TRUE(PumpUntil([&] { return !screen->IsFading(); }));
    EXPECT_TRUE(screen->AreControlsVisible());
    EXPECT_TRUE(screen->GetAccountEdit().IsVisible());
    EXPECT_TRUE(screen->GetConnectButton().IsVisible());
    EXPECT_EQ(screen->Grab().At(probe.x, probe.y), target);
    EXPECT_TRUE(host.pending.empty());
}

TEST_F(Welcome, EachPartStandsWhereTheSkinPlacesIt) {
    Make();
    const WindowPicture shown = screen->Grab();
    ASSERT_EQ(shown.width, CWelcomeWnd::kWidth);
    ASSERT_EQ(shown.height, CWelcomeWnd::kHeight);
    const auto background = Picture("welcome.bmp");
    // The background away from the controls: title band, the heading, the corner tiles.
    for (const CPoint p : {CPoint(5, 5), CPoint(320, 40), CPoint(460, 128), CPoint(60, 390)})
        EXPECT_EQ(shown.At(p.x, p.y), background->GetPixel(p.x, p.y)) << p.x << "," << p.y;

    auto place = [](const char* key) { return g_SkinIni.GetRect("WelcomeScreen", key, CRect()); };
    auto at = [&](const Window& w) { return screen->ScreenToClient(w.GetWindowRect().TopLeft()); };
    const CRect account = place("AccountPosition");
    const CRect password = place("PasswordPosition");
    const CRect list = place("ServerListBoxPosition");
    EXPECT_EQ(at(screen->GetAccountEdit()), account.TopLeft());
    EXPECT_EQ(at(screen->GetPasswordEdit()), password.TopLeft());
    EXPECT_EQ(at(screen->GetServerList()), list.TopLeft());
    EXPECT_EQ(screen->GetServerList().GetWindowRect().Width(), list.Width());
    // The edits' own cream background near their right end, past the text.
    EXPECT_EQ(shown.At(account.right - 4, account.top + account.Height() / 2),
              RGB(0xFB, 0xF3, 0xDF));
    EXPECT_EQ(shown.At(password.right - 4, password.top + password.Height() / 2),
              RGB(0xFB, 0xF3, 0xDF));

    // The buttons show frame 0 of their strips at their places.
    struct ButtonCase {
        CSkinButton& button;
        const char* position;
        const char* strip;
    };
    const ButtonCase buttons[] = {
        {screen->GetConnectButton(), "ConnectPosition", "btn_connect.bmp"},
        {screen->GetNewUserButton(), "NewUserPosition", "btn_newuser.bmp"}};
    for (const ButtonCase& b : buttons) {
        SCOPED_TRACE(b.strip);
        const CRect r = place(b.position);
        EXPECT_EQ(at(b.button), r.TopLeft());
        const auto strip = Picture(b.strip);
        for (const CPoint p : {CPoint(r.Width() / 2, 3), CPoint(8, r.Height() / 2),
                               CPoint(r.Width() - 10, r.Height() - 4)})
            EXPECT_EQ(shown.At(r.left + p.x, r.top + p.y), strip->GetPixel(p.x, p.y))
                << p.x << "," << p.y;
    }

    // The first item's icon: cell 0 of the server-icon strip, at the top-left of its item.
    CRect item;
    ASSERT_TRUE(screen->GetServerList().GetItemRect(0, item));
    const CRect cell = screen->GetServerList().IconCell(item);
    const auto icons = Picture("server_icon.bmp");
    auto inScreen = [&](CPoint inList) {
        return screen->ScreenToClient(screen->GetServerList().ClientToScreen(inList));
    };
    for (const CPoint p : {CPoint(12, 12), CPoint(12, 4), CPoint(5, 12)}) {
        const CPoint q = inScreen(CPoint(cell.left + 3 + p.x, cell.top + 2 + p.y));
        EXPECT_EQ(shown.At(q.x, q.y), icons->GetPixel(p.x, p.y)) << p.x << "," << p.y;
    }
    // The selected item keeps the list's cream around its icon; its text cell is highlighted.
    const CPoint left = inScreen(CPoint(cell.left + 1, item.top + item.Height() - 3));
    EXPECT_EQ(shown.At(left.x, left.y), RGB(0xFB, 0xF3, 0xDF));
    // The list's cream shows below the one item.
    EXPECT_EQ(shown.At(list.left + list.Width() / 2, list.bottom - 10), RGB(0xFB, 0xF3, 0xDF));
}

TEST_F(Welcome, TheFormsErrorIsAModalBoxTitledError) {
    CWelcomeWnd plain;
    Open(plain);
    plain.GetAccountEdit().SetText("");

    Driver driver;
    ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
    std::string title, text;
    driver.WhenShown<CMessageBoxDlg>([&](CMessageBoxDlg& box) {
        title = box.m_strTitle;
        text = box.m_strMessage;
        box.OnOK();
    });
    Click(plain.GetConnectButton());
    EXPECT_EQ(title, kErrorTitle);
    EXPECT_EQ(text, kBadText);
    EXPECT_TRUE(host.logins.empty());
    plain.Destroy();
}

TEST_F(Welcome, TheScreenGoesWhileItsListQueryWaits) {
    const auto silent = SilentListServer(600);
    screen = std::make_unique<Screen>();
    Open(*screen, 0, false);
    Driver driver;
    ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
    bool wasQuerying = false;
    driver.action = [&] {
        // The main dialog switches screens while the first query still waits.
        wasQuerying = screen->IsQuerying();
        platform::DeleteWindowWhenIdle(screen.release());
    };
    driver.SetTimer(1, 150);
    ASSERT_TRUE(PumpUntil([&] { return !screen; }));
    EXPECT_TRUE(wasQuerying);
    // The wait runs out into a screen that is gone; its time-out report finds no window.
    testsupport::PumpFor(800);
}

TEST_F(Welcome, NewUserOpensTheRegistrationPageOfTheRouteService) {
    // A base the page refuses to load: the test checks the window, not the web engine.
    const std::string base = "ftp://127.0.0.1/";
    g_ConfigStore.WriteString("System", "RouteUrl", base);
    CWelcomeWnd plain;
    Open(plain);

    Driver driver;
    ASSERT_TRUE(driver.CreateTopLevel(CRect(0, 0, 10, 10)));
    std::string title, address;
    CRect place;
    driver.WhenShown<CSystemMessageDlg>([&](CSystemMessageDlg& page) {
        title = page.m_strTitle;
        address = page.m_strMessage;
        place = page.GetWindowRect();
        page.OnCancel();
    });
    Click(plain.GetNewUserButton());
    EXPECT_EQ(title, "\xA5\xD3\xBD\xD0\xB1\x62\xB8\xB9"); // 申請帳號
    EXPECT_EQ(address.compare(0, base.size() + 36, base + "route.php?type=6&gametype=0&edition="),
              0)
        << address;
    EXPECT_EQ(place.Width(), 700);
    EXPECT_EQ(place.Height(), 500);
    plain.Destroy();
}

TEST_F(Welcome, TheHiddenSpotAsksAgainAndPressesOnTheBackgroundGoToTheMainDialog) {
    std::vector<CPoint> forwarded;
    screen = std::make_unique<Screen>();
    screen->SetMouseForward(
        [&](Window&, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
            EXPECT_EQ(message, WM_LBUTTONDOWN);
            forwarded.push_back(CPoint(GetXLParam(lParam), GetYLParam(lParam)));
        });
    Open(*screen);

    // A double-click beside the spot asks nothing; inside it, the list server is asked again.
    fixtures::DoubleClick(*screen, CPoint(90, 65));
    Settle();
    EXPECT_EQ(screen->GetQueryCount(), 1);
    fixtures::DoubleClick(*screen, CPoint(70, 65));
    ASSERT_TRUE(PumpUntil([&] { return screen->GetQueryCount() == 2 && !screen->IsQuerying(); }));

    forwarded.clear();
    fixtures::Press(*screen, CPoint(300, 100));
    fixtures::Release(*screen, CPoint(300, 100));
    Settle();
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].x, 300);
    EXPECT_EQ(forwarded[0].y, 100);
}
