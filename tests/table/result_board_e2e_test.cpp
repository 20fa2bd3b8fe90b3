// The result board end to end against the test server in this process: players leaving and
// coming back while it shows are replayed under it, and the seat panels wait for it to go.
#include "two_people_e2e_fixture.h"

#include "table/seat_lookup.h"
#include "table/table_layout.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

using namespace tablee2e;

// Watches the table on a short timer, also inside the table's own pauses and boxes: while the
// result board shows, the seat panels' places must show what they showed when it came.
class BoardWatch : public platform::Window {
public:
    BoardWatch(std::function<CQinvar16Wnd*()> table, const QImage& board)
        : table_(std::move(table)), board_(board) {
        CreateTopLevel(CRect(0, 0, 4, 4));
        SetTimer(1, 2);
    }
    std::uint16_t watchedUser = 0; // a seat's user id to look for while the board shows
    int seat = -1;
    bool sawComputer = false, sawUserBack = false;
    int changed = 0; // the most panel pixels that differed at one look

    void OnTimer(std::uint32_t) override {
        const CQinvar16Wnd* table = table_();
        if (!table || !table->IsResultShowing() || seat < 0) return;
        const std::uint16_t user = g_Users[seat].m_wUserID;
        const QImage now = fixtures::ScreenImage(*table);
        int differing = 0;
        for (int s = 0; s < 4; ++s) {
            const CPoint at = table_layout::kPanelPos[s];
            for (int y = at.y; y < at.y + table_layout::kPanelHeight; ++y)
                for (int x = at.x; x < at.x + table_layout::kPanelWidth; ++x) {
                    const QPoint p = fixtures::InTopLevel(*table, CPoint(x, y));
                    differing += now.pixel(p) != board_.pixel(p);
                }
        }
        changed = std::max(changed, differing);
        sawComputer = sawComputer || user >= 0xFFFC;
        sawUserBack = sawUserBack || (sawComputer && user == watchedUser);
    }

private:
    std::function<CQinvar16Wnd*()> table_;
    QImage board_;
};

struct BoardEndToEnd : TwoPeopleEndToEnd {
    void ConfigureServer(ServerConfig& config) override {
        TwoPeopleEndToEnd::ConfigureServer(config);
        LongContinue(config);
    }
    void ConfigureProgram() override {
        TwoPeopleEndToEnd::ConfigureProgram();
        g_ConfigStore.WriteInt("Timer", "ToBeMaster", 20); // the master's notice when bob goes
    }
};

TEST_F(BoardEndToEnd, PlayersLeavingAndComingBackUnderTheResultBoardLeaveItWhole) {
    ASSERT_NO_FATAL_FAILURE(StartWithBob());
    player->holdContinue = true;
    ASSERT_TRUE(PumpUntil([&] { return ContinuePromptOpen(Table()); }, 25000))
        << "a won hand; hands " << Hands() << "; " << Faults();
    const int bobSeat = SeatOfUser(g_Users, bob->Lobby().UserId());
    ASSERT_GT(bobSeat, 0);
    testsupport::PumpFor(200);
    ASSERT_TRUE(ContinuePromptOpen(Table()));
    BoardWatch watch([this] { return Table(); }, fixtures::ScreenImage(*Table()));

    // bob's line drops (3046 to the program, 3042 as he was master) and he logs in again
    // (3047): all of it waits in the table's queue behind the continue prompt.
    const std::size_t queued = Table()->Replay().QueueLength();
    bob.reset();
    ASSERT_TRUE(PumpUntil([&] { return Table()->Replay().QueueLength() >= queued + 2; }));
    auto again = std::make_unique<ScriptedLobbyClient>(gamePort);
    ASSERT_TRUE(again->LogIn("bob", "bob"));
    ASSERT_TRUE(PumpUntil([&] { return Table()->Replay().QueueLength() >= queued + 3; }));
    ASSERT_TRUE(ContinuePromptOpen(Table()));

    // The program goes on: the queue is replayed while the board still shows.
    watch.watchedUser = again->UserId();
    watch.seat = bobSeat;
    player->holdContinue = false;
    ASSERT_TRUE(PumpUntil([&] { return !Table() || !Table()->IsResultShowing(); }, 15000));
    EXPECT_TRUE(watch.sawComputer) << "bob's leaving replayed under the board";
    EXPECT_TRUE(watch.sawUserBack) << "bob's return replayed under the board";
    EXPECT_EQ(watch.changed, 0) << "panel pixels painted over the board";
}

} // namespace
