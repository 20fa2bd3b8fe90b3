/*
 * Narrows a GoogleTest run to the cases of one source file. RunOnlyTheTestFile walks the
 * registered tests, keeps those whose recorded source path ends in the wanted file and whose name
 * passes the filter already set, and then replaces that filter with the list of exact names. The
 * filter is therefore evaluated here by FilterMatches, which follows GoogleTest's syntax.
 */
#include "support/test_file_filter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

// GoogleTest's own pattern: '*' any run of characters, '?' any one.
bool PatternMatches(const char* pattern, const char* name) {
    // Leaving the switch means this character matched, and both pointers move on together.
    for (;; ++pattern, ++name) {
        switch (*pattern) {
        case '\0':
            return *name == '\0';
        case '?':
            if (*name == '\0') return false;
            break;
        case '*':
            // The star either stands for nothing more, or takes one character and stays in force.
            // For "a*c" against "abc" it first tries "c" on "bc", fails, takes the "b", and then
            // "c" matches "c".
            return PatternMatches(pattern + 1, name) ||
                   (*name != '\0' && PatternMatches(pattern, name + 1));
        default:
            if (*pattern != *name) return false;
        }
    }
}

bool AnyPatternMatches(const std::string& patterns, const std::string& name) {
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = patterns.find(':', start);
        // For the last pattern end is npos, and the huge count makes substr take all that is left.
        const std::string pattern = patterns.substr(start, end - start);
        if (PatternMatches(pattern.c_str(), name.c_str())) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool FilterMatches(const std::string& filter, const std::string& name) {
    // The first dash splits the filter: "a*:b-c*" accepts by "a*:b" and then rejects by "c*". With
    // nothing before the dash, as in "-c*", every name is accepted first.
    const std::string::size_type dash = filter.find('-');
    std::string positive = filter.substr(0, dash);
    if (positive.empty()) positive = "*";
    if (!AnyPatternMatches(positive, name)) return false;
    return dash == std::string::npos || !AnyPatternMatches(filter.substr(dash + 1), name);
}

bool RunOnlyTheTestFile() {
    const char* file = std::getenv("QINVAR_TEST_FILE");
    if (file == nullptr || *file == '\0') return true;
    // The slash makes the match begin at a whole path component: "foo_test.cpp" does not pick up
    // "my_foo_test.cpp".
    const std::string ending = std::string("/") + file;
    const std::string filter = GTEST_FLAG_GET(filter);
    std::string names;
    bool fileFound = false;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(j);
            const std::string name = std::string(suite.name()) + "." + test.name();
            if (!EndsWith(test.file(), ending)) continue;
            // Set before the filter is consulted, so a known file whose cases are all filtered out
            // still counts as found and the run goes on with no tests.
            fileFound = true;
            if (FilterMatches(filter, name)) names += (names.empty() ? "" : ":") + name;
        }
    }
    // No case of the file passes: a filter that matches nothing.
    GTEST_FLAG_SET(filter, names.empty() ? std::string("-*") : names);
    if (!fileFound) std::fprintf(stderr, "No test of %s in this program\n", file);
    return fileFound;
}

} // namespace testsupport
