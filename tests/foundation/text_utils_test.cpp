/*
 * Runs each text helper over a table of inputs and compares both the returned value and, where the
 * helper edits its argument in place, what is left of it. Such helpers get a fresh copy of the
 * row's text, so the table stays intact and the original can be printed when a check fails.
 * Multi-byte text is spelled as Big5 byte escapes, which keeps the expected bytes independent of
 * the encoding of the source. The scrambling tests differ: they feed the output and key of one
 * function into its inverse, then pin the inverse down with fixed keys.
 */
#include "foundation/text_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PopCase {
    std::string source;
    std::string separator;
    std::string token;
    std::string rest;
};

TEST(PopTokenTest, SplitsAtFirstSeparator) {
    // The separator itself is consumed, and without one the whole source becomes the token. "abc"
    // and "a," therefore both leave an empty rest, so the rest alone does not tell whether a
    // separator was there.
    const PopCase cases[] = {
        {"a,b", ",", "a", "b"}, {"abc", ",", "abc", ""}, {",b", ",", "", "b"},
        {"a,", ",", "a", ""},   {"", ",", "", ""},       {"a,b,c", ",", "a", "b,c"},
    };
    for (const PopCase& c : cases) {
        std::string source = c.source;
        EXPECT_EQ(PopToken(source, c.separator[0]), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}

TEST(PopTokenStringTest, SplitsAtSeparatorText) {
    // The separator counts only as a whole: the lone "<" in "a<b" splits nothing.
    const PopCase cases[] = {
        {"a<>b<>c", "<>", "a", "b<>c"},
        {"abc", "<>", "abc", ""},
        {"a<b", "<>", "a<b", ""},
        {"<>x", "<>", "", "x"},
        // An empty separator never matches, so a loop over the source ends.
        {"abc", "", "abc", ""},
    };
    for (const PopCase& c : cases) {
        std::string source = c.source;
        EXPECT_EQ(PopTokenString(source, c.separator), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}

// Big5 characters whose trail byte is a backslash (0x5C) or a grave accent (0x60) stand
// whole on either side of a separator: neither byte escapes or joins anything.
TEST(PopTokenTest, Big5TrailBytesBesideTheSeparators) {
    const std::string gong = "\xA5\x5C", xu = "\xB3\x5C", grave = "\xA4\x60";
    const PopCase single[] = {
        {gong + "," + xu, ",", gong, xu},
        {gong + "|" + grave, "|", gong, grave},
        {grave + "\x01" + gong + "\x01", "\x01", grave, gong + "\x01"},
        {"," + gong, ",", "", gong},
        {gong + xu + ",", ",", gong + xu, ""},
    };
    for (const PopCase& c : single) {
        std::string source = c.source;
        EXPECT_EQ(PopToken(source, c.separator[0]), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
    // In the last row the first "<" follows a backslash trail byte but lacks its ">", so the split
    // waits for the complete "<>" at the end.
    const PopCase text[] = {
        {gong + "<>" + grave, "<>", gong, grave},
        {grave + "\r\n" + xu + "\r\n", "\r\n", grave, xu + "\r\n"},
        {gong + "<" + xu + "<>", "<>", gong + "<" + xu, ""},
    };
    for (const PopCase& c : text) {
        std::string source = c.source;
        EXPECT_EQ(PopTokenString(source, c.separator), c.token) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}

TEST(GetTagTextTest, Table) {
    struct Case {
        std::string text;
        bool remove;
        std::string content;
        std::string after;
    };
    // With remove set, the first element is cut out together with its tags, so
    // "x<name>Kim</name>y" leaves "xy". If either tag is absent or differs in case, the result is
    // empty and the text stays as it was, even with remove set.
    const Case cases[] = {
        {"x<name>Kim</name>y", true, "Kim", "xy"},
        {"x<name>Kim</name>y", false, "Kim", "x<name>Kim</name>y"},
        {"x<name>Kim y", true, "", "x<name>Kim y"},
        {"x Kim</name>y", true, "", "x Kim</name>y"},
        {"<name></name>", true, "", ""},
        {"<name>a</name><name>b</name>", true, "a", "<name>b</name>"},
        // A closing tag in front of the element does not give an inverted range.
        {"</name><name>Kim</name>", true, "Kim", "</name>"},
        {"<NAME>Kim</NAME>", true, "", "<NAME>Kim</NAME>"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(GetTagText(text, "name", c.remove), c.content) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

TEST(FormatByteSizeTest, Table) {
    const struct {
        std::uint32_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1029, "1.00 KB"},
        {1034, "1.01 KB"},
        // A fraction that rounds to 1.00 carries into the whole part.
        {2047, "2.00 KB"},
        {0xFFFFF, "1024.00 KB"},
        {0x100000, "1.00 MB"},
        {0x180000, "1.50 MB"},
        {0x3FFFFFFF, "1024.00 MB"},
        {0x40000000, "1.00 GB"},
        {0x80000000, "2.00 GB"},
        {0xFFFFFFFE, "4.00 GB"},
        {0xFFFFFFFF, "\xA1\xDB Bytes"}, // "∞ Bytes"
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(SecondsToTimeSpanTest, Table) {
    const struct {
        std::uint32_t seconds;
        TimeSpan span;
    } cases[] = {
        {0, {0, 0, 0, 0}},        {59, {0, 0, 0, 59}},   {3661, {0, 1, 1, 1}},
        {86399, {0, 23, 59, 59}}, {90061, {1, 1, 1, 1}}, {0xFFFFFFFF, {49710, 6, 28, 15}},
    };
    for (const auto& c : cases) {
        TimeSpan span = SecondsToTimeSpan(c.seconds);
        EXPECT_EQ(span.days, c.span.days) << c.seconds;
        EXPECT_EQ(span.hours, c.span.hours) << c.seconds;
        EXPECT_EQ(span.minutes, c.span.minutes) << c.seconds;
        EXPECT_EQ(span.seconds, c.span.seconds) << c.seconds;
    }
}

TEST(HexToColorTest, Table) {
    const struct {
        const char* text;
        COLORREF color;
    } cases[] = {
        {"ff8000", 0x0080FF},
        {"FF8000", 0x0080FF},
        {"000000", 0},
        {"ffffff", 0xFFFFFF},
        {"123456", 0x563412},
        {"ff00f", 0},
        {"ff00ff0", 0},
        {"", 0},
        // A character that is no hexadecimal digit counts as -1, kept to 8 bits.
        {"GG0000", 0x0000EF},
        {"0g0000", 0x0000FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToColor(c.text), c.color) << c.text;
}

TEST(MakeHttpUrlTest, Table) {
    const struct {
        const char* link;
        const char* url;
    } cases[] = {
        {"abcdefgh", "http://abcdefgh"},
        {"HTTPS://x.tw", "HTTPS://x.tw"},
        {"https://x", "https://x"},
        {"http://x", "http://x"},
        {"Http://www.x.tw/a", "Http://www.x.tw/a"},
        {"http://", "http://http://"},
        {"https://", "http://https://"},
        {"", "http://"},
        {"www.x.tw", "http://www.x.tw"},
        {"ftp://x.tw", "http://ftp://x.tw"},
        {"javascript:alert(1)", "http://javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        std::string link = c.link;
        MakeHttpUrl(link);
        EXPECT_EQ(link, c.url) << c.link;
    }
}

TEST(FullWidthToAsciiTest, Table) {
    const struct {
        const char* text;
        const char* ascii;
    } cases[] = {
        {"\xA2\xAF\xA2\xB8", "09"},                   // "０９"
        {"\xB9\x73\xA4\x40\xA4\x45", "019"},          // "零一九"
        {"\xB3\xFC\xB6\x4C\xA8\x68", "129"},          // "壹貳玖"
        {"\xA2\xCF\xA2\xE8\xA2\xE9\xA2\xFE", "azav"}, // "ＡＺａｖ"
        {"\xA3\x40\xA3\x43", "wz"},                   // "ｗｚ"
        {"a\xA4\xA4"
         "1",
         "a\xA4\xA4"
         "1"}, // "a中1" unchanged
        // "\xA4\x40" ("一") only matches as a whole character, never across two characters.
        {"\xB5\xA4\x40", "\xB5\xA4\x40"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullWidthToAscii(c.text), c.ascii) << c.text;
}

TEST(ScrambleTextTest, RoundTripsSevenBitTexts) {
    // The explicit length 4 keeps the embedded NUL and the "z" behind it; built from the pointer
    // alone, the string would end at the NUL.
    const std::string texts[] = {"", "A", "Hello, world!", std::string("\x01\x7F\x00z", 4),
                                 std::string(100, 'x')};
    for (const std::string& text : texts) {
        std::string key;
        std::string digits = ScrambleText(text, key);
        // The key is an output of ScrambleText, filled even for empty text. A wrong length stops
        // the test here, since UnscrambleText answers any other length with an empty string.
        ASSERT_EQ(key.size(), 8u);
        EXPECT_EQ(digits.size(), 3 * text.size());
        EXPECT_EQ(UnscrambleText(digits, key), text);
    }
}

// Each three-character group is a number to which the counter is added: 64 + 1 = 65 is "A", 64 + 2
// is "B", and the fifth group meets counter 1 again and gives "A".
TEST(ScrambleTextTest, KnownKey) {
    // Key "21212120": N = 1 + 1 + 1 + 0 = 3, so the counter runs 1, 2, 3, 4, 1, ...
    EXPECT_EQ(UnscrambleText("064064064064064", "21212120"), "ABCDA");
    // Groups can be negative: -1 + 1 = 0 yields a NUL character, which differs from the empty
    // string returned for a bad key.
    EXPECT_EQ(UnscrambleText("-01", "21212120"), std::string(1, '\0'));
}

TEST(ScrambleTextTest, RejectsBadKeys) {
    EXPECT_EQ(UnscrambleText("064", "2121212"), "");
    EXPECT_EQ(UnscrambleText("064", "212121200"), "");
    EXPECT_EQ(UnscrambleText("064", "2121212x"), "");
}

} // namespace
