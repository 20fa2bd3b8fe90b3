#include "foundation/error_log.h"

#include "foundation/app_globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// "YYYY-MM-DD hh:mm:ss", optionally " #n", then "=" and the message.
bool IsEntry(const std::string& line) {
    const std::string shape = "dddd-dd-dd dd:dd:dd";
    if (line.size() <= shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
    }
    std::size_t i = shape.size();
    if (line.compare(i, 2, " #") == 0) {
        i += 2;
        std::size_t digits = i;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9')
            ++i;
        if (i == digits) return false;
    }
    return i < line.size() && line[i] == '=';
}

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override { g_strProgramDir = dir_.Path(); }
    void TearDown() override { g_strProgramDir.clear(); }

    std::string LogPath() const { return dir_.File("Error.log"); }

    // The entries of the log, key -> message, after checking that every line of the file is
    // the section line or one "time=message" entry.
    std::map<std::string, std::string> Entries() {
        std::map<std::string, std::string> entries;
        std::string text = ReadFile(LogPath());
        EXPECT_EQ(text.substr(0, 9), "[Error]\r\n");
        std::size_t pos = 9;
        while (pos < text.size()) {
            std::size_t end = text.find("\r\n", pos);
            EXPECT_NE(end, std::string::npos) << "unterminated last line";
            if (end == std::string::npos) break;
            std::string line = text.substr(pos, end - pos);
            pos = end + 2;
            EXPECT_TRUE(IsEntry(line)) << line;
            std::size_t equals = line.find('=');
            EXPECT_TRUE(entries.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
                << "key twice: " << line;
        }
        return entries;
    }

    static std::multiset<std::string> Messages(const std::map<std::string, std::string>& log) {
        std::multiset<std::string> messages;
        for (const auto& entry : log)
            messages.insert(entry.second);
        return messages;
    }

    TempDir dir_;
};

std::string Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

TEST_F(ErrorLogTest, WritesOneEntryPerMessageKeyedByLocalTime) {
    const std::string before = Now();
    WriteErrorLog("Qinvar16 \xB5\xF8\xB5\xA1"); // 視窗
    const std::string after = Now();
    auto log = Entries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_GE(log.begin()->first, before);
    EXPECT_LE(log.begin()->first, after);
    EXPECT_EQ(log.begin()->second, "Qinvar16 \xB5\xF8\xB5\xA1");
}

TEST_F(ErrorLogTest, LineBreaksInAMessageCannotBreakTheFile) {
    WriteErrorLog("first\r\n[Other]\nline");
    WriteErrorLog("second");
    EXPECT_EQ(Messages(Entries()), (std::multiset<std::string>{"first  [Other] line", "second"}));
}

// The same second gives "#2", "#3", ... instead of replacing the earlier entry, also when the
// earlier entry was written by an earlier run. The entries are added to the end of the file
// itself, not written by rewriting it, so an entry costs no flush to disk.
TEST_F(ErrorLogTest, EntriesOfTheSameSecondAreAllKept) {
    WriteFile(LogPath(), "[Error]\r\n" + Now() + "=earlier run\r\n");
    struct stat before {};
    ASSERT_EQ(stat(LogPath().c_str(), &before), 0);
    for (int i = 0; i < 5; ++i)
        WriteErrorLog("burst " + std::to_string(i));
    struct stat after {};
    ASSERT_EQ(stat(LogPath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the log was rewritten";
    auto messages = Messages(Entries());
    EXPECT_EQ(messages, (std::multiset<std::string>{"earlier run", "burst 0", "burst 1", "burst 2",
                                                    "burst 3", "burst 4"}));
}

TEST_F(ErrorLogTest, TwoThreadsWritingAtOnceLoseNothing) {
    constexpr int kPerThread = 40;
    auto writer = [](const std::string& name) {
        for (int i = 0; i < kPerThread; ++i)
            WriteErrorLog(name + " " + std::to_string(i));
    };
    std::thread mainLike(writer, "main"), splash(writer, "splash");
    mainLike.join();
    splash.join();
    std::multiset<std::string> expected;
    for (int i = 0; i < kPerThread; ++i) {
        expected.insert("main " + std::to_string(i));
        expected.insert("splash " + std::to_string(i));
    }
    EXPECT_EQ(Messages(Entries()), expected);
}

TEST_F(ErrorLogTest, AFolderThatCannotBeWrittenIsNoError) {
    g_strProgramDir = dir_.File("missing/");
    WriteErrorLog("lost quietly");
    EXPECT_FALSE(testsupport::FileExists(dir_.File("missing/Error.log")));
}

// A server that sends thousands of malformed packets a second makes as many entries: the log
// must neither hold the program up nor grow without end.
TEST_F(ErrorLogTest, AFloodOfEntriesIsCutPerSecondAndQuick) {
    constexpr int kFlood = 5000;
    const std::time_t start = std::time(nullptr);
    for (int i = 0; i < kFlood; ++i)
        WriteErrorLog("Short packet 1512 [9]");
    const std::time_t end = std::time(nullptr);
    EXPECT_LE(end - start, 10) << "a flood of entries holds the writer up";
    const auto log = Entries();
    // Each second's writing also stops after a quarter of a second, so on a slow (sanitized,
    // loaded) machine fewer than a hundred fit: the floor only shows the flood was not dropped
    // whole.
    EXPECT_GE(log.size(), 10u);
    EXPECT_LE(log.size(), 100u * static_cast<std::size_t>(end - start + 1));
}

TEST_F(ErrorLogTest, AFullLogIsMovedAsideAndTheNewestEntriesKept) {
    std::string full = "[Error]\r\n";
    while (full.size() <= 1024 * 1024)
        full += "2001-01-01 00:00:00 #" + std::to_string(full.size()) + "=old entry\r\n";
    WriteFile(LogPath(), full);
    WriteErrorLog("newest");
    EXPECT_EQ(Messages(Entries()), (std::multiset<std::string>{"newest"}));
    EXPECT_EQ(ReadFile(dir_.File("Error.old.log")), full);
}
