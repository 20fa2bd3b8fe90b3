// Speed of the game table's painting: a whole mid-hand table (background, four hands with
// melds, the wall, the pool, the flowers, the four panels, the marks) and what one discard
// repaints (the own hand, the pool tile, the last-discard panel, the turn mark), each against
// the copy of one 640x480 frame (memcpy) measured in the same run. The repaints are timed
// through to the screen: the table picture drawn, the window's invalid part painted from it and
// flushed to a real X display, until the X server has put it up. The same drawing into the
// table picture alone is measured beside them (the ...Composed figures).
#include "media/dc.h"
#include "media/dib.h"
#include "offscreen_main.h"
#include "platform/ui/window.h"
#include "room/seat_record.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sounds.h"
#include "table_bench_support.h"
#include "x_server_sync.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using tablebench::BM_FrameMemcpy;
using tablebench::kHeight;
using tablebench::kWidth;

// A host whose table invalidations reach a window, when there is one.
class WindowHost : public tablebench::NullHost {
public:
    platform::Window* window = nullptr;
    void InvalidateTable(const CRect& rect) override {
        if (window) window->Invalidate(rect);
    }
};

// A table in the middle of a hand.
struct MidHandTable {
    WindowHost host;
    std::vector<std::unique_ptr<CImage>> images;
    TableSheets sheets;
    CQinvarUser seats[4];
    std::unique_ptr<CTablePainter> painter;

    MidHandTable() {
        CImage** slots[] = {&sheets.stuff,       &sheets.text,      &sheets.iconList,
                            &sheets.cardUp,      &sheets.cardDown,  &sheets.smallUp,
                            &sheets.smallBottom, &sheets.smallLeft, &sheets.smallRight};
        unsigned seed = 1;
        for (CImage** slot : slots) {
            images.push_back(tablebench::NoiseSheet(600, 600, seed++));
            *slot = images.back().get();
        }
        for (int s = 0; s < 4; ++s) {
            CQinvarUser& seat = seats[s];
            seat.m_wUserID = static_cast<std::uint16_t>(10 + s);
            seat.m_dwAccountID = 100u + static_cast<std::uint32_t>(s);
            seat.m_strName = "Player";
            seat.m_llPoints = 1234567;
            seat.m_bySeatWind = static_cast<std::uint8_t>(s);
            seat.m_byHandWind = static_cast<std::uint8_t>(s);
            seat.m_byStayCount = s == 0 ? 3 : 0;
            // A pong and an exposed kong, then ten concealed tiles.
            seat.m_byMeldKinds[0] = kMeldPong;
            seat.m_byMeldKinds[1] = kMeldExposedKong;
            for (int i = 1; i <= 3; ++i)
                seat.m_byHand[i] = 15;
            for (int i = 4; i <= 7; ++i)
                seat.m_byHand[i] = 27;
            seat.m_byFirstConcealed = 8;
            seat.m_byLastConcealed = 17;
            for (int i = 8; i <= 17; ++i)
                seat.m_byHand[i] = static_cast<std::uint8_t>(31 + i % 9);
            seat.m_byFlowerCount = 3;
            for (int i = 1; i <= 3; ++i)
                seat.m_byFlowers[i] = static_cast<std::uint8_t>(60 + i);
        }
        painter = std::make_unique<CTablePainter>(host, seats, sheets);
        painter->Create();
        painter->Seed(3);
        painter->MakeTableBackground();
    }

    // Everything the painter draws for the table, from the clean background up.
    void PaintAll() {
        CTablePainter& p = *painter;
        p.RestoreBackground(0, 0, kWidth, kHeight);
        p.SetWall(1, 3, 4, 5, 70, 130);
        p.Pool().Clear();
        for (int k = 0; k < 40; ++k)
            p.Discards().AddToDiscardPool(static_cast<TileCode>(11 + k % 9));
        for (int s = 0; s < 4; ++s) {
            p.Hands().RedrawHand(seats[s].m_wUserID, true);
            p.Discards().DrawFlowers(s);
        }
        p.Panels().DrawSeatPanel(-1);
        p.Panels().ShowRoundIndicator(21);
        p.Panels().MarkTurnSeat(seats[1].m_wUserID);
        p.Panels().DrawCountdown(15);
    }

