// Speed of the table's animations: one dice frame (three dice erased, moved, bounced and drawn),
// one dissolve step of the round title, and the window's picture composed with the dice and the
// title over the table, each against the copy of one 640x480 frame (memcpy) in the same run.
// A frame comes every 20 ms and a dissolve step every 30 ms: these show how much of that the
// drawing takes. The animations run whole, as the table runs them; each benchmark iteration is
// the drawing between two of their pauses, one frame or one step, timed on its own.
#include "media/dib.h"
#include "offscreen_main.h"
#include "room/seat_record.h"
#include "table/table_animator.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sounds.h"
#include "table/voice_pack.h"
#include "table_bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using tablebench::BM_FrameMemcpy;
using tablebench::kHeight;
using tablebench::kWidth;
using tablebench::NoiseSheet;

// A host whose pauses go to a hook: the pauses mark where one frame or step ends.
class PausingHost : public tablebench::NullHost {
public:
    std::function<bool(std::uint32_t)> onPause = [](std::uint32_t) { return true; };
    bool Pause(std::uint32_t ms) override { return onPause(ms); }
    bool PauseScaled(std::uint32_t ms) override { return onPause(ms); }
};

// Times the drawing from one pause of `stepMs` (or of `startMs`, which comes before the first
// step) to the next pause of `stepMs` as one benchmark iteration, in manual time: what the
// animation does before its first step and after its last is not counted. Its pauses then
// return false when the benchmark has run long enough, which ends the animation.
class StepTimer {
public:
    StepTimer(benchmark::State& state, std::uint32_t stepMs, std::uint32_t startMs)
        : state_(state), stepMs_(stepMs), startMs_(startMs), running_(state.KeepRunning()) {}

    bool Running() const { return running_; }

    bool OnPause(std::uint32_t ms) {
        const Clock::time_point end = Clock::now();
        if (ms == stepMs_ && inStep_) {
            state_.SetIterationTime(std::chrono::duration<double>(end - start_).count());
            running_ = state_.KeepRunning();
            if (!running_) return false;
        }
        inStep_ = ms == stepMs_ || ms == startMs_;
        start_ = Clock::now();
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    benchmark::State& state_;
    const std::uint32_t stepMs_, startMs_;
    bool running_;
    bool inStep_ = false;
    Clock::time_point start_;
};

struct AnimatedTable {
    PausingHost host;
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

// One frame of a long roll: the drawing between two of its 20 ms pauses.
void BM_DiceFrame(benchmark::State& state) {
    AnimatedTable table;
    const int faces[3] = {3, 4, 5};
    StepTimer timer(state, 20, 20);
    table.host.onPause = [&timer](std::uint32_t ms) { return timer.OnPause(ms); };
    while (timer.Running())
        table.animator->RollDice(0, faces, 100 * 20, true, true);
}
BENCHMARK(BM_DiceFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One dissolve step of the round title: from its 1.5 s showing or a 30 ms pause of the
// dissolve to the next such pause.
void BM_TitleDissolveStep(benchmark::State& state) {
    AnimatedTable table;
    StepTimer timer(state, 30, 1500);
    table.host.onPause = [&timer](std::uint32_t ms) { return timer.OnPause(ms); };
    while (timer.Running())
        table.animator->ShowRoundTitle(23);
}
BENCHMARK(BM_TitleDissolveStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
