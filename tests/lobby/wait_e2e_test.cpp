// The waiting room end to end: the program sits down at a table through its lobby against the
// in-process test server, with a scripted player at the same table. Chat goes both ways; as
// master the program changes the table settings (sending only what changed), sets the password
// in the options dialog and kicks the other player from its kick page; as a guest it is kicked
// back to the lobby; and its Start fills the table with computer players, after which the
// server's game begin asks for the table screen, which the program does not have.
#include "e2e_fixture.h"

#include "lobby/session_setting_dlg.h"
#include "lobby/wait_wnd.h"
#include "net/network_client.h"
#include "room/kick_page.h"
#include "room/option_dlg.h"
#include "room/pass_note_page.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "room/to_be_master_dlg.h"
#include "shell/account_state.h"
#include "skin/custom_tab_ctrl.h"

#include <QTest>

#include <cstdio>

namespace {

using namespace e2e;

constexpr std::uint16_t kTable = 9; // nobody has opened it: who sits first is master

// The text of a request the scripted player received, from offset 8 of the packet.
std::string TextAt(const std::string& body, std::size_t at) {
    return at < body.size() ? std::string(body.c_str() + at) : std::string();
}

std::string U16Body(std::uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8), 0, 0};
}

struct WaitEndToEnd : EndToEnd {
    void RegisterScreens() override {
        RegisterScreenMaker(kScreenWait, [] { return std::make_unique<CWaitWnd>(); });
    }
    CWaitWnd* Wait() const { return dynamic_cast<CWaitWnd*>(dlg->Screens().Screen()); }

    // The program sits down at a seat of the table and has the seat list.
    void SitDown(int seat) {
        ClickSeat(kTable, seat);
        ASSERT_TRUE(PumpUntil([&] { return Wait() != nullptr; }));
        ASSERT_TRUE(PumpUntil([&] { return Sent(1521) >= 1; })) << "the seat list came";
        testsupport::PumpFor(50);
    }
    // bob at the table, in its waiting room.
    std::unique_ptr<ScriptedLobbyClient> Guest(std::uint8_t seat) {
        auto bob = Player("bob");
        EXPECT_EQ(bob->Join(kTable, seat), 12000);
        EXPECT_TRUE(bob->EnterWaitingRoom().ok);
        return bob;
    }
    // bob opens the table, so he is its master; the program logs in and sits down as his guest.
    void SitDownAsGuest(int seat, std::unique_ptr<ScriptedLobbyClient>& bob) {
        bob = Player("bob");
        ASSERT_EQ(bob->Join(kTable, 0), 12000);
        ASSERT_TRUE(bob->EnterWaitingRoom().ok);
        ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
        ASSERT_NO_FATAL_FAILURE(SitDown(seat));
        ASSERT_TRUE(bob->WaitFor(2002).ok);
    }
    // The seat record that holds this account (1-3), or -1.
    static int RecordOf(std::uint32_t accountId) {
        for (int i = 1; i < 4; ++i)
            if (g_Users[i].m_dwAccountID == accountId) return i;
        return -1;
    }
    // Waits until the master's Start button takes clicks again (each arrival holds it).
    bool StartReady() {
        return PumpUntil([&] {
            return Wait() && Wait()->Controls().GetButton(CWaitWnd::kStartId).IsVisible() &&
                   Wait()->Controls().GetButton(CWaitWnd::kStartId).IsEnabled();
        });
    }
    // The settings dialog opened from the Master button, with these edits changed, then OK.
    void ChangeSettings(const std::vector<std::pair<int, std::string>>& edits) {
        actor->Then([edits] {
            CSessionSettingDlg* dialog = FindShown<CSessionSettingDlg>();
            if (!dialog) return false;
            for (const auto& [id, text] : edits)
                dialog->GetEdit(id).SetText(text);
            CSkinButton* ok = ChildControl<CSkinButton>(*dialog, platform::IDOK);
            if (!ok) return false;
            ClickMiddle(*ok);
            return true;
        });
        ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kMasterId));
        ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
        testsupport::PumpFor(100);
    }
    // Opens the options dialog with the Option button.
    COptionDlg* OpenOptions() {
        ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kOptionId));
        EXPECT_TRUE(PumpUntil([&] { return CWaitWnd::GetOptionDlg() != nullptr; }));
        return CWaitWnd::GetOptionDlg();
    }
    static void ClickTab(CCustomTabCtrl& tabs, int index) {
        const CCustomTabCtrlItem* item = tabs.GetItem(index);
        ASSERT_NE(item, nullptr);
        Click(tabs, CPoint((item->rect.left + item->rect.right) / 2,
                           (item->rect.top + item->rect.bottom) / 2));
        testsupport::PumpFor(20);
    }
};

