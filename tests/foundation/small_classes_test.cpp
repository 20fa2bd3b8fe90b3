// The debug log, the code tables and the two integer queues.
#include "foundation/app_globals.h"
#include "foundation/circular_queue.h"
#include "foundation/code_convert.h"
#include "foundation/debug_output.h"
#include "foundation/queue.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <dirent.h>
#include <string>
#include <vector>

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const std::string kRule = std::string(52, '-') + "\r\n";
const std::string kTime = "9999-99-99 99:99:99"; // a time with every digit masked as 9

// The text with every digit turned into 9, so that times compare as their shape.
std::string MaskDigits(std::string text) {
    // "2024-05-01 09:30:00" becomes kTime. Line numbers are masked as well, 000003 turning into
    // 999999, so an expected text with numbers needs the same treatment before comparing.
    for (char& c : text) {
        if (c >= '0' && c <= '9') c = '9';
    }
    return text;
}

std::string LocalTimeName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // All fields have a fixed width and run from year to second, so comparing two names as strings
    // compares their times.
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S.log", &local);
    return text;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = readdir(dir)) {
        // Skips every name that starts with a dot, not only the entries for the folder itself and
        // its parent.
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    closedir(dir);
    return names;
}

// Entry for code c: both bytes of the code, each plus one.
std::string ShiftTable() {
    // Each two-byte code has a two-byte entry at offset 2 * code. "AB" is code 0x4142, whose entry
    // at 0x8284 holds 0x42 0x43, so it converts to "BC". A byte of 0xFF wraps to 0.
    std::string table(CCodeConvert::kTableSize, '\0');
    for (std::size_t code = 0; code < 65536; ++code) {
        table[2 * code] = char((code >> 8) + 1);
        table[2 * code + 1] = char((code & 0xFF) + 1);
    }
    return table;
}

} // namespace

TEST(DebugOutput, BannersNumberedAndContinuationLines) {
    TempDir dir;
    const std::string path = dir.File("debug.log");
    CDebugOutput log;
    ASSERT_TRUE(log.Open(path));
    // Each call takes one number, continuation lines included though they do not print theirs:
    // hence 000001, 000003 and 000005 below.
    log.Write("%s has %d tiles", "hand", 16);
    log.WriteMore("%s", "more");
    // The text variants do no formatting, so a percent sign or "%s" in the text reaches the file
    // as it is.
    log.WriteText("100% literal %s");
    log.WriteMoreText("");
    // A long formatted line must arrive whole, not cut to some buffer size.
    log.Write("%s", std::string(1000, 'x').c_str());
    log.Close();
    // Writing to a closed log is ignored; this line is absent from the expected text.
    log.Write("after close");

    const std::string expected = "Start Times >> " + kTime + "\r\n" + kRule +
                                 "000001 : hand has 16 tiles\r\n"
                                 "       : more\r\n"
                                 "000003 : 100% literal %s\r\n"
                                 "       : \r\n"
                                 "000005 : " +
                                 std::string(1000, 'x') + "\r\n" + kRule + "End Times >> " + kTime +
                                 "\r\n";
    EXPECT_EQ(MaskDigits(ReadFile(path)), MaskDigits(expected));
}

