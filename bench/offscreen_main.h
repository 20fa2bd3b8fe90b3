// The main() of benchmark programs that need an application object: Qt on the offscreen
// platform, or on a real display for those that time what a window costs on the screen; one
// screen pixel per surface pixel, and no warnings from a platform that keeps no window shapes.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace benchmain {

inline int Run(int argc, char** argv, bool needsDisplay) {
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    // Listing the benchmarks needs no display (scripts/bench --check-table runs without one).
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
    if (listing || !needsDisplay) setenv("QT_QPA_PLATFORM", "offscreen", listing ? 1 : 0);
    QApplication app(argc, argv);
    const QString platform = QGuiApplication::platformName();
    if (needsDisplay && !listing && (platform == "offscreen" || platform == "minimal")) {
        std::fprintf(stderr,
                     "these benchmarks time windows on a real display; run them on one "
                     "(scripts/bench runs them under xvfb-run), not on Qt's %s platform\n",
                     qPrintable(platform));
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmain

inline int RunBenchmarksOffscreen(int argc, char** argv) {
    return benchmain::Run(argc, argv, false);
}

// For programs whose figures are windows drawn through to a real X display.
inline int RunBenchmarksOnDisplay(int argc, char** argv) {
    return benchmain::Run(argc, argv, true);
}