TEST_F(WaitEndToEnd, ChatGoesBothWaysAndTheSettingsSendOnlyWhatChanged) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(SitDown(0));
    auto bob = Guest(2);
    ASSERT_TRUE(PumpUntil([&] { return RecordOf(bob->AccountId()) > 0; }));
    EXPECT_EQ(g_Users[RecordOf(bob->AccountId())].m_strName, "bob");
    EXPECT_EQ(g_Users[0].m_byMaster, 1);

    // bob writes; the program shows his line.
    bob->Send(1509, std::string("\x02\x00", 2) + "good evening" + std::string(2, '\0'));
    ASSERT_TRUE(PumpUntil([&] {
        return ChatText(Wait()->Controls().GetChat()).find("bob : good evening") !=
               std::string::npos;
    }));
    // The program writes through the main dialog's chat line; bob has it, the sender none back.
    CEditEx& input = dlg->Controls().ChatInput();
    input.SetText("");
    QTest::keyClicks(fixtures::WidgetOf(input), "hi bob");
    QTest::keyClick(fixtures::WidgetOf(input), Qt::Key_Return);
    const LobbyPacket line = bob->WaitFor(2251);
    ASSERT_TRUE(line.ok);
    EXPECT_EQ(TextAt(line.body, 2), "alice\x01hi bob");
    EXPECT_EQ(Sent(1509), 2u);
    EXPECT_NE(ChatText(Wait()->Controls().GetChat()).find("alice : hi bob"), std::string::npos);
    Screenshot("e2e_waiting_room");

    // The table settings: only what changed goes out, and the room shows what the server says.
    struct Change {
        const char* name;
        std::vector<std::pair<int, std::string>> edits;
        std::uint64_t notes, stakes;
    };
    const Change changes[] = {
        {"the note", {{CSessionSettingDlg::kNoteId, "tonight"}}, 1, 0},
        {"the base", {{CSessionSettingDlg::kDiId, "80"}}, 1, 1},
        {"nothing", {}, 1, 1},
        {"Tai and password",
         {{CSessionSettingDlg::kTaiId, "150"}, {CSessionSettingDlg::kPasswordId, "pw"}},
         2,
         2},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_NO_FATAL_FAILURE(ChangeSettings(change.edits));
        ASSERT_TRUE(
            PumpUntil([&] { return Sent(1516) == change.notes && Sent(1517) == change.stakes; }));
        testsupport::PumpFor(150);
        EXPECT_EQ(Sent(1516), change.notes);
        EXPECT_EQ(Sent(1517), change.stakes);
    }
    const std::vector<LobbyPacket> notes = bob->Collect(2005);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(TextAt(notes[0].body, 0), "\x01tonight");
    EXPECT_EQ(TextAt(notes[1].body, 0), "pw\x01tonight");
    ASSERT_TRUE(PumpUntil([&] { return Wait()->Controls().GetTaiLabel().GetText() == "150"; }));
    EXPECT_EQ(Wait()->Controls().GetDiLabel().GetText(), "80");
    EXPECT_EQ(g_TableSettings.base, 80u);
    EXPECT_EQ(g_TableSettings.password, "pw");

    // Exit, confirmed: the program leaves the table and reads the lobby again.
    const std::uint64_t lobbies = Sent(1513);
    AnswerNextBox();
    ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kExitId));
    ASSERT_TRUE(PumpUntil([&] { return Lobby() && LobbyReady(); }));
    EXPECT_EQ(Sent(1518), 1u);
    EXPECT_EQ(Sent(1513), lobbies + 1);
    const LobbyPacket master = bob->WaitFor(2004);
    ASSERT_TRUE(master.ok) << "bob is master now";
    EXPECT_EQ(Lobby()->GetState().FindTable(kTable)->seats[0], 0);
}

