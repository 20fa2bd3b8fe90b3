// The program's main dialog with the default skin and its real statistics and buy-time dialogs,
// fake screens that record what reaches them, and a scripted game server on 127.0.0.1 that
// keeps every packet the client sends. Packets are posted to the dialog as the session posts
// them; a driver acts on the modal buy-time dialog from inside its loop.
#pragma once

#include "lobby/buy_time_dlg.h"

#include "dialog_driving.h"
#include "posted_so_far.h"
#include "shell/forwarding_services.h"
#include "shell/main_dialog_fixture.h"
#include "skin/default_skin.h"
#include "skin_default_font.h"
#include "support/test_login.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace accounttest {

class MainDialogUnderTest : public CQinvar16Dlg {
protected:
    // The dialog's own window and the session's notify window; start-up is tested on its own.
    bool OnInitDialog() override {
        CSkinDialog::OnInitDialog();
        theNetworkClient.SetNotifyWindow(Handle(), WM_APP_NETWORK);
        SetTimer(TIMER_PROCESS_NETWORK, 10);
        return true;
    }

private:
    // No system message shows and the program does not end.
    class TestServices : public shelltest::ForwardingServices {
    public:
        using ForwardingServices::ForwardingServices;
        void ShowSystemMessage(const std::string&) override {}
        void QuitProgram() override {}
    };

    TestServices services_{*this};
};

// Acts on the buy-time dialog once it is open and shown: from inside its modal loop.
class BuyTimeDriver : public fixtures::Recorder {
public:
    BuyTimeDriver(CQinvar16Dlg& main, std::function<void(CBuyTimeDlg&)> step) {
        onTimer = [this, &main, step](std::uint32_t id) {
            CBuyTimeDlg* dialog = main.Stats().BuyTimeDialog();
            if (!dialog || !dialog->IsCreated() || !dialog->IsVisible()) return;
            KillTimer(id);
            fixtures::Settle();
            step(*dialog);
            ++steps;
        };
        CreateTopLevel(CRect(0, 0, 10, 10));
        SetTimer(1, 15);
    }
    int steps = 0;
};

// The default skin with the labels in its default font, as start-up makes it.
using SkinWithFont = fixtures::DefaultSkinWithFont;

struct MainDialogWithSkin : SkinWithFont {
    testsupport::TempDir home;
    shelltest::ScreenLog log;
    std::unique_ptr<MainDialogUnderTest> dlg;
    std::unique_ptr<shelltest::SessionPeer> server;

    void SetUp() override {
        DefaultSkinWithFont::SetUp();
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        g_strHtmlFormat = testsupport::ReadFile(g_Pack.GetFile("format.htm"));
        for (int screen = kScreenWelcome; screen <= kScreenTable; ++screen)
            RegisterScreenMaker(screen, [this, screen] {
                return std::make_unique<shelltest::FakeScreen>(screen, log);
            });
        dlg = std::make_unique<MainDialogUnderTest>();
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
        ASSERT_TRUE(dlg->Screens().SwitchScreen(kScreenWelcome, 0));
    }
    void TearDown() override {
        dlg.reset();
        theNetworkClient.Close();
        theNetworkClient.SetNotifyWindow(platform::Hwnd(), 0);
        server.reset();
        ClearScreenMakers();
        fixtures::Settle();
        g_strHtmlFormat.clear();
        DefaultSkinWithFont::TearDown();
    }

    // Logs in to a scripted game server that keeps what the client sends.
    void Connect() {
        server = std::make_unique<shelltest::SessionPeer>();
        LoginRecord record = testsupport::TestLoginRecord("alice", "alice");
        record.host = "127.0.0.1";
        record.port = server->Port();
        g_nConnectCancel = 0;
        ASSERT_TRUE(theNetworkClient.Connect(record, 5000, &g_nConnectCancel));
        // The session's login status comes in now, not in the middle of a case.
        ASSERT_TRUE(fixtures::PumpPostedSoFar());
    }

    // A received packet of `length` bytes, posted as the session does.
    void Post(std::uint16_t command, std::uint32_t length,
              const std::function<void(unsigned char*)>& fill) {
        Packet* packet = AllocPacket(length);
        packet->header = length;
        packet->command = command;
        fill(packet->Bytes());
        PostPacket(NotifyTarget{dlg->Handle(), WM_APP_NETWORK}, command, packet);
    }
    // Every packet posted so far delivered and handled.
    bool Drain() {
        return fixtures::PumpPostedSoFar() &&
               fixtures::PumpUntil([&] { return dlg->Packets().QueuedPacketCount() == 0; });
    }

    template <typename T>
    static void Put(unsigned char* bytes, std::size_t at, T value) {
        std::memcpy(bytes + at, &value, sizeof value);
    }
};

} // namespace accounttest
