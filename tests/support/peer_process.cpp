/*
 * Runs one test of this same program in a child process and talks to it in text lines over two
 * pipes. The parent's PeerProcess forks and executes the program with a test filter and passes the
 * pipe descriptors in environment variables, from which PeerLink in the child picks them up. Both
 * ends write with WriteLine and read through a non-blocking LineReader, polled by PumpUntil so
 * that their message loops keep running. A closed pipe counts as the other side's end. The child's
 * own output goes to a file that failure messages quote.
 */
#include "support/peer_process.h"

#include "support/pump.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char* kInVariable = "QINVAR_PEER_IN";
constexpr const char* kOutVariable = "QINVAR_PEER_OUT";

void WriteLine(int fd, const std::string& word, const std::string& value) {
    if (fd < 0) return;
    std::string line = word;
    if (!value.empty()) line += " " + value;
    line += "\n";
    // A pipe may take only part of the line, so the rest is sent in further rounds; any error
    // other than an interrupted call drops it silently.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

// Empties the pipe into pending_ without blocking, which needs O_NONBLOCK on the descriptor: on a
// blocking one the last read would hang. A read of 0 bytes means that every writing end is closed.
void LineReader::Drain() {
    if (fd_ < 0 || closed_) return;
    char buffer[512];
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) closed_ = true;
        return; // EAGAIN: nothing more for now
    }
}

// Takes one whole line per call and leaves later ones in pending_; a line without its newline
// waits for more. The first space splits it: "open a b" gives the word "open" and the value "a b",
// while "quit" gives an empty value.
bool LineReader::Next(PeerLine& line) {
    Drain();
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    const std::string text = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    const std::size_t space = text.find(' ');
    line.word = text.substr(0, space);
    line.value = space == std::string::npos ? std::string() : text.substr(space + 1);
    return true;
}

PeerProcess::PeerProcess(const std::string& testName, const Environment& environment) {
    // A line told to a child that has died must fail quietly, not end this process.
    signal(SIGPIPE, SIG_IGN);
    int down[2], up[2];
    // Close-on-exec keeps the original descriptors out of executed programs, so a stray copy
    // cannot hold a pipe open and hide its end.
    if (pipe2(down, O_CLOEXEC) != 0) return;
    if (pipe2(up, O_CLOEXEC) != 0) {
        close(down[0]);
        close(down[1]);
        return;
    }
    // Built before the fork: the child only calls what is safe after it.
    std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + testName};
    if (testName.find("DISABLED_") != std::string::npos)
        args.push_back("--gtest_also_run_disabled_tests");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string output = folder_.File("output.txt");
    const pid_t parent = getpid();

    pid_ = fork();
    if (pid_ == 0) {
        // The child dies with the parent, however the parent ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no signal would come; a
        // changed parent id reveals that.
        if (getppid() != parent) _exit(126);
        // Descriptors made by dup lack the close-on-exec flag, so these two survive execv while
        // the originals close.
        const int in = dup(down[0]);
        const int out = dup(up[1]);
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || log < 0) _exit(125);
        dup2(log, 1);
        dup2(log, 2);
        setenv(kInVariable, std::to_string(in).c_str(), 1);
        setenv(kOutVariable, std::to_string(out).c_str(), 1);
        setenv("TMPDIR", folder_.Path().c_str(), 1);
        // With this variable inherited, the child's test report could overwrite the parent's.
        unsetenv("GTEST_OUTPUT");
        // Set last, so the caller's values win over those above, TMPDIR included.
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent gives up the child's ends: were up[1] still open here, reading would never report
    // the end of the child.
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    fcntl(fromChild_, F_SETFL, fcntl(fromChild_, F_GETFL) | O_NONBLOCK);
    reader_ = LineReader(fromChild_);
    if (pid_ < 0) Kill();
}

PeerProcess::~PeerProcess() {
    if (toChild_ >= 0) close(toChild_); // the child's cue to end
    toChild_ = -1;
    if (pid_ > 0 && !WaitExit(3000)) Kill();
    if (fromChild_ >= 0) close(fromChild_);
}

