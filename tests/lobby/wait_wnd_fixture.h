// The waiting room alone under the default skin's recording main dialog, a fake screen host and
// fake friend services: what it sends is recorded, its modal runs (the exit question, the kick
// notice, the new-master picture, the settings dialog, the player menu) are answered by the
// test, and the server's bodies come from the test server's own writers.
#pragma once

#include "foundation/crypt_ini_file.h"
#include "friend_services_fake.h"
#include "lobby/session_setting_dlg.h"
#include "lobby/wait_wnd.h"
#include "media/avatar_composer.h"
#include "media/image_cache.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "room/friend_services.h"
#include "room/option_dlg.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/to_be_master_dlg.h"
#include "room/wait_bodies.h"
#include "skin/default_skin.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "skin/stock_icons.h"
#include "support/pump.h"
#include "support/screen_fakes.h"
#include "support/server_bodies.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace waitwnd {

using serverbodies::MakePlayer;
using serverbodies::Player;
using testsupport::ReceivedPacket;

// Account and user number are two different numbers for the same player: leaves, master changes
// and new pictures name the account, while the player menu's request carries the user number.
constexpr std::uint32_t kOwnAccount = 1000;
constexpr std::uint16_t kOwnUser = 77;

using testsupport::Sent;

// A copy of the menu taken while it is tracked, so that a test can look at the entries after the
// menu has closed.
struct MenuSeen {
    struct Item {
        unsigned id;
        unsigned flags;
    };
    std::vector<Item> items; // separators have id 0
    unsigned autoCloseMs = 0;
};

// Stands in for each point where the room would send something or run a modal loop. What was asked
// is recorded before the answer is fetched, and the answers are functions, so a test can run code
// in the middle of a dialog, such as destroying the room.
class TestWaitWnd : public CWaitWnd, public testsupport::SentRecorder {
public:
    std::vector<std::pair<std::string, std::string>> boxes; // title, message
    std::vector<int> boxAutoClose;
    std::function<int()> answerBox = [] { return platform::IDOK; };
    // Left empty, the settings dialog counts as cancelled and its fields stay as the room filled
    // them.
    std::function<int(CSessionSettingDlg&)> answerSettings;
    std::vector<std::uint32_t> masterNotices; // their durations
    std::function<void()> duringMasterNotice;
    std::vector<MenuSeen> menus;
    // The id of the chosen item; 0 means the menu closed without a choice.
    std::function<unsigned()> answerMenu = [] { return 0u; };
    int optionOpens = 0;
    // When false, opening is only counted and reported as successful, so the room keeps its dialog
    // without a window being shown.
    bool realOptionDialog = false;
    bool realBoxes = false; // the boxes run their own modal loops

    using CWaitWnd::OnMouse;
    using CWaitWnd::OnTimer;

protected:
    void SendRequest(Packet* packet) override { Record(packet); }
    int RunMessageBox(CMessageBoxDlg& box) override {
        boxes.emplace_back(box.m_strTitle, box.m_strMessage);
        boxAutoClose.push_back(box.m_nAutoClose);
        // With realBoxes set, answerBox is not asked at all; the result comes from the box's own
        // loop.
        return realBoxes ? CWaitWnd::RunMessageBox(box) : answerBox();
    }
    int RunSettingsDialog(CSessionSettingDlg& dialog) override {
        return answerSettings ? answerSettings(dialog) : platform::IDCANCEL;
    }
    void RunToBeMaster(CToBeMasterDlg& dialog) override {
        masterNotices.push_back(dialog.m_dwDuration);
        if (duringMasterNotice) duringMasterNotice();
    }
    int TrackPlayerMenu(CMenuXP& menu, CPoint, unsigned autoCloseMs) override {
        MenuSeen seen;
        seen.autoCloseMs = autoCloseMs;
        // Side bar entries are left out, so the counts and indexes in the tests cover the items
        // and separators only.
        for (const CMenuXP::Entry& entry : menu.Entries())
            if (!entry.item || !entry.item->sideBar) seen.items.push_back({entry.id, entry.flags});
        menus.push_back(seen);
        return static_cast<int>(answerMenu());
    }
    bool OpenOptionDialog(COptionDlg& dialog) override {
        ++optionOpens;
        return realOptionDialog ? CWaitWnd::OpenOptionDialog(dialog) : true;
    }
};

class FakeHost : public testsupport::FakeScreenHost {
public:
    FakeHost() : FakeScreenHost(kScreenWait) {}

