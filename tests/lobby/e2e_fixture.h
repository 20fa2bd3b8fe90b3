// The program's main dialog against the test server running in this process on 127.0.0.1:
// the welcome screen lists the server, a login goes through its form and Connect button, and
// the lobby and the waiting room are the program's own screens. The test drives them only by
// input on what they draw; boxes and prompts that open modally are answered by an actor that
// runs inside their loops. Other players are scripted clients on their own sockets, and the
// server's counters tell what the program sent.
#pragma once

#include "lobby/lobby_wnd.h"
#include "lobby/welcome_wnd.h"
#include "program_wallpaper.h"
#include "shell/main_dialog_fixture.h"
#include "skin/default_skin.h"
#include "support/pump.h"
#include "support/scripted_lobby_client.h"
#include "testserver/server_fixture.h"
#include "window/window_fixtures.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "platform/core/text.h"
#include "platform/ui/rich_log.h"
#include "platform/ui/window_widget.h"
#include "skin/message_box_dlg.h"
#include "skin/skin_button.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

using testsupport::LobbyPacket;
using testsupport::ScriptedLobbyClient;

inline std::uint16_t U16At(const std::string& bytes, std::size_t at) {
    std::uint16_t value = 0;
    if (bytes.size() >= at + 2) std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// What a chat area holds, its runs of text joined.
inline std::string ChatText(const platform::RichLog& log) {
    std::string text;
    for (const platform::RichLog::Item& item : log.Items())
        text += item.text;
    return text;
}

inline bool ChatHas(const platform::RichLog& log, const std::string& line) {
    return ChatText(log).find(line) != std::string::npos;
}

// The welcome screen with its own boxes recorded instead of shown.
class WelcomeScreen : public CWelcomeWnd {
public:
    std::vector<std::string> errors;

protected:
    void ShowFormError(const std::string& text) override { errors.push_back(text); }
    void ShowRegistration() override {}
};

// The first shown top-level window of this kind (a modal one included); null when none.
template <class Kind>
Kind* FindShown() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<Kind*>(platform::WindowAccess::FromWidget(widget));
        if (window && window->IsVisible()) return window;
    }
    return nullptr;
}

// Every shown top-level window of a kind, in no particular order.
template <class Kind>
std::vector<Kind*> AllShown() {
    std::vector<Kind*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = dynamic_cast<Kind*>(platform::WindowAccess::FromWidget(widget));
        if (window && window->IsVisible()) shown.push_back(window);
    }
    return shown;
}

// A control of a window by its id (a dialog's button); null when it has none.
template <class Kind>
Kind* ChildControl(const platform::Window& parent, int id) {
    for (QWidget* widget : fixtures::WidgetOf(parent)->findChildren<QWidget*>()) {
        auto* window = dynamic_cast<Kind*>(platform::WindowAccess::FromWidget(widget));
        if (window && window->ControlId() == id) return window;
    }
    return nullptr;
}

// A press and a release at a point of a window, as a mouse gives them. The press may end the
// window (a table left when its session ends): the release then goes nowhere, as the mouse's
// would.
inline void Click(const platform::Window& window, CPoint at) {
    const platform::Hwnd handle = window.Handle();
    fixtures::Press(window, at);
    if (platform::IsWindow(handle)) fixtures::Release(window, at);
}

// A click in the middle of a button.
inline void ClickMiddle(const platform::Window& button) {
    const CRect r = button.GetClientRect();
    Click(button, CPoint(r.Width() / 2, r.Height() / 2));
}

// Runs steps on a short timer, each until it reports that it is done, so that a step can act
// inside the modal loop a click of the test opened (a prompt, a message box).
class Actor : public platform::Window {
public:
    Actor() {
        CreateTopLevel(CRect(0, 0, 4, 4));
        SetTimer(1, 20);
    }
    void Then(std::function<bool()> step) { steps_.push_back(std::move(step)); }
    bool Done() const { return steps_.empty(); }

    void OnTimer(std::uint32_t) override {
        if (steps_.empty() || running_) return;
        running_ = true;
        auto step = steps_.front();
        if (step()) steps_.pop_front();
        running_ = false;
    }

private:
    std::deque<std::function<bool()>> steps_;
    bool running_ = false;
};

// What a message box showed before the actor closed it.
struct SeenBox {
    std::string title;
    std::string text;
};

struct EndToEnd : skintest::DefaultSkin {
    testsupport::TempDir home;
    std::unique_ptr<servertest::ServerThread> server;
    std::unique_ptr<shelltest::TestDialog> dlg;
    std::unique_ptr<Actor> actor;
    std::vector<SeenBox> boxes;
    std::uint16_t gamePort = 0;

