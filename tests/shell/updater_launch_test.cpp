// The updater: copied from its package member into the program folder as an executable and
// started with "/url:" and "/size:" as two arguments, never through a shell.
#include "shell/updater_launch.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A stand-in updater that writes each argument on a line of args.txt beside itself.
const std::string kRecorder =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args.tmp\"\n"
    "mv \"$dir/args.tmp\" \"$dir/args.txt\"\n";

// Waits for the stand-in's record: the updater is another process, ending in its own time.
std::string AwaitFile(const std::string& path) {
    for (int i = 0; i < 500 && !FileExists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return FileExists(path) ? ReadFile(path) : std::string();
}

struct Updater : ::testing::Test {
    TempDir program;
    TempDir pack;
    std::string member;

    void SetUp() override {
        member = pack.File("Updater");
        WriteFile(member, kRecorder); // as extracted: not executable
    }
};

TEST_F(Updater, ANewerVersionStartsTheCopiedMemberWithUrlAndSize) {
    // An address a shell would split and run; as one argument it is only text.
    UpdateRecord update{4, 1048576, "http://127.0.0.1:7880/upd.bin?a=1;touch${IFS}pwned&b=2"};
    ASSERT_EQ(StartUpdater(update, 3, member, program.Path()), UpdaterStart::Started);

    EXPECT_EQ(AwaitFile(program.File("args.txt")),
              "/url:http://127.0.0.1:7880/upd.bin?a=1;touch${IFS}pwned&b=2\n/size:1048576\n");
    struct stat st {};
    ASSERT_EQ(stat(UpdaterPath(program.Path()).c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
    EXPECT_EQ(ReadFile(UpdaterPath(program.Path())), kRecorder);
    EXPECT_FALSE(FileExists(program.File("pwned")));
}

TEST_F(Updater, AnOldUpdaterIsOverwritten) {
    WriteFile(UpdaterPath(program.Path()), "old");
    ASSERT_EQ(StartUpdater({2, 10, "https://h/u"}, 0, member, program.Path()),
              UpdaterStart::Started);
    EXPECT_EQ(AwaitFile(program.File("args.txt")), "/url:https://h/u\n/size:10\n");
}

TEST_F(Updater, OutcomesWithoutAStart) {
    struct Case {
        const char* name;
        UpdateRecord update;
        int installed;
        bool withMember;
        UpdaterStart expected;
    } cases[] = {
        {"same version", {3, 1, "http://h/u"}, 3, true, UpdaterStart::NotNewer},
        {"older version", {2, 1, "http://h/u"}, 3, true, UpdaterStart::NotNewer},
        {"no member", {4, 1, "http://h/u"}, 3, false, UpdaterStart::Failed},
        {"local file", {4, 1, "file:///etc/passwd"}, 3, true, UpdaterStart::Failed},
        {"an option", {4, 1, "-rf"}, 3, true, UpdaterStart::Failed},
        {"a space", {4, 1, "http://h/a b"}, 3, true, UpdaterStart::Failed},
        {"empty address", {4, 1, ""}, 3, true, UpdaterStart::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int started = 0;
        static int* counter;
        counter = &started;
        auto starter = [](const std::vector<std::string>&) { return ++*counter, 1234; };
        EXPECT_EQ(StartUpdater(c.update, c.installed, c.withMember ? member : "", program.Path(),
                               starter),
                  c.expected);
        EXPECT_EQ(started, 0);
    }
    // A member named but missing from the package, and a start that fails.
    EXPECT_EQ(StartUpdater({4, 1, "http://h/u"}, 3, pack.File("missing"), program.Path()),
              UpdaterStart::Failed);
    EXPECT_EQ(StartUpdater({4, 1, "http://h/u"}, 3, member, program.Path(),
                           [](const std::vector<std::string>&) { return -1; }),
              UpdaterStart::Failed);
}

TEST_F(Updater, TheStarterGetsThePathAndTwoArguments) {
    static std::vector<std::string> seen;
    ASSERT_EQ(StartUpdater({9, 0, "http://h/x y"}, 0, member, program.Path(),
                           [](const std::vector<std::string>& argv) { return seen = argv, 1; }),
              UpdaterStart::Failed);
    ASSERT_EQ(StartUpdater({9, 4294967295u, "http://h/x"}, 0, member, program.Path(),
                           [](const std::vector<std::string>& argv) { return seen = argv, 1; }),
              UpdaterStart::Started);
    EXPECT_EQ(seen, (std::vector<std::string>{program.File("Updater.exe"), "/url:http://h/x",
                                              "/size:4294967295"}));
}

} // namespace