TEST_F(WaitEndToEnd, TheMasterSetsThePasswordInTheOptionsAndKicksAPlayer) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(SitDown(1));
    auto bob = Guest(3);
    ASSERT_TRUE(PumpUntil([&] { return RecordOf(bob->AccountId()) > 0; }));

    // The password and note page: a new password, OK.
    COptionDlg* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->GetPassNotePage(), nullptr) << "the master's pages";
    ASSERT_TRUE(options->GetPassNotePage()->IsVisible()) << "the master starts on it";
    options->GetPassNotePage()->GetPasswordEdit().SetText("abc");
    CSkinButton* ok = ChildControl<CSkinButton>(*options, platform::IDOK);
    ASSERT_NE(ok, nullptr);
    ClickMiddle(*ok);
    ASSERT_TRUE(PumpUntil([&] { return CWaitWnd::GetOptionDlg() == nullptr; }));
    const LobbyPacket note = bob->WaitFor(2005);
    ASSERT_TRUE(note.ok);
    EXPECT_EQ(TextAt(note.body, 0), "abc\x01");
    EXPECT_EQ(Sent(1516), 1u);
    EXPECT_EQ(Sent(1517), 0u);

    // The kick page: bob's slot, Kick.
    options = OpenOptions();
    ASSERT_NE(options, nullptr);
    ASSERT_NE(options->GetTabCtrl(), nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickTab(*options->GetTabCtrl(), 1));
    CKickPage* kick = options->GetKickPage();
    ASSERT_NE(kick, nullptr);
    ASSERT_TRUE(kick->IsVisible());
    const int slot = RecordOf(bob->AccountId()) - 1;
    EXPECT_EQ(kick->GetName(slot), "bob");
    EXPECT_EQ(kick->GetUserId(slot), bob->UserId());
    ClickMiddle(kick->GetKickButton(slot));
    ASSERT_TRUE(PumpUntil([&] { return CWaitWnd::GetOptionDlg() == nullptr; }));
    const LobbyPacket kicked = bob->WaitFor(2253);
    ASSERT_TRUE(kicked.ok);
    EXPECT_EQ(kicked.body[0], 0) << "the master's kick";
    EXPECT_EQ(Sent(1511), 1u);
    EXPECT_EQ(Sent(1516), 1u) << "a kick ends the dialog as Cancel: nothing more is sent";
    // The room lets bob go.
    ASSERT_TRUE(PumpUntil([&] { return RecordOf(bob->AccountId()) < 0; }));
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWait);
}

TEST_F(WaitEndToEnd, AGuestTheMasterKicksIsToldSoAndReturnsToTheLobby) {
    std::unique_ptr<ScriptedLobbyClient> bob;
    ASSERT_NO_FATAL_FAILURE(SitDownAsGuest(2, bob));
    EXPECT_EQ(g_Users[0].m_byMaster, 0);
    EXPECT_FALSE(Wait()->Controls().GetButton(CWaitWnd::kStartId).IsVisible());

    // A guest's options dialog has the sound page only; it is open when the kick comes.
    COptionDlg* options = OpenOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->GetPassNotePage(), nullptr);
    EXPECT_EQ(options->GetKickPage(), nullptr);
    AnswerNextBox();
    const std::uint64_t lobbies = Sent(1513);
    bob->Send(1511, U16Body(g_wUserID));
    ASSERT_TRUE(PumpUntil([&] { return actor->Done(); }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, platform::Utf8ToBig5("抱歉"));
    EXPECT_EQ(boxes[0].text, platform::Utf8ToBig5("桌長請您離開此桌"));
    ASSERT_TRUE(PumpUntil([&] { return Lobby() && LobbyReady(); }));
    EXPECT_EQ(Sent(1513), lobbies + 1);
    EXPECT_EQ(Sent(1518), 0u) << "a kicked player sends no leave";
    EXPECT_EQ(CWaitWnd::GetOptionDlg(), nullptr) << "the options dialog went with the room";
    EXPECT_EQ(FindShown<COptionDlg>(), nullptr);
    const LobbyTable* table = Lobby()->GetState().FindTable(kTable);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->seats[2], 0);
    EXPECT_EQ(table->seats[0], bob->UserId());
}

// A guest who leaves a table, kicked by its master or by his own Exit, finds it closed to him
// for the re-join wait when he clicks it again in the lobby he returned to: the lobby says how
// long and asks for no seat.
struct RejoinEndToEnd : WaitEndToEnd, ::testing::WithParamInterface<int> {};

