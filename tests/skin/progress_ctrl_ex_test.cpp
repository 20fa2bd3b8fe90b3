/*
 * Checks how a progress bar turns a position into a bar width, a percentage text and a repaint.
 * The text rules are tested on FormatPercent alone, without a window. The rest uses a bar 200 px
 * wide, so one percent is 2 px, and looks at its picture: text is found by colour and recognised
 * by its measured width, not read. A paint counter shows when SetPos draws.
 */
#include "skin/progress_ctrl_ex.h"

#include "ink_bounds.h"
#include "window/window_fixtures.h"

#include <string>

using namespace fixtures;

namespace {

// The four colours are far enough apart for the ink tests below to tell bar, background and both
// text colours from each other, even where smoothing blends them.
constexpr COLORREF kBar = RGB(0x00, 0x00, 0xC8);
constexpr COLORREF kBack = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kTextOnBack = RGB(0xC8, 0x00, 0x00);
constexpr COLORREF kTextOnBar = RGB(0x00, 0xC8, 0x00);

// Counts its paints.
class CountingProgress : public CProgressCtrlEx {
public:
    int paints = 0;

protected:
    // The count goes up before the base class paints, so a paint that draws nothing is counted
    // too.
    void OnPaint(const PixelView& surface, const CRect& dirty) override {
        ++paints;
        CProgressCtrlEx::OnPaint(surface, dirty);
    }
};

// Text ink in either colour, as the font's smoothing blends it into the field: green over the
// blue bar, red over the white rest (the two fields hold neither).
bool OnBarInk(COLORREF c) {
    // A half-covered pixel of green on the bar is about (0, 100, 100) and passes. Pixels covered
    // by less than about a quarter are missed, one reason why the widths below allow 3 px.
    return GetGValue(c) >= 0x30 && GetRValue(c) < 0x30;
}
bool OnBackInk(COLORREF c) {
    // Half-covered red on white is about (227, 127, 127): 227 > 127 + 48. White and the bar's blue
    // both fail, as their red does not exceed their green.
    return GetRValue(c) > GetGValue(c) + 0x30;
}
bool AnyInk(COLORREF c) {
    return c != kBar && c != kBack;
}

struct ProgressFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(100, 100, 400, 200)));
        ASSERT_TRUE(bar.Create(parent, CRect(10, 10, 210, 30), 5));
        bar.SetBarColor(kBar);
        bar.SetBkColor(kBack);
        bar.SetTextColor(kTextOnBack);
        bar.SetBarTextColor(kTextOnBar);
        parent.Show(true);
        bar.Show(true);
        Settle();
    }
    void TearDown() override {
        bar.Destroy();
        parent.Destroy();
        WindowTest::TearDown();
    }
    // Takes a new picture on each call. A negative right edge means that no pixel matched, which
    // the tests use as the sign for "no text".
    CRect Ink(bool (*isInk)(COLORREF)) const { return skintest::InkBounds(bar.Grab(), isInk); }

    Recorder parent;
    CountingProgress bar;
};

