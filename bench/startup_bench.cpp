// Start-up of the client, from exec until the welcome screen is ready for the user (main
// dialog shown, welcome screen current, splash gone: the executable's readiness report),
// against the natural floor: a tiny Qt program that shows one bare frameless window of the
// same size, run the same way. Both report their peak resident set, given as a counter.
//
// The client runs from a copy of the built program folder with a private registry and lock
// folder. Both run on the offscreen display unless QT_QPA_PLATFORM says otherwise.
//
//   bench_startup                 the benchmark
//   bench_startup --bare-window   the reference program itself
#include "child_process.h"
#include "platform/core/process_memory.h"
#include "program_copy.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The reference: one frameless 800x600 window; ready once it has been painted.
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (reported_) return;
        reported_ = true;
        std::printf("ready %ld\n", platform::GetPeakResidentKb());
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

private:
    bool reported_ = false;
};

int RunBareWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    BareWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(800, 600);
    window.show();
    return application.exec();
}

struct Run {
    double seconds = 0; // exec to the "ready" line
    long peakKb = 0;
    bool ok = false;
};

// Starts argv, reads standard output up to the "ready" line, and waits for the end.
Run Measure(const std::vector<std::string>& argv) {
    Run run;
    benchsupport::ChildProcess program;
    const auto start = std::chrono::steady_clock::now();
    if (!program.Start(argv)) return run;
    // A program that never gets ready is stopped after this long.
    const std::string line = program.ReadLine(std::chrono::seconds(30));
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (line.rfind("ready ", 0) == 0) {
        run.ok = true;
        run.peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
        program.Wait();
    }
    return run;
}

std::string g_self;

void Report(benchmark::State& state, const std::vector<std::string>& argv) {
    long peakKb = 0;
    for (auto _ : state) {
        Run run = Measure(argv);
        if (!run.ok) {
            state.SkipWithError("no readiness report");
            break;
        }
        state.SetIterationTime(run.seconds);
        peakKb = run.peakKb;
    }
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void BM_BareFramelessWindow(benchmark::State& state) {
    Report(state, {g_self, "--bare-window"});
}
BENCHMARK(BM_BareFramelessWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ClientToWelcomeScreen(benchmark::State& state) {
    const std::string folder = benchsupport::ProgramCopy();
    setenv("QINVAR_READY_PROBE", "1", 1);
    if (folder.empty()) {
        state.SkipWithError("no copy of the program folder");
        return;
    }
    Report(state, {folder + "Qinvar16"});
}
BENCHMARK(BM_ClientToWelcomeScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return benchsupport::RunClientBenchmarks(argc, argv, RunBareWindow, g_self);
}
