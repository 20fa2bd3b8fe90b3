// The profile dialogs opened from the program's main dialog, as the user opens them: its
// character menu answers with the dialog's entry, the dialog is made by the maker the program
// registers, and what the user chooses there reaches the main dialog, which stores it and
// sends the player's picture to a scripted game server on 127.0.0.1.
#pragma once

#include "profile_dialog_fixture.h"

#include "foundation/registry.h"
#include "lobby/posted_so_far.h"
#include "platform/core/registry.h"
#include "profile/face_diy_dlg.h"
#include "profile/select_icon_dlg.h"
#include "shell/main_dialog_fixture.h"
#include "support/test_login.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace profiletest {

// The entries of the character menu (the main dialog's commands).
constexpr int kMenuStockIcon = 10, kMenuFaceDIY = 11;

struct ProfileMenu : ProfileDialogs {
    testsupport::TempDir config;
    shelltest::SessionPeer server;
    std::unique_ptr<shelltest::TestDialog> dlg;

    void SetUp() override {
        ProfileDialogs::SetUp();
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        platform::RegistryReload();
        g_strAccount = "alice";
        RegisterChildDialogMaker(CFaceDIYDlg::kTemplateId, [](platform::Window* owner) {
            return std::unique_ptr<CChildDialog>(std::make_unique<CFaceDIYDlg>(owner));
        });
        RegisterChildDialogMaker(CSelectIconDlg::kTemplateId, [](platform::Window* owner) {
            return std::unique_ptr<CChildDialog>(std::make_unique<CSelectIconDlg>(owner));
        });
        dlg = std::make_unique<shelltest::TestDialog>();
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
        LoginRecord record = testsupport::TestLoginRecord("alice", "alice");
        record.host = "127.0.0.1";
        record.port = server.Port();
        g_nConnectCancel = 0;
        ASSERT_TRUE(theNetworkClient.Connect(record, 5000, &g_nConnectCancel));
        // The session's login status comes in now, not in the middle of a case.
        ASSERT_TRUE(fixtures::PumpPostedSoFar());
    }
    void TearDown() override {
        dlg.reset();
        theNetworkClient.Close();
        theNetworkClient.SetNotifyWindow(platform::Hwnd(), 0);
        Settle();
        RegisterChildDialogMaker(CFaceDIYDlg::kTemplateId, nullptr);
        RegisterChildDialogMaker(CSelectIconDlg::kTemplateId, nullptr);
        unsetenv("XDG_CONFIG_HOME");
        platform::RegistryReload();
        ProfileDialogs::TearDown();
    }

    // Chooses the menu entry as the user does: the character button, then the entry.
    void ChooseFromMenu(int entry) {
        dlg->menuChoice = entry;
        platform::SendMessage(
            dlg->Handle(),
            platform::Message{platform::WM_COMMAND,
                              platform::MakeWParam(CQinvar16Dlg::IDC_SELECTROLE, 0), 0});
        dlg->menuChoice = 0;
        Settle();
    }
    template <typename Dialog>
    Dialog* Opened(int templateId) const {
        return dynamic_cast<Dialog*>(dlg->Children().ChildDialog(templateId));
    }
    // Chooses the entry and returns the dialog it opened, shown; null (a failure) for none.
    template <typename Dialog>
    Dialog* OpenFromMenu(int entry) {
        ChooseFromMenu(entry);
        Dialog* opened = Opened<Dialog>(Dialog::kTemplateId);
        EXPECT_NE(opened, nullptr);
        EXPECT_TRUE(opened && opened->IsVisible());
        return opened;
    }
    // The NET_AVATAR_SET packets the server received since the last call: a marker request
    // goes out after them, and everything before it has arrived when it does.
    std::vector<std::string> AvatarSetsSent() {
        constexpr std::uint16_t kMarker = 1599;
        Packet* marker = AllocPacket(12);
        marker->command = kMarker;
        theNetworkClient.SendPacket(marker, 12, false);
        std::vector<std::string> sets;
        for (;;) {
            const std::string packet = server.Next();
            EXPECT_FALSE(packet.empty()) << "the marker did not arrive";
            if (packet.empty() || shelltest::WireU16(packet, 4) == kMarker) return sets;
            if (shelltest::WireU16(packet, 4) == 1507) sets.push_back(packet);
        }
    }
};

} // namespace profiletest
