// The monthly game log: its file name, the line of a hand, Count and the keys across results,
// and no file at all when the store does not ask for one.
#include "body_bytes.h"
#include "foundation/ini_file.h"
#include "table/game_log.h"
#include "table/result_board.h"
#include "table_fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace tabletest {
namespace {

// A tm counts years from 1900 and months from 0, so December 2024 is stored as 124 and 11. Weekday
// and day of the year stay 0, since no mktime call fills them in.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(GameLogLine, ListsFlowersAndHandAsTwoDigitCodes) {
    WinningHand full;
    // Tiles start at slot 1. Slots 1 to 9 hold their own number, which shows the leading zero, and
    // slots 10 to 23 hold 20 to 33.
    for (int i = 1; i < 24; ++i)
        full.slots[i] = static_cast<std::uint8_t>(i < 10 ? i : 10 + i);
    const std::string all23 =
        "01,02,03,04,05,06,07,08,09,20,21,22,23,24,25,26,27,28,29,30,31,32,33";
    WinningHand stopped;
    const std::uint8_t some[] = {11, 12, 0, 14};
    // The 0 lands in slot 3, so the 14 in slot 4 must not reach the line: the list stops at the
    // first empty slot instead of skipping it. Flowers, by contrast, start at index 0.
    std::copy(std::begin(some), std::end(some), stopped.slots + 1);
    stopped.flowers[0] = 61;
    stopped.flowers[1] = 68;
    stopped.flowers[3] = 62; // after the 0: not listed
    WinningHand flowersOnly;
    for (int i = 0; i < 8; ++i)
        flowersOnly.flowers[i] = static_cast<std::uint8_t>(61 + i);
    struct Case {
        const char* what;
        const WinningHand& hand;
        std::string text;
        std::string line;
    } const cases[] = {
        {"23 tiles, no flowers", full, "hand", "[2024-12-03 04:05:06], hand, () " + all23},
        {"lists end at 0", stopped, "x", "[2024-12-03 04:05:06], x, (61,68) 11,12"},
        {"eight flowers, no tiles", flowersOnly, "",
         "[2024-12-03 04:05:06], , (61,62,63,64,65,66,67,68) "},
        {"a line break ends the text", stopped, "a\r\nCount=0",
         "[2024-12-03 04:05:06], a, (61,68) 11,12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GameLogLine(At(2024, 12, 3, 4, 5, 6), c.text, c.hand), c.line);
    }
    EXPECT_EQ(GameLogPath("/p/", At(2024, 2, 29, 0, 0, 0)), "/p/Games_202402.Log");
}

class GameLogTest : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // Open would run on a half-made fixture.
        if (HasFatalFailure()) return;
        Open();
    }
    std::string LogPath() const {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return GameLogPath(store_.Path(), local);
    }
    // Delivers one hand result as message 3037 and replays it. Bytes 25 and 26 give the tiles 11
    // and 12 and byte 53 the flower 61, which come back in the log line as "(61) 11,12". The
    // prompt is then put back to idle and its countdown stopped, so that a test can deliver
    // several results to one table.
    void Result(const std::string& text) {
        Body body(224);
        body.U8(12, 9).Text(62, text).U8(25, 11).U8(26, 12).U8(53, 61);
        body.U32(96, kOwnUser).U8(100, 1);
        ASSERT_TRUE(Deliver(3037, body));
        Replay();
        TableTestAccess::SetPrompt(*table, kPromptIdle);
        TableTestAccess::Prompts(*table).StopCountdown(kPromptContinue);
    }
};

TEST_F(GameLogTest, EachResultAddsALineUnderTheNextNumber) {
    g_ConfigStore.WriteString("Record", "Games", "1");
    Result("first");
    Result("second");
    Result("third");
    CIniFile log(LogPath());
    EXPECT_EQ(log.GetInt("Record", "Count", 0), 3);
    const char* texts[] = {"first", "second", "third"};
    for (int n = 1; n <= 3; ++n) {
        const std::string line = log.GetString("Record", std::to_string(n), "");
        // The bracketed time takes 21 characters, 19 plus the two brackets, so the text starts at
        // index 21; the size check keeps substr within the line. The time comes from the real
        // clock and is not compared.
        ASSERT_GT(line.size(), 22u) << n;
        EXPECT_EQ(line.substr(0, 1), "[");
        EXPECT_EQ(line.substr(21), std::string(", ") + texts[n - 1] + ", (61) 11,12") << n;
    }
}

TEST_F(GameLogTest, CountGoesOnFromTheFile) {
    g_ConfigStore.WriteString("Record", "Games", "1");
    // A file that already counts 41 lines must get the next one under key 42 rather than start
    // again at 1.
    CIniFile(LogPath()).WriteInt("Record", "Count", 41);
    Result("late");
    CIniFile log(LogPath());
    EXPECT_EQ(log.GetInt("Record", "Count", 0), 42);
    EXPECT_NE(log.GetString("Record", "42", "").find(", late, "), std::string::npos);
}

TEST_F(GameLogTest, NoFileWhenTheStoreDoesNotAsk) {
    for (const char* games : {"0", ""}) {
        SCOPED_TRACE(games);
        g_ConfigStore.WriteString("Record", "Games", games);
        Result("hand");
        EXPECT_FALSE(testsupport::FileExists(LogPath()));
    }
}

} // namespace
} // namespace tabletest
