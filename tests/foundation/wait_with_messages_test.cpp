#include "foundation/wait_with_messages.h"

#include "platform/loop.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
struct Ticker : MessageTarget {
    void OnTimer(std::uint32_t) override { ++ticks; }
    std::intptr_t OnMessage(const Message& m) override {
        if (m.id == WM_APP) PostQuitMessage(0);
        return 0;
    }
    int ticks = 0;
};
} // namespace

TEST(WaitWithMessages, WaitsAtLeastTheTimeAndDeliversTimersMeanwhile) {
    Ticker t;
    t.SetTimer(1, 10);
    std::uint32_t elapsed = WaitWithMessages(80);
    EXPECT_GT(elapsed, 80u);
    EXPECT_GE(t.ticks, 2);
    t.KillTimer(1);
}

TEST(WaitWithMessages, AQuitEndsTheWaitAndStaysForTheCaller) {
    Ticker t;
    PostMessage(t.Handle(), {WM_APP});
    std::uint32_t elapsed = WaitWithMessages(10000);
    EXPECT_LT(elapsed, 10000u);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(RunLoop(), 0);
}
