// The main dialog's pure helpers: points with units, marquee items, the friend tree's menu by
// node state, and the route service's addresses.
#include "shell/friend_menu_state.h"
#include "skin/format_big_number.h"
#include "skin/marquee_item.h"
#include "skin/route_url.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// "仟", "萬", "億", "兆"
const std::string kThousand = "\xA5\x61";
const std::string kTenThousand = "\xB8\x55";
const std::string kHundredMillion = "\xBB\xF5";
const std::string kTrillion = "\xA5\xFC";

// The unit follows the size of the value, and the division drops the remainder instead of
// rounding. Below 1,000,000,000 the number is written whole; from there it is divided by 10^3,
// from 10^10 by 10^4, from 10^11 by 10^8 and from 10^16 by 10^12. So 9999999999 gives 9,999,999
// with the first unit, not 10,000,000. The cases sit on both sides of each step.
TEST(FormatBigNumber, UnitsAtEachThresholdAndCommasEveryThreeDigits) {
    struct Case {
        std::uint64_t value;
        std::string text;
        // 0 means no suffix; 1 to 4 follow the order of the four constants above.
        int unit;
    } cases[] = {
        {0, "0", 0},
        {7, "7", 0},
        {999, "999", 0},
        {1000, "1,000", 0},
        {1234567, "1,234,567", 0},
        {999999999, "999,999,999", 0},
        {1000000000, "1,000,000" + kThousand, 1},
        {9999999999ull, "9,999,999" + kThousand, 1},
        {10000000000ull, "1,000,000" + kTenThousand, 2},
        {99999999999ull, "9,999,999" + kTenThousand, 2},
        {100000000000ull, "1,000" + kHundredMillion, 3},
        {9999999999999999ull, "99,999,999" + kHundredMillion, 3},
        {10000000000000000ull, "10,000" + kTrillion, 4},
        {std::numeric_limits<std::uint64_t>::max(), "18,446,744" + kTrillion, 4},
    };
    for (const Case& c : cases) {
        // 99 is no case's expected unit, so a call that leaves the output argument unwritten fails
        // the check below.
        std::uint8_t unit = 99;
        EXPECT_EQ(FormatBigNumber(c.value, unit), c.text) << c.value;
        EXPECT_EQ(unit, c.unit) << c.value;
    }
}

// The magnitude picks the unit and the sign goes in front. The smallest int64 has no positive
// counterpart in its own type, so its magnitude 9223372036854775808 needs an unsigned value;
// divided by 10^12 it gives 9,223,372.
TEST(FormatBigNumber, NegativePointsKeepTheirSign) {
    struct Case {
        std::int64_t value;
        std::string text;
        int unit;
    } cases[] = {
        {-1, "-1", 0},
        {-1234567, "-1,234,567", 0},
        {-1000000000, "-1,000,000" + kThousand, 1},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372" + kTrillion, 4},
        {5000, "5,000", 0},
    };
    for (const Case& c : cases) {
        std::uint8_t unit = 99;
        EXPECT_EQ(FormatSignedBigNumber(c.value, unit), c.text) << c.value;
        EXPECT_EQ(unit, c.unit) << c.value;
    }
}

// Eight blanks go before the visible text, and the link is kept apart from it, where GetTailText
// finds it.
TEST(MakeMarqueeItem, ShowsBlanksAndTextKeepsTheLinkAsTail) {
    const CColorText item =
        MakeMarqueeItem("News", "http://127.0.0.1/a?b=1", RGB(0, 255, 0), false, false, false);
    EXPECT_EQ(item.GetText(), "        News");
    EXPECT_EQ(item.GetTailText(), "http://127.0.0.1/a?b=1");
    EXPECT_EQ(item.GetColorStyle(), static_cast<std::uint32_t>(RGB(0, 255, 0)));
    EXPECT_EQ(item.GetBackColor(), kButtonFaceColor);
}

