// Whole games at the table end to end: the program's main dialog logged in to the test server
// running in this process, seated at a fresh table which it starts as master with three
// computer players, then playing hands on its own table screen. A player on a short timer
// (which also runs inside the table's modal loops) answers whatever the table shows, only by
// clicks on what it draws: the dice, a tile of the own hand to discard, the table to draw and
// to go on after a result, the action bar's buttons and the chow and kong choosers' tiles.
// The server's counters say whether anything the program sent was refused.
#pragma once

#include "lobby/e2e_fixture.h"

#include "lobby/wait_wnd.h"
#include "platform/core/clock.h"
#include "room/seat_record.h"
#include "table/eat_select_dlg.h"
#include "table/gang_select_dlg.h"
#include "table/please_dice_dlg.h"
#include "table/qinvar16_wnd.h"
#include "table/table_painter.h"
#include "table/wait_action_dlg.h"
#include "testserver/rules/tile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tablee2e {

using namespace e2e;

constexpr std::uint16_t kTable = 9; // nobody has opened it: the program sits first, as master

// A continue prompt long enough for a test to act on the result board before it runs out.
inline void LongContinue(ServerConfig& config) {
    config.table.continueSeconds = 60;
    config.table.replyGraceMs = 60000;
}

inline bool ContinuePromptOpen(const CQinvar16Wnd* table) {
    return table && table->IsResultShowing() && table->Prompts().Prompt() == kPromptContinue;
}

// What the player decides; each default picks at random from the test's seed.
struct PlayChoices {
    // The slot of the own hand to discard (between the first and last concealed slot).
    std::function<int(const CQinvarUser& own)> discard;
    // The action bar's answer: one bit of the offered mask, or 0 to decline.
    std::function<std::uint32_t(std::uint32_t mask)> action;
    // The chooser's choice 0..count-1: of `count` runs of three tiles (a chow) or tiles (a kong).
    std::function<int(bool chow, int count, const TileCode* tiles)> choice;
};

// What the player saw and did.
struct PlayLog {
    std::vector<std::uint32_t> barMasks;       // every action bar's offered mask
    std::vector<std::uint32_t> barAnswers;     // and what was clicked (0 Cancel)
    std::vector<int> chowChoices, kongChoices; // the choosers' counts
    int discards = 0, draws = 0, continues = 0, dice = 0, boxes = 0;
    int results = 0; // result boards seen
    // Hands shown at their end, and of them those no win was shown for (drawn hands).
    int handsShown = 0, drawn = 0;
};

// The player: looks at what is shown every few milliseconds and answers it with a click.
class TablePlayer : public platform::Window {
public:
    TablePlayer(shelltest::TestDialog& dialog, std::uint32_t seed)
        : dialog_(dialog), random_(seed) {
        CreateTopLevel(CRect(0, 0, 4, 4));
        SetTimer(1, 4);
    }
    PlayChoices choices;
    PlayLog log;
    bool paused = false;
    bool holdContinue = false; // the result board stays until the test clears it

    CQinvar16Wnd* Table() const { return dynamic_cast<CQinvar16Wnd*>(dialog_.Screens().Screen()); }

    void OnTimer(std::uint32_t) override {
        if (paused) return;
        ++depth_;
        Step();
        --depth_;
    }

    std::mt19937& Random() { return random_; }

private:
    void Step() {
        if (AnswerChooser<CEatSelectDlg>(true, log.chowChoices)) return;
        if (AnswerChooser<CGangSelectDlg>(false, log.kongChoices)) return;
        if (CMessageBoxDlg* box = FindShown<CMessageBoxDlg>()) {
            ++log.boxes;
            ClickMiddle(box->GetOkButton());
            return;
        }
        if (CWaitActionDlg* bar = FindShown<CWaitActionDlg>()) {
            if (!bar->HasReported()) AnswerBar(*bar);
            return;
        }
        // The table is clicked only from the outermost step, never from inside a loop a
        // click of this player opened.
        CQinvar16Wnd* table = Table();
        if (depth_ > 1 || !table) return;
        if (table->Prompts().Prompt() != lastPrompt_) NotePrompt(table->Prompts().Prompt());
        if (table->IsResultShowing() && !resultSeen_) ++log.results;
        resultSeen_ = table->IsResultShowing();
        switch (table->Prompts().Prompt()) {
        case kPromptMasterStart:
        case kPromptMasterDice:
        case kPromptDealerDice:
            ++log.dice;
            // A press on the dice picture is the table's click; the picture goes with it.
            if (CPleaseDiceDlg* dice = FindShown<CPleaseDiceDlg>()) {
                const CRect r = dice->GetClientRect();
                fixtures::Press(*dice, CPoint(r.Width() / 2, r.Height() / 2));
            } else
                Click(*table, CPoint(CPleaseDiceDlg::kClickX, CPleaseDiceDlg::kClickY));
            return;
        case kPromptDiscard:
            if (table->Round().m_bMayDiscard) Discard(*table);
            return;
        case kPromptDraw:
            ++log.draws;
            Click(*table, kTableClick);
            return;
        case kPromptContinue:
            if (holdContinue) return;
            ++log.continues;
            Click(*table, kTableClick);
            return;
        case kPromptWinShown:
        case kPromptHandsShown:
            Click(*table, kTableClick);
            return;
        default:
            return;
        }
    }

