// The text rules of chat phrases: the percent rule kept by own phrases, the placeholder put in
// when a phrase is taken, the names made safe for a chat line, and which seats the picker may
// address.
#include "lobby/chat_phrases.h"

#include "room/seat_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace chat_phrases;

// "你好" and "許" (its trail byte is '\\'), "功" (trail byte 0x5C too) and "珍" (trail 's').
const std::string kHello = "\xA7\x41\xA6\x6E";
const std::string kXu = "\xB3\x5C";
const std::string kTrailS = "\xAC\x73";

// The rule as it reads: scan up to the last but one character, delete a "%" followed by
// anything but "s" or "%", start again.
std::string StripByRescanning(std::string text) {
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '%' && text[i + 1] != 's' && text[i + 1] != '%') {
                text.erase(i, 1);
                again = true;
                break;
            }
        }
    }
    return text;
}

TEST(PercentRule, KeepsOnlyPlaceholdersDoubledSignsAndALastSign) {
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"50%%d", "50d"}, // the second sign goes, then the first
        {"100%", "100%"}, // a sign in the last position stays
        {"%x%s", "x%s"},  {"%%s", "%%s"},  {"%", "%"},        {"%%", "%%"},
        {"%%%", "%%%"},   {"a%%%b", "ab"}, {"%d%s%", "d%s%"}, {"%s %s", "%s %s"},
        {"%S", "S"},      {"", ""},        {"%%%%x", "x"},    {"%\xA7\x41", "\xA7\x41"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripPercent(c.text), c.stripped) << c.text;
        EXPECT_EQ(StripByRescanning(c.text), c.stripped) << c.text;
    }
}

TEST(PercentRule, AgreesWithTheRescanOnRandomTexts) {
    std::mt19937 random(7);
    const char letters[] = {'%', '%', '%', 's', 'd', 'x', ' ', '\xA7', '\x41'};
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text += letters[random() % sizeof letters];
        ASSERT_EQ(StripPercent(text), StripByRescanning(text)) << text;
    }
}

TEST(PhraseLength, OneToSixtyFourBytes) {
    EXPECT_FALSE(IsAcceptableLength(""));
    EXPECT_TRUE(IsAcceptableLength("a"));
    EXPECT_TRUE(IsAcceptableLength(std::string(64, 'a')));
    EXPECT_FALSE(IsAcceptableLength(std::string(65, 'a')));
}

TEST(FormatPhrase, PutsTheNameForEveryPlaceholderAndNothingElse) {
    const struct {
        std::string phrase, name, formatted;
    } cases[] = {
        {"%s " + kHello, "abc", "abc " + kHello}, // Player2 named abc
        {"%s " + kHello, "", " " + kHello},       // a double-click or OK
        {"%s and %s", "bob", "bob and bob"},      // every placeholder, one name
        {"100%%", "bob", "100%"},                 // a doubled sign is one sign
        {"100%", "bob", "100%"},                  // a last sign stays
        {"50%d %x", "bob", "50%d %x"},            // canned phrases keep other signs as text
        {"hi %s", "%s%d%%", "hi %s%d%%"},         // a name is never read as a format
        {"%%s", "bob", "%s"},                     // a doubled sign before s is no placeholder
        {kXu + "%s" + kTrailS, "bob", kXu + "bob" + kTrailS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPhrase(c.phrase, c.name), c.formatted) << c.phrase << " / " << c.name;
}

TEST(HasPlaceholder, OnlyWhereFormatPhraseWouldPutAName) {
    const struct {
        std::string phrase;
        bool placeholder;
    } cases[] = {
        {"%s" + kHello, true},  {kHello + "%s", true},  {"%s and %s", true},
        {"%%s", false},         {"%%%s", true},         {"%%%%s", false},
        {"100%", false},        {"%", false},           {"", false},
        {"%S", false},          {"50%d %x", false},     {kHello, false},
        {kTrailS + "%s", true}, {"%" + kTrailS, false}, // a trail byte 's' is no "%s"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasPlaceholder(c.phrase), c.placeholder) << c.phrase;
        // The same answer as filling the phrase: a name shows up exactly where there is a place.
        EXPECT_EQ(FormatPhrase(c.phrase, "\x01") != FormatPhrase(c.phrase, ""), c.placeholder)
            << c.phrase;
    }
}

TEST(CleanName, KeepsWholeCharactersWithinTheFieldAndNoControls) {
    const std::string thirtyOne(31, 'a');
    const struct {
        std::string name, cleaned;
    } cases[] = {
        {"bob", "bob"},
        {kHello + kXu, kHello + kXu},
        {std::string("bob\0evil", 8), "bob"},   // the name ends at its NUL
        {"bob\r\nalice : hi", "bobalice : hi"}, // no forged chat line
        {"a\tb\x7F", "ab"},
        {std::string(40, 'x'), std::string(32, 'x')}, // the field's length
        {thirtyOne + kHello, thirtyOne},              // no half of a character at the end
        {"ab\xA7", "ab"},                             // a lead byte without its trail
        {"a\xA7 b", "a b"},                           // a lead byte before a blank
        {"%s", "%s"},                                 // put in as text, see FormatPhrase
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanName(c.name), c.cleaned) << c.name;
}

struct SeatFill {
    std::uint16_t userId;
    const char* name;
};

std::vector<std::string> NamesOf(const SeatFill (&fill)[4], std::uint16_t own) {
    CQinvarUser seats[4];
    for (int i = 0; i < 4; ++i) {
        seats[i].m_wUserID = fill[i].userId;
        seats[i].m_strName = fill[i].name;
    }
    return OtherPlayerNames(seats, own);
}

TEST(OtherPlayerNames, PeopleOtherThanTheUserInSeatOrder) {
    using Names = std::vector<std::string>;
    // Seat 0 is the user; a computer player, an empty seat and a nameless seat are skipped.
    EXPECT_EQ(NamesOf({{7, "me"}, {0xFFFC, "cpu"}, {9, "bob"}, {0, ""}}, 7), Names{"bob"});
    EXPECT_EQ(NamesOf({{7, "me"}, {8, "amy"}, {9, "bob"}, {10, "cid"}}, 7),
              (Names{"amy", "bob", "cid"}));
    // The user's id elsewhere than seat 0 is still the user; at most three names.
    EXPECT_EQ(NamesOf({{8, "amy"}, {7, "me"}, {0xFFFF, "cpu"}, {10, ""}}, 7), Names{"amy"});
    EXPECT_EQ(NamesOf({{8, "amy"}, {9, "bob"}, {10, "cid"}, {11, "dan"}}, 7),
              (Names{"amy", "bob", "cid"}));
    EXPECT_EQ(NamesOf({{8, "a\r\nb"}, {0xFFFB, "last"}, {0, "x"}, {0, ""}}, 7),
              (Names{"ab", "last"}));
}

} // namespace
