// The test server program (bin/testserver) run as a child process for a test: every listener
// on a free port of 127.0.0.1, the ports read from the lines it announces them with. The
// process ends with the object (SIGTERM, then SIGKILL if it lingers).
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class TestServerProcess {
public:
    // Starts the program with the extra arguments and waits (up to limitMs) until it has
    // announced its three listeners; Ready() says whether it did.
    explicit TestServerProcess(const std::vector<std::string>& extraArgs = {}, int limitMs = 10000);
    ~TestServerProcess();
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;

    bool Ready() const { return gamePort_ && listPort_ && httpPort_; }
    std::uint16_t GamePort() const { return gamePort_; }
    std::uint16_t ListPort() const { return listPort_; }
    std::uint16_t HttpPort() const { return httpPort_; }

    // bin/testserver of the build under test.
    static std::string ProgramPath();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t gamePort_ = 0, listPort_ = 0, httpPort_ = 0;
};

} // namespace testsupport
