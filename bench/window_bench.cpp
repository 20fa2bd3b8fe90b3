// What the platform's windows and loop cost. Painting: a 64x64 invalidation and a full frame of
// an 800x600 window, each against a plain QWidget that draws a ready QImage of the same area
// (the floor: Qt's own copy to its backing store). The loop: how long a posted message waits,
// and how far a 10 ms timer drifts, while another timer's handler keeps the loop busy for 20 ms
// of every 50.
#include "platform/core/loop.h"
#include "platform/ui/window.h"
#include "platform/ui/window_widget.h"

#include "offscreen_main.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSmall = 64;

// Composes only what it is told is dirty, as an owner that keeps its picture ready does.
class ReadyWindow : public platform::Window {
protected:
    // The bottom and right edges of the dirty rectangle are exclusive, and the surface takes three
    // bytes a pixel, so a 64 pixel wide area fills 192 bytes on each of its 64 rows.
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override {
        for (int y = dirty.top; y < dirty.bottom; ++y)
            std::memset(surface.At(dirty.left, y), 0x5A,
                        static_cast<std::size_t>(dirty.Width()) * 3);
    }
};

// The reference: a plain widget that draws a ready image of its whole size.
class ImageWidget : public QWidget {
public:
    ImageWidget() : image_(kWidth, kHeight, QImage::Format_RGB32) {
        image_.fill(0x5A5A5A);
        // Tells Qt that the paint covers every pixel, so no background is erased first and the
        // yardstick holds little beyond the image copy.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter painter(this);
        // Source and target are the same rectangle, so the image is copied without scaling and
        // only where the region asks for it.
        for (const QRect& r : e->region())
            painter.drawImage(r.topLeft(), image_, r);
    }

private:
    QImage image_;
};

// A side of 800 or more means the whole 800x600 frame; a smaller one is a square at (100, 100), so
// 64 covers pixels 100 to 163 both ways.
QRect AreaOf(int side) {
    return side >= kWidth ? QRect(0, 0, kWidth, kHeight) : QRect(100, 100, side, side);
}

void BM_PaintWindow(benchmark::State& state) {
    ReadyWindow window;
    if (!window.CreateTopLevel(CRect(0, 0, kWidth, kHeight))) {
        state.SkipWithError("no window");
        return;
    }
    window.Show(true);
    // Lets the events caused by showing the window run before the timing starts.
    QApplication::processEvents();
    const QRect area = AreaOf(static_cast<int>(state.range(0)));
    // QRect's right() and bottom() name the last pixel inside, while CRect's edges lie one past
    // it: 163 becomes 164.
    const CRect rect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    for (auto _ : state) {
        window.Invalidate(rect);
        window.UpdateWindow();
    }
    // An item is one pixel: 4,096 a pass for the small square, 480,000 for the full frame.
    state.SetItemsProcessed(state.iterations() * area.width() * area.height());
}
BENCHMARK(BM_PaintWindow)->Arg(kSmall)->Arg(kWidth)->Unit(benchmark::kMicrosecond);

void BM_PaintPlainQWidget(benchmark::State& state) {
    ImageWidget widget;
    widget.setGeometry(0, 0, kWidth, kHeight);
    widget.show();
    QApplication::processEvents();
    const QRect area = AreaOf(static_cast<int>(state.range(0)));
    // repaint() draws before it returns; update() would only queue the work and merge repeated
    // calls.
    for (auto _ : state)
        widget.repaint(area);
    state.SetItemsProcessed(state.iterations() * area.width() * area.height());
}
BENCHMARK(BM_PaintPlainQWidget)->Arg(kSmall)->Arg(kWidth)->Unit(benchmark::kMicrosecond);

// ---- The loop under a busy timer ---------------------------------------------------------------

class Busy : public platform::MessageTarget {
public:
    // Spins instead of returning, so the thread that pumps the loop can dispatch nothing else for
    // 20 ms.
    void OnTimer(std::uint32_t) override {
        const auto end = Clock::now() + std::chrono::milliseconds(20);
        while (Clock::now() < end) {
        }
    }
};

class Receiver : public platform::MessageTarget {
public:
    // lParam carries the sending time as raw ticks of Clock, so the poster must stamp its messages
    // with the same clock.
    std::intptr_t OnMessage(const platform::Message& message) override {
        const auto sent = Clock::time_point(Clock::duration(message.lParam));
        latenciesUs.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        return 0;
    }
    void OnTimer(std::uint32_t) override {
        const auto now = Clock::now();
        // A default lastTick means no tick has come yet: the first one only sets the start, and
        // three ticks give two intervals.
        if (lastTick != Clock::time_point())
            intervalsMs.push_back(
                std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    }

    std::vector<double> latenciesUs;
    std::vector<double> intervalsMs;
    Clock::time_point lastTick;
};

// Sorts its own copy, leaving the caller's order alone, and rounds the index down: with 100
// values, 0.99 gives 98.01 and so index 98, while 1.0 gives the largest.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void BM_LoopUnderABusyTimer(benchmark::State& state) {
    Busy busy;
    Receiver receiver;
    for (auto _ : state) {
        receiver.latenciesUs.clear();
        receiver.intervalsMs.clear();
        receiver.lastTick = Clock::time_point();
        busy.SetTimer(1, 50);
        receiver.SetTimer(2, 10);
        std::atomic<bool> stop{false};
        // The handle is fetched here, before the thread starts, so the poster never touches the
        // receiver itself.
        std::thread poster([&, target = receiver.Handle()] {
            while (!stop) {
                platform::PostMessage(
                    target, {platform::WM_APP, 0,
                             static_cast<std::intptr_t>(Clock::now().time_since_epoch().count())});
                std::this_thread::sleep_for(std::chrono::microseconds(2500));
            }
        });
        const auto end = Clock::now() + std::chrono::seconds(1);
        while (Clock::now() < end)
            platform::PumpOne(5);
        stop = true;
        // The poster reads stop by reference, so it must have ended before stop leaves scope.
        poster.join();
        busy.KillTimer(1);
        receiver.KillTimer(2);
    }
    std::vector<double> jitter;
    // Early and late ticks count alike: intervals of 4 ms and 16 ms are both 6 ms off.
    for (double interval : receiver.intervalsMs)
        jitter.push_back(std::abs(interval - 10.0));
    state.counters["post_p50_us"] = Percentile(receiver.latenciesUs, 0.5);
    state.counters["post_p99_us"] = Percentile(receiver.latenciesUs, 0.99);
    state.counters["post_max_us"] = Percentile(receiver.latenciesUs, 1.0);
    state.counters["tick_jitter_p50_ms"] = Percentile(jitter, 0.5);
    state.counters["tick_jitter_max_ms"] = Percentile(jitter, 1.0);
    state.counters["ticks"] = static_cast<double>(receiver.intervalsMs.size() + 1);
}
// One iteration is enough, as it already gathers a full second of samples.
BENCHMARK(BM_LoopUnderABusyTimer)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
