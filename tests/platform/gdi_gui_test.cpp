/*
 * Draws text, lines and shapes into blocks of memory and judges them by the pixels read back. A
 * test fills a Surface with one colour, passes its view to a drawing call, then asks Ink for the
 * box of changed pixels or At for single ones. Text is compared with what the same Font measures,
 * not with stored pictures, and small tolerances leave room for the shapes of the glyphs. The
 * guard bytes behind the pixels show writes past the end of the block. The Gdi fixture skips its
 * tests when there is no GUI application object.
 */
#include "platform/gfx/gdi.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A pixel block of the program's layout, with guard bytes after it that must stay untouched.
struct Surface {
    static constexpr std::uint8_t kGuard = 0xA5;
    std::vector<std::uint8_t> bytes;
    // Points into `bytes`, so the view of a copied Surface still refers to the pixels of the
    // original; only the copy's `bytes` stand on their own.
    PixelView view;

    Surface(int w, int h, COLORREF fill) {
        const int stride = PixelView::RowBytes(w);
        // The whole block starts as the guard value and the pixels are then painted over, which
        // leaves the last 64 bytes as the guard.
        bytes.assign(static_cast<std::size_t>(stride) * h + 64, kGuard);
        view = PixelView{bytes.data(), w, h, stride};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                Set(x, y, fill);
        }
    }
    // Stores blue first and red last; At reads them back in the same order, so a colour makes the
    // round trip unchanged.
    void Set(int x, int y, COLORREF c) {
        std::uint8_t* p = view.At(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
    }
    COLORREF At(int x, int y) const {
        const std::uint8_t* p = view.At(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    // Looks at the last 64 bytes only: a write before the block, or one that lands further behind
    // it, goes unnoticed here.
    bool GuardIntact() const {
        for (std::size_t i = bytes.size() - 64; i < bytes.size(); ++i) {
            if (bytes[i] != kGuard) return false;
        }
        return true;
    }
    // The bounding box of the pixels that are not `background`; empty when there are none.
    CRect Ink(COLORREF background) const {
        // Starts inside out, so the first differing pixel sets all four sides. Right and bottom
        // are exclusive: a lone pixel at (3, 2) gives (3, 2, 4, 3). With no such pixel the box
        // stays inside out and is returned as CRect().
        CRect r(view.width, view.height, 0, 0);
        for (int y = 0; y < view.height; ++y) {
            for (int x = 0; x < view.width; ++x) {
                if (At(x, y) == background) continue;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
        return r.IsRectEmpty() ? CRect() : r;
    }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
const char* const kMing = "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9"; // 新細明體
const char* const kKai = "\xBC\xD0\xB7\xA2\xC5\xE9";          // 標楷體

class Gdi : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running. With no application object at all the cast
    // gives null, so that case is skipped too.
    void SetUp() override {
        // Fonts need the GUI application object of the painting tests' entry point.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            GTEST_SKIP() << "needs a QGuiApplication";
        }
    }
};

} // namespace

TEST_F(Gdi, WindowsFacesMapToTheDebianFonts) {
    struct Case {
        const char* face;
        const char* family;
    };
    // The lower-case "arial" checks that the lookup ignores case, and the unknown face that a Font
    // still gets a family, the same one as kMing.
    const Case cases[] = {{kMing, "AR PL UMing TW"},
                          {"PMingLiU", "AR PL UMing TW"},
                          {kKai, "AR PL UKai TW"},
                          {"arial", "Liberation Sans"},
                          {"No Such Face", "AR PL UMing TW"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Font(c.face, -12).Family(), c.family) << c.face;
    }
    EXPECT_EQ(MapFontFace("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFace("Tahoma"), "Tahoma");
}

TEST_F(Gdi, HeightsFollowTheSystemsSignConvention) {
    // A negative height asks for the size of the characters without the leading above them, so the
    // cell may come out taller than 16 but not lower.
    const Font character(kMing, -16);
    EXPECT_GE(character.Height(), 16);
    EXPECT_EQ(character.Height(), character.Ascent() + character.Descent());
    // A positive height is the whole cell.
    for (int cell : {14, 20, 28})
        EXPECT_NEAR(Font("Arial", cell).Height(), cell, 1) << cell;
    EXPECT_GT(Font().Height(), 0);
    EXPECT_EQ(Font().Request().face, kMing);
}

TEST_F(Gdi, MeasuresBig5Text) {
    const Font font(kMing, -16);
    const CSize one = font.MeasureText("\xA4\xA4");         // 中
    const CSize two = font.MeasureText("\xA4\xA4\xA4\xE5"); // 中文
    // A Chinese character is about as wide as the font is high. Its two bytes must count as one
    // glyph, and a second character adds exactly the same advance again.
    EXPECT_NEAR(one.cx, 16, 1);
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_EQ(one.cy, font.Height());
    EXPECT_EQ(font.MeasureText("").cx, 0);
}

TEST_F(Gdi, SingleLineAlignmentPlacesTheInk) {
    const Font font("Arial", -14);
    const CRect box(10, 10, 190, 50);
    for (unsigned h : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        Surface s(200, 60, kWhite);
        // DrawText takes the rectangle by reference and may change it, so each alignment starts
        // from a fresh copy of the box.
        CRect rect = box;
        DrawText(s.view, font, "Hello", rect, h | DT_SINGLELINE | DT_VCENTER, kBlack);
        const CRect ink = s.Ink(kWhite);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
        // The tolerance is needed because the cell is what gets centred: "Hello" has nothing below
        // the baseline, so its ink sits a little above the middle at 30.
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (box.top + box.bottom) / 2.0, 4) << h;
        const int width = font.MeasureText("Hello").cx;
        if (h == DT_LEFT) {
            EXPECT_LE(ink.left, box.left + 2);
        } else if (h == DT_RIGHT) {
            EXPECT_GE(ink.right, box.right - 2);
        } else {
            // 100 is the middle of the box, (10 + 190) / 2.
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2);
        }
        EXPECT_LE(ink.Width(), width + 1);
    }
}

TEST_F(Gdi, TopAndBottomAlignment) {
    const Font font("Arial", -14);
    Surface top(100, 100, kWhite), bottom(100, 100, kWhite);
    CRect r1(0, 0, 100, 100), r2(0, 0, 100, 100);
    // "X" reaches up and "y" reaches below the baseline, so the ink uses both parts of the cell
    // and must still fit in one font height at the edge.
    DrawText(top.view, font, "Xy", r1, DT_SINGLELINE | DT_TOP, kBlack);
    const int result = DrawText(bottom.view, font, "Xy", r2, DT_SINGLELINE | DT_BOTTOM, kBlack);
    EXPECT_LE(top.Ink(kWhite).bottom, font.Height());
    EXPECT_GE(bottom.Ink(kWhite).top, 100 - font.Height());
    EXPECT_EQ(result, 100); // from the rectangle's top to the bottom of the text
}

TEST_F(Gdi, LineBreaksBreakUnlessSingleLine) {
    const Font font("Arial", -14);
    Surface multi(100, 100, kWhite), single(100, 100, kWhite);
    CRect r1(0, 0, 100, 100), r2(0, 0, 100, 100);
    // "\r\n" is one break, not two: the result is two line heights rather than three.
    const int height = DrawText(multi.view, font, "A\r\nB", r1, DT_LEFT, kBlack);
    DrawText(single.view, font, "A\r\nB", r2, DT_CENTER | DT_SINGLELINE, kBlack);
    EXPECT_EQ(height, 2 * font.Height());
    EXPECT_GT(multi.Ink(kWhite).Height(), font.Height());
    const CRect one = single.Ink(kWhite);
    // On a single line the break characters must not start a second row, and the ink still centres
    // on 50, the middle of the 100 pixels.
    EXPECT_LT(one.Height(), font.Height());
    EXPECT_NEAR((one.left + one.right) / 2.0, 50, 2);
}

TEST_F(Gdi, CalcRectMeasuresWithoutDrawing) {
    const Font font("Arial", -14);
    Surface s(200, 100, kWhite);
    CRect single(5, 5, 6, 6);
    // The left and top stay at 5 while the right and bottom are replaced by the measured size; the
    // surface must stay blank.
    const int h = DrawText(s.view, font, "Hello", single, DT_CALCRECT | DT_SINGLELINE, kBlack);
    EXPECT_EQ(single, CRect(5, 5, 5 + font.MeasureText("Hello").cx, 5 + font.Height()));
    EXPECT_EQ(h, font.Height());
    EXPECT_TRUE(s.Ink(kWhite).IsRectEmpty());

    CRect wrapped(0, 0, 40, 0);
    // With word breaking the given width of 40 is kept and only the bottom grows, here from 0 to
    // at least three lines for the four words.
    DrawText(s.view, font, "one two three four", wrapped, DT_CALCRECT | DT_WORDBREAK, kBlack);
    EXPECT_EQ(wrapped.left, 0);
    EXPECT_EQ(wrapped.right, 40);
    EXPECT_GE(wrapped.bottom, 3 * font.Height());

    // "&&" shows one ampersand unless prefixes are off.
    CRect prefixed(0, 0, 1, 1), plain(0, 0, 1, 1);
    DrawText(s.view, font, "&&", prefixed, DT_CALCRECT | DT_SINGLELINE, kBlack);
    DrawText(s.view, font, "&&", plain, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, kBlack);
    EXPECT_EQ(prefixed.Width(), font.MeasureText("&").cx);
    EXPECT_EQ(plain.Width(), font.MeasureText("&&").cx);
    CRect lines(0, 0, 1, 1);
    // Both kinds of break count once each, giving three lines; the width is that of the widest
    // one, "bb".
    EXPECT_EQ(DrawText(s.view, font, "a\nbb\r\nc", lines, DT_CALCRECT, kBlack), 3 * font.Height());
    EXPECT_EQ(lines.Width(), font.MeasureText("bb").cx);
}

TEST_F(Gdi, TransparentTextLeavesTheCellsAlone) {
    const Font font(kMing, -16);
    Surface s(80, 30, RGB(10, 20, 30));
    // Gives each column of row 15 its own colour. The largest value, 3 * 79 = 237, still fits in a
    // byte.
    for (std::uint8_t x = 0; x < 80; ++x)
        s.Set(x, 15,
              RGB(x, static_cast<std::uint8_t>(2 * x),
                  static_cast<std::uint8_t>(3 * x))); // a pattern to keep
    const Surface before = s;
    CRect rect(0, 0, 80, 30);
    // Spaces have no ink, so a changed byte could only come from a filled background, which
    // CLR_NO_COLOR turns off.
    DrawText(s.view, font, "   ", rect, DT_SINGLELINE | DT_VCENTER, kBlack, CLR_NO_COLOR);
    EXPECT_EQ(s.bytes, before.bytes);
}

TEST_F(Gdi, OpaqueTextPaintsItsCells) {
    const Font font(kMing, -16);
    Surface s(100, 40, kBlack);
    CRect rect(10, 5, 90, 35);
    // Spaces again: whatever is no longer black is background, so the ink box is the text's cell,
    // centred on (50, 20), the middle of the rectangle.
    DrawText(s.view, font, "  ", rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER, kBlack, kRed);
    const CRect painted = s.Ink(kBlack);
    EXPECT_EQ(painted.Width(), font.MeasureText("  ").cx);
    EXPECT_EQ(painted.Height(), font.Height());
    EXPECT_NEAR((painted.left + painted.right) / 2.0, 50, 1);
    EXPECT_NEAR((painted.top + painted.bottom) / 2.0, 20, 1);
    EXPECT_EQ(s.At(painted.left, painted.top), kRed);
    // One less on both sides, because the right and bottom of the ink box lie just outside it.
    EXPECT_EQ(s.At(painted.right - 1, painted.bottom - 1), kRed);
}

TEST_F(Gdi, DrawingStaysInsideRectangleClipAndSurface) {
    const Font font("Arial", -20);
    const std::string longText = "WWWWWWWWWWWWWWWWWWWWWWWW";
    {
        Surface s(200, 40, kWhite);
        CRect rect(20, 0, 60, 40);
        DrawText(s.view, font, longText, rect, DT_SINGLELINE | DT_VCENTER, kBlack);
        const CRect ink = s.Ink(kWhite);
        EXPECT_GE(ink.left, 20);
        EXPECT_LE(ink.right, 60);
    }
    {
        Surface s(200, 40, kWhite);
        CRect rect(20, 0, 60, 40);
        // The same call as before plus DT_NOCLIP: the text may now run past the right side at 60.
        DrawText(s.view, font, longText, rect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, kBlack);
        EXPECT_GT(s.Ink(kWhite).right, 100);
    }
    {
        Surface s(200, 40, kWhite);
        CRect rect(20, 0, 180, 40);
        // The clip is narrower than the rectangle, and the ink must stay within it, from 30 to 50.
        const CRect clip(30, 0, 50, 40);
        DrawText(s.view, font, longText, rect, DT_SINGLELINE | DT_VCENTER, kBlack, CLR_NO_COLOR,
                 &clip);
        const CRect ink = s.Ink(kWhite);
        EXPECT_GE(ink.left, 30);
        EXPECT_LE(ink.right, 50);
    }
    {
        // A rectangle hanging over every edge of a small surface.
        Surface s(7, 5, kWhite);
        CRect rect(-50, -50, 50, 50);
        DrawText(s.view, font, longText, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kBlack,
                 kRed);
        EXPECT_TRUE(s.GuardIntact());
        CRect nowhere(100, 100, 200, 200);
        // DT_NOCLIP takes away the limit of the rectangle, so only the bounds of the surface keep
        // this text out of memory that is not its own.
        DrawText(s.view, font, longText, nowhere, DT_NOCLIP, kBlack, kRed);
        EXPECT_TRUE(s.GuardIntact());
    }
    {
        // A view that was given no pixel block: the call must still return, with a height that is
        // not negative.
        PixelView none;
        CRect rect(0, 0, 10, 10);
        EXPECT_GE(DrawText(none, font, "x", rect, DT_SINGLELINE, kBlack), 0);
    }
}

TEST_F(Gdi, EllipsisShortensALineTooLong) {
    const Font font("Arial", -14);
    Surface cut(200, 30, kWhite), dotted(200, 30, kWhite);
    CRect r1(0, 0, 60, 30), r2(0, 0, 60, 30);
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    DrawText(cut.view, font, text, r1, DT_SINGLELINE, kBlack);
    DrawText(dotted.view, font, text, r2, DT_SINGLELINE | DT_END_ELLIPSIS, kBlack);
    // Text, font and rectangle are the same, so a difference can only come from the ellipsis flag.
    EXPECT_NE(cut.bytes, dotted.bytes);
    EXPECT_LE(dotted.Ink(kWhite).right, 60);
}

TEST_F(Gdi, TextOutPutsTheCellAtThePoint) {
    const Font font(kMing, -16);
    Surface s(100, 40, kWhite);
    const CRect cell = TextOut(s.view, font, 10, 5, "\xA4\xA4", kBlack); // 中
    // The point is the top left corner of the cell, not the baseline; the size is the measured
    // width and the font's height.
    EXPECT_EQ(cell, CRect(10, 5, 10 + font.MeasureText("\xA4\xA4").cx, 5 + font.Height()));
    const CRect ink = s.Ink(kWhite);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.left, cell.left);
    EXPECT_GE(ink.top, cell.top);
    EXPECT_LE(ink.right, cell.right);
    EXPECT_LE(ink.bottom, cell.bottom);
}

TEST_F(Gdi, LinesLeaveOutTheirEndPoint) {
    struct Case {
        CPoint from, to;
        std::vector<CPoint> drawn;
    };
    // Direction matters: (1,1) to (5,1) leaves out x = 5, while the way back leaves out x = 1. A
    // line that ends where it starts draws nothing.
    const Case cases[] = {
        {{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {{5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {{2, 4}, {2, 1}, {{2, 4}, {2, 3}, {2, 2}}},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        Surface s(8, 8, kWhite);
        DrawLine(s.view, c.from, c.to, Pen{kBlack, 1});
        int count = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                count += s.At(x, y) == kBlack;
        }
        // The count together with the listed points proves the exact set: no point is missing and
        // no further pixel is black.
        EXPECT_EQ(count, static_cast<int>(c.drawn.size()));
        for (const CPoint& p : c.drawn)
            EXPECT_EQ(s.At(p.x, p.y), kBlack) << p.x << "," << p.y;
    }
    // Far outside and across the surface: only the pixels inside are written.
    Surface s(8, 8, kWhite);
    DrawLine(s.view, CPoint(-1000000, 3), CPoint(1000000, 3), Pen{kBlack, 1});
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s.At(x, 3), kBlack);
    EXPECT_TRUE(s.GuardIntact());
}

TEST_F(Gdi, RectangleOutlineAndFill) {
    Surface s(10, 10, kWhite);
    Rectangle(s.view, CRect(2, 2, 8, 6), Pen{kBlack, 1}, kRed);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Right and bottom are exclusive, so the shape covers columns 2 to 7 and rows 2 to 5:
            // 24 pixels, of which 16 are outline and 8 fill.
            const bool inside = x >= 2 && x < 8 && y >= 2 && y < 6;
            const bool edge = inside && (x == 2 || x == 7 || y == 2 || y == 5);
            EXPECT_EQ(s.At(x, y), edge ? kBlack : inside ? kRed : kWhite) << x << "," << y;
        }
    }
    Surface clipped(4, 4, kWhite);
    // Without a pen the fill reaches the edge of the rectangle; the part from -5 to 0 is cut off
    // by the surface, which leaves 3 by 3 pixels.
    Rectangle(clipped.view, CRect(-5, -5, 3, 3), kNoPen, kRed);
    EXPECT_EQ(clipped.Ink(kWhite), CRect(0, 0, 3, 3));
    EXPECT_TRUE(clipped.GuardIntact());
}

TEST_F(Gdi, EllipseAndPolygonStayInTheirBounds) {
    Surface s(20, 20, kWhite);
    Ellipse(s.view, CRect(2, 4, 18, 14), Pen{kBlack, 1}, kRed);
    // The outline must touch all four sides of its box without passing them; (10, 9) below is the
    // middle of the box.
    EXPECT_EQ(s.Ink(kWhite), CRect(2, 4, 18, 14));
    EXPECT_EQ(s.At(10, 9), kRed);
    EXPECT_EQ(s.At(2, 4), kWhite); // corners of the box stay out

    Surface t(20, 20, kWhite);
    // The long side runs along x + y = 18, so (4, 4) with 8 lies inside and (15, 15) with 30
    // outside.
    Polygon(t.view, {CPoint(2, 2), CPoint(16, 2), CPoint(2, 16)}, kNoPen, kRed);
    EXPECT_EQ(t.At(4, 4), kRed);
    EXPECT_EQ(t.At(15, 15), kWhite);
    const CRect ink = t.Ink(kWhite);
    EXPECT_GE(ink.left, 2);
    EXPECT_LE(ink.right, 17);

    Surface u(6, 6, kWhite);
    // A thick line with points off the surface on three sides: the row at y = 2 is drawn and the
    // rest must not reach the guard.
    Polyline(u.view, {CPoint(-3, 2), CPoint(10, 2), CPoint(10, 40)}, Pen{kBlack, 3});
    EXPECT_TRUE(u.GuardIntact());
    EXPECT_EQ(u.At(3, 2), kBlack);
}
