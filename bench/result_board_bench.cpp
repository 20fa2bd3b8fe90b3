// Speed of drawing a hand's result board (the board picture, three paying slots, the winner,
// the total, twelve pattern lines and a winning hand with its flowers) into the table picture,
// against the copy of one 640x480 frame (memcpy) measured in the same run.
#include "media/dib.h"
#include "offscreen_main.h"
#include "room/seat_record.h"
#include "table/result_board.h"
#include "table/table_painter.h"
#include "table/tile_code.h"
#include "table_bench_support.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using tablebench::BM_FrameMemcpy;

// The sheets struct holds plain pointers to pictures that images owns, so the two must live
// together. The painter is declared after the host, seats and sheets it is built from, so it is
// destroyed before them.
struct ResultTable {
    tablebench::NullHost host;
    std::vector<std::unique_ptr<CImage>> images;
    TableSheets sheets;
    CQinvarUser seats[4];
    std::unique_ptr<CTablePainter> painter;
    std::unique_ptr<CImage> board = tablebench::NoiseSheet(640, 416, 99);
    std::vector<TaiLine> lines;
    WinningHand hand;

    ResultTable() {
        // Pointers to the sheet fields let one loop fill them, with noise seeds 1, 2 and 3.
        // Growing the vector moves the unique_ptrs, not the pictures, so pointers already stored
        // stay valid.
        CImage** slots[] = {&sheets.stuff, &sheets.text, &sheets.cardDown};
        unsigned seed = 1;
        for (CImage** slot : slots) {
            images.push_back(tablebench::NoiseSheet(600, 600, seed++));
            *slot = images.back().get();
        }
        for (int s = 0; s < 4; ++s) {
            seats[s].m_wUserID = static_cast<std::uint16_t>(10 + s);
            seats[s].m_strName = "Player";
            seats[s].m_llPoints = 1234567;
            seats[s].m_bySeatWind = static_cast<std::uint8_t>(s);
            seats[s].m_byHandWind = static_cast<std::uint8_t>(s);
            seats[s].m_byStayCount = 12;
        }
        painter = std::make_unique<CTablePainter>(host, seats, sheets);
        painter->Create();
        for (int i = 0; i < result_board::kTaiLines; ++i)
            lines.push_back(
                {"Pattern", i + 1, i % 3 ? result_board::kBlack : result_board::kMarkedColour});
        hand.meldKinds[0] = kMeldExposedKong;
        hand.meldKinds[1] = kMeldPong;
        // Slots are filled from index 1; slot 0 keeps its default. The codes stay within 11 to 19:
        // i = 1 gives 12, i = 8 gives 19 and i = 9 wraps to 11.
        for (int i = 1; i <= 17; ++i)
            hand.slots[i] = static_cast<std::uint8_t>(11 + i % 9);
        for (int i = 0; i < 8; ++i)
            hand.flowers[i] = static_cast<std::uint8_t>(kFirstFlower + i);
    }

    // Building the CResultBoard is part of each timed draw. The board picture goes first, as the
    // other parts are drawn over it. Seat 0 is the winner, so payer slot n takes seat n + 1.
    void Draw() {
        CResultBoard result(painter->Picture(), *painter, sheets.stuff,
                            painter->Panels().TextFont());
        result.DrawBoard(board.get());
        for (int slot = 0; slot < result_board::kPayerSlots; ++slot)
            result.DrawPayer(slot, seats[slot + 1], 3000, nullptr);
        result.DrawWinner(seats[0], nullptr);
        result.DrawTotal(9000);
        result.DrawTaiLines(lines);
        result.DrawWinningHand(hand);
    }
};

// The table is set up once, before timing starts, and its picture is not cleared between draws.
void BM_ResultBoardDrawn(benchmark::State& state) {
    ResultTable table;
    for (auto _ : state) {
        table.Draw();
        benchmark::DoNotOptimize(table.painter->Picture().GetBits());
    }
}
BENCHMARK(BM_ResultBoardDrawn)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
