// Start-up of the client as a player's machine sees it, on a real X server (a private Xvfb this
// program starts), from exec until each of three moments: the first window (the splash) painted
// on the screen, the main window painted on the screen, and the welcome screen ready for the user
// (main window shown with its welcome screen, splash gone: the executable's readiness report).
// The natural floor runs the same way: a bare Qt program that shows one frameless window of the
// main window's size, timed until that window has been painted on the screen. Each reports its
// resident set at the end (rss_MB) and its peak (peak_rss_MB) as counters.
//
// The client runs from a copy of the built program folder with a private registry and lock
// folder, and reports its moments through its readiness probe (app/ready_probe.h).
//
//   bench_startup                 the benchmark (needs Xvfb)
//   bench_startup --bare-window   the reference program itself
#include "child_process.h"
#include "platform/core/process_memory.h"
#include "program_copy.h"
#include "x_display.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;

// The reference: one frameless 800x600 window; ready once its exposure has been handled, which
// paints the window and hands its picture to the X server (as the client's probe sees it).
class BareApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        const bool handled = QApplication::notify(receiver, event);
        if (!reported_ && event->type() == QEvent::Expose && receiver->isWindowType() &&
            static_cast<QWindow*>(receiver)->isExposed()) {
            reported_ = true;
            const platform::ResidentSetKb memory = platform::GetResidentSetKb();
            std::printf("ready %ld %ld\n", memory.peak, memory.now);
            std::fflush(stdout);
            QTimer::singleShot(0, this, &QCoreApplication::quit);
        }
        return handled;
    }

private:
    bool reported_ = false;
};

int RunBareWindow(int argc, char** argv) {
    BareApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(800, 600);
    window.show();
    return application.exec();
}

struct Run {
    double seconds = 0; // exec to the line that starts with the wanted word
    long peakKb = 0;    // from the "ready" line
    long residentKb = 0;
    bool ok = false;
};

// Starts argv and reads standard output up to the line that starts with `word`, then on to the
// "ready" line for the memory figures, and waits for the end.
Run Measure(const std::vector<std::string>& argv, const std::string& word) {
    Run run;
    benchsupport::ChildProcess program;
    const auto start = std::chrono::steady_clock::now();
    if (!program.Start(argv)) return run;
    // A program that never gets there is stopped after this long.
    for (std::string line; !(line = program.ReadLine(std::chrono::seconds(30))).empty();) {
        if (line.rfind(word, 0) == 0 && run.seconds == 0)
            run.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (line.rfind("ready ", 0) == 0) {
            char* end = nullptr;
            run.peakKb = std::strtol(line.c_str() + 6, &end, 10);
            run.residentKb = std::strtol(end, nullptr, 10);
            run.ok = run.seconds > 0;
            program.Wait();
            break;
        }
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string g_self;

// Each iteration is kRuns starts; its time is their median, so that one start slowed by
// another process on the machine does not make the figure.
void Report(benchmark::State& state, const std::vector<std::string>& argv,
            const std::string& word) {
    if (!benchsupport::PrivateXServer::Start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    std::vector<double> peaks, residents;
    for (auto _ : state) {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i) {
            const Run run = Measure(argv, word);
            if (!run.ok) {
                state.SkipWithError("no readiness report");
                return;
            }
            times.push_back(run.seconds);
            peaks.push_back(static_cast<double>(run.peakKb) / 1024.0);
            residents.push_back(static_cast<double>(run.residentKb) / 1024.0);
        }
        state.SetIterationTime(Median(times));
    }
    state.counters["peak_rss_MB"] = Median(peaks);
    state.counters["rss_MB"] = Median(residents);
}

void BM_BareFramelessWindow(benchmark::State& state) {
    Report(state, {g_self, "--bare-window"}, "ready");
}
BENCHMARK(BM_BareFramelessWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void ReportClient(benchmark::State& state, const std::string& word) {
    const std::string folder = benchsupport::ProgramCopy();
    if (folder.empty()) {
        state.SkipWithError("no copy of the program folder");
        return;
    }
    setenv("QINVAR_READY_PROBE", "milestones", 1);
    Report(state, {folder + "Qinvar16"}, word);
}

void BM_Client_FirstWindowShown(benchmark::State& state) {
    ReportClient(state, "splash");
}
BENCHMARK(BM_Client_FirstWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_Client_MainWindowPainted(benchmark::State& state) {
    ReportClient(state, "painted");
}
BENCHMARK(BM_Client_MainWindowPainted)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_Client_WelcomeInteractive(benchmark::State& state) {
    ReportClient(state, "ready");
}
BENCHMARK(BM_Client_WelcomeInteractive)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return benchsupport::RunClientBenchmarks(argc, argv, RunBareWindow, g_self);
}
