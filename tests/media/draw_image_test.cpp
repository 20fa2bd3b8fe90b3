#include "media/dc.h"
#include "media/draw_image.h"
#include "media/memory_dc.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <climits>

using fixtures::Bytes;
using fixtures::Count;
using fixtures::Pattern;
using fixtures::Solid;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(9, 9, 9);
const char* const kMing = "\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9"; // 新細明體

// The bounding box of the pixels that differ from the colour.
CRect Ink(const CDib& image, COLORREF background) {
    CRect r(image.GetWidth(), image.GetHeight(), 0, 0);
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (image.GetPixel(x, y) == background) continue;
            r = CRect(std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                      std::max(r.bottom, y + 1));
        }
    }
    return r.IsRectEmpty() ? CRect() : r;
}

} // namespace

TEST(DeviceContext, BlitsHonourOriginAndClipBox) {
    auto surface = Solid(20, 10, kGrey);
    CDC dc(surface->View());
    auto src = Pattern(8, 8);
    dc.SetWindowOrg(5, 5);
    EXPECT_EQ(dc.GetClipBox(), CRect(5, 5, 25, 15));
    // Logical (5, 5) is surface (0, 0).
    EXPECT_EQ(dc.BitBlt(5, 5, 2, 2, src->View(), 0, 0), 2);
    EXPECT_EQ(surface->GetPixel(0, 0), src->GetPixel(0, 0));
    EXPECT_EQ(surface->GetPixel(1, 1), src->GetPixel(1, 1));

    dc.IntersectClipRect(CRect(10, 10, 13, 12));
    EXPECT_EQ(dc.GetClipBox(), CRect(10, 10, 13, 12));
    EXPECT_EQ(dc.BitBlt(5, 5, 100, 100, src->View(), 0, 0), 2);
    EXPECT_EQ(Count(*surface, kGrey), 200 - 4 - 6);
    EXPECT_EQ(surface->GetPixel(5, 5), src->GetPixel(5, 5));
    EXPECT_EQ(surface->GetPixel(7, 6), src->GetPixel(7, 6));
    EXPECT_EQ(surface->GetPixel(8, 5), kGrey);

    // Negative source coordinates and sizes far beyond everything stay inside.
    auto plain = Solid(6, 6, kGrey);
    CDC small(plain->View());
    EXPECT_EQ(small.BitBlt(0, 0, INT_MAX, INT_MAX, src->View(), -3, -2), 6 - 2);
    EXPECT_EQ(plain->GetPixel(3, 2), src->GetPixel(0, 0));
    EXPECT_EQ(plain->GetPixel(2, 2), kGrey);
    EXPECT_EQ(small.BitBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src->View(), 0, 0), 0);
    EXPECT_EQ(small.BitBlt(0, 0, 4, 4, src->View(), 0, 0, 0x12345678), 0);

    CDC none;
    EXPECT_EQ(none.BitBlt(0, 0, 4, 4, src->View(), 0, 0), 0);
    EXPECT_TRUE(none.GetClipBox().IsRectNull());
}

TEST(DeviceContext, RasterOperations) {
    struct Case {
        std::uint32_t rop;
        COLORREF expect;
    };
    const COLORREF dst = RGB(0xF0, 0x0F, 0x33), src = RGB(0x3C, 0x3C, 0x0F);
    const Case cases[] = {{SRCCOPY, src},
                          {SRCAND, RGB(0x30, 0x0C, 0x03)},
                          {SRCPAINT, RGB(0xFC, 0x3F, 0x3F)},
                          {SRCINVERT, RGB(0xCC, 0x33, 0x3C)},
                          {NOTSRCCOPY, RGB(0xC3, 0xC3, 0xF0)}};
    auto from = Solid(1, 1, src);
    for (const Case& c : cases) {
        auto to = Solid(1, 1, dst);
        CDC dc(to->View());
        EXPECT_EQ(from->Draw(&dc, 0, 0, 0, 0, 1, 1, c.rop), 1);
        EXPECT_EQ(to->GetPixel(0, 0), c.expect) << std::hex << c.rop;
    }
}

