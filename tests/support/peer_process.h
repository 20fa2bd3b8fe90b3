// A second copy of the test program in a child process, for tests in which two of our own
// clients meet. The parent (PeerProcess) starts /proc/self/exe again running a single test case
// (a DISABLED_ one is run on purpose, so that it never runs alone), with variables naming the
// child's role in its environment and a private TMPDIR, so that each process keeps its own
// files. The two talk over a pair of pipes in lines of "word value": the parent tells, the
// child answers (PeerLink). Both wait for lines with the platform loop running and a deadline.
// The child ends when told "quit" or when its pipe closes, and dies with its parent; the parent
// kills a child that does not end in time, so no process is left behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

// One line of the pipe: its first word and the rest.
struct PeerLine {
    std::string word;
    std::string value;
};

// Reads whole lines from a descriptor without blocking.
class LineReader {
public:
    explicit LineReader(int fd = -1) : fd_(fd) {}
    // Takes what has arrived; false once the other end has closed and nothing is left.
    bool Next(PeerLine& line);
    bool Closed() const { return closed_ && pending_.find('\n') == std::string::npos; }

private:
    void Drain();
    int fd_;
    std::string pending_;
    bool closed_ = false;
};

class PeerProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Starts this program again running only `testName` ("Suite.Case").
    PeerProcess(const std::string& testName, const Environment& environment);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    void Tell(const std::string& word, const std::string& value = std::string());
    // Waits for the child's next line, which must start with `word`; its value in *value.
    // The failure carries the child's output.
    ::testing::AssertionResult Await(const std::string& word, std::string* value = nullptr,
                                     std::uint32_t limitMs = 10000);
    // Tells the child to quit and waits for it to end; success when its test passed.
    ::testing::AssertionResult Finish(std::uint32_t limitMs = 8000);
    // What the child wrote to its standard output and error so far.
    std::string Output() const;
    // The child's process id while it runs, else -1.
    pid_t Pid() const { return pid_; }

private:
    bool WaitExit(std::uint32_t limitMs);
    void Kill();

    TempDir folder_;
    pid_t pid_ = -1;
    int status_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    LineReader reader_;
};

// The child's end of the pipes.
class PeerLink {
public:
    // Whether this process is a child started by PeerProcess.
    static bool InChild();
    // A variable of the child's environment ("" when unset).
    static std::string Value(const std::string& name);

    PeerLink();
    void Say(const std::string& word, const std::string& value = std::string());
    // The parent's next command, the loop running meanwhile; a "quit" line when the pipe has
    // closed or nothing came in time.
    PeerLine NextCommand(std::uint32_t limitMs = 60000);

private:
    int toParent_ = -1;
    LineReader reader_;
};

} // namespace testsupport