TEST_P(RejoinEndToEnd, AGuestWhoLeftATableMayNotSitThereAgainAtOnce) {
    g_ConfigStore.WriteInt("Timer", "ReJoin", 60);
    struct Departure {
        const char* name;
        std::function<void(ScriptedLobbyClient& master)> leave;
    };
    const Departure departures[] = {
        {"kicked by the master",
         [this](ScriptedLobbyClient& master) {
             AnswerNextBox(); // the master's kick is told
             master.Send(1511, U16Body(g_wUserID));
         }},
        {"by his own Exit",
         [this](ScriptedLobbyClient&) {
             AnswerNextBox(); // Exit is confirmed
             ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kExitId));
         }},
    };
    const Departure& departure = departures[GetParam()];
    SCOPED_TRACE(departure.name);
    std::unique_ptr<ScriptedLobbyClient> bob;
    ASSERT_NO_FATAL_FAILURE(SitDownAsGuest(2, bob));
    ASSERT_EQ(g_Users[0].m_byMaster, 0);

    departure.leave(*bob);
    ASSERT_TRUE(PumpUntil([&] { return Lobby() && LobbyReady() && actor->Done(); }));
    ASSERT_NE(Lobby()->GetState().FindTable(kTable), nullptr);
    ASSERT_EQ(Lobby()->GetState().FindTable(kTable)->seats[2], 0);

    // The same seat again.
    boxes.clear();
    const std::uint64_t joins = Sent(1514);
    AnswerNextBox();
    ClickSeat(kTable, 2);
    ASSERT_TRUE(PumpUntil([&] { return actor->Done() || Wait() != nullptr; }));
    EXPECT_EQ(Wait(), nullptr) << "sat down again";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, platform::Utf8ToBig5("訊息"));
    const std::string told = boxes[0].text;
    int seconds = 0;
    EXPECT_EQ(std::sscanf(told.c_str(),
                          platform::Utf8ToBig5("對不起，請您在 %d 秒後再加入此桌").c_str(),
                          &seconds),
              1)
        << told;
    EXPECT_GT(seconds, 30);
    EXPECT_LE(seconds, 60);
    testsupport::PumpFor(100);
    EXPECT_EQ(Sent(1514), joins) << "no seat is asked for";
    EXPECT_EQ(dlg->CurrentScreen(), kScreenLobby);
}

INSTANTIATE_TEST_SUITE_P(KickedOrExit, RejoinEndToEnd, ::testing::Values(0, 1));

// Disabled until the main dialog tells the screens the account's number (CScreenHost::AccountId
// returns 0 there, so the own seat record has none and a master change naming the user is taken
// for another player's).
TEST_F(WaitEndToEnd, WhenTheMasterLeavesTheGuestBecomesMasterAndMayStart) {
    g_ConfigStore.WriteInt("Timer", "ToBeMaster", 300);
    g_ConfigStore.WriteInt("Timer", "MasterWait", 300);
    std::unique_ptr<ScriptedLobbyClient> bob;
    ASSERT_NO_FATAL_FAILURE(SitDownAsGuest(3, bob));
    EXPECT_FALSE(Wait()->Controls().GetButton(CWaitWnd::kMasterId).IsVisible());
    bob->Send(1518);
    // The new-master picture shows for a moment, then the master's buttons.
    ASSERT_TRUE(StartReady()) << "master " << int(g_Users[0].m_byMaster) << " start shown "
                              << Wait()->Controls().GetButton(CWaitWnd::kStartId).IsVisible()
                              << " enabled "
                              << Wait()->Controls().GetButton(CWaitWnd::kStartId).IsEnabled()
                              << " picture " << (FindShown<CToBeMasterDlg>() != nullptr)
                              << " own account " << g_Users[0].m_dwAccountID << " host "
                              << dlg->AccountId() << " logged in as " << g_dwAccountID;
    EXPECT_EQ(g_Users[0].m_byMaster, 1);
    EXPECT_TRUE(Wait()->Controls().GetButton(CWaitWnd::kMasterId).IsVisible());
    EXPECT_EQ(RecordOf(bob->AccountId()), -1);
    ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kStartId));
    ASSERT_TRUE(PumpUntil([&] { return Sent(1519) == 1 && dlg->quits > 0; }));
}

TEST_F(WaitEndToEnd, StartFillsTheTableWithComputersAndTheMissingTableScreenIsRefused) {
    auto watcher = Player("carol");
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    ASSERT_NO_FATAL_FAILURE(SitDown(0));
    ASSERT_TRUE(StartReady());
    watcher->Drain(100);
    ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kStartId));
    ASSERT_TRUE(PumpUntil([&] { return Sent(1519) == 1; }));
    // The server seats three computer players, tells the lobby the game runs and begins it.
    ASSERT_TRUE(watcher->WaitFor(1762).ok);
    const std::vector<LobbyPacket> seen = watcher->Drain(50);
    int computers = 0;
    for (const LobbyPacket& packet : seen)
        computers += packet.command == 1756 && U16At(packet.body, 2) >= 0xFFFC;
    EXPECT_EQ(computers, 3);
    // 2007 asks for the table screen; there is none: the shell says so and ends the program.
    ASSERT_TRUE(PumpUntil([&] { return dlg->quits > 0; }));
    ASSERT_EQ(dlg->systemMessages.size(), 1u);
    EXPECT_EQ(dlg->systemMessages[0],
              platform::Utf8ToBig5("Qinvar16 Screen 建立錯誤，程式必須終止"));
    EXPECT_EQ(dlg->quits, 1);
    // The waiting room stays while the program ends; table packets stay held for screen 4.
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWait);
    EXPECT_EQ(dlg->Screens().PendingScreen(), kScreenTable);
}

} // namespace
