// What the scrolling marquee costs the player's machine: the client at rest on its welcome
// screen, with the marquee of the main window moving, on a real X server (a private Xvfb this
// program starts), against the natural floor: a bare frameless Qt window of the same size on the
// same server, idle. Both run as child processes; their processor time (user and system, all
// threads, from the kernel's per-thread accounting in nanoseconds) is read over windows of
// kWindowSeconds, kWindows times after a settling pause, and the median window is reported: as
// the iteration time (processor seconds per second of wall time) and as counters, with the X
// server's share over the same windows.
//
// The client runs from a copy of the built program folder with a private registry and lock
// folder, as the start-up benchmark runs it.
//
//   bench_marquee                 the benchmark (needs Xvfb)
//   bench_marquee --bare-window   the reference program itself
#include "child_process.h"
#include "program_copy.h"
#include "x_display.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kSettleSeconds = 1.5;
constexpr double kWindowSeconds = 0.5;
constexpr int kWindows = 7;

// The reference: one frameless 800x600 window, shown and left alone.
int RunBareWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(800, 600);
    window.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

// Processor time the process has used so far, all its threads, in nanoseconds.
long long ProcessCpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir) return -1;
    long long total = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        long long onCpu = 0;
        if (in >> onCpu) total += onCpu;
    }
    ::closedir(dir);
    return total;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts argv on the private X server, waits for its "ready" line and the settling pause, then
// reports the median share of a core it takes, and the X server's.
void Measure(benchmark::State& state, const std::vector<std::string>& argv) {
    if (!benchsupport::PrivateXServer::Start()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : state) {
        benchsupport::ChildProcess program;
        if (!program.Start(argv) ||
            program.ReadLine(std::chrono::seconds(30)).rfind("ready", 0) != 0) {
            state.SkipWithError("no readiness report");
            return;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        std::vector<double> shares, serverShares;
        for (int i = 0; i < kWindows; ++i) {
            const long long cpu0 = ProcessCpuNs(program.Pid());
            const long long server0 = ProcessCpuNs(benchsupport::PrivateXServer::Pid());
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(kWindowSeconds));
            const long long cpu1 = ProcessCpuNs(program.Pid());
            const long long server1 = ProcessCpuNs(benchsupport::PrivateXServer::Pid());
            const double wallNs =
                static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now() - t0)
                                        .count());
            if (cpu0 < 0 || cpu1 < 0) {
                state.SkipWithError("the program ended");
                return;
            }
            shares.push_back(static_cast<double>(cpu1 - cpu0) / wallNs);
            serverShares.push_back(static_cast<double>(server1 - server0) / wallNs);
        }
        const double share = Median(shares);
        state.SetIterationTime(share);
        state.counters["core_share_percent"] = share * 100.0;
        state.counters["x_server_share_percent"] = Median(serverShares) * 100.0;
    }
}

std::string g_self;

void BM_BareWindowIdle(benchmark::State& state) {
    Measure(state, {g_self, "--bare-window"});
}
BENCHMARK(BM_BareWindowIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WelcomeScreenWithMarquee(benchmark::State& state) {
    const std::string folder = benchsupport::ProgramCopy();
    if (folder.empty()) {
        state.SkipWithError("no copy of the program folder");
        return;
    }
    setenv("QINVAR_READY_PROBE", "stay", 1);
    Measure(state, {folder + "Qinvar16"});
}
BENCHMARK(BM_WelcomeScreenWithMarquee)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    return benchsupport::RunClientBenchmarks(argc, argv, RunBareWindow, g_self);
}
