/*
 * Drives a live meter window, mostly by hand, to pin down how its bands rise, hold and fall. The
 * tests feed levels through SetData, advance time by calling DecayStep themselves or by letting
 * the timer run, then read the state from Bands() or the pixels from Grab(). A new meter starts at
 * full scale, so tests that need a low level must first decay it or set it. The last test checks
 * the colour arithmetic and needs no window.
 */
#include "skin/peak_meter_ctrl.h"

#include "window/window_fixtures.h"

#include <vector>

using namespace fixtures;

namespace {

// A COLORREF holds blue in its high byte and red in its low byte, so 0x00FFFF is yellow and
// 0x0000FF is red.
constexpr COLORREF kBackground = 0x000000;
constexpr COLORREF kLow = 0x00FF00;
constexpr COLORREF kMedium = 0x00FFFF;
constexpr COLORREF kHigh = 0x0000FF;

struct MeterFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(100, 100, 300, 300)));
        ASSERT_TRUE(meter.Create(0, CRect(0, 0, 80, 100), parent, 3));
        parent.Show(true);
        meter.Show(true);
        Settle();
    }
    // The child goes before its parent, and the base clean-up runs last, when both windows are
    // gone.
    void TearDown() override {
        meter.Destroy();
        parent.Destroy();
        WindowTest::TearDown();
    }
    std::vector<int> Values() const {
        std::vector<int> v;
        for (const auto& b : meter.Bands())
            v.push_back(b.value);
        return v;
    }

    Recorder parent;
    CPeakMeterCtrl meter;
};

TEST_F(MeterFixture, FreshMeterStartsFullAndFallsOneStepPerTick) {
    ASSERT_EQ(meter.Bands().size(), 8u);
    for (const auto& band : meter.Bands()) {
        EXPECT_EQ(band.value, 100);
        EXPECT_EQ(band.peak, 100);
        EXPECT_EQ(band.hold, 10);
    }
    // Step = 100 / 8 = 12: 100, 88, ..., 4, 0 takes nine ticks.
    const int expected[] = {88, 76, 64, 52, 40, 28, 16, 4, 0, 0};
    // The ninth step would give 4 - 12 = -8 and stops at 0. The tenth still returns true although
    // the value is already 0, because the peak is still well above it.
    for (int v : expected) {
        EXPECT_TRUE(meter.DecayStep());
        EXPECT_EQ(meter.Bands()[0].value, v);
    }
}

TEST_F(MeterFixture, TimerRunsTheMeterDownAndThenStopsTicking) {
    ASSERT_TRUE(meter.Start(10));
    EXPECT_TRUE(meter.IsStarted());
    // The peaks are the last to settle: they hold for ten ticks, then need 17 falls of 6 to get
    // from 100 to 0. Only then does the ticking end.
    ASSERT_TRUE(PumpUntil([this] { return !meter.IsTicking(); }));
    for (const auto& band : meter.Bands()) {
        EXPECT_EQ(band.value, 0);
        EXPECT_EQ(band.peak, 0);
        EXPECT_EQ(band.hold, 0);
    }
    // Still started: new values set it ticking again.
    EXPECT_TRUE(meter.IsStarted());
    const int values[8] = {50, 50, 50, 50, 50, 50, 50, 50};
    EXPECT_TRUE(meter.SetData(values, 0, 8));
    EXPECT_TRUE(meter.IsTicking());
    EXPECT_TRUE(meter.Stop());
    EXPECT_FALSE(meter.Stop());
}

TEST_F(MeterFixture, NewPeakIsHeldThenFallsByHalfSteps) {
    meter.ShowPeak(true, 3, 0x00FF00);
    // Twenty ticks bring the old peak below 70, so the 70 set next counts as a new peak and starts
    // a new hold of 3.
    for (int i = 0; i < 20; ++i)
        meter.DecayStep();
    const int values[3] = {0, 0, 70};
    // The array is indexed by band number, not from the start argument: start 2 reads values[2],
    // which is 70.
    ASSERT_TRUE(meter.SetData(values, 2, 1));
    EXPECT_EQ(meter.Bands()[2].peak, 70);
    EXPECT_EQ(meter.Bands()[2].hold, 3);
    std::vector<int> peaks;
    for (int i = 0; i < 5; ++i) {
        meter.DecayStep();
        peaks.push_back(meter.Bands()[2].peak);
    }
    // Held for two ticks; on the third the hold reaches 0 and the peak falls by 12 / 2.
    EXPECT_EQ(peaks, (std::vector<int>{70, 70, 64, 58, 52}));
    // A value under the peak leaves it where it is.
    const int lower[3] = {0, 0, 10};
    meter.SetData(lower, 2, 1);
    EXPECT_EQ(meter.Bands()[2].peak, 52);
}