    void NotePrompt(std::uint16_t prompt) {
        lastPrompt_ = prompt;
        if (prompt == kPromptWinShown) won_ = true;
        if (prompt != kPromptHandsShown) return;
        ++log.handsShown;
        if (!won_) ++log.drawn;
        won_ = false;
    }

    void Discard(CQinvar16Wnd& table) {
        const CQinvarUser& own = g_Users[0];
        const int first = own.m_byFirstConcealed, last = own.m_byLastConcealed;
        if (first < 1 || last < first || last >= CQinvarUser::kHandSlots) return;
        int slot = choices.discard ? choices.discard(own) : RandomIn(first, last);
        if (slot < first || slot > last) slot = last;
        if (own.m_nListening) slot = last; // a ready hand lets only the newest tile go
        const CRect r = table.Painter().Hands().SlotRect(0, slot);
        ++log.discards;
        Click(table, CPoint(r.left + r.Width() / 2, r.top + r.Height() / 2));
    }

    void AnswerBar(CWaitActionDlg& bar) {
        const std::uint32_t mask = bar.m_dwActionMask;
        log.barMasks.push_back(mask);
        std::uint32_t bit = choices.action ? choices.action(mask) : RandomAction(mask);
        if (!(bit & mask)) bit = 0;
        log.barAnswers.push_back(bit);
        CSkinButton* button = bit ? bar.GetActionButton(bit) : &bar.GetCancelButton();
        if (button) ClickMiddle(*button);
    }

    // Wins always; a claim or a ready hand every other time.
    std::uint32_t RandomAction(std::uint32_t mask) {
        for (std::uint32_t win : {0x20u, 0x10u})
            if (mask & win) return win;
        if (RandomIn(0, 1) == 0) return 0;
        std::vector<std::uint32_t> bits;
        for (std::uint32_t bit = 1; bit <= 0x08; bit <<= 1)
            if (mask & bit) bits.push_back(bit);
        return bits.empty() ? 0 : bits[std::size_t(RandomIn(0, int(bits.size()) - 1))];
    }

    template <class Chooser>
    bool AnswerChooser(bool chow, std::vector<int>& counts) {
        Chooser* chooser = FindShown<Chooser>();
        if (!chooser) return false;
        int count = 0;
        while (count < Chooser::kMaxChoices && chooser->GetChoiceButton(count) &&
               chooser->GetChoiceButton(count)->IsVisible())
            ++count;
        if (count == 0) return true; // not laid out yet
        counts.push_back(count);
        int k = choices.choice ? choices.choice(chow, count, chooser->m_byTiles)
                               : RandomIn(0, count - 1);
        if (k < 0 || k >= count) k = 0;
        ClickMiddle(*chooser->GetChoiceButton(k));
        return true;
    }

    int RandomIn(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    // Off the own hand, the wall's ends and the round indicator: a click on the table itself.
    static constexpr CPoint kTableClick{CPleaseDiceDlg::kClickX, CPleaseDiceDlg::kClickY};

    shelltest::TestDialog& dialog_;
    std::mt19937 random_;
    int depth_ = 0;
    bool resultSeen_ = false;
    std::uint16_t lastPrompt_ = kPromptIdle;
    bool won_ = false;
};

// The program's table with its fixed pauses (a drawn tile's 100 ms, the dice, the deal) cut
// short as well, so that a hand takes a second instead of half a minute; everything else is
// the table's own. The pauses still let every message through, in the same order.
class QuickTable : public CQinvar16Wnd {
public:
    static constexpr std::uint32_t kPaceDivisor = 50;
    bool Pause(std::uint32_t ms) override { return CQinvar16Wnd::Pause(ms / kPaceDivisor); }
};

// Walls the test stacks for the table's hands; asked on the server's thread.
class WallScript {
public:
    using Maker = std::function<std::vector<rules::Tile>(
        int hand, const std::array<std::uint16_t, 4>& usersFromDealer)>;
    void Set(Maker maker) {
        const std::lock_guard<std::mutex> lock(mutex_);
        maker_ = std::move(maker);
    }
    std::vector<rules::Tile> Wall(int hand, const std::array<std::uint16_t, 4>& users) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return maker_ ? maker_(hand, users) : std::vector<rules::Tile>();
    }

private:
    std::mutex mutex_;
    Maker maker_;
};

