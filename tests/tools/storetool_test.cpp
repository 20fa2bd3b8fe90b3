/*
 * Drives the storetool program as a child process on encrypted stores and checks them from both
 * sides: what the tool writes is read by CCryptIniFile, and what the class writes is read by the
 * tool. All files lie in the fixture's temporary folder, including the captured output, which each
 * run overwrites. Failing runs share one check of their form, and the tests then compare the
 * store's bytes or its existence to show that nothing was changed or created.
 */
#include "foundation/crypt_ini_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The exit code stays -1 when the tool ended by a signal.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

class StoretoolTest : public ::testing::Test {
protected:
    // Runs storetool with these arguments (bytes as given, no shell in between).
    Result Run(const std::vector<std::string>& args) {
        const char* binDir = std::getenv("QINVAR_BIN_DIR");
        std::string tool = std::string(binDir ? binDir : ".") + "/storetool";
        std::vector<char*> argv = {tool.data()};
        // The arguments are copied because execv wants writable pointers. The copies are not
        // touched after their addresses are taken, so the pointers hold until the child starts.
        std::vector<std::string> copies = args;
        for (std::string& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string out = dir_.File("stdout"), err = dir_.File("stderr");
        pid_t child = fork();
        if (child == 0) {
            // Truncating matters: the same two files serve each run of a test, and a shorter
            // output would otherwise keep the tail of a longer one.
            int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(outFd, 1);
            dup2(errFd, 2);
            execv(tool.c_str(), argv.data());
            // Reached only when execv fails; it ends the child without running the test program's
            // exit handlers.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        Result result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

    // A failure is one line on stderr, nothing on stdout, and a non-zero exit.
    void ExpectFailure(const Result& result) {
        EXPECT_NE(result.exitCode, 0);
        EXPECT_EQ(result.out, "");
        // Must come before the next check: for an empty text the search gives npos and size() - 1
        // wraps round to the same value, so silence would pass as one line.
        ASSERT_FALSE(result.err.empty());
        // The first line feed has to be the last character, which allows exactly one line and
        // requires it to be ended.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }

    TempDir dir_;
};

TEST_F(StoretoolTest, SetGetDumpRoundTripWithSeveralKeys) {
    const std::string keys[] = {
        "Brambly",
        "7E7E7E7E7E7E",
        "001122AABBCC",
        "\xA4\xA4\xA4\xE5\xB1\x4B", // "中文測" in Big5
        "\xFF\x80\x01z",
    };
    for (const std::string& key : keys) {
        // The key's position in the array names the file (store-0, store-1 and so on), so each key
        // starts with a store of its own and its raw bytes stay out of the path.
        const std::string path = dir_.File("store-" + std::to_string(&key - keys));
        Result set = Run({"set", path, key, "Timer", "ConnectServerTimeOut", "10000"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        EXPECT_EQ(set.out, "");
        // "測試" as a Big5 value under a Big5 key.
        ASSERT_EQ(Run({"set", path, key, "User", "\xA4\x41", "\xB4\xFA\xB8\xD5"}).exitCode, 0);

        // Asks in small letters for what was set in mixed case: section and entry names are
        // matched without regard to case.
        Result get = Run({"get", path, key, "timer", "connectservertimeout"});
        EXPECT_EQ(get.exitCode, 0) << get.err;
        EXPECT_EQ(get.out, "10000\n");
        EXPECT_EQ(Run({"get", path, key, "User", "\xA4\x41"}).out, "\xB4\xFA\xB8\xD5\n");

        Result dump = Run({"dump", path, key});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        // The dump shows names in small letters, but the second byte 0x41 of the Big5 name stays
        // as it is. Read alone it is an ASCII 'A', and lowering it to 0x61 would spell another
        // character.
        EXPECT_EQ(dump.out, "<_crypt_:_header_>_Gorvin_</_crypt_:_header_>\n"
                            "<timer:connectservertimeout>10000</timer:connectservertimeout>\n"
                            "<user:\xA4\x41>\xB4\xFA\xB8\xD5</user:\xA4\x41>\n");

        // The store reads back through the class under the same key.
        CCryptIniFile store;
        // Load gives 1 for a store that is there and opens with the key; the next test gets 2 for
        // a path with no file yet. It takes the key before the path, the other way round from the
        // command line.
        ASSERT_EQ(store.Load(key, path), 1) << key;
        EXPECT_EQ(store.GetInt("Timer", "ConnectServerTimeOut", 0), 10000);
    }
}

TEST_F(StoretoolTest, ReadsStoresWrittenByTheProgram) {
    const std::string path = dir_.File("Qinvar16.dat");
    CCryptIniFile store;
    ASSERT_EQ(store.Load("7E7E7E7E7E7E", path), 2);
    store.WriteString("Notice", "1", "<b>hello</b>");
    store.WriteString("Notice", "empty", "");
    // The store object is still open here, so its writes must reach the file at once and not wait
    // for its end.
    EXPECT_EQ(Run({"get", path, "7E7E7E7E7E7E", "Notice", "1"}).out, "<b>hello</b>\n");
    Result empty = Run({"get", path, "7E7E7E7E7E7E", "Notice", "empty"});
    EXPECT_EQ(empty.exitCode, 0);
    // An empty value is a success with a bare line feed, which sets it apart from a missing entry,
    // where the tool fails.
    EXPECT_EQ(empty.out, "\n");
}

TEST_F(StoretoolTest, WrongKeyFailsAndLeavesTheFileUntouched) {
    const std::string path = dir_.File("Qinvar16.sys");
    ASSERT_EQ(Run({"set", path, "Brambly", "a", "b", "kept"}).exitCode, 0);
    const std::string before = ReadFile(path);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", path, "Wrong", "a", "b", "lost"},
          std::vector<std::string>{"get", path, "Wrong", "a", "b"},
          std::vector<std::string>{"dump", path, "Wrong"}}) {
        ExpectFailure(Run(args));
        // Comparing the bytes also catches a store rewritten with the same content.
        EXPECT_EQ(ReadFile(path), before) << args[0];
    }
    EXPECT_EQ(Run({"get", path, "Brambly", "a", "b"}).out, "kept\n");
}

TEST_F(StoretoolTest, DamagedStoreIsNeverWritten) {
    const std::string path = dir_.File("Qinvar16.sys");
    // An empty file counts as damaged, not as new, although set creates a store where no file
    // exists. The second sample needs its length of 3 because it ends in a zero byte.
    for (const std::string& bytes : {std::string(), std::string("\x12\x34\x00", 3)}) {
        WriteFile(path, bytes);
        ExpectFailure(Run({"set", path, "Brambly", "a", "b", "c"}));
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

TEST_F(StoretoolTest, FailuresAndUsage) {
    const std::string path = dir_.File("Qinvar16.sys");
    // get and dump never create a store.
    ExpectFailure(Run({"get", path, "Brambly", "a", "b"}));
    ExpectFailure(Run({"dump", path, "Brambly"}));
    EXPECT_FALSE(FileExists(path));

    // From here the store exists, so the next failure is due to the missing entry alone.
    ASSERT_EQ(Run({"set", path, "Brambly", "a", "b", "c"}).exitCode, 0);
    ExpectFailure(Run({"get", path, "Brambly", "a", "missing"}));
    ExpectFailure(Run({"set", dir_.File("no/such/folder"), "Brambly", "a", "b", "c"}));

    // No command, an unknown command, a get without its entry name and a set without its value.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"list", path},
          std::vector<std::string>{"get", path, "Brambly", "a"},
          std::vector<std::string>{"set", path, "Brambly", "a", "b"}}) {
        ExpectFailure(Run(args));
    }
}

} // namespace
