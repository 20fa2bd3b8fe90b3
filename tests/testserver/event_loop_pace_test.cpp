// The server loop's clock at a pace: its timers and its Now run that many times as fast as the
// real (steady) clock they are measured against in the same run.
#include "testserver/event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using RealClock = std::chrono::steady_clock;

namespace {

long long RealMs(RealClock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

} // namespace

TEST(EventLoopPace, TimersAndTheClockRunThePaceFaster) {
    EventLoop loop;
    ASSERT_TRUE(loop.IsValid());
    loop.SetPace(10);
    const auto realStart = RealClock::now();
    const auto loopStart = loop.Now();
    std::vector<long long> firedMs;
    // A second of the loop's clock, then another, each a tenth of a real second; a real-time
    // guard ends the run should the pace be lost.
    loop.StartTimer(1000ms, [&] {
        firedMs.push_back(RealMs(RealClock::now() - realStart));
        loop.StartTimer(1000ms, [&] {
            firedMs.push_back(RealMs(RealClock::now() - realStart));
            loop.Stop();
        });
    });
    loop.StartTimer(20000ms, [&] { loop.Stop(); });
    loop.Run();
    const auto loopElapsed = loop.Now() - loopStart;
    const auto realElapsed = RealClock::now() - realStart;
    ASSERT_EQ(firedMs.size(), 2u) << "the real-time guard ended the run";
    EXPECT_GE(firedMs[0], 99);
    EXPECT_LT(firedMs[0], 600);
    EXPECT_GE(firedMs[1], 199);
    EXPECT_LT(firedMs[1], 1200);
    EXPECT_GE(loopElapsed, 2000ms);
    EXPECT_LE(loopElapsed, realElapsed * 10);
}

TEST(EventLoopPace, PaceOneIsRealTime) {
    EventLoop loop;
    loop.SetPace(0); // taken as 1
    const auto realBefore = RealClock::now();
    const auto loopNow = loop.Now();
    const auto realAfter = RealClock::now();
    EXPECT_LE(realBefore, loopNow);
    EXPECT_LE(loopNow, realAfter);
}