    void SetUp() override {
        DefaultSkin::SetUp();
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        ASSERT_EQ(g_UserStore.Load("user", g_strProgramDir + "Qinvar16.dat"), 2);
        ASSERT_EQ(g_ConfigStore.Load("sys", g_strProgramDir + "Qinvar16.sys"), 2);

        ServerConfig config = servertest::TestConfig();
        config.accountsFile = servertest::TestAccountsFile();
        // Scripted players read only when a test step does: pings seldom enough not to drop them.
        config.pingIntervalMs = 10000;
        ConfigureServer(config);
        server = std::make_unique<servertest::ServerThread>(config);
        (*server)->SetLogging(std::getenv("E2E_LOG") != nullptr);
        gamePort = (*server)->GamePort();
        std::uint16_t listPort = (*server)->ListPort();
        UseServerAt(listPort, gamePort);
        g_ConfigStore.WriteString("EnumCore", "ServerListHost", "127.0.0.1");
        g_ConfigStore.WriteInt("EnumCore", "ServerListPort", listPort);
        g_ConfigStore.WriteInt("Timer", "ConnectServerTimeOut", 5000);

        // The program's whole start-up, without music; packets held for a screen are looked
        // at often.
        g_Registry.WriteInt("System", "MidiEnable", 0);
        g_ConfigStore.WriteInt("Timer", "ProcessNetwork", 20);
        // The wallpaper start-up copies from the package into the program's Wallpaper folder.
        fixtures::ListProgramWallpaper();
        ConfigureProgram();
        actor = std::make_unique<Actor>();
        ASSERT_NO_FATAL_FAILURE(StartProgram());
    }
    void TearDown() override {
        actor.reset();
        EndProgram();
        server.reset();
        g_pMainDlg = &main;
        DefaultSkin::TearDown();
    }

