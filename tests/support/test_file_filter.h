// The test programs hold the tests of a whole subsystem, and CTest runs each test file's cases
// in a process of their own: the file is named in $QINVAR_TEST_FILE ("table/foo_test.cpp"), and
// only its cases that also pass --gtest_filter (or $GTEST_FILTER) run.
#pragma once

#include <string>

namespace testsupport {

// Does the full test name "Suite.Case" pass a GoogleTest filter ("a*:b-c*")?
bool FilterMatches(const std::string& filter, const std::string& name);

// Narrows GoogleTest's filter to the cases of $QINVAR_TEST_FILE, when set. Called after
// InitGoogleTest, before RUN_ALL_TESTS. False (with a message) when the program holds no case of
// that file: an entry that ran nothing would pass unnoticed.
bool RunOnlyTheTestFile();

} // namespace testsupport
