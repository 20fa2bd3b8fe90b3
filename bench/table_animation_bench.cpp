// Speed of the table's animations: one dice frame (three dice erased, moved, bounced and drawn),
// one dissolve step of the round title, and the window's picture composed with the dice and the
// title over the table, each against the copy of one 640x480 frame (memcpy) in the same run.
// A frame comes every 20 ms and a dissolve step every 30 ms: these show how much of that the
// drawing takes.
#include "lobby/seat_record.h"
#include "media/dib.h"
#include "offscreen_main.h"
#include "table/table_animator.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sounds.h"
#include "table/voice_pack.h"
#include "table_bench_support.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tablebench::BM_FrameMemcpy;
using tablebench::kHeight;
using tablebench::kWidth;
using tablebench::NoiseSheet;

struct AnimatedTable {
    tablebench::NullHost host;
    std::unique_ptr<CImage> stuff = NoiseSheet(600, 400, 1), text = NoiseSheet(400, 560, 2);
    TableSheets sheets;
    CQinvarUser seats[4];
    CVoicePack voices;
    std::unique_ptr<CTablePainter> painter;
    std::unique_ptr<CTableAnimator> animator;

    AnimatedTable() {
        sheets.stuff = stuff.get();
        sheets.text = text.get();
        painter = std::make_unique<CTablePainter>(host, seats, sheets);
        painter->Create();
        painter->MakeTableBackground();
        animator = std::make_unique<CTableAnimator>(host, *painter, seats, voices, sheets);
    }
};

// A roll of 100 frames: the time is the whole roll's, items per second count its frames.
void BM_DiceFrame(benchmark::State& state) {
    AnimatedTable table;
    const int faces[3] = {3, 4, 5};
    constexpr int kFrames = 100;
    for (auto _ : state) {
        table.animator->RollDice(0, faces, kFrames * 20, true, true);
        benchmark::DoNotOptimize(table.host.pauses);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_DiceFrame)->Unit(benchmark::kMicrosecond);

// The round title: shown, then nine dissolve steps: the time is the whole title's, items per
// second count its steps.
void BM_TitleDissolveStep(benchmark::State& state) {
    AnimatedTable table;
    for (auto _ : state) {
        table.animator->ShowRoundTitle(23);
        benchmark::DoNotOptimize(table.host.pauses);
    }
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_TitleDissolveStep)->Unit(benchmark::kMicrosecond);

// The window's picture: the table, then the dice and the prompt mark over it.
void BM_ComposeWindow(benchmark::State& state) {
    AnimatedTable table;
    const int faces[3] = {3, 4, 5};
    table.animator->RollDice(0, faces, 0, true, false);
    table.animator->ShowPromptMark(true);
    CImage window(kWidth, kHeight);
    const CRect all(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        window.Blt(&table.painter->Picture(), 0, 0, 0, 0, kWidth, kHeight);
        table.host.Overlays().Paint(window, all);
        benchmark::DoNotOptimize(window.GetBits());
    }
}
BENCHMARK(BM_ComposeWindow)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
