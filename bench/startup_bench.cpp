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
#include "platform/core/process_memory.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return run;
    }
    std::string out;
    char buffer[256];
    // A program that never gets ready is stopped after this long.
    const auto limit = start + std::chrono::seconds(30);
    while (out.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            limit - std::chrono::steady_clock::now());
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out.rfind("ready ", 0) == 0) {
        run.ok = true;
        run.peakKb = std::strtol(out.c_str() + 6, nullptr, 10);
    }
    return run;
}

std::string g_self;

// A copy of the built program folder, and the private per-user folders, for the whole run.
std::string g_copy;

std::string ClientCopy() {
    std::string& folder = g_copy;
    if (!folder.empty()) return folder;
    char pattern[] = "/tmp/qinvar16-startup-bench.XXXXXX";
    if (!::mkdtemp(pattern)) return {};
    folder = std::string(pattern) + "/";
    for (const char* name :
         {"Qinvar16", "Qinvar16.pkg", "Qinvar16.sys", "Qinvar16.ini", "fonts.conf"}) {
        std::filesystem::copy_file(std::string(QINVAR_PROGRAM_FOLDER) + name, folder + name);
    }
    std::filesystem::create_directories(folder + "config");
    std::filesystem::create_directories(folder + "run");
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "run").c_str(), 1);
    setenv("QINVAR_READY_PROBE", "1", 1);
    return folder;
}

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
    const std::string folder = ClientCopy();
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
    if (argc > 1 && std::string(argv[1]) == "--bare-window") return RunBareWindow(argc, argv);
    g_self = std::filesystem::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_copy.empty()) std::filesystem::remove_all(g_copy);
    return 0;
}
