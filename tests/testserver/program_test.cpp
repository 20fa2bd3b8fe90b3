// The testserver program itself, end to end: started with free ports, it announces them,
// serves the program's own session, list query and a web page, and ends cleanly on SIGTERM.
#include "client_session.h"

#include "testserver/event_loop.h"
#include "testserver/listener.h"

#include "foundation/app_globals.h"
#include "net/list_client.h"
#include "net/network_client.h"
#include "platform/core/loop.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace servertest;

namespace {

// The directory comes from the environment; without the variable the program is looked for in the
// current directory.
std::string ProgramPath() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : ".") + "/testserver";
}

// A running testserver process with its standard output on a pipe and its standard error
// in a file.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::string& errorFile) {
        int out[2];
        // Both pipe ends close themselves at the exec. The copy that dup2 puts on descriptor 1
        // does not inherit that flag, so the new program keeps its standard output and nothing
        // else of the pipe.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        const std::string path = ProgramPath();
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err >= 0) dup2(err, 2);
            // execv takes pointers to mutable characters, ended by a null pointer. They point into
            // `path` and `args`, which the child holds as its own copies until the exec replaces
            // it.
            std::vector<char*> argv{const_cast<char*>(path.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            // Reached only when the exec failed. _exit skips the exit handlers and the buffered
            // output that the fork copied from the test process; a test then sees 127 from Wait().
            _exit(127);
        }
        // While the parent held the write end, the pipe would never report its end, and ReadLine()
        // would use up its whole time limit on a process that has already exited.
        close(out[1]);
        out_ = out[0];
    }
    ~Program() {
        // A status of 0 or more means Wait() has already collected the process, and its number may
        // since belong to another one. Otherwise it is killed and waited for, so that a failed
        // test leaves no process behind.
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // The next line of standard output, without its line feed; empty after the time limit.
    std::string ReadLine(int timeoutMs = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            // Buffered text is searched before the deadline is checked, so a line that has already
            // arrived is returned even when time is up. One read may bring several lines; what
            // follows the first stays for the next calls.
            const std::size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            if (Clock::now() >= deadline) return {};
            pollfd p{out_, POLLIN, 0};
            // Waiting in slices of 20 ms brings the loop back to the deadline check while the
            // process is silent.
            if (poll(&p, 1, 20) <= 0) continue;
            char chunk[256];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            // The end of the output also gives an empty string, at once; a last piece without a
            // line feed is not returned. Callers cannot tell this from a blank line or a timeout.
            if (n <= 0) return {};
            buffered_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void Signal(int signal) { kill(pid_, signal); }

    // The exit status, or -1 when the process does not end within the time (or was killed).
    int Wait(int timeoutMs = 5000) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // A process ended by a signal gives 1000, which no exit status can equal, since
                // those end at 255. Either value also tells the destructor that there is nothing
                // left to kill.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = -1;
    std::string buffered_;
};

// "listening NAME 127.0.0.1:PORT" -> PORT; 0 when the line is not that.
std::uint16_t ListeningPort(const std::string& line, const std::string& name) {
    const std::string prefix = "listening " + name + " 127.0.0.1:";
    if (line.compare(0, prefix.size(), prefix) != 0) return 0;
    const int port = std::atoi(line.c_str() + prefix.size());
    return port > 0 && port < 65536 ? static_cast<std::uint16_t>(port) : 0;
}

} // namespace