void PeerProcess::Tell(const std::string& word, const std::string& value) {
    WriteLine(toChild_, word, value);
}

::testing::AssertionResult PeerProcess::Await(const std::string& word, std::string* value,
                                              std::uint32_t limitMs) {
    if (pid_ <= 0) return ::testing::AssertionFailure() << "the peer did not start";
    PeerLine line;
    bool got = false;
    // Next is tried before Closed, so lines sent just before the child ended are still delivered.
    PumpUntil([&] { return (got = reader_.Next(line)) || reader_.Closed(); }, limitMs);
    if (!got)
        return ::testing::AssertionFailure()
               << "the peer sent no \"" << word << "\" line"
               << (reader_.Closed() ? " (it ended)" : " in time") << "; its output:\n"
               << Output();
    if (line.word != word)
        return ::testing::AssertionFailure() << "the peer sent \"" << line.word << " " << line.value
                                             << "\" instead of \"" << word << "\"; its output:\n"
                                             << Output();
    if (value) *value = line.value;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PeerProcess::Finish(std::uint32_t limitMs) {
    // A child that was already reaped has pid_ -1 but keeps its status, which is judged below.
    if (pid_ <= 0 && status_ < 0) return ::testing::AssertionFailure() << "no peer";
    Tell("quit");
    if (pid_ > 0 && !WaitExit(limitMs)) {
        Kill();
        return ::testing::AssertionFailure() << "the peer did not end in time; its output:\n"
                                             << Output();
    }
    if (!WIFEXITED(status_) || WEXITSTATUS(status_) != 0)
        return ::testing::AssertionFailure()
               << "the peer failed (status " << status_ << "); its output:\n"
               << Output();
    return ::testing::AssertionSuccess();
}

std::string PeerProcess::Output() const {
    const std::string path = folder_.File("output.txt");
    return FileExists(path) ? ReadFile(path) : std::string();
}

bool PeerProcess::WaitExit(std::uint32_t limitMs) {
    // The loop keeps running: the child may be waiting on the parent's windows or server.
    return PumpUntil(
        [&] {
            if (pid_ <= 0) return true;
            int status = 0;
            // WNOHANG returns 0 while the child still runs, so the loop polls again.
            if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
            status_ = status;
            // Once reaped, the process id may be given to another process; clearing it keeps Kill
            // from signalling that one.
            pid_ = -1;
            return true;
        },
        limitMs);
}

void PeerProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    // SIGKILL cannot be ignored, so a blocking wait is enough here; it is repeated only when a
    // signal interrupts it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    pid_ = -1;
}

bool PeerLink::InChild() {
    return std::getenv(kInVariable) != nullptr;
}

std::string PeerLink::Value(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

PeerLink::PeerLink() {
    const std::string in = Value(kInVariable), out = Value(kOutVariable);
    // Outside a child the variables are absent, and the link stays without descriptors.
    if (in.empty() || out.empty()) return;
    const int fromParent = std::atoi(in.c_str());
    fcntl(fromParent, F_SETFL, fcntl(fromParent, F_GETFL) | O_NONBLOCK);
    reader_ = LineReader(fromParent);
    toParent_ = std::atoi(out.c_str());
    // Nothing this process starts keeps the pipes open after it.
    fcntl(fromParent, F_SETFD, FD_CLOEXEC);
    fcntl(toParent_, F_SETFD, FD_CLOEXEC);
}

void PeerLink::Say(const std::string& word, const std::string& value) {
    WriteLine(toParent_, word, value);
}

// A timeout or a closed pipe reads as "quit", so a child that loops on commands ends when its
// parent goes silent. The word is empty if the wait ended on the closed pipe.
PeerLine PeerLink::NextCommand(std::uint32_t limitMs) {
    PeerLine line;
    if (PumpUntil([&] { return reader_.Next(line) || reader_.Closed(); }, limitMs) &&
        !line.word.empty())
        return line;
    return PeerLine{"quit", ""};
}

} // namespace testsupport
