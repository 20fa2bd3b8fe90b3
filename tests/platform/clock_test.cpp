// The program's clock at a rate other than 1: the loop's timers, its waits and GetTickCount all
// run at the rate, measured against the real (steady) clock in the same run.
#include "platform/core/clock.h"
#include "platform/core/loop.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

using namespace platform;
using namespace std::chrono_literals;
using RealClock = std::chrono::steady_clock;

namespace {

constexpr double kRate = 10;

// Runs the test's clock at kRate and puts the rate back after it.
class ClockRate10 : public ::testing::Test {
protected:
    void SetUp() override { SetClockRate(kRate); }
    void TearDown() override { SetClockRate(1); }
};

class TimerTarget : public MessageTarget {
public:
    void OnTimer(std::uint32_t) override {
        ticks.push_back(RealClock::now());
        if (onTick) onTick();
    }
    std::vector<RealClock::time_point> ticks;
    std::function<void()> onTick;
};

long long RealMs(RealClock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// Waits, with the loop running, until `done` or two real seconds have passed.
bool PumpRealUntil(const std::function<bool()>& done) {
    const auto limit = RealClock::now() + 2s;
    while (!done()) {
        if (RealClock::now() > limit) return false;
        PumpOne(10);
    }
    return true;
}

} // namespace

TEST(ClockRate, ReadsOnlyAPlainNumberWithinTheRates) {
    const struct {
        const char* text;
        std::optional<double> rate;
    } rows[] = {
        {"10", 10.0}, {"2.5", 2.5}, {"1", 1.0},  {"0.01", 0.01}, {"1000", 1000.0}, {nullptr, {}},
        {"", {}},     {"0", {}},    {"-10", {}}, {"1001", {}},   {"0.001", {}},    {" 10", {}},
        {"10x", {}},  {"nan", {}},  {"inf", {}}, {"1e1", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text ? row.text : "(none)");
        EXPECT_EQ(ReadClockRate(row.text), row.rate);
    }
}

TEST(ClockRate, ARateOutsideTheRangeIsRefused) {
    ASSERT_EQ(ClockRate(), 1);
    for (double rate : {0.0, -1.0, 0.001, 5000.0, std::nan("")})
        SetClockRate(rate);
    EXPECT_EQ(ClockRate(), 1);
}

TEST_F(ClockRate10, ATimerOfASecondFiresAfterATenthOfARealSecond) {
    TimerTarget scaled;
    const auto start = RealClock::now();
    scaled.SetTimer(1, 1000);
    // The reference: a toolkit timer of a real half second, which the clock does not touch.
    bool referenceDue = false;
    RealClock::time_point referenceAt;
    QTimer::singleShot(500, [&] {
        referenceDue = true;
        referenceAt = RealClock::now();
    });
    ASSERT_TRUE(PumpRealUntil([&] { return !scaled.ticks.empty(); }));
    EXPECT_FALSE(referenceDue) << "the scaled second came after a real half second";
    const long long ms = RealMs(scaled.ticks[0] - start);
    EXPECT_GE(ms, 99);
    EXPECT_LT(ms, 400);
    ASSERT_TRUE(PumpRealUntil([&] { return referenceDue; }));
    EXPECT_GE(RealMs(referenceAt - start), 499);
}

TEST_F(ClockRate10, ATimerSlowerThanItsIntervalFiresOncePerScaledInterval) {
    // 200 ms of the clock: 20 real ms. The first tick keeps its handler busy for three and a
    // half intervals; the ticks missed meanwhile are not made up afterwards.
    TimerTarget busy;
    busy.onTick = [&] {
        if (busy.ticks.size() != 1) return;
        const auto until = RealClock::now() + 70ms;
        while (RealClock::now() < until) {
        }
    };
    busy.SetTimer(1, 200);
    ASSERT_TRUE(PumpRealUntil([&] { return busy.ticks.size() >= 4; }));
    busy.KillTimer(1);
    // After the busy tick: the one tick that fell due meanwhile at once, then the next beats
    // of the timer (at 100 and 120 real ms from the start), 20 real ms apart.
    EXPECT_GE(RealMs(busy.ticks[1] - busy.ticks[0]), 70);
    EXPECT_LT(RealMs(busy.ticks[1] - busy.ticks[0]), 200);
    EXPECT_GE(RealMs(busy.ticks[3] - busy.ticks[1]), 15) << "ticks made up";
    EXPECT_LT(RealMs(busy.ticks[3] - busy.ticks[1]), 250) << "unscaled intervals";
}

TEST_F(ClockRate10, ElapsedTimeAndWaitsRunAtTheRate) {
    // A wait of 500 ms of the clock with nothing to wake it ends after about 50 real ms.
    for (int i = 0; i < 5; ++i)
        PumpOne(0);
    const auto outerStart = RealClock::now();
    const std::uint32_t tickStart = GetTickCount();
    const auto innerStart = RealClock::now();
    PumpOne(500);
    const auto innerEnd = RealClock::now();
    const std::uint32_t ticks = GetTickCount() - tickStart;
    const auto outerEnd = RealClock::now();
    // GetTickCount ran ten times as fast as the real clock around it (one millisecond each way
    // for its rounding).
    EXPECT_GE(ticks + 1, kRate * static_cast<double>(RealMs(innerEnd - innerStart)));
    EXPECT_LE(ticks, kRate * static_cast<double>(RealMs(outerEnd - outerStart)) + kRate + 1);
    EXPECT_GE(ticks, 490u);
    EXPECT_LT(RealMs(outerEnd - outerStart), 400);
}

TEST_F(ClockRate10, TheClockNeverRunsBackWhenTheRateChanges) {
    const auto before = ProgramClock::now();
    SetClockRate(1);
    const auto middle = ProgramClock::now();
    SetClockRate(kRate);
    EXPECT_LE(before, middle);
    EXPECT_LE(middle, ProgramClock::now());
}
