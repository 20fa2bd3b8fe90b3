// Entry point of tests that paint: a QApplication on the offscreen platform with the device
// pixel ratio pinned to 1, so surfaces can be compared pixel by pixel.
#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_file_filter.h"

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!testsupport::RunOnlyTheTestFile()) return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    // As the program does: no GL context sharing asked for at start; the HTML view makes the
    // browser engine's shared context with the first web page.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
