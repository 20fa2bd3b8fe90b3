/*
 * Starts the test server with its standard output on a pipe and reads the announcements from it
 * until the three ports are known or the time is up. A failure at any step just ends the
 * constructor, leaving at least one port at 0 and Ready() false. The destructor copes with each of
 * these states, since pid_ and out_ stay negative until there is something to stop or close.
 */
#include "support/test_server_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// "listening KIND 127.0.0.1:PORT" gives the port when the kind matches.
std::uint16_t PortOf(const std::string& line, const char* kind) {
    const std::string prefix = std::string("listening ") + kind + " ";
    if (line.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) return 0;
    return static_cast<std::uint16_t>(std::atoi(line.c_str() + colon + 1));
}

} // namespace

std::string TestServerProcess::ProgramPath() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/testserver";
}

TestServerProcess::TestServerProcess(const std::vector<std::string>& extraArgs, int limitMs) {
    int out[2];
    // Close-on-exec keeps both pipe ends out of the server program; the copy that dup2 makes as
    // descriptor 1 does not inherit the flag and survives.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> args = {ProgramPath(), "--game-port", "0", "--list-port",
                                     "0",           "--http-port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers refer to the strings in args, which must not change from here until execv.
    // The list is built before the fork, so the child has nothing left to allocate.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stream buffers copied
        // from the test program.
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 once the server has gone, and the wait
    // ends early.
    close(out[1]);
    out_ = out[0];
    if (pid_ < 0) return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    std::string pending;
    while (!Ready()) {
        // One deadline covers the whole start, so each poll gets only the time that remains.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
        char buffer[256];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        // A read may end in the middle of a line; the unfinished part stays in pending until its
        // newline arrives.
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (const auto port = PortOf(line, "game")) gamePort_ = port;
            if (const auto port = PortOf(line, "list")) listPort_ = port;
            if (const auto port = PortOf(line, "http")) httpPort_ = port;
        }
    }
}

TestServerProcess::~TestServerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Up to 200 checks 10 ms apart, about two seconds to stop. A successful waitpid has reaped
        // the child, and pid_ = -1 keeps the SIGKILL below from hitting a reused process id.
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            usleep(10000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    // Closed last, so output the server prints while stopping does not meet a broken pipe.
    if (out_ >= 0) close(out_);
}

} // namespace testsupport