    // The main dialog's whole start-up, up to the welcome screen listing the server.
    void StartProgram() {
        RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<WelcomeScreen>(); });
        RegisterScreenMaker(kScreenLobby, [] { return std::make_unique<CLobbyWnd>(); });
        RegisterScreens();
        g_pMainDlg = nullptr;
        dlg = std::make_unique<shelltest::TestDialog>();
        dlg->fullStart = true;
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
        ASSERT_EQ(dlg->CurrentScreen(), kScreenWelcome);
        // The welcome screen has faded in and listed the server.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                WelcomeScreen* welcome = Welcome();
                return welcome && !welcome->IsQuerying() && welcome->GetQueryCount() > 0 &&
                       welcome->GetConnectButton().IsVisible() &&
                       welcome->GetConnectButton().IsEnabled();
            },
            8000));
    }
    // Ends the main dialog as the program's end does; its session goes with it.
    void EndProgram() {
        std::unique_ptr<shelltest::BoxAnswerer> none;
        shelltest::EndDialog(dlg, none);
        testsupport::PumpFor(30);
    }

    // The screens after the lobby, registered by each test file.
    virtual void RegisterScreens() {}
    // The server's settings a test file changes (its tables' timings, stacked walls).
    virtual void ConfigureServer(ServerConfig&) {}
    // The program's stored settings a test file changes, before the program starts.
    virtual void ConfigureProgram() {}
    // Another server's ports instead of this process's own (a second program of ours started
    // by a test plays against its parent's server).
    virtual void UseServerAt(std::uint16_t& /*listPort*/, std::uint16_t& /*gamePort*/) {}

    WelcomeScreen* Welcome() const { return dynamic_cast<WelcomeScreen*>(dlg->Screens().Screen()); }
    CLobbyWnd* Lobby() const { return dynamic_cast<CLobbyWnd*>(dlg->Screens().Screen()); }
    const ServerStats& Stats() const { return (*server)->Stats(); }
    std::uint64_t Sent(std::uint16_t command) const { return Stats().RequestsOf(command); }

    bool PumpUntil(const std::function<bool()>& done, std::uint32_t ms = 8000) {
        return testsupport::PumpUntil(done, ms);
    }

    // Logs in through the welcome screen's form and waits for the lobby's contents.
    void LogIn(const std::string& account) {
        WelcomeScreen* welcome = Welcome();
        ASSERT_NE(welcome, nullptr);
        ASSERT_GT(welcome->GetServerList().GetCount(), 0) << "the list server's entry";
        welcome->GetServerList().SetCurSel(0);
        welcome->GetAccountEdit().SetText(account);
        welcome->GetPasswordEdit().SetText(account);
        ClickMiddle(welcome->GetConnectButton());
        ASSERT_TRUE(PumpUntil([&] { return Lobby() && LobbyReady(); }, 15000))
            << "screen " << dlg->CurrentScreen() << ", form errors "
            << (Welcome() ? Welcome()->errors.size() : 0) << ", logins " << Stats().loginsAccepted;
    }
    bool LobbyReady() const {
        CLobbyWnd* lobby = Lobby();
        return lobby && lobby->HasLobbyContents() && !lobby->IsBusy() &&
               !lobby->Boxes().GetWaitDlg();
    }

    // The centre of a seat of a shown table (tables 1-12 at the first scroll row).
    static CPoint SeatPoint(int table, int seat) {
        const int index = table - 1;
        const CRect cell =
            CellRect(index % LobbyTableGrid::kColumns, index / LobbyTableGrid::kColumns);
        const CRect& r = LobbyTableGrid::kSeatRects[seat];
        return CPoint(cell.left + (r.left + r.right) / 2, cell.top + (r.top + r.bottom) / 2);
    }
    static CRect CellRect(int column, int row) {
        const int x = LobbyTableGrid::kGridRect.left + LobbyTableGrid::kCellPitch * column + 1;
        const int y = LobbyTableGrid::kGridRect.top + LobbyTableGrid::kCellPitch * row + 1;
        return CRect(x, y, x + LobbyTableGrid::kCellSize, y + LobbyTableGrid::kCellSize);
    }
    // What reached the screen at a point of the lobby window.
    COLORREF LobbyPixel(CPoint at) const {
        const QImage image = fixtures::ScreenImage(*Lobby());
        const QPoint p = fixtures::InTopLevel(*Lobby(), at);
        return fixtures::PixelAt(image, p.x(), p.y());
    }
    // The cell's shade by its player count, read where no picture covers it.
    COLORREF CellShade(int table) const {
        const int index = table - 1;
        const CRect cell =
            CellRect(index % LobbyTableGrid::kColumns, index / LobbyTableGrid::kColumns);
        return LobbyPixel(CPoint(cell.left + 3, cell.top + 3));
    }

    // Whether a seat of a shown table shows a seated player (a face) rather than an empty chair.
    bool SeatShowsPlayer(int table, int seat) const {
        const int index = table - 1;
        const CRect cell =
            CellRect(index % LobbyTableGrid::kColumns, index / LobbyTableGrid::kColumns);
        const CRect& r = LobbyTableGrid::kSeatRects[seat];
        const QImage image = fixtures::ScreenImage(*Lobby());
        const COLORREF face = RGB(0xF2, 0xC9, 0x9A);
        for (int y = r.top; y < std::min<int>(r.bottom, LobbyTableGrid::kCellSize); ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const QPoint p =
                    fixtures::InTopLevel(*Lobby(), CPoint(cell.left + x, cell.top + y));
                if (fixtures::PixelAt(image, p.x(), p.y()) == face) return true;
            }
        }
        return false;
    }

    // Clicks a seat in the lobby.
    void ClickSeat(int table, int seat) {
        Click(*Lobby(), SeatPoint(table, seat));
        testsupport::PumpFor(20);
    }

    // The next message box is read and closed with OK by the actor.
    void AnswerNextBox() {
        actor->Then([this] {
            CMessageBoxDlg* box = FindShown<CMessageBoxDlg>();
            if (!box) return false;
            boxes.push_back({box->GetTitleLabel().GetText(), box->GetTextBody().GetText()});
            ClickMiddle(box->GetOkButton());
            return true;
        });
    }

    // With QINVAR_SCREENSHOT_DIR set, what the main dialog shows now goes there as NAME.png.
    void Screenshot(const std::string& name) const {
        const char* dir = std::getenv("QINVAR_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        testsupport::PumpFor(100);
        EXPECT_TRUE(fixtures::ScreenImage(*dlg).save(
            QString::fromStdString(std::string(dir) + "/" + name + ".png")))
            << name;
    }

    // A scripted player logged in and looking at the lobby.
    std::unique_ptr<ScriptedLobbyClient> Player(const std::string& name) {
        auto client = std::make_unique<ScriptedLobbyClient>(gamePort);
        EXPECT_TRUE(client->LogIn(name, name)) << name;
        EXPECT_TRUE(client->EnterLobby().ok) << name;
        return client;
    }
};

} // namespace e2e