TEST(DeviceContext, StretchTakesThePixelUnderEachCentre) {
    auto src = Pattern(3, 2);
    auto doubled = Solid(6, 4, kGrey);
    CDC dc(doubled->View());
    EXPECT_EQ(src->StretchDraw(&dc, 0, 0, 6, 4, 0, 0, 3, 2), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(doubled->GetPixel(x, y), src->GetPixel(x / 2, y / 2));
    }
    // Three columns to two: the centres of 0..1 and 1..2 in source units, columns 0 and 2.
    auto narrow = Solid(2, 2, kGrey);
    CDC small(narrow->View());
    src->StretchDraw(&small, 0, 0, 2, 2, 0, 0, 3, 2);
    EXPECT_EQ(narrow->GetPixel(0, 0), src->GetPixel(0, 0));
    EXPECT_EQ(narrow->GetPixel(1, 1), src->GetPixel(2, 1));

    // A destination hanging off the surface keeps the same mapping for what remains.
    auto clipped = Solid(4, 4, kGrey);
    CDC part(clipped->View());
    src->StretchDraw(&part, -2, -2, 6, 4, 0, 0, 3, 2);
    EXPECT_EQ(clipped->GetPixel(0, 0), src->GetPixel(1, 1));
    EXPECT_EQ(clipped->GetPixel(3, 1), src->GetPixel(2, 1));
    EXPECT_EQ(clipped->GetPixel(0, 2), kGrey);

    // A source block reaching past the picture draws only what the picture has.
    auto partial = Solid(4, 4, kGrey);
    CDC out(partial->View());
    src->StretchDraw(&out, 0, 0, 4, 4, 1, 0, 4, 4);
    EXPECT_EQ(partial->GetPixel(0, 0), src->GetPixel(1, 0));
    EXPECT_EQ(partial->GetPixel(3, 0), kGrey);
    EXPECT_EQ(partial->GetPixel(0, 3), kGrey);
    EXPECT_EQ(src->StretchDraw(&out, 0, 0, 0, 4, 0, 0, 3, 2), 0);
    EXPECT_EQ(src->StretchDraw(&out, 0, 0, 4, 4, 0, 0, -3, 2), 0);
}

TEST(MemoryDC, BuffersTheClipBoxAndCopiesItBack) {
    auto window = Solid(200, 100, kGrey);
    CDC paint(window->View());
    paint.IntersectClipRect(CRect(10, 10, 110, 60));
    paint.SetBkColor(kWhite);
    {
        CMemoryDC buffer(&paint);
        EXPECT_EQ(buffer.GetArea(), CRect(10, 10, 110, 60));
        EXPECT_EQ(buffer.GetSurface().width, 100);
        EXPECT_EQ(buffer.GetSurface().height, 50);
        buffer.FillSolidRect(CRect(10, 10, 11, 11), kRed);
        // Drawing at logical (10, 10) is the buffer's first pixel; the window is untouched
        // until the buffer goes.
        EXPECT_EQ(buffer.GetSurface().At(0, 0)[2], 255);
        EXPECT_EQ(window->GetPixel(10, 10), kGrey);
    }
    EXPECT_EQ(window->GetPixel(10, 10), kRed);
    EXPECT_EQ(window->GetPixel(11, 10), kWhite); // the background colour filled the rest
    EXPECT_EQ(window->GetPixel(109, 59), kWhite);
    EXPECT_EQ(window->GetPixel(110, 59), kGrey);
    EXPECT_EQ(window->GetPixel(9, 10), kGrey);
    EXPECT_EQ(Count(*window, kWhite) + Count(*window, kRed), 100 * 50);
}

TEST(MemoryDC, CopiesTheWholeAreaBackWhateverItsOwnClip) {
    auto window = Solid(200, 100, kGrey);
    CDC paint(window->View());
    paint.SetBkColor(kWhite);
    const CRect area(10, 10, 110, 60);
    {
        CMemoryDC buffer(&paint, &area);
        // A paint handler that narrows the clip for one control's drawing.
        buffer.IntersectClipRect(CRect(10, 10, 20, 20));
        buffer.FillSolidRect(CRect(0, 0, 200, 100), kRed);
    }
    EXPECT_EQ(Count(*window, kRed), 10 * 10);
    EXPECT_EQ(Count(*window, kWhite), 100 * 50 - 10 * 10);
    EXPECT_EQ(window->GetPixel(109, 59), kWhite);
    EXPECT_EQ(window->GetPixel(110, 60), kGrey);
}