struct TableEndToEnd : EndToEnd {
    // The program's clock runs this many times as fast: its timers (the table's replay tick,
    // the countdowns, the player's own look) and its waits take a fraction of their time, while
    // the test's limits stay real time. A fixture that times the program's own time-outs
    // against real time sets it to 1 before SetUp.
    double clockRate = 10;

    std::shared_ptr<WallScript> walls = std::make_shared<WallScript>();
    std::unique_ptr<TablePlayer> player;

    void SetUp() override {
        platform::SetClockRate(clockRate);
        EndToEnd::SetUp();
    }

    void RegisterScreens() override {
        RegisterScreenMaker(kScreenWait, [] { return std::make_unique<CWaitWnd>(); });
        RegisterScreenMaker(kScreenTable, [] { return std::make_unique<QuickTable>(); });
    }
    // Short countdowns; a wait long past them, so that a table the program leaves waiting
    // shows as a time-out instead of being played for in silence.
    void ConfigureServer(ServerConfig& config) override {
        config.table.promptSeconds = 8;
        config.table.continueSeconds = 3;
        config.table.masterStartSeconds = 3;
        config.table.diceSeconds = 0;
        config.table.replyGraceMs = 6000;
        const std::shared_ptr<WallScript> script = walls;
        config.tableWalls = [script](std::uint16_t, int hand,
                                     const std::array<std::uint16_t, 4>& users) {
            return script->Wall(hand, users);
        };
    }
    // The table replays fast and packets held while it is busy are looked at as often; the
    // program's own defaults stay what they are.
    void ConfigureProgram() override {
        g_ConfigStore.WriteInt("Timer", "ProcessNetwork", 1);
        g_ConfigStore.WriteString("System", "CoreSpeed", "1");
        g_ConfigStore.WriteString("System", "GameSpeed", "0.02");
    }
    void TearDown() override {
        player.reset();
        EndToEnd::TearDown();
        platform::SetClockRate(1);
    }

    CWaitWnd* Wait() const { return dynamic_cast<CWaitWnd*>(dlg->Screens().Screen()); }
    CQinvar16Wnd* Table() const { return dynamic_cast<CQinvar16Wnd*>(dlg->Screens().Screen()); }

    // Logs in, sits down at the table as its master and starts the game with three computer
    // players; the player then answers the table with this seed's choices.
    void StartGame(const std::string& account, std::uint32_t seed) {
        dlg->shakeDivisor = QuickTable::kPaceDivisor;
        ASSERT_NO_FATAL_FAILURE(LogIn(account));
        ClickSeat(kTable, 0);
        ASSERT_TRUE(PumpUntil([&] { return Wait() != nullptr; }));
        ASSERT_TRUE(PumpUntil([&] {
            return Wait() && Wait()->Controls().GetButton(CWaitWnd::kStartId).IsVisible() &&
                   Wait()->Controls().GetButton(CWaitWnd::kStartId).IsEnabled();
        }));
        player = std::make_unique<TablePlayer>(*dlg, seed);
        ClickMiddle(Wait()->Controls().GetButton(CWaitWnd::kStartId));
        ASSERT_TRUE(PumpUntil([&] { return Table() != nullptr; })) << "the table screen";
    }

    std::uint64_t Hands() const { return Stats().handsPlayed; }
    // Plays until the server has settled `count` hands in all. The limit is for a build with
    // sanitizers on a loaded machine; a hand takes under two seconds otherwise.
    bool PlayHands(std::uint64_t count, std::uint32_t ms = 60000) {
        return PumpUntil([&] { return Hands() >= count || !Table(); }, ms) && Table();
    }

    // What the server refused or had to do for the program: all zero in a sound game.
    std::string Faults() const {
        const ServerStats& s = Stats();
        std::string faults;
        const auto add = [&](const char* name, std::uint64_t value) {
            if (value) faults += std::string(name) + " " + std::to_string(value) + "; ";
        };
        add("ignored requests", s.tableRequestsIgnored);
        add("time-outs", s.tableTimeouts);
        add("dropped (protocol)", s.droppedProtocol);
        add("dropped (silent)", s.droppedSilent);
        add("dropped (overflow)", s.droppedOverflow);
        return faults;
    }
};

} // namespace tablee2e