    std::vector<PictureDialog> pictureDialogs;

    void OpenPictureDialog(PictureDialog which) override { pictureDialogs.push_back(which); }
};

// The room made under the default skin, the user seated in `ownChair`.
class WaitRoom : public skintest::DefaultSkin {
protected:
    // Sets the globals the room reads before a test opens it. The room itself is not made here, so
    // a test can still change settings, timers or its own record first.
    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before the skin is used.
        if (HasFatalFailure()) return;
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        CImage* strip = StockIconStrip();
        ASSERT_TRUE(strip);
        // Cells are 100 pixels wide and the last nine are not stock icons: a strip of 3000 pixels
        // would give 30 - 9 = 21. The icon test finds its placeholders in those last cells.
        g_nIconCount = strip->GetWidth() / 100 - 9;
        // One default animation makes 101 the one valid animation type and 102 the first past the
        // end.
        g_nDefaultAnimCount = 1;
        ASSERT_TRUE(theFaceDIY.LoadSheet(g_Pack.GetFile("facediy.bmp")));
        ASSERT_EQ(g_ConfigStore.Load("wait", store_.File("Qinvar16.sys")), 2);
        g_ConfigStore.WriteString("DefaultAnim", "AnimFile1", "wait.gif");
        g_pScreenHost = &host;
        g_pFriendServices = &friends;
        g_wUserID = kOwnUser;

        g_TableSettings.SetDefaults();
        g_TableSettings.number = 7;
        g_TableSettings.base = 300;
        g_TableSettings.tai = 60;
        g_TableSettings.mode = 1;
        // The records are global and outlive a test, so all four are emptied before the user's own
        // is filled in.
        for (CQinvarUser& user : g_Users)
            user.Reset(true);
        // Record 0 is the user; records 1 to 3 take the other players in the order they arrive,
        // whatever their chairs.
        CQinvarUser& own = g_Users[0];
        own.m_dwAccountID = kOwnAccount;
        own.m_wUserID = kOwnUser;
        own.m_strName = "me";
        own.m_llPoints = 123456;
        own.m_byIconType = 2;
        own.m_byChair = 1;
    }

    // The room goes first, while the host, friend services and skin it was made with are still
    // there. The globals are then put back for the next test.
    void TearDown() override {
        room.reset();
        g_pScreenHost = nullptr;
        g_pFriendServices = nullptr;
        g_wUserID = 0;
        g_nIconCount = -1;
        g_nDefaultAnimCount = 0;
        for (CQinvarUser& user : g_Users)
            user.Reset(true);
        g_TableSettings.SetDefaults();
        skintest::DefaultSkin::TearDown();
    }

    // May be called again in the same test: the new room object is constructed first, then the
    // assignment destroys the old one, and only then is the new window created. Recorded requests
    // and answers belong to the room object and start afresh.
    void Open() {
        room = std::make_unique<TestWaitWnd>();
        ASSERT_TRUE(room->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        room->Show(true);
    }

    // Hands the packet straight to the room, so its effects can be checked on return without
    // pumping; a result of 0 would mean the room did not take the command.
    void Deliver(std::uint16_t command, const std::string& body) {
        const PacketPtr packet = ReceivedPacket(command, body);
        EXPECT_NE(room->OnPacket(packet.get()), 0);
    }

    void Seat(const std::vector<Player>& players) {
        Deliver(NET_WAIT_SEAT_LIST, serverbodies::SeatList(players));
    }

    COLORREF CanvasAt(CPoint p) const { return room->GetCanvas().GetPixel(p.x, p.y); }
    COLORREF CanvasAt(int x, int y) const { return room->GetCanvas().GetPixel(x, y); }
    // The middle of the picture at a seat position.
    COLORREF PictureMiddle(int position) const {
        // Pictures are 100 pixels a side, so an offset of 50 is the middle.
        const CRect r = WaitSeats::PictureRect(position);
        return CanvasAt(r.left + 50, r.top + 50);
    }
    static COLORREF StripMiddle(int cell) {
        // Cell 5, for example, is sampled at x = 550.
        return StockIconStrip()->GetPixel(cell * 100 + 50, 50);
    }

    // Declared before the room, so that the host and the friends are destroyed after it even if
    // TearDown did not run to its end.
    FakeHost host;
    lobbytest::FakeFriends friends;
    std::unique_ptr<TestWaitWnd> room;

private:
    testsupport::TempDir store_;
};

} // namespace waitwnd
