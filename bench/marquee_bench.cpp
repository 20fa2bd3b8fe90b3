// The marquee's tick at the default speed (700: a tick every 14 ms) on an 800-pixel strip of
// about twenty segments, against painting the whole strip at each tick. The share of one core
// the running marquee takes is reported as core_share (CPU seconds per second of marquee).
#include "skin/banner_static.h"

#include "offscreen_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kSpeed = 700;
const CRect kStrip(0, 0, 800, 24);

// A parent window that composes nothing of its own.
class Plain : public platform::Window {
protected:
    void OnPaint(const platform::PixelView&, const CRect&) override {}
};

struct Strip {
    Strip() {
        parent.CreateTopLevel(CRect(0, 0, 820, 60));
        marquee.Create(parent, kStrip, 1107);
        marquee.SetFont(platform::Font("Arial", 12));
        marquee.SetFontScale(0.8f);
        marquee.SetBackColor(RGB(0x10, 0x20, 0x30));
        for (int i = 0; i < 20; ++i) {
            const std::uint32_t style = (i % 3 == 0) ? kColorTextBold : 0;
            marquee.AddSegment(CColorText("        Notice number " + std::to_string(i) +
                                              "\x01\x02http://example.com/" + std::to_string(i),
                                          RGB(0xFF, 0xF0 - i * 4, 0x40) | style, kUseButtonFace));
        }
        marquee.SetSpeed(kSpeed);
        marquee.KillTimer(CBannerStatic::kTimerMarquee); // ticks driven by the benchmark
        parent.Show(true);
        marquee.Show(true);
        QApplication::processEvents();
        marquee.UpdateWindow();
    }
    Plain parent;
    CBannerStatic marquee;
};

void ReportCoreShare(benchmark::State& state) {
    const double ticksPerSecond = 1000.0 / (10000 / kSpeed);
    state.counters["core_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / ticksPerSecond,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MarqueeTick(benchmark::State& state) {
    Strip strip;
    for (auto _ : state)
        strip.marquee.Tick();
    ReportCoreShare(state);
}
BENCHMARK(BM_MarqueeTick)->Unit(benchmark::kMicrosecond);

// The reference: the same step, with the whole strip composed again.
void BM_MarqueeTickFullRepaint(benchmark::State& state) {
    Strip strip;
    for (auto _ : state) {
        strip.marquee.Invalidate(); // the tick's paint then composes all of it
        strip.marquee.Tick();
    }
    ReportCoreShare(state);
}
BENCHMARK(BM_MarqueeTickFullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