TEST(MemoryDC, CopiesTheBackgroundWhenAsked) {
    auto window = Pattern(40, 30);
    const auto before = Bytes(*window);
    CDC paint(window->View());
    const CRect area(5, 6, 25, 16);
    {
        CMemoryDC buffer(&paint, &area, true);
        EXPECT_EQ(buffer.GetSurface().width, 20);
        // The buffer starts as the window's own pixels.
        const std::uint8_t* first = buffer.GetSurface().At(0, 0);
        EXPECT_EQ(RGB(first[2], first[1], first[0]), window->GetPixel(5, 6));
    }
    EXPECT_EQ(Bytes(*window), before);

    const CRect empty(5, 5, 5, 9);
    { CMemoryDC nothing(&paint, &empty); }
    { CMemoryDC none(nullptr); }
    EXPECT_EQ(Bytes(*window), before);
}

TEST(Canvas, CreateReplacesAndFailureEmpties) {
    CDrawImage canvas;
    ASSERT_TRUE(canvas.Create(30, 20));
    ASSERT_TRUE(canvas.Create(12, 7));
    EXPECT_EQ(canvas.GetWidth(), 12);
    EXPECT_EQ(canvas.GetHeight(), 7);
    EXPECT_EQ(canvas.GetBitmap(), &canvas);
    EXPECT_FALSE(canvas.Create(0, 7));
    EXPECT_FALSE(canvas.IsValid());
    EXPECT_EQ(canvas.GetWidth(), 0);
    EXPECT_TRUE(canvas.Fill(kRed).IsRectNull());
    EXPECT_EQ(canvas.CreateImage(), nullptr);

    ASSERT_TRUE(canvas.Create(4, 3));
    canvas.Fill(kRed);
    auto window = Solid(10, 10, kGrey);
    CDC dc(window->View());
    EXPECT_EQ(canvas.Draw(&dc, 7, 8), 2);
    EXPECT_EQ(Count(*window, kRed), 3 * 2);
    EXPECT_EQ(window->GetPixel(7, 8), kRed);
    EXPECT_EQ(canvas.BitBlt(&dc, 0, 0, 2, 2, 3, 2), 1);
    EXPECT_EQ(window->GetPixel(0, 0), kRed);
    EXPECT_EQ(window->GetPixel(1, 0), kGrey);
}

TEST(Canvas, TextIsOneVerticallyCentredLine) {
    const platform::Font font(kMing, -16);
    CDrawImage canvas;
    ASSERT_TRUE(canvas.Create(200, 60));
    canvas.Fill(kWhite);
    canvas.DrawText(font, 20, 10, 160, 40, "a\r\nb", kBlack, platform::DT_CENTER);
    const CRect ink = Ink(canvas, kWhite);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_LT(ink.Height(), font.Height()); // one line
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);

    canvas.Fill(kWhite);
    canvas.DrawTextRect(font, CRect(20, 10, 180, 50), "\xA4\xA4\xA4\xE5", kBlack, // 中文
                        platform::DT_LEFT);
    const CRect chinese = Ink(canvas, kWhite);
    EXPECT_GE(chinese.left, 20);
    EXPECT_LE(chinese.left, 22);
    EXPECT_LE(chinese.right, 20 + font.MeasureText("\xA4\xA4\xA4\xE5").cx);
    EXPECT_GT(chinese.Width(), font.MeasureText("\xA4\xA4").cx);
}

TEST(Canvas, TransparentTextKeepsTheBackgroundAndOpaqueTextPaintsIt) {
    const platform::Font font(kMing, -16);
    CDrawImage canvas;
    ASSERT_TRUE(canvas.Create(100, 40));
    canvas.GradientFill(0, 0, 100, 40, GRADIENT_HORIZONTAL, kRed, RGB(0, 0, 255));
    const auto before = Bytes(canvas);
    canvas.DrawText(font, 0, 0, 100, 40, "    ", kBlack, platform::DT_CENTER, CLR_NO_COLOR);
    EXPECT_EQ(Bytes(canvas), before);

    canvas.DrawText(font, 0, 0, 100, 40, "    ", kBlack, platform::DT_CENTER, kWhite);
    const int width = font.MeasureText("    ").cx;
    EXPECT_EQ(Count(canvas, kWhite), width * font.Height());
    EXPECT_EQ(canvas.GetPixel(50, 20), kWhite);
    EXPECT_NE(canvas.GetPixel(50, 1), kWhite);

    canvas.Fill(kWhite);
    canvas.TextOut(font, 10, 5, "X", kBlack);
    const CRect ink = Ink(canvas, kWhite);
    EXPECT_GE(ink.top, 5);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.bottom, 5 + font.Height());
}