TEST(MakeMarqueeItem, StylesBecomeTheColourWordsBits) {
    struct Case {
        bool italic, bold, underline;
        std::uint32_t bits;
    } cases[] = {
        {true, false, false, kColorTextItalic},
        {false, true, false, kColorTextBold},
        {false, false, true, kColorTextUnderline},
        {true, true, true, kColorTextItalic | kColorTextBold | kColorTextUnderline},
    };
    for (const Case& c : cases) {
        // Bits above the RGB part of the colour given are not kept: only the flags set styles.
        const CColorText item = MakeMarqueeItem("x", "", 0xFF0000FF, c.italic, c.bold, c.underline);
        // 0xFF0000FF comes back as 0x0000FF plus the flags asked for; the 0xFF in its top byte
        // must leave no trace.
        EXPECT_EQ(item.GetColorStyle(), 0x0000FFu | c.bits);
    }
}

TEST(MakeMarqueeItem, AnEmptyTextStillPartsTheLink) {
    const CColorText item = MakeMarqueeItem("", "https://x", 0, false, false, false);
    EXPECT_EQ(item.GetText(), "        ");
    EXPECT_EQ(item.GetTailText(), "https://x");
}

// Keeps the order and the repeated zeros, so comparing the result checks the menu's sequence and
// length as well as its ids.
std::vector<unsigned> Ids(const std::vector<FriendMenuEntry>& entries) {
    std::vector<unsigned> ids;
    for (const FriendMenuEntry& e : entries)
        ids.push_back(e.id);
    return ids;
}

// A node's own entries come first, then a 0, then the block every menu ends with. State 4 gives
// 16, 17, 0, 3, 5, 4, 0, 1, 2. States 0, 1 and 200 share the plain 16, 17 pair.
TEST(FriendMenuState, EntriesByNodeState) {
    const std::vector<unsigned> common = {3, 5, 4, 0, 1, 2};
    struct Case {
        int state;
        std::vector<unsigned> own;
    } cases[] = {
        {2, {10, 16, 18}},     {3, {10, 16, 18}},         {4, {16, 17}},
        {5, {11, 14, 16, 17}}, {6, {11, 15, 14, 16, 17}}, {7, {14, 16, 17}},
        {8, {15, 14, 16, 17}}, {9, {15, 16, 17}},         {0, {16, 17}},
        {1, {16, 17}},         {200, {16, 17}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> expected = c.own;
        expected.push_back(0);
        expected.insert(expected.end(), common.begin(), common.end());
        EXPECT_EQ(Ids(FriendMenuEntries(true, c.state, {})), expected) << c.state;
    }
}

// With the first argument false the state has no effect: 5 would otherwise add 11, 14, 16 and 17.
// The two true flags check ids 3 and 4, the false one leaves 5 unchecked.
TEST(FriendMenuState, EmptySpaceOffersOnlyTheSwitchesAndTheAddEntries) {
    const std::vector<FriendMenuEntry> entries = FriendMenuEntries(false, 5, {true, false, true});
    EXPECT_EQ(Ids(entries), (std::vector<unsigned>{3, 5, 4, 0, 1, 2}));
    EXPECT_TRUE(entries[0].checked);
    EXPECT_FALSE(entries[1].checked);
    EXPECT_TRUE(entries[2].checked);
    // "新增好友"
    EXPECT_EQ(entries[4].text, "\xB7\x73\xBC\x57\xA6\x6E\xA4\xCD");
}

// A slash is added only when the base lacks one, and a path in the base is kept. The edition is
// encoded byte by byte: a blank becomes %20, and & and = become %26 and %3D, since left bare the &
// would end the parameter early.
TEST(RouteUrl, TypeGameTypeAndAnEncodedEdition) {
    struct Case {
        std::string base;
        int type;
        std::string edition;
        std::string url;
    } cases[] = {
        {"http://h/", 1, "", "http://h/route.php?type=1&gametype=0&edition="},
        {"http://h", 4, "std", "http://h/route.php?type=4&gametype=0&edition=std"},
        {"http://h:7880/r/", 2, "a b&c=d",
         "http://h:7880/r/route.php?type=2&gametype=0&edition=a%20b%26c%3Dd"},
        // "測試版": the trail byte 0x5C is no path separator, it is encoded like any other.
        {"http://h/", 6, "\xB4\xFA\xB8\xD5\xAA\xA9",
         "http://h/route.php?type=6&gametype=0&edition=%B4%FA%B8%D5%AA%A9"},
        {"http://h/", 3, "\xA5\x5C", "http://h/route.php?type=3&gametype=0&edition=%A5%5C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeRouteUrl(c.base, c.type, c.edition), c.url) << c.url;
}

} // namespace
