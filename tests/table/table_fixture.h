// The game table alone under the default skin's recording main dialog and a fake screen host:
// what it sends is recorded, its modal runs and popups are answered by the test, and its pauses
// run on a virtual clock (a pause adds to the clock and lets the posted messages through, so a
// whole hand replays in milliseconds and in the same order as at full speed).
#pragma once

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "media/image_cache.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/core/loop.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "skin/default_skin.h"
#include "skin/menu_xp.h"
#include "skin/message_box_dlg.h"
#include "skin/screen_host.h"
#include "support/screen_fakes.h"
#include "support/server_bodies.h"
#include "support/temp_dir.h"
#include "table/qinvar16_wnd.h"
#include "table/table_dialogs.h"
#include "table/tile_drag.h"

#include "recording_table_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Reads what the tests need of the table's private state.
class TableTestAccess {
public:
    static bool Alive(const CQinvar16Wnd& table) { return !table.IsClosing(); }
    static int DiscardSlot(const CQinvar16Wnd& table) { return table.m_prompts->DiscardSlot(); }
    // The prompts as the player's clicks and the countdowns drive them.
    static TablePrompts& Prompts(CQinvar16Wnd& table) { return *table.m_prompts; }
    static void SetAutoPlayFlag(CQinvar16Wnd&, bool on) { g_Users[0].m_nAutoPlay = on ? 1 : 0; }
    // The prompts' state as a replayed command leaves it.
    static void SetHold(CQinvar16Wnd& table, std::int32_t hold) {
        table.m_replay->m_hold = ReplayHold(hold);
    }
    static void SetHandSerial(CQinvar16Wnd& table, std::uint16_t serial) {
        table.m_wHandSerial = serial;
    }
    static void SetPlayUnderWay(CQinvar16Wnd& table, bool on) { table.m_bPlayUnderWay = on; }
    static void SetClaimOptions(CQinvar16Wnd& table, PacketPtr copy) {
        table.m_claimOptions = std::move(copy);
    }
    static bool HasClaimOptions(const CQinvar16Wnd& table) {
        return table.m_claimOptions != nullptr;
    }
    static platform::Window* InfoBox(const CQinvar16Wnd& table) {
        return table.m_buttons.InfoBox();
    }
    static void SetGameRunning(CQinvar16Wnd& table, bool on) { table.m_bGameRunning = on; }
    static void SetLeaveMode(CQinvar16Wnd& table, int mode) { table.m_nLeaveMode = mode; }
    static void SetPrompt(CQinvar16Wnd& table, std::uint16_t prompt) {
        table.m_prompts->SetPrompt(prompt);
    }
    static void SetMayDiscard(CQinvar16Wnd& table, bool on) { table.m_bMayDiscard = on; }
    static void LowerHold(CQinvar16Wnd& table) { table.m_replay->LowerHold(); }
    static bool WaitBoxOpen(const CQinvar16Wnd& table) {
        return table.m_buttons.WaitBox().IsOpen();
    }
    static void SendPacket(CQinvar16Wnd& table, Packet* packet, std::uint32_t length) {
        table.SendPacket(packet, length);
    }
    static void SetResultShowing(CQinvar16Wnd& table, bool on) { table.m_bResultShowing = on; }
    static void SetArrangeCard(CQinvar16Wnd& table, bool on) { table.m_bArrangeCard = on; }
    // The tile drag: the right button down on `slot` at `from`, then moves, then up.
    static void StartDrag(CQinvar16Wnd& table, int slot, CPoint from) {
        table.m_drag->Start(slot, from);
    }
    static void DragTo(CQinvar16Wnd& table, CPoint to) { table.m_drag->Move(to); }
    static void Drop(CQinvar16Wnd& table) { table.m_drag->End(); }
    static int DropSlot(const CQinvar16Wnd& table) { return table.m_drag->DropSlot(); }
    // The hover's raised tile (-1 none).
    static int LiftedSlot(const CQinvar16Wnd& table) { return table.m_drag->LiftedSlot(); }
    // The window's parts and settings.
    static CSkinButton& Button(CQinvar16Wnd& table, int id) { return table.m_buttons.Get(id); }
    static CChatRichEdit& Chat(CQinvar16Wnd& table) { return table.m_chat; }
    static CTableAnimator& Animator(CQinvar16Wnd& table) { return *table.m_animator; }
    static std::uint32_t FailureMask(const CQinvar16Wnd& table) { return table.m_failures; }
    static float GameSpeed(const CQinvar16Wnd& table) { return table.m_fGameSpeed; }
    static unsigned CoreSpeed(const CQinvar16Wnd& table) { return table.m_nCoreSpeedMs; }
    // The window's own services (its real dialogs), past the test table's stand-ins.
    static TableDialogs& Dialogs(const CQinvar16Wnd& table) { return *table.m_dialogs; }
    static CWaitActionDlg* ActionBar(const CQinvar16Wnd& table) {
        return Dialogs(table).ActionBar();
    }
    static bool OpenActionBar(CQinvar16Wnd& table, int seconds, std::uint8_t mask, int context) {
        return Dialogs(table).OpenActionBar(seconds, mask, context);
    }
    static std::uint8_t TakeActionBarChoice(CQinvar16Wnd& table) {
        return Dialogs(table).TakeActionBarChoice();
    }
    static bool IsActionBarOpen(const CQinvar16Wnd& table) {
        return Dialogs(table).IsActionBarOpen();
    }
    static CPleaseDiceDlg* DiceDialog(const CQinvar16Wnd& table) {
        return Dialogs(table).DiceDialog();
    }
};

