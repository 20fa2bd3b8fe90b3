#include "platform/core/text.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Big5Text, SeparatorSearchStepsOverTrailBytes) {
    // 功 is A5 5C: its trail byte is a backslash but is no separator.
    const std::string gong = "\xA5\x5C";
    EXPECT_EQ(Big5FindLast("a\\b" + gong, '\\'), 1u);
    EXPECT_EQ(Big5FindLast(gong, '\\'), std::string::npos);
    EXPECT_FALSE(Big5EndsWith("ab" + gong, '\\'));
    EXPECT_TRUE(Big5EndsWith(gong + "\\", '\\'));
}

TEST(Big5Text, CaseFoldingKeepsDoubleByteCharactersWhole) {
    // A4 41 is a character whose trail byte is 'A'.
    EXPECT_EQ(Big5ToLowerAscii("Timer:\xA4\x41X"), "timer:\xA4\x41x");
    EXPECT_EQ(Big5ToUpperAscii("ab\xA4\x61"), "AB\xA4\x61");
    EXPECT_TRUE(Big5EqualsIgnoreCase("SYSTEM", "system"));
    EXPECT_FALSE(Big5EqualsIgnoreCase("\xA4\x41", "\xA4\x61"));
}

TEST(Big5Text, TruncationNeverSplitsACharacter) {
    const std::string text = "ab\xA4\xA4"
                             "c";
    EXPECT_EQ(Big5Truncate(text, 3), "ab");
    EXPECT_EQ(Big5Truncate(text, 4), "ab\xA4\xA4");
    EXPECT_EQ(Big5Truncate(text, 10), text);
}

TEST(Big5Text, ConvertsToAndFromUtf8) {
    const std::string big5 = "\xBF\xF9\xBB\x7E"; // 錯誤
    EXPECT_EQ(Big5ToUtf8(big5), "\xE9\x8C\xAF\xE8\xAA\xA4");
    EXPECT_EQ(Utf8ToBig5("\xE9\x8C\xAF\xE8\xAA\xA4"), big5);
    EXPECT_EQ(Big5ToUtf8("ok\xFF"), "ok\xEF\xBF\xBD");
    // A character Big5 cannot hold becomes one question mark.
    EXPECT_EQ(Utf8ToBig5("a\xF0\x9F\x98\x80"
                         "b"),
              "a?b");
}
