// The main() of benchmark programs that need an application object: Qt on the offscreen
// platform, one screen pixel per surface pixel, and no warnings from a platform that keeps no
// window shapes.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunBenchmarksOffscreen(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
