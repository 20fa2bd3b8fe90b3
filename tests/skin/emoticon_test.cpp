// The emoticon table and the scan of a chat line into text and pictures.
#include "skin/emoticon.h"
#include "skin/emoticon_scan.h"

#include "chat_fixtures.h"
#include "foundation/crypt_ini_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<int, std::string>>;

// The pieces as "text" and "[index]" in order.
std::string Pieces(std::string_view line, const Entries& entries) {
    // Codes are added in list order, because the scan prefers the earlier entry where several
    // match.
    CEmoticon table;
    for (const auto& [index, code] : entries)
        table.Add(index, code);
    std::string out;
    // A negative picture marks a text piece; otherwise it is the index of the entry that matched.
    for (const EmoticonPiece& piece : ScanEmoticons(line, table))
        out += piece.picture < 0 ? "'" + std::string(piece.text) + "'"
                                 : "[" + std::to_string(piece.picture) + "]";
    return out;
}

// Table order, not length, settles a tie: with "x" before "xy", the line "axyb" gives picture 36
// and leaves "yb" as text, and the reverse order takes "xy" whole. The Big5 cases require the scan
// to step by characters, so that a trail byte never starts a match.
TEST(EmoticonScan, FirstEntryInTableOrderWinsAtEachPosition) {
    struct Case {
        const char* what;
        Entries entries;
        std::string line;
        std::string pieces;
    };
    const Case cases[] = {
        {"a line that is one code", {{36, ":)"}}, ":)", "[36]"},
        {"two codes side by side", {{36, ":)"}, {37, ":("}}, ":):(", "[36][37]"},
        {"a code ending the line", {{36, ":)"}}, "hi :)", "'hi '[36]"},
        {"a code cut off by the end", {{36, ":)"}}, "hi :", "'hi :'"},
        {"the shorter code added first", {{36, "x"}, {37, "xy"}}, "axyb", "'a'[36]'yb'"},
        {"the longer code added first", {{37, "xy"}, {36, "x"}}, "axyb", "'a'[37]'b'"},
        {"another case stays text", {{36, ":P"}}, ":p", "':p'"},
        {"the same code twice: the first entry", {{40, "@@"}, {41, "@@"}}, "@@", "[40]"},
        {"no codes", {}, "plain", "'plain'"},
        {"an empty line", {{36, ":)"}}, "", ""},
        {"a Big5 code", {{50, "\xA1\x49"}}, "a\xA1\x49", "'a'[50]"},
        // 0xA5 0x40 is one character whose trail byte is '@': no match inside it.
        {"a code equal to a trail byte", {{36, "@"}}, "\xA5\x40@", "'\xA5\x40'[36]"},
        {"a code starting at a trail byte", {{36, "@x"}}, "\xA5\x40x", "'\xA5\x40x'"},
        // A lead byte without a valid trail byte is a character of its own.
        {"a stray lead byte before a code", {{36, ":)"}}, "\xA5:)", "'\xA5'[36]"},
        {"a lead byte ending the line", {{36, ":)"}}, ":)\xA5", "[36]'\xA5'"},
        {"indices above 72 are found too", {{80, "zz"}}, "azz", "'a'[80]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(c.line, c.entries), c.pieces) << c.what;
}

// Checks that a long line mixing codes, double-byte characters and odd bytes is split without
// losing or repeating a byte.
TEST(EmoticonScan, LongHostileLineEndsWithEveryByteAccountedFor) {
    CEmoticon table;
    table.Add(36, ":)");
    table.Add(37, std::string(31, 'a'));
    std::string line;
    // Each round of three adds 41 + 4 + 4 bytes. The run of 40 "a" holds the 31-byte code once and
    // leaves nine letters over, too few for a second match; the explicit length of 4 takes the
    // character and the code after it.
    for (int i = 0; line.size() < 100000; ++i)
        line += i % 3 ? std::string("\xA5\x40:)", 4) : std::string(40, 'a') + "\xFE";
    std::size_t bytes = 0;
    int pictures = 0;
    for (const EmoticonPiece& piece : ScanEmoticons(line, table)) {
        // Picture pieces count too: their text is the code they replaced, which is why the sum can
        // equal the length of the line.
        bytes += piece.text.size();
        pictures += piece.picture >= 0;
    }
    EXPECT_EQ(bytes, line.size());
    EXPECT_GT(pictures, 0);
}

// Both edges of the range are tried: 0 and 32 bytes are refused, 1 and 31 accepted. A refused code
// leaves no entry, hence the count of 2.
TEST(EmoticonTable, CodesOfOneTo31BytesOnly) {
    CEmoticon table;
    EXPECT_FALSE(table.Add(36, ""));
    EXPECT_FALSE(table.Add(36, std::string(32, 'x')));
    EXPECT_TRUE(table.Add(37, std::string(31, 'x')));
    EXPECT_TRUE(table.Add(38, "y"));
    EXPECT_EQ(table.GetCount(), 2);
}

// Duplicates are stored, not merged, and both directions return the earliest: index 40 gives "aa"
// rather than "cc", and "bb" gives 41 rather than 42. A miss gives an empty code or -1, and the
// case of letters matters.
TEST(EmoticonTable, LookupsTakeTheFirstEntry) {
    CEmoticon table;
    table.Add(40, "aa");
    table.Add(41, "bb");
    table.Add(40, "cc");
    table.Add(42, "bb");
    EXPECT_EQ(table.GetCode(40), "aa");
    EXPECT_EQ(table.GetCode(99), "");
    EXPECT_EQ(table.FindCode("bb"), 41);
    EXPECT_EQ(table.FindCode("BB"), -1);
    std::vector<int> walked;
    // GetNext returns the current entry and moves pos on; a position of 0 ends the walk, and is
    // also what an empty table starts with.
    for (EmoticonPosition pos = table.GetHeadPosition(); pos;)
        walked.push_back(table.GetNext(pos).index);
    EXPECT_EQ(walked, (std::vector<int>{40, 41, 40, 42}));
    table.RemoveAll();
    EXPECT_EQ(table.GetHeadPosition(), 0u);
}

TEST(EmoticonTable, BitmapOverTheBackgroundWithTheKeyLeftOut) {
    CEmoticon table;
    EXPECT_EQ(table.GetBitmap(36, RGB(1, 2, 3)), nullptr) << "no icon list";
    CImageList list;
    // 73 cells make 0 to 72 the valid indices, so 73 below is the first one beyond the list.
    ASSERT_TRUE(list.Create(*chattest::TestStrip(73)));
    table.SetImageList(&list);
    const auto picture = table.GetBitmap(40, RGB(1, 2, 3));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 16);
    EXPECT_EQ(picture->GetPixel(0, 0), RGB(1, 2, 3)) << "the key pixel shows the background";
    EXPECT_EQ(picture->GetPixel(5, 9), chattest::CellColour(40));
    EXPECT_EQ(table.GetBitmap(73, RGB(1, 2, 3)), nullptr) << "beyond the list";
    EXPECT_EQ(table.GetBitmap(-1, RGB(1, 2, 3)), nullptr);
}

// Key n maps to picture 35 + n, so "1" becomes 36 and "4" becomes 39. The missing and refused keys
// between them leave gaps instead of shifting later codes.
TEST(EmoticonTable, StoreKeysMapToPicturesFrom36) {
    testsupport::TempDir dir;
    CCryptIniFile store;
    ASSERT_NE(store.Load("key", dir.File("store.sys")), 0);
    // A count of 5 covers keys 1 to 5, so key 6 is not read.
    store.WriteInt("Emoticons", "Count", 5);
    store.WriteString("Emoticons", "1", ":)");
    store.WriteString("Emoticons", "3", std::string(40, 'z')); // too long: refused
    store.WriteString("Emoticons", "4", "\xA1\x49");
    store.WriteString("Emoticons", "6", "past the count");
    CEmoticon table;
    // LoadCodes replaces the table, so this entry must be gone afterwards.
    table.Add(1, "old");
    table.LoadCodes(store);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.Entries()[0].index, 36);
    EXPECT_EQ(table.Entries()[0].code, ":)");
    EXPECT_EQ(table.Entries()[1].index, 39);
    EXPECT_EQ(table.Entries()[1].code, "\xA1\x49");
}

// The count comes from the stored file, so it must not decide how long the load runs. Key 2 lies
// within the bound and is still found.
TEST(EmoticonTable, HugeStoredCountIsBounded) {
    testsupport::TempDir dir;
    CCryptIniFile store;
    ASSERT_NE(store.Load("key", dir.File("store.sys")), 0);
    store.WriteInt("Emoticons", "Count", 2000000000);
    store.WriteString("Emoticons", "2", "b");
    CEmoticon table;
    table.LoadCodes(store);
    EXPECT_EQ(table.GetCount(), 1);
}

} // namespace
