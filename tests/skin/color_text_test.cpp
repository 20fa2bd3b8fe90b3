/*
 * Checks how a colour text segment divides its source at a two-byte separator, 1 then 2, into its
 * own text and a tail. The tail can be turned into a segment and divided again, so a chain of
 * pieces is read one at a time. Further tests cover the packed style and colour word, the
 * background colour and the length caps.
 */
#include "skin/color_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The size counts the bytes without the literal's terminator; a larger one would add the
// terminator or read past it.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// A separator at offset 0 does not split, nor do the two bytes reversed or a lone 1. Only the
// first split is made: "a", 1, 2, "t", 1, 2, "u" leaves the second separator inside the tail.
TEST(ColorText, SplitsAtTheFirstSeparatorThatHasTextBeforeIt) {
    struct Case {
        std::string source, text, tail;
    } cases[] = {
        {Bytes("ab\x01\x02xyz", 7), "ab", "xyz"},
        {"abc", "abc", ""},
        {Bytes("\x01\x02xyz", 5), Bytes("\x01\x02xyz", 5), ""},
        {Bytes("a\x01\x02", 3), "a", ""},
        {Bytes("a\x01\x02t\x01\x02u", 7), "a", Bytes("t\x01\x02u", 4)},
        {Bytes("a\x02\x01t", 4), Bytes("a\x02\x01t", 4), ""},
        {Bytes("a\x01", 2), Bytes("a\x01", 2), ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const CColorText segment(c.source, 0x123456, RGB(1, 2, 3));
        EXPECT_EQ(segment.GetText(), c.text) << c.source;
        EXPECT_EQ(segment.GetTailText(), c.tail) << c.source;
    }
}

TEST(ColorText, TheTailSplitsAgainWithPlainColours) {
    const CColorText segment(Bytes("a\x01\x02tail\x01\x02more", 13), 0x00FF00 | kColorTextBold,
                             RGB(9, 9, 9));
    // The green, bold and RGB(9, 9, 9) of the first segment must not carry over.
    const CColorText tail = segment.GetTail();
    EXPECT_EQ(tail.GetText(), "tail");
    EXPECT_EQ(tail.GetTailText(), "more");
    EXPECT_EQ(tail.GetColorStyle(), 0u);
    EXPECT_EQ(tail.GetBackColor(), kButtonFaceColor);
}

TEST(ColorText, TheWholeTextConstructorKeepsTheSeparator) {
    // The literal is broken before "b" because b is a hex digit and would join the \x02 escape.
    // Passing a char pointer selects the constructor that does not split.
    const CColorText segment(Bytes("a\x01\x02"
                                   "b",
                                   4)
                                 .c_str(),
                             0, kUseButtonFace);
    EXPECT_EQ(segment.GetText(), Bytes("a\x01\x02"
                                       "b",
                                       4));
    EXPECT_EQ(segment.GetTailText(), "");
    EXPECT_EQ(CColorText(static_cast<const char*>(nullptr), 0, 0).GetText(), "");
}

TEST(ColorText, StyleBitsAndColourShareOneWord) {
    CColorText segment;
    EXPECT_EQ(segment.GetBackColor(), kButtonFaceColor);
    segment.SetColorStyle(0x112233 | kColorTextItalic);
    segment.SetBold(true);
    segment.SetUnderline(true);
    // Only the low 24 bits replace the colour, leaving the style bits set above intact.
    segment.SetTextColor(0xFFABCDEF); // bits above the colour are not taken from it
    EXPECT_EQ(segment.GetTextColor(), 0xABCDEFu);
    EXPECT_EQ(segment.IsBold(), 1);
    EXPECT_EQ(segment.IsItalic(), 1);
    EXPECT_EQ(segment.IsUnderline(), 1);
    segment.SetItalic(false);
    EXPECT_EQ(segment.IsItalic(), 0);
    EXPECT_EQ(segment.GetColorStyle(), 0xABCDEFu | kColorTextBold | kColorTextUnderline);
    segment.SetBackColor(kUseButtonFace);
    EXPECT_EQ(segment.GetBackColor(), kButtonFaceColor);
}

// Server text: lengths are capped, a double-byte character is never cut in two.
TEST(ColorText, LongServerTextIsCappedOnACharacterBoundary) {
    // One single byte puts every pair at an odd offset, so a cut at an even length would halve a
    // character.
    std::string source = "x";
    while (source.size() < 100000)
        source += "\xA4\xA4";
    source += "\x01\x02";
    std::string tail = "http://";
    while (tail.size() < 100000)
        tail += "\xA4\xA4";
    const CColorText segment(source + tail, 0, 0);
    // Past the cap the separator is not found within the text: it is split first, then cut.
    EXPECT_LE(segment.GetText().size(), kMaxColorText);
    EXPECT_EQ(segment.GetText().size() % 2, 1u); // "x" and whole characters
    EXPECT_LE(segment.GetTailText().size(), kMaxColorTail);
    EXPECT_EQ(segment.GetTailText().substr(0, 7), "http://");
    EXPECT_EQ((segment.GetTailText().size() - 7) % 2, 0u);
}

} // namespace
