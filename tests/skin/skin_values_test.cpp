/*
 * Runs the functions that read skin values and place rectangles against tables of inputs and
 * expected results. The first tests cover text alone: splitting at separators, and reading
 * integers, rectangles and colours, with malformed input included. The later ones feed numbers and
 * a client size to the anchor and resize-area functions, where the expected rectangles spell out
 * the formula of each case. The two halves meet in the resize test, which passes a parsed
 * rectangle straight on to the hit computation.
 */
#include "platform/ui/window_messages.h"
#include "skin/skin_dialog.h"
#include "skin/skin_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(SkinValues, NextTokenTakesTheTextBeforeTheSeparator) {
    struct Case {
        std::string text;
        std::string token;
        std::string rest;
    };
    const Case cases[] = {
        {"1,2,3", "1", "2,3"}, {",2", "", "2"}, {"abc", "abc", ""}, {"", "", ""}, {"a,", "a", ""}};
    for (const Case& c : cases) {
        // NextToken cuts the token and its separator off the string it is given, so each case
        // works on a copy. Without a separator the whole text is the token and nothing remains,
        // which leaves "a" and "a," with the same result.
        std::string text = c.text;
        EXPECT_EQ(CSkinDialog::NextToken(text, ','), c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(SkinValues, IntegersFollowTheTextToIntegerRule) {
    // Leading blanks and one sign are accepted, then reading stops at the first character that is
    // no digit, so "0x10" gives 0. Values beyond int stop at its limits instead of wrapping.
    const std::pair<std::string, int> cases[] = {{"42", 42},
                                                 {"  -7", -7},
                                                 {"+5", 5},
                                                 {"12ab", 12},
                                                 {"ab", 0},
                                                 {"", 0},
                                                 {"\t 3 4", 3},
                                                 {"99999999999", INT_MAX},
                                                 {"-99999999999", INT_MIN},
                                                 {"-", 0},
                                                 {"0x10", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SkinTextToInt(c.first), c.second) << c.first;
}

TEST(SkinValues, RectanglesAreXYWidthHeight) {
    // The text holds a size, the CRect holds edges: "10,20,30,40" ends at 10 + 30 = 40 and 20 + 40
    // = 60. Missing or unreadable fields count as 0, a fifth is ignored, and a sum past INT_MAX
    // stays at INT_MAX.
    const std::pair<std::string, CRect> cases[] = {
        {"10,20,30,40", CRect(10, 20, 40, 60)},
        {"", CRect()},
        {"5,6", CRect(5, 6, 5, 6)},
        {"-1,-1,0,0", CRect(-1, -1, -1, -1)},
        {"1,2,3,4,5", CRect(1, 2, 4, 6)},
        {"x,2,y,4", CRect(0, 2, 0, 6)},
        {"2147483647,0,2147483647,0", CRect(INT_MAX, 0, INT_MAX, 0)}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseSkinRect(c.first), c.second) << c.first;
}

TEST(SkinValues, ColoursAreSixHexDigitsRedFirst) {
    const COLORREF def = RGB(1, 2, 3);
    // Anything but exactly six hex digits yields the caller's default, never a partly read colour.
    // "102030" is read in pairs: 0x10 = 16, 0x20 = 32, 0x30 = 48.
    const std::pair<std::string, COLORREF> cases[] = {{"FF00FF", RGB(255, 0, 255)},
                                                      {"ff00ff", RGB(255, 0, 255)},
                                                      {"102030", RGB(16, 32, 48)},
                                                      {"F0F", def},
                                                      {"", def},
                                                      {"FF00FF0", def},
                                                      {"GG0000", def},
                                                      {"12 456", def}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseSkinColor(c.first, def), c.second) << c.first;
}

TEST(SkinValues, AnchorsPlaceControlsForTheClientSize) {
    // Client 400 by 300, values x=10, y=20, w=30, h=40 (anchor 5..9 read w and h otherwise).
    struct Case {
        int anchor;
        CRect expected; // left, top, left + width, top + height
    };
    const int cx = 400, cy = 300, x = 10, y = 20, w = 30, h = 40;
    // Anchors 2 to 4 measure x or y back from the far edge without the control's size (400 - 10 =
    // 390), while 13 and 14 subtract the size as well (400 - 10 - 30 = 360). Anchor 5 takes w and
    // h as far margins: 400 - 10 - 30 = 360 wide. Anchor 9 comes out with a negative height, and
    // that is kept as it is.
    const Case cases[] = {
        {1, CRect(10, 20, 40, 60)},
        {2, CRect(390, 20, 420, 60)},
        {3, CRect(10, 280, 40, 320)},
        {4, CRect(390, 280, 420, 320)},
        {5, CRect(10, 20, 10 + 360, 20 + 240)},
        {6, CRect(10, 20, 10 + 360, 20 + 20)},
        {7, CRect(10, 20, 10 + 20, 20 + 20)},
        {8, CRect(390, 20, 390 + 20, 20 + 20)},
        {9, CRect(10, 280, 10 + 360, 280 - 20)},
        {10, CRect(185 + 10, 130 + 20, 195 + 30, 150 + 40)},
        {11, CRect(10, 150, 40, 190)},
        {12, CRect(195, 20, 225, 60)},
        {13, CRect(360, 150, 390, 190)},
        {14, CRect(195, 240, 225, 280)},
    };
    for (const Case& c : cases) {
        CRect out;
        ASSERT_TRUE(ComputeAnchorRect(c.anchor, x, y, w, h, cx, cy, out)) << c.anchor;
        EXPECT_EQ(out, c.expected) << "anchor " << c.anchor;
    }
    // An unknown anchor must leave the output alone, so it is filled with recognisable values
    // first.
    for (int anchor : {0, 15, -1, 100}) {
        CRect out(1, 2, 3, 4);
        EXPECT_FALSE(ComputeAnchorRect(anchor, x, y, w, h, cx, cy, out)) << anchor;
        EXPECT_EQ(out, CRect(1, 2, 3, 4));
    }
}

TEST(SkinValues, AnchorHalvesTruncateTowardZero) {
    // (cx - w) / 2 with cx - w = -7 is -3, not -4.
    CRect out;
    ASSERT_TRUE(ComputeAnchorRect(10, 0, 0, 17, 17, 10, 10, out));
    EXPECT_EQ(out.left, -3);
    EXPECT_EQ(out.top, -3);
}

TEST(SkinValues, StretchedAnchorFollowsTheClient) {
    CRect out;
    ASSERT_TRUE(ComputeAnchorRect(5, 10, 20, 80, 24, 400, 300, out));
    // The width is 400 - 10 - 80 = 310 and the height 300 - 20 - 24 = 256. A client 100 wider
    // makes the control 100 wider.
    EXPECT_EQ(out, CRect(10, 20, 10 + 310, 20 + 256));
    ASSERT_TRUE(ComputeAnchorRect(5, 10, 20, 80, 24, 500, 300, out));
    EXPECT_EQ(out.Width(), 410);
}

TEST(SkinValues, ExtremeAnchorValuesStayWithinInt) {
    CRect out;
    ASSERT_TRUE(ComputeAnchorRect(9, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MIN, out));
    ASSERT_TRUE(ComputeAnchorRect(14, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, out));
    // These edges come out only if the sums run wider than int and each edge is clamped last. The
    // left is (INT_MIN - INT_MAX) / 2 + INT_MAX = 0; a bottom computed from an already clamped top
    // would be -1, not INT_MIN.
    EXPECT_EQ(out, CRect(0, INT_MIN, INT_MAX, INT_MIN));
}

TEST(SkinValues, ResizeHitRectangles) {
    // Client 400 by 300; the area as read is (L, T, R, B) = (8, 4, 20, 12).
    const CRect read(8, 4, 20, 12);
    struct Case {
        int type, area;
        CRect expected;
        int code;
    };
    using namespace platform;
    // The right and bottom of the area act as a width and height at corners: area 2 starts at 400
    // - 8 = 392 and ends at 392 + 20 = 412. Along an edge they are the margin at the far end, so
    // area 5 ends at 400 - 20 = 380. Type 2 knows only top and bottom, type 3 only left and right;
    // other pairs give an empty rectangle and code 0.
    const Case cases[] = {
        {1, 1, CRect(8, 4, 28, 16), HTTOPLEFT},
        {1, 2, CRect(392, 4, 412, 16), HTTOPRIGHT},
        {1, 3, CRect(8, 296, 28, 308), HTBOTTOMLEFT},
        {1, 4, CRect(392, 296, 412, 308), HTBOTTOMRIGHT},
        {1, 5, CRect(8, 4, 380, 16), HTTOP},
        {1, 6, CRect(8, 4, 28, 288), HTLEFT},
        {1, 7, CRect(392, 4, 412, 288), HTRIGHT},
        {1, 8, CRect(8, 296, 380, 308), HTBOTTOM},
        {2, 1, CRect(8, 4, 28, 16), HTTOP},
        {2, 2, CRect(8, 296, 28, 308), HTBOTTOM},
        {3, 1, CRect(8, 4, 28, 16), HTLEFT},
        {3, 2, CRect(392, 4, 412, 16), HTRIGHT},
        {2, 3, CRect(), 0},
        {3, 5, CRect(), 0},
        {0, 1, CRect(), 0},
        {4, 1, CRect(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeResizeHitRect(c.type, c.area, read, 400, 300), c.expected)
            << c.type << "/" << c.area;
        EXPECT_EQ(ResizeAreaHitCode(c.type, c.area), c.code) << c.type << "/" << c.area;
    }
    // The worked example: ResizeArea2=8,0,0,8 at client width 400.
    EXPECT_EQ(ComputeResizeHitRect(1, 2, ParseSkinRect("8,0,0,8"), 400, 300),
              CRect(392, 0, 400, 8));
    // An area whose right and bottom are both 0 takes no part.
    EXPECT_EQ(ComputeResizeHitRect(1, 1, CRect(5, 5, 0, 0), 400, 300), CRect());
}

} // namespace