TEST(ProgressFormat, OnlyTheFirstNumberPlaceholderAndPercentPairsAreRead) {
    // The format is not a printf format: %s and %n stay as plain text, a second %d is left alone,
    // and a single % at the end survives.
    const struct {
        const char* format;
        int percent;
        const char* shown;
    } cases[] = {
        {"", 37, "37%"},
        {"%d%%", 0, "0%"},
        {"Loading %d%% done", 100, "Loading 100% done"},
        {"%d of %d", 5, "5 of %d"},
        {"%s crashes printf", 5, "%s crashes printf"},
        {"%n%x%", 9, "%n%x%"},
        {"no number", 9, "no number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProgressCtrlEx::FormatPercent(c.format, c.percent), c.shown) << c.format;
}

TEST(ProgressWithoutWindow, SetPosAnswersMinusOne) {
    CProgressCtrlEx bar;
    EXPECT_EQ(bar.SetPos(10), -1);
}

TEST_F(ProgressFixture, TextChangesColourWhereTheBarEnds) {
    bar.SetPos(50); // the bar ends at x = 100, under the middle of the text
    Settle();
    const CRect onBar = Ink(OnBarInk);
    const CRect onBack = Ink(OnBackInk);
    // Both colours must be present before the edges are compared, or the width below would be
    // worked out from empty bounds.
    ASSERT_GE(onBar.right, 0);
    ASSERT_GE(onBack.right, 0);
    EXPECT_LE(onBar.right, 100);
    EXPECT_GE(onBack.left, 100);
    // The two halves are one text centred on the control.
    const int width = onBack.right - onBar.left;
    EXPECT_NEAR(onBar.left + width / 2, 100, 3);
    EXPECT_NEAR(width, platform::Font().MeasureText("50%").cx, 3);
    const WindowPicture picture = bar.Grab();
    // Row 2 lies above the text, so these pixels show only the fields: 200 * 50 / 100 = 100 makes
    // column 99 the last of the bar.
    EXPECT_EQ(picture.At(2, 2), kBar);
    EXPECT_EQ(picture.At(99, 2), kBar);
    EXPECT_EQ(picture.At(100, 2), kBack);
}

TEST_F(ProgressFixture, PositionsShowTheirPercentage) {
    const struct {
        int lower, upper, pos;
        const char* text;
        int barRight;
    } cases[] = {
        {0, 100, 37, "37%", 74},  {0, 100, 0, "0%", 0}, {0, 100, 100, "100%", 200},
        {-50, 50, 0, "50%", 100}, {0, 3, 1, "33%", 66},
    };
    // The percentage counts from the lower bound: 0 in -50..50 is 50 of 100. Fractions are cut
    // off: 1 of 3 gives 33% and 200 / 3 = 66 px.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bar.SetRange(c.lower, c.upper);
        bar.SetPos(c.pos);
        // SetPos alone may skip the paint when the bar width stays the same, so the test asks for
        // one.
        bar.Invalidate();
        Settle();
        EXPECT_EQ(bar.BarWidth(), c.barRight);
        const CRect ink = Ink(AnyInk);
        EXPECT_NEAR(ink.Width(), platform::Font().MeasureText(c.text).cx, 3);
        EXPECT_EQ(bar.Grab().At(0, 0), c.barRight == 0 ? kBack : kBar);
    }
}

TEST_F(ProgressFixture, WindowTextIsTheFormat) {
    bar.SetPos(40);
    // No Invalidate follows, so SetWindowText itself has to bring the new text to the screen. The
    // getter returns the raw format, not the text shown.
    bar.SetWindowText("%d%% ok");
    EXPECT_EQ(bar.GetWindowText(), "%d%% ok");
    Settle();
    const CRect ink = Ink(AnyInk);
    EXPECT_NEAR(ink.Width(), platform::Font().MeasureText("40% ok").cx, 3);
}

TEST_F(ProgressFixture, RepaintsOnlyWhenTheBarWidthChanges) {
    bar.SetRange(0, 1000);
    bar.SetPos(370); // 74 px
    Settle();
    const int before = bar.paints;
    const struct {
        int pos;
        bool repaints;
    } steps[] = {{371, false}, {374, false}, {375, true}, {379, false}, {370, true}, {370, false}};
    // Five positions share one pixel: 374 * 200 / 1000 is still 74 and 375 gives 75. The count is
    // read right after SetPos, without Settle, so the paint has to happen inside the call.
    for (const auto& s : steps) {
        const int paints = bar.paints;
        bar.SetPos(s.pos);
        EXPECT_EQ(bar.paints > paints, s.repaints) << s.pos;
    }
    EXPECT_EQ(bar.paints, before + 2);
    // A new size forgets the width: the next position repaints even at the same width.
    bar.Move(CRect(10, 10, 210, 34));
    Settle();
    // Read after Settle, so that the paints caused by the move are not taken for the one SetPos
    // must make.
    const int paints = bar.paints;
    bar.SetPos(371);
    EXPECT_GT(bar.paints, paints);
}

TEST_F(ProgressFixture, EmptyRangePaintsNothing) {
    bar.SetPos(50);
    Settle();
    const WindowPicture drawn = bar.Grab();
    // Equal bounds leave no span to divide by, so neither a width nor a percentage exists.
    bar.SetRange(30, 30);
    bar.SetPos(30);
    bar.Invalidate();
    bar.UpdateWindow();
    EXPECT_EQ(bar.BarWidth(), 0);
    // What the last paint left stays: nothing new was drawn over it.
    const WindowPicture after = bar.Grab();
    EXPECT_EQ(after.pixels, drawn.pixels);
    // A reversed range is treated like an empty one.
    bar.SetRange(60, 10);
    bar.Invalidate();
    bar.UpdateWindow();
    EXPECT_EQ(bar.Grab().pixels, drawn.pixels);
}

TEST_F(ProgressFixture, HiddenTextLeavesOnlyTheBar) {
    bar.SetPos(50);
    bar.ShowText(false);
    Settle();
    // Every pixel is exactly the bar or the background colour, so not even a faint edge of text is
    // left.
    EXPECT_LT(Ink(AnyInk).right, 0);
}

} // namespace