TEST_F(MeterFixture, BadArgumentsChangeNothing) {
    const int values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(meter.SetData(values, -1, 2));
    EXPECT_FALSE(meter.SetData(nullptr, 0, 2));
    // Bands beyond the meter are ignored.
    EXPECT_TRUE(meter.SetData(values, 6, 5));
    // The two rejected calls left the bands at 100, and the third wrote only bands 6 and 7 of the
    // five it asked for.
    EXPECT_EQ(Values(), (std::vector<int>{100, 100, 100, 100, 100, 100, 7, 8}));
    meter.SetMeterBands(0, 8);
    meter.SetMeterBands(4, 0);
    EXPECT_EQ(meter.Bands().size(), 8u);
    meter.SetMeterBands(2, 4);
    EXPECT_EQ(meter.Bands().size(), 2u);
    // A zero full scale lights nothing and divides by nothing.
    meter.SetRange(0, 0, 0);
    meter.Invalidate();
    Settle();
    meter.DecayStep();
    // With two bands of four LEDs, this point lies in the bottom cell of the first band, the first
    // to light for any level.
    EXPECT_EQ(meter.Grab().At(10, 90), kBackground);
}

TEST_F(MeterFixture, CellsLightInThreeZones) {
    meter.SetMeterBands(1, 10);
    const int values[1] = {100};
    meter.SetData(values, 0, 1);
    // The peak line is turned off so that it cannot colour one of the sampled cells.
    meter.ShowPeak(false, 10, 0);
    Settle();
    const WindowPicture picture = meter.Grab();
    // Ten cells of 10 px from the bottom: 0-5 low, 6-7 medium, 8-9 high.
    const struct {
        int cell;
        COLORREF colour;
    } cases[] = {{0, kLow}, {5, kLow}, {6, kMedium}, {7, kMedium}, {8, kHigh}, {9, kHigh}};
    // Each sample is the middle of its cell: cell 0 at y = 95, cell 9 at y = 5.
    for (const auto& c : cases)
        EXPECT_EQ(picture.At(40, 100 - c.cell * 10 - 5), c.colour) << c.cell;
    // 45 fills four whole cells. The fifth covers 40 to 50 and stays dark, since a cell lights
    // only when the value reaches its top.
    const int half[1] = {45};
    meter.SetData(half, 0, 1);
    Settle();
    EXPECT_EQ(meter.Grab().At(40, 100 - 3 * 10 - 5), kLow);
    EXPECT_EQ(meter.Grab().At(40, 100 - 4 * 10 - 5), kBackground);
}

TEST_F(MeterFixture, OneLedDrawsATenthOfTheRange) {
    meter.SetMeterBands(1, 1);
    // The cell count now follows the full scale, one cell for each 10 units: 100 gives 10 and 200
    // gives 20.
    EXPECT_EQ(meter.CellCount(), 10);
    meter.SetRange(60, 80, 200);
    EXPECT_EQ(meter.CellCount(), 20);
    // With fewer than two LEDs values fall by a tenth of the range, peaks by 5.
    const int values[1] = {200};
    meter.SetData(values, 0, 1);
    meter.DecayStep();
    EXPECT_EQ(meter.Bands()[0].value, 180);
}

TEST_F(MeterFixture, PeakLineMarksTheHeldLevel) {
    meter.SetMeterBands(1, 10);
    const int values[1] = {0};
    meter.SetData(values, 0, 1); // the peak stays at the full scale of the reset
    meter.ShowPeak(true, 10, RGB(0xFF, 0xFF, 0xFF));
    Settle();
    EXPECT_EQ(meter.Grab().At(40, 0), RGB(0xFF, 0xFF, 0xFF)); // full scale: the top row
}

TEST(PeakMeterColours, ArithmeticSaturatesPerChannel) {
    // 250 + 15 stops at 255 and, below, 10 - 15 stops at 0, so no channel carries into its
    // neighbour.
    EXPECT_EQ(CPeakMeterCtrl::AddColor(RGB(250, 10, 128), 15), RGB(255, 25, 143));
    EXPECT_EQ(CPeakMeterCtrl::SubtractColor(RGB(250, 10, 128), 15), RGB(235, 0, 113));
}

} // namespace