namespace tabletest {

using testsupport::ReceivedPacket;

constexpr std::uint32_t kOwnAccount = 1000;
constexpr std::uint16_t kOwnUser = 77;

using testsupport::Sent;

// The table with the test's recording services: the fake is the first base, so that it is made
// before the window and outlives it.
class TestTable : public RecordingTableServices, public CQinvar16Wnd {
public:
    std::vector<std::uint32_t> pauses;
    std::uint64_t virtualMs = 0;
    // Runs at every pause, before the posted messages go through.
    std::function<void()> duringPause;

    TestTable() { SetServices(*this); }

    using CQinvar16Wnd::OnMouse;
    using CQinvar16Wnd::OnTimer;

    // `duringPause` may close the table or ask for its deletion: the pause holds the object as
    // a handler of it does, and tells whether the table went.
    bool Pause(std::uint32_t ms) override {
        pauses.push_back(ms);
        virtualMs += ms;
        const platform::HandlerScope running(*this);
        if (duringPause) {
            const std::function<void()> hook = duringPause;
            hook();
        }
        for (int i = 0; i < 4 && !IsClosing(); ++i)
            platform::PumpOne(0);
        return !IsClosing();
    }
};

class FakeHost : public testsupport::FakeScreenHost {
public:
    FakeHost() : FakeScreenHost(kScreenTable) {}

    std::vector<std::pair<unsigned, unsigned>> shakes;
    int accountFlashes = 0;

    void ShakeMainWindow(unsigned ms, unsigned amplitude) override {
        shakes.emplace_back(ms, amplitude);
    }
    void FlashAccountArea() override { ++accountFlashes; }
};

// The table made under the default skin with a short replay tick; the own seat is user
// kOwnUser with account kOwnAccount.
class TableWindow : public skintest::DefaultSkin {
protected:
    void SetUp() override {
        skintest::DefaultSkin::SetUp();
        if (HasFatalFailure()) return;
        theImageReader.SetFileResolver(
            [](const std::string& name) { return g_Pack.GetFile(name); });
        ASSERT_EQ(g_ConfigStore.Load("table", store_.File("Qinvar16.sys")), 2);
        // Files the table writes (the game log) go to the test's own folder.
        savedProgramDir_ = g_strProgramDir;
        g_strProgramDir = store_.Path();
        g_ConfigStore.WriteString("System", "CoreSpeed", "10");
        g_ConfigStore.WriteString("System", "GameSpeed", "1.0");
        g_pScreenHost = &host;
        g_wUserID = kOwnUser;
        g_TableSettings.SetDefaults();
        for (CQinvarUser& user : g_Users) {
            user.Reset(true);
            user.ResetTiles();
        }
        g_Users[0].m_wUserID = kOwnUser;
        g_Users[0].m_dwAccountID = kOwnAccount;
        g_Users[0].m_strName = "me";
    }

    void TearDown() override {
        table.reset();
        g_pScreenHost = nullptr;
        g_wUserID = 0;
        for (CQinvarUser& user : g_Users) {
            user.Reset(true);
            user.ResetTiles();
        }
        g_TableSettings.SetDefaults();
        g_strProgramDir = savedProgramDir_;
        skintest::DefaultSkin::TearDown();
    }

    void Open() {
        table = std::make_unique<TestTable>();
        ASSERT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        table->Show(true);
    }

    // Hands a packet to the table as the main dialog does; true when the table kept it.
    bool Deliver(std::uint16_t command, const std::string& body) {
        PacketPtr packet = ReceivedPacket(command, body);
        const platform::HandlerScope running(*table);
        if (table->OnPacket(packet.get()) != 0) return false;
        packet.release(); // the table frees it after replay
        return true;
    }
    // Replay steps until the queue is idle (held, empty, or a prompt open).
    void Replay(int maxSteps = 1000) {
        // A step may take the table away (a test deleting it during a pause).
        for (int i = 0; i < maxSteps && table && table->Replay().QueueLength() > 0 &&
                        table->Replay().Hold() <= 0 && table->Prompts().Prompt() == kPromptIdle;
             ++i) {
            // A replay step runs inside a handler of the table (its timer or a packet's).
            const platform::HandlerScope running(*table);
            table->ProcessQueue();
        }
    }

    COLORREF TableAt(int x, int y) const { return table->GetTablePicture().GetPixel(x, y); }

    FakeHost host;
    std::unique_ptr<TestTable> table;
    testsupport::TempDir store_;
    std::string savedProgramDir_;
};

} // namespace tabletest
