/*
 * Exercises a wait that dispatches timers and messages on the calling thread while time passes.
 * The handlers run inside WaitWithMessages, so they can count ticks, start another wait or request
 * a quit, and the tests read their counters once the wait returns.
 */
#include "foundation/wait_with_messages.h"

#include "platform/core/loop.h"

#include <gtest/gtest.h>

#include <thread>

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
    // About eight ticks fit into 80 ms; asking for two leaves room for a loaded machine.
    EXPECT_GE(t.ticks, 2);
    t.KillTimer(1);
}

// A handler that runs inside a wait may wait in turn (a notice box, a login started from a
// timer): the inner wait keeps delivering timers and messages posted from other threads, and
// the outer wait goes on afterwards.
TEST(WaitWithMessages, NestedWaitsStillDeliverTimersAndPostedMessages) {
    struct Nester : MessageTarget {
        std::intptr_t OnMessage(const Message& m) override {
            if (m.id == WM_APP + 1) {
                ++posts;
                return 0;
            }
            if (m.id != WM_APP) return 0;
            std::thread poster([h = Handle()] {
                for (int i = 0; i < 3; ++i)
                    PostMessage(h, {WM_APP + 1});
            });
            const int ticksBefore = ticks;
            // The three posts must be dispatched during this wait, because the counters are
            // sampled right after it, before the outer wait can deliver more.
            WaitWithMessages(100);
            poster.join();
            innerTicks = ticks - ticksBefore;
            innerPosts = posts;
            return 0;
        }
        void OnTimer(std::uint32_t) override { ++ticks; }
        int ticks = 0, posts = 0, innerTicks = 0, innerPosts = 0;
    } nester;
    nester.SetTimer(1, 10);
    std::thread trigger([h = nester.Handle()] { PostMessage(h, {WM_APP}); });
    // Joining first means the message is already queued, so its handler runs inside the outer
    // wait, whose 200 ms outlast the inner 100.
    trigger.join();
    WaitWithMessages(200);
    nester.KillTimer(1);
    EXPECT_GE(nester.innerTicks, 2);
    EXPECT_EQ(nester.innerPosts, 3);
    EXPECT_GE(nester.ticks - nester.innerTicks, 2) << "the outer wait went on ticking";
}

TEST(WaitWithMessages, AQuitEndsTheWaitAndStaysForTheCaller) {
    Ticker t;
    PostMessage(t.Handle(), {WM_APP});
    std::uint32_t elapsed = WaitWithMessages(10000);
    EXPECT_LT(elapsed, 10000u);
    EXPECT_TRUE(QuitRequested());
    // The quit is still pending, so RunLoop returns with the exit code given to PostQuitMessage.
    EXPECT_EQ(RunLoop(), 0);
}
