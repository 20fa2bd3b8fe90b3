// Runs a test scenario under ordinary file permissions, also when the tests run as root.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Root passes every permission check, so as root the scenario runs in a child process that
// has become the user "nobody"; otherwise it runs here. The scenario reports a failure as a
// text ("" when it passed), which is returned.
std::string RunWithoutPrivileges(const std::function<std::string()>& scenario);

} // namespace testsupport