    // One discard by the own seat: the tile into the pool and its panel, the hand one shorter,
    // the turn passing on; the next turn's draw gives the tile back.
    void Discard(int turn) {
        CTablePainter& p = *painter;
        if (p.Pool().Count() >= 80) p.Pool().Clear();
        CQinvarUser& own = seats[0];
        const TileCode tile = own.m_byHand[own.m_byLastConcealed];
        own.m_byLastConcealed = static_cast<std::uint8_t>(own.m_byLastConcealed - 1);
        p.Discards().AddToDiscardPool(tile);
        p.Discards().ShowLastDiscard(own.m_wUserID, tile);
        p.Panels().MarkTurnSeat(seats[1 + turn % 3].m_wUserID);
        p.Hands().RedrawHand(own.m_wUserID, true);
        own.m_byLastConcealed = static_cast<std::uint8_t>(own.m_byLastConcealed + 1);
    }
};

// The table's window: paints its invalid part from the table picture, as the game table does.
class TableWindow : public platform::Window {
public:
    explicit TableWindow(const CTablePainter& painter) : painter_(painter) {}
    int paints = 0;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override {
        ++paints;
        CDC dc(surface);
        dc.BitBlt(dirty.left, dirty.top, dirty.Width(), dirty.Height(), painter_.Picture().View(),
                  dirty.left, dirty.top);
    }

private:
    const CTablePainter& painter_;
};

// The mid-hand table drawn on a window shown on the screen.
struct ShownTable : MidHandTable {
    TableWindow window{*painter};
    bool shown = false;

    ShownTable() {
        if (!window.CreateTopLevel(CRect(0, 0, kWidth, kHeight))) return;
        host.window = &window;
        window.Show(true);
        PaintAll();
        // Painting starts once the X server has mapped and exposed the window.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (window.paints == 0 && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            benchx::WaitForXServer();
        }
        shown = window.paints > 0;
        window.paints = 0;
    }

    // Paints of the window an iteration: 1 when every iteration reached the screen.
    void CountPaints(benchmark::State& state) const {
        state.counters["paints"] = double(window.paints) / double(state.iterations());
    }

    // What is invalid painted now and flushed to the display, and the display done with it.
    void PaintThrough() {
        window.UpdateWindow();
        benchx::WaitForXServer();
    }
};

void BM_FullTableRepaint(benchmark::State& state) {
    ShownTable table;
    if (!table.shown) return state.SkipWithError("the window could not be shown");
    for (auto _ : state) {
        table.PaintAll();
        table.window.Invalidate();
        table.PaintThrough();
    }
    table.CountPaints(state);
}
BENCHMARK(BM_FullTableRepaint)->Unit(benchmark::kMicrosecond);

void BM_OneDiscardRepaint(benchmark::State& state) {
    ShownTable table;
    if (!table.shown) return state.SkipWithError("the window could not be shown");
    int turn = 0;
    for (auto _ : state) {
        table.Discard(turn++);
        table.PaintThrough();
    }
    table.CountPaints(state);
}
BENCHMARK(BM_OneDiscardRepaint)->Unit(benchmark::kMicrosecond);

// The same drawing into the table picture alone, no window.
void BM_FullTableComposed(benchmark::State& state) {
    MidHandTable table;
    for (auto _ : state) {
        table.PaintAll();
        benchmark::DoNotOptimize(table.painter->Picture().GetBits());
    }
}
BENCHMARK(BM_FullTableComposed)->Unit(benchmark::kMicrosecond);

void BM_OneDiscardComposed(benchmark::State& state) {
    MidHandTable table;
    table.PaintAll();
    int turn = 0;
    for (auto _ : state) {
        table.Discard(turn++);
        benchmark::DoNotOptimize(table.painter->Picture().GetBits());
    }
}
BENCHMARK(BM_OneDiscardComposed)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOnDisplay(argc, argv);
}
