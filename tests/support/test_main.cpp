// Test entry point: the platform loop needs a Qt application object on the main thread.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/test_file_filter.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!testsupport::RunOnlyTheTestFile()) return 1;
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
