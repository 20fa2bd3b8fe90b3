/*
 * Checks CIniFile against a real file in a temporary folder. The reading tests put raw lines on
 * disk and compare what the typed getters make of them, mostly from tables that mix good,
 * malformed, empty and missing values. The writing tests compare the stored text, either as the
 * bytes of the file or through GetString. The remaining tests cover the numbered ring of entries,
 * objects that share one file, and a path that cannot be written.
 */
#include "foundation/ini_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// googletest builds a new fixture for each test, so no test sees another's file.
class IniFileTest : public ::testing::Test {
protected:
    // A fresh file holding one section "S" with the given lines.
    CIniFile With(const std::string& lines) {
        // The text replaces the previous row's file. The last line may lack its line end, as the
        // integer rows do, and must still be read.
        WriteFile(path_, "[S]\r\n" + lines);
        return CIniFile(path_);
    }
    std::string Written() { return ReadFile(path_); }

    TempDir dir_;
    // Members are initialised in the order of their declaration, so dir_ has to stand before
    // path_, which is built from it.
    std::string path_ = dir_.File("test.ini");
};

// Four different numbers, which no row below yields by parsing, so a returned default cannot be
// mistaken for a parsed value.
const CRect kDefaultRect(1, 2, 3, 4);

} // namespace

TEST_F(IniFileTest, RectanglesAreXYWidthHeight) {
    // The file holds width and height but CRect holds right and bottom: 10,20,100,30 gives right
    // 10+100=110 and bottom 20+30=50. Missing numbers count as 0, and 5x reads as 5, so right is
    // 10+5=15.
    struct {
        const char* line;
        CRect expected;
    } const cases[] = {
        {"R=10,20,100,30\r\n", CRect(10, 20, 110, 50)},
        {"R=10,20\r\n", CRect(10, 20, 10, 20)},
        {"R= 10, 20 ,5x,7\r\n", CRect(10, 20, 15, 27)},
        {"R=\r\n", kDefaultRect}, // present but empty
        {"Other=1\r\n", kDefaultRect},
        {"R=2147483647,0,1,0\r\n", CRect(INT_MAX, 0, INT_MIN, 0)}, // wraps like the platform
    };
    for (const auto& c : cases) {
        EXPECT_EQ(With(c.line).GetRect("S", "R", kDefaultRect), c.expected) << c.line;
    }
    CIniFile ini = With("");
    // Writing turns the edges back into sizes: 110-10=100 and 50-20=30.
    EXPECT_TRUE(ini.WriteRect("S", "R", CRect(10, 20, 110, 50)));
    EXPECT_EQ(Written(), "[S]\r\nR=10,20,100,30\r\n");
}