TEST(DebugOutput, EmptyPathNamesTheLogByTheTimeOfOpening) {
    TempDir dir;
    const std::string saved = g_strProgramDir;
    // An empty path puts the log into the program folder, so the global is pointed at the
    // temporary one for the time of this test.
    g_strProgramDir = dir.Path();
    // Read just before and just after Open, so the check still holds if the clock moves to the
    // next second in between.
    const std::string before = LocalTimeName();
    CDebugOutput log;
    ASSERT_TRUE(log.Open(""));
    const std::string after = LocalTimeName();
    log.Write("first");
    log.Close();
    g_strProgramDir = saved;

    const auto files = FilesIn(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(MaskDigits(files[0]), "99999999-999999.log");
    EXPECT_GE(files[0], before);
    EXPECT_LE(files[0], after);
    EXPECT_NE(ReadFile(dir.File(files[0])).find(kRule + "000001 : first\r\n"), std::string::npos);
}

TEST(DebugOutput, ReopenCloseAndDestroyEndTheLog) {
    TempDir dir;
    {
        CDebugOutput log;
        ASSERT_TRUE(log.Open(dir.File("a.log")));
        // Opening a second log first ends the one in use, so a.log gets its closing lines without
        // a Close. b.log gets them from the destructor at the end of the block.
        ASSERT_TRUE(log.Open(dir.File("b.log")));
        log.Write("in b");
    }
    const std::string end = kRule + "End Times >> " + kTime + "\r\n";
    for (const char* name : {"a.log", "b.log"}) {
        const std::string text = MaskDigits(ReadFile(dir.File(name)));
        ASSERT_GE(text.size(), end.size()) << name;
        EXPECT_EQ(text.substr(text.size() - end.size()), end) << name;
    }
    EXPECT_NE(ReadFile(dir.File("b.log")).find("000001 : in b\r\n"), std::string::npos);

    CDebugOutput log;
    EXPECT_FALSE(log.Open(dir.File("missing/c.log")));
    // Nothing to compare here: after a failed Open, Write only has to return.
    log.Write("nowhere");
}

TEST(CodeConvert, TablesMustBeLoadedWhole) {
    TempDir dir;
    // One byte less than a full table is refused, while surplus bytes after a full table are
    // ignored.
    WriteFile(dir.File("short"), ShiftTable().substr(0, CCodeConvert::kTableSize - 1));
    WriteFile(dir.File("table"), ShiftTable());
    WriteFile(dir.File("longer"), ShiftTable() + "tail");

    CCodeConvert convert;
    // Without a loaded table the answer is a null pointer, not an empty text.
    EXPECT_EQ(convert.ConvertA("AB"), nullptr);
    EXPECT_EQ(convert.ConvertB("AB"), nullptr);
    EXPECT_FALSE(convert.LoadTableA(dir.File("short")));
    EXPECT_FALSE(convert.LoadTableA(dir.File("missing")));
    EXPECT_EQ(convert.ConvertA("AB"), nullptr);

    ASSERT_TRUE(convert.LoadTableA(dir.File("table")));
    EXPECT_STREQ(convert.ConvertA("AB"), "BC");
    // The two tables are independent: loading A leaves B without one.
    EXPECT_EQ(convert.ConvertB("AB"), nullptr);
    EXPECT_TRUE(convert.LoadTableB(dir.File("longer")));
    EXPECT_STREQ(convert.ConvertB("ab"), "bc");

    // A failed load leaves the loaded table as it was.
    EXPECT_FALSE(convert.LoadTableA(dir.File("short")));
    EXPECT_STREQ(convert.ConvertA("AB"), "BC");
}

TEST(CodeConvert, PairsOddLengthAndTheBufferLimit) {
    TempDir dir;
    WriteFile(dir.File("table"), ShiftTable());
    CCodeConvert convert;
    ASSERT_TRUE(convert.LoadTableA(dir.File("table")));

    // The last byte of an odd text pairs with the terminator: ('C', 0) gives "D\x01".
    EXPECT_STREQ(convert.ConvertA("ABC"), "BCD\x01");
    EXPECT_STREQ(convert.ConvertA(""), "");

    // The limit itself is accepted and one byte more is refused with a null pointer, not
    // shortened.
    const std::string longest(CCodeConvert::kMaxTextLength, 'A');
    const char* converted = convert.ConvertA(longest);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(std::string(converted), std::string(longest.size(), 'B'));
    EXPECT_EQ(convert.ConvertA(longest + "A"), nullptr);
    EXPECT_EQ(convert.ConvertA(std::string(CCodeConvert::kOutputSize, 'A')), nullptr);
}

TEST(CircularQueue, FullRingStaysReadable) {
    CCircularQueue ring(4);
    for (std::uint32_t v : {1, 2, 3, 4})
        EXPECT_TRUE(ring.Put(v)) << v;
    // A ring of four slots really holds four values. After four puts the write position is back at
    // the start, and that state must not be taken for an empty ring.
    EXPECT_FALSE(ring.Put(5));
    EXPECT_EQ(ring.GetCount(), 4);
    EXPECT_EQ(ring.Peek(), 1u);
    EXPECT_EQ(ring.Get(), 1u);
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_TRUE(ring.Put(5)); // the freed slot, wrapping
    EXPECT_EQ(ring.GetCount(), 4);
    for (std::uint32_t v : {2, 3, 4, 5})
        EXPECT_EQ(ring.Get(), v);
    // An empty ring answers 0 for both Get and Peek.
    EXPECT_EQ(ring.Get(), 0u);
    EXPECT_EQ(ring.Peek(), 0u);
    EXPECT_EQ(ring.GetCount(), 0);
}

TEST(CircularQueue, CountAcrossTheWrap) {
    CCircularQueue ring(4);
    for (std::uint32_t v : {1, 2, 3})
        ring.Put(v);
    ring.Get();
    ring.Get();
    ring.Put(4);
    // In a ring of four, 3 sits in slot 2, 4 in slot 3 and 5 in slot 0. The write position is then
    // 1 and the read position 2, so the count needs the ring size added: 1 - 2 + 4 = 3.
    ring.Put(5); // write position now behind the read position
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(ring.Get(), 3u);
    EXPECT_EQ(ring.Get(), 4u);
    EXPECT_EQ(ring.Get(), 5u);
    EXPECT_EQ(ring.GetCount(), 0);
}

TEST(CircularQueue, ZeroValuesAndSlotlessRings) {
    CCircularQueue ring(2);
    // Since 0 is the answer for "empty", a stored 0 could not be told from it, so Put refuses the
    // value.
    EXPECT_FALSE(ring.Put(0));
    EXPECT_EQ(ring.GetCount(), 0);
    // A ring with zero or a negative number of slots can be constructed but is full and empty at
    // once: puts fail and reads give 0.
    for (int slots : {0, -3}) {
        CCircularQueue none(slots);
        EXPECT_FALSE(none.Put(1));
        EXPECT_EQ(none.Get(), 0u);
        EXPECT_EQ(none.Peek(), 0u);
        EXPECT_EQ(none.GetCount(), 0);
    }
}

TEST(Queue, FirstInFirstOut) {
    CQueue queue;
    // As with the ring, 0 is the answer of an empty queue, both before the first Push and after
    // the last Pop.
    EXPECT_EQ(queue.Pop(), 0u);
    EXPECT_EQ(queue.Peek(), 0u);
    EXPECT_TRUE(queue.Push(5));
    EXPECT_TRUE(queue.Push(7));
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.Peek(), 5u);
    EXPECT_EQ(queue.Pop(), 5u);
    EXPECT_EQ(queue.Pop(), 7u);
    EXPECT_EQ(queue.Pop(), 0u);
    EXPECT_EQ(queue.GetCount(), 0);
}