TEST(TestServerProgram, ServesTheClientEndToEnd) {
    testsupport::TempDir dir;
    const char* source = std::getenv("QINVAR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    Program program({"--game-port", "0", "--list-port", "0", "--http-port", "0", "--seed", "7",
                     "--ping-ms", "50", "--accounts",
                     std::string(source) + "/testserver/accounts.txt"},
                    dir.File("stderr.txt"));
    // The lines must be read in the order in which the program prints them, as each call accepts
    // just one name.
    const std::uint16_t game = ListeningPort(program.ReadLine(), "game");
    const std::uint16_t list = ListeningPort(program.ReadLine(), "list");
    const std::uint16_t http = ListeningPort(program.ReadLine(), "http");
    ASSERT_NE(game, 0);
    ASSERT_NE(list, 0);
    ASSERT_NE(http, 0);

    {
        Recorder recorder(WM_APP_SERVERLIST);
        CNetworkISClient query;
        query.SetNotifyWindow(recorder.Handle(), WM_APP_SERVERLIST);
        ASSERT_TRUE(query.QueryServerList("127.0.0.1", list, 5000));
        testsupport::PumpFor(20);
        const Posted* servers = recorder.PacketOf(NET_SERVER_LIST);
        ASSERT_NE(servers, nullptr);
        // The game port was asked for as 0, so the list has to carry the port the system really
        // assigned.
        EXPECT_EQ(testsupport::BodyU16(servers->body, 4), game);
    }
    {
        ClientSession session;
        // One session makes all three attempts, so a refused login must leave it able to try
        // again.
        EXPECT_EQ(session.LogIn(game, "alice", "wrong"), 11004);
        EXPECT_EQ(session.LogIn(game, "zed", "zed"), 11003);
        ASSERT_EQ(session.LogIn(game, "alice", "alice"), kLoginOk);
        // Ten ping intervals: a client whose pongs were not seen would be dropped after three.
        testsupport::PumpFor(500);
        EXPECT_TRUE(session.client.IsConnected());
        EXPECT_TRUE(session.recorder.Statuses(kNotifyClosed).empty());
        ASSERT_EQ(session.client.RequestLobbyAndWait(5000, &g_nConnectCancel), 1);
        testsupport::PumpFor(20);
        EXPECT_NE(session.recorder.PacketOf(NET_LOBBY_INFO), nullptr);
    }
    {
        RawClient web(http);
        web.Write("GET /route.php?type=4 HTTP/1.0\r\n\r\n");
        const std::string answer = web.Read(4096, 5000);
        EXPECT_EQ(answer.compare(0, 15, "HTTP/1.0 200 OK"), 0) << answer;
    }

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
    // The log is read after the process has ended, when nothing more can be added to it.
    const std::string log = testsupport::ReadFile(dir.File("stderr.txt"));
    EXPECT_NE(log.find("logged in as alice"), std::string::npos) << log;
}

TEST(TestServerProgram, EndsOnSigint) {
    testsupport::TempDir dir;
    Program program({"--game-port", "0", "--list-port", "0", "--http-port", "0"},
                    dir.File("stderr.txt"));
    ASSERT_NE(ListeningPort(program.ReadLine(), "game"), 0);
    // With the other two announcements read as well, the signal meets a program that has finished
    // announcing its ports.
    program.ReadLine();
    program.ReadLine();
    program.Signal(SIGINT);
    EXPECT_EQ(program.Wait(), 0);
}

TEST(TestServerProgram, RefusesBadStarts) {
    testsupport::TempDir dir;
    // A port already taken by a listener of the test's own.
    std::string error;
    EventLoop loop;
    Listener holder(loop);
    // The loop is never run: listening alone is enough to keep the port occupied.
    ASSERT_TRUE(holder.Open(
        0, [](int fd) { close(fd); }, error));
    const std::string busy = std::to_string(holder.Port());
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 stands for a command line that cannot be understood, 1 for a well-formed one whose
    // start fails on a file or a port.
    const Row rows[] = {
        {{"--game-port", "x"}, 2},
        {{"--what"}, 2},
        {{"--seed"}, 2},
        {{"--accounts", dir.File("missing.txt"), "--game-port", "0", "--list-port", "0",
          "--http-port", "0"},
         1},
        {{"--game-port", "0", "--list-port", busy, "--http-port", "0"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        Program program(row.args, dir.File("stderr.txt"));
        // Nothing may be announced, not even the game port in the last row, which is free while
        // the list port is taken.
        EXPECT_EQ(program.ReadLine(2000), "");
        EXPECT_EQ(program.Wait(), row.status);
        const std::string err = testsupport::ReadFile(dir.File("stderr.txt"));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.compare(0, 12, "testserver: "), 0) << err;
    }
}

TEST(TestServerProgram, HelpListsTheAccountWordsAndABadWordStopsTheStart) {
    testsupport::TempDir dir;
    {
        Program program({"--help"}, dir.File("stderr.txt"));
        EXPECT_EQ(program.ReadLine().compare(0, 17, "usage: testserver"), 0);
        std::string words;
        // Reading stops at the first blank line or at the end of the output, so the account words
        // must appear before either.
        for (std::string line = program.ReadLine(); !line.empty(); line = program.ReadLine())
            words += line + "\n";
        for (const char* word : {"status=N", "silent", "expired", "info=", "push=", "push-on="})
            EXPECT_NE(words.find(word), std::string::npos) << word;
        EXPECT_EQ(program.Wait(), 0);
    }
    testsupport::WriteFile(dir.File("accounts.txt"), "alice alice\nbob bob push=fireworks\n");
    Program program({"--accounts", dir.File("accounts.txt"), "--game-port", "0", "--list-port", "0",
                     "--http-port", "0"},
                    dir.File("stderr.txt"));
    EXPECT_EQ(program.Wait(), 1);
    const std::string err = testsupport::ReadFile(dir.File("stderr.txt"));
    EXPECT_NE(err.find("line 2: bad value in 'push=fireworks'"), std::string::npos) << err;
}