TEST_F(IniFileTest, IntegersFollowTheTextToIntegerRule) {
    // The default -3 is for a missing key. A key that is present but empty or not numeric gives 0,
    // and numbers out of range stop at the int limits.
    struct {
        const char* line;
        int expected;
    } const cases[] = {
        {"N=200", 200},
        {"N=12abc", 12},
        {"N=", 0},
        {"N=abc", 0},
        {"N=  -7", -7},
        {"N=+5", 5},
        {"N=\"42\"", 42},
        {"N=99999999999", INT_MAX},
        {"N=-99999999999", INT_MIN},
        {"Other=1", -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(With(c.line).GetInt("S", "N", -3), c.expected) << c.line;
}

TEST_F(IniFileTest, ColoursAreSixHexDigitsOrBlack) {
    // An empty or missing value gives the default, but a value of the wrong length gives black:
    // ff00f has five digits.
    struct {
        const char* line;
        COLORREF expected;
    } const cases[] = {
        {"C=ff00ff", RGB(255, 0, 255)},
        {"C=FF00FF", RGB(255, 0, 255)},
        {"C=ff8000", RGB(255, 128, 0)},
        {"C=ff00f", 0}, // not the default
        {"C=", 0x123456},
        {"Other=1", 0x123456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(With(c.line).GetColor("S", "C", 0x123456), c.expected) << c.line;
    }
    CIniFile ini = With("");
    // COLORREF keeps red in its lowest byte, so this colour is the number 0xFF0CAB while the text
    // puts red first. 0x0C keeps its leading zero.
    ini.WriteColor("S", "C", RGB(0xAB, 0x0C, 0xFF));
    EXPECT_EQ(ini.GetString("S", "C", ""), "ab0cff");
}

TEST_F(IniFileTest, IntegerListsEndAtTheFirstEmptyItem) {
    struct {
        const char* line;
        std::vector<int> expected;
    } const cases[] = {
        {"L=1,5,5,0,0,", {1, 5, 5, 0, 0}},
        {"L=1,,2", {1}},
        {"L=7", {7}},
        {"L=", {}},
        {"Other=1", {}},
    };
    for (const auto& c : cases) {
        // The old items must go even when the key is missing, so the array starts filled.
        std::vector<int> array = {9, 9};
        With(c.line).GetIntArray("S", "L", array);
        EXPECT_EQ(array, c.expected) << c.line;
    }
    CIniFile ini = With("");
    ini.WriteIntArray("S", "L", {1, -2, 3});
    // The written list ends in a comma. Reading stops at the empty item after it, so the comma
    // adds no extra 0.
    EXPECT_EQ(ini.GetString("S", "L", ""), "1,-2,3,");
}

TEST_F(IniFileTest, StringListsAppendUnlessTheValueIsEmpty) {
    std::vector<std::string> array = {"old"};
    // Unlike the integer list, a filled value is added behind what the array already holds, while
    // an empty one clears it.
    CIniFile ini = With("A=a,b,\r\nB=\r\n");
    ini.GetStringArray("S", "A", array);
    EXPECT_EQ(array, (std::vector<std::string>{"old", "a", "b"}));
    ini.GetStringArray("S", "B", array);
    EXPECT_TRUE(array.empty());
    ini.WriteStringArray("S", "C", {"x", "y"});
    EXPECT_EQ(ini.GetString("S", "C", ""), "x,y,");
}

TEST_F(IniFileTest, PointsSizesAndFloats) {
    CIniFile ini = With("P=5\r\nQ=3,4,9\r\n");
    // Once the key exists, a missing second number is 0 and not the default's -1. In the next line
    // the surplus 9 is ignored.
    EXPECT_EQ(ini.GetPoint("S", "P", CPoint(-1, -1)), CPoint(5, 0));
    EXPECT_EQ(ini.GetPoint("S", "Q", CPoint(-1, -1)), CPoint(3, 4));
    EXPECT_EQ(ini.GetPoint("S", "Missing", CPoint(-1, -1)), CPoint(-1, -1));
    ini.WritePoint("S", "P", CPoint(-10, 20));
    EXPECT_EQ(ini.GetString("S", "P", ""), "-10,20");
    ini.WriteSize("S", "Z", CSize(640, 480));
    EXPECT_EQ(ini.GetSize("S", "Z", CSize()), CSize(640, 480));

    ini.WriteFloat("S", "F", 0.5);
    // Floats are written with eight decimals; 0.5 is exact in binary, so it comes back equal.
    EXPECT_EQ(ini.GetString("S", "F", ""), "0.50000000");
    EXPECT_DOUBLE_EQ(ini.GetFloat("S", "F", 1.0), 0.5);
    EXPECT_DOUBLE_EQ(ini.GetFloat("S", "Missing", 2.25), 2.25);
    // P now holds "-10,20", and the number ends at the comma.
    EXPECT_DOUBLE_EQ(ini.GetFloat("S", "P", 1.0), -10.0);
}

TEST_F(IniFileTest, StringsAreAtMost511Bytes) {
    CIniFile ini = With("Long=" + std::string(600, 'x') + "\r\nEmpty=\r\n");
    EXPECT_EQ(ini.GetString("S", "Long", ""), std::string(511, 'x'));
    EXPECT_EQ(ini.GetString("S", "Empty", "dflt"), "");
    EXPECT_EQ(ini.GetString("S", "Missing", "dflt"), "dflt");
}

TEST_F(IniFileTest, TheRingWrapsAtItsLimit) {
    // Index names the entry written last. After 5000 the next one goes to 1 again, and asking for
    // entry 0 gives the one at the current index.
    CIniFile ini = With("Index=5000\r\n");
    EXPECT_EQ(ini.AddIndexed("S", "wrapped"), 1u);
    EXPECT_EQ(ini.GetIndex("S"), 1u);
    EXPECT_EQ(ini.GetIndexed("S", 1), "wrapped");
    EXPECT_EQ(ini.GetIndexed("S", 0), "wrapped");

    ini.SetRingLimit(2);
    EXPECT_EQ(ini.AddIndexed("S", "two"), 2u);
    // With a limit of 2 the index runs 1, 2, 1: the third text replaces entry 1 and entry 2 stays.
    EXPECT_EQ(ini.AddIndexed("S", "one again"), 1u);
    EXPECT_EQ(ini.GetIndexed("S", 1), "one again");
    EXPECT_EQ(ini.GetIndexed("S", 2), "two");
    EXPECT_EQ(ini.GetIndexed("T", 0), "");
}

// No cache: what one object writes every other object reads at once, and a new run (new
// objects) finds everything where it was left.
TEST_F(IniFileTest, EveryCallGoesToTheFile) {
    // Both objects exist before the file does, and reading a file that is not there gives the
    // default.
    CIniFile writer(path_), reader(path_);
    EXPECT_EQ(reader.GetInt("Game", "Count", -1), -1);
    ASSERT_TRUE(writer.WriteInt("Game", "Count", 3));
    EXPECT_EQ(reader.GetInt("Game", "Count", -1), 3);
    ASSERT_TRUE(writer.WriteString("Game", "Name", "\xB3\x5C")); // 許, trail byte '\'
    {
        CIniFile nextRun;
        nextRun.SetFileName(path_);
        // Section and key names match without regard to case, and the file keeps the spelling of
        // the first write.
        EXPECT_EQ(nextRun.GetString("GAME", "name", ""), "\xB3\x5C");
        EXPECT_EQ(nextRun.GetInt("game", "COUNT", -1), 3);
    }
    EXPECT_EQ(Written(), "[Game]\r\nCount=3\r\nName=\xB3\x5C\r\n");
}

TEST_F(IniFileTest, WritesReportFailure) {
    // A write does not create the missing folder; it returns false, and reading falls back to the
    // default.
    CIniFile ini(dir_.File("missing-folder/test.ini"));
    EXPECT_FALSE(ini.WriteString("S", "K", "v"));
    EXPECT_FALSE(ini.WriteInt("S", "K", 1));
    EXPECT_EQ(ini.GetString("S", "K", "dflt"), "dflt");
}
