#include "platform/core/loop.h"

#include "support/pump.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace platform;

using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace {

// Pumps until the condition holds or the time is up; false on time-out.
struct Event {
    char kind; // 'm' message, 't' timer
    std::uint32_t value;
};

class Recorder : public MessageTarget {
public:
    std::intptr_t OnMessage(const Message& m) override {
        events.push_back({'m', m.id});
        if (onMessage) onMessage(m);
        return static_cast<std::intptr_t>(m.wParam) + 1;
    }
    void OnTimer(std::uint32_t id) override {
        events.push_back({'t', id});
        if (onTimer) onTimer(id);
    }
    int Count(char kind, std::uint32_t value) const {
        int n = 0;
        for (const Event& e : events)
            n += (e.kind == kind && e.value == value);
        return n;
    }
    std::vector<Event> events;
    std::function<void(const Message&)> onMessage;
    std::function<void(std::uint32_t)> onTimer;
};

std::atomic<int> g_discarded{0};
void CountDiscard(const Message&) {
    ++g_discarded;
}

} // namespace

TEST(Loop, PostedMessagesArriveInOrderAndSendIsDirect) {
    Recorder r;
    for (std::uint32_t id = 1; id <= 5; ++id)
        ASSERT_TRUE(PostMessage(r.Handle(), {WM_APP + id}));
    EXPECT_EQ(SendMessage(r.Handle(), {WM_APP, 41}), 42);
    ASSERT_EQ(r.events.size(), 1u); // the send came first; posts wait for the pump
    ASSERT_TRUE(PumpUntil([&] { return r.events.size() == 6; }));
    for (std::uint32_t i = 1; i <= 5; ++i)
        EXPECT_EQ(r.events[i].value, WM_APP + i);
}

TEST(Loop, AWaitStopsAtTheMessageItWaitsFor) {
    // A wait that pumps checks what it waits for after each message: what was posted after
    // it is left for the caller's loop.
    Recorder r;
    for (std::uint32_t id = 1; id <= 3; ++id)
        PostMessage(r.Handle(), {WM_APP + id});
    ASSERT_TRUE(PumpUntil([&] { return r.Count('m', WM_APP + 1) == 1; }));
    EXPECT_EQ(r.events.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return r.events.size() == 3; }));
}

TEST(Loop, MessagesToAGoneTargetAreDiscardedNotDelivered) {
    g_discarded = 0;
    auto r = std::make_unique<Recorder>();
    Hwnd old = r->Handle();
    Message carrying{WM_APP + 1};
    carrying.discard = CountDiscard;
    ASSERT_TRUE(PostMessage(old, carrying));
    r.reset(); // the queued message is discarded with its target
    EXPECT_EQ(g_discarded, 1);
    EXPECT_FALSE(IsWindow(old));

    // A new target may reuse the slot but never the handle.
    Recorder fresh;
    EXPECT_NE(fresh.Handle(), old);
    EXPECT_FALSE(PostMessage(old, carrying));
    EXPECT_EQ(g_discarded, 2);
    EXPECT_EQ(SendMessage(old, {WM_APP}), 0);
    EXPECT_FALSE(PostMessage(Hwnd{}, {WM_APP}));
    PumpFor(20);
    EXPECT_TRUE(fresh.events.empty());
}

TEST(Loop, PostsFromAnotherThreadWakeTheWaitAndKeepTheirOrder) {
    Recorder r;
    constexpr std::uint32_t kCount = 20000;
    std::thread worker([h = r.Handle()] {
        for (std::uint32_t i = 0; i < kCount; ++i)
            PostMessage(h, {WM_APP, i});
    });
    std::vector<std::uintptr_t> seen;
    r.onMessage = [&](const Message& m) { seen.push_back(m.wParam); };
    // A long wait must end as soon as posts arrive, not after its time-out.
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == kCount; }, 20000));
    worker.join();
    for (std::uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(seen[i], i);
}

TEST(Loop, TimersTickPerTargetAndIdAndStopWhenKilled) {
    Recorder a, b;
    a.SetTimer(1, 10);
    a.SetTimer(2, 10);
    b.SetTimer(1, 10);
    ASSERT_TRUE(PumpUntil(
        [&] { return a.Count('t', 1) >= 3 && a.Count('t', 2) >= 3 && b.Count('t', 1) >= 3; }));
    a.KillTimer(1);
    int before = a.Count('t', 1);
    ASSERT_TRUE(PumpUntil([&] { return a.Count('t', 2) >= 8; }));
    EXPECT_EQ(a.Count('t', 1), before);
    a.KillTimer(2);
    b.KillTimer(1);
}

TEST(Loop, ATimerMayKillItselfAndATargetsTimersEndWithIt) {
    auto r = std::make_unique<Recorder>();
    r->onTimer = [&](std::uint32_t id) { r->KillTimer(id); };
    r->SetTimer(7, 10);
    ASSERT_TRUE(PumpUntil([&] { return r->Count('t', 7) == 1; }));
    PumpFor(50);
    EXPECT_EQ(r->Count('t', 7), 1);

    // A target's timers end with it: nothing is left to wake the loop, so a wait runs its
    // whole time instead of returning at the next 10 ms tick.
    r->SetTimer(8, 10);
    r.reset();
    for (int i = 0; i < 5; ++i)
        PumpOne(0);
    const std::uint32_t start = GetTickCount();
    PumpOne(80);
    EXPECT_GE(GetTickCount() - start, 70u);
}

TEST(Loop, PostedMessagesComeBeforeTimersAndTicksDoNotPileUp) {
    Recorder r;
    r.SetTimer(1, 10);
    // Stay busy inside a handler long enough for several intervals to pass.
    r.onMessage = [](const Message& m) {
        if (m.id == WM_APP) std::this_thread::sleep_for(std::chrono::milliseconds(60));
    };
    PostMessage(r.Handle(), {WM_APP});
    PostMessage(r.Handle(), {WM_APP + 1});
    ASSERT_TRUE(PumpUntil([&] { return r.events.size() >= 3; }));
    EXPECT_EQ(r.events[0].kind, 'm');
    EXPECT_EQ(r.events[1].kind, 'm'); // the second post beats the overdue timer
    EXPECT_EQ(r.events[2].kind, 't');
    // The missed intervals gave one tick, not six.
    PumpOne(0);
    PumpOne(0);
    EXPECT_EQ(r.Count('t', 1), 1);
    r.KillTimer(1);
}

TEST(Loop, NestedWaitsKeepTimersPostsAndQtEventsAlive) {
    Recorder outer, inner;
    bool qtEventSeen = false;
    int innerTicksDuringWait = 0;
    int postsDuringWait = 0;
    outer.onMessage = [&](const Message& m) {
        if (m.id != WM_APP) return;
        inner.SetTimer(3, 10);
        std::thread poster([h = inner.Handle()] {
            for (int i = 0; i < 3; ++i)
                PostMessage(h, {WM_APP + 9});
        });
        QTimer::singleShot(5, [&] { qtEventSeen = true; });
        PumpUntil([&] {
            return inner.Count('t', 3) >= 3 && inner.Count('m', WM_APP + 9) == 3 && qtEventSeen;
        });
        poster.join();
        innerTicksDuringWait = inner.Count('t', 3);
        postsDuringWait = inner.Count('m', WM_APP + 9);
        inner.KillTimer(3);
    };
    PostMessage(outer.Handle(), {WM_APP});
    ASSERT_TRUE(PumpUntil([&] { return outer.events.size() == 1; }));
    EXPECT_GE(innerTicksDuringWait, 3);
    EXPECT_EQ(postsDuringWait, 3);
    EXPECT_TRUE(qtEventSeen);
}

// A wait started from a tick keeps every timer going, the one that ticked among them.
TEST(Loop, AWaitInsideATickKeepsTimersAlive) {
    Recorder outer, inner;
    int innerTicksDuringWait = 0, outerTicksDuringWait = 0;
    outer.onTimer = [&](std::uint32_t) {
        if (outer.Count('t', 6) != 1) return;
        inner.SetTimer(3, 10);
        PumpUntil([&] { return inner.Count('t', 3) >= 3 && outer.Count('t', 6) >= 3; }, 5000);
        innerTicksDuringWait = inner.Count('t', 3);
        outerTicksDuringWait = outer.Count('t', 6);
        inner.KillTimer(3);
    };
    outer.SetTimer(6, 10);
    ASSERT_TRUE(PumpUntil([&] { return outer.Count('t', 6) >= 4; }));
    outer.KillTimer(6);
    EXPECT_GE(innerTicksDuringWait, 3);
    EXPECT_GE(outerTicksDuringWait, 3);
}

TEST(Loop, MessagesFlowUnderAForeignQtLoop) {
    Recorder r;
    r.SetTimer(4, 10);
    QEventLoop foreign;
    std::thread poster([h = r.Handle()] { PostMessage(h, {WM_APP + 2}); });
    r.onMessage = [&](const Message&) {
        if (r.Count('t', 4) > 0) foreign.quit();
    };
    r.onTimer = [&](std::uint32_t) {
        if (r.Count('m', WM_APP + 2) > 0) foreign.quit();
    };
    QTimer::singleShot(5000, &foreign, &QEventLoop::quit);
    foreign.exec();
    poster.join();
    EXPECT_EQ(r.Count('m', WM_APP + 2), 1);
    EXPECT_GE(r.Count('t', 4), 1);
    r.KillTimer(4);
}

TEST(Loop, DeletionWaitsUntilNoHandlerRuns) {
    struct Doomed : Recorder {
        explicit Doomed(bool& gone) : gone_(gone) {}
        ~Doomed() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    auto* doomed = new Doomed(gone);
    Recorder outer;
    bool goneInsideNestedLoop = true;
    doomed->onMessage = [&](const Message&) {
        DeleteWhenIdle(doomed);
        // A nested loop inside the handler must not free the object under our feet.
        PumpFor(20);
        goneInsideNestedLoop = gone;
        doomed->events.push_back({'x', 0}); // still safe to touch
    };
    PostMessage(doomed->Handle(), {WM_APP});
    ASSERT_TRUE(PumpUntil([&] { return gone; }));
    EXPECT_FALSE(goneInsideNestedLoop);
}

TEST(Loop, QuitEndsNestedWaitsAndIsTakenByTheOutermostLoop) {
    Recorder r;
    bool nestedEnded = false;
    r.onMessage = [&](const Message&) {
        PostQuitMessage(3);
        std::uint32_t start = GetTickCount();
        // A nested wait returns at once on quit and leaves it for the outer loop.
        while (!QuitRequested() && GetTickCount() - start < 5000)
            PumpOne(100);
        PumpOne(1000);
        nestedEnded = GetTickCount() - start < 1000;
    };
    PostMessage(r.Handle(), {WM_APP});
    EXPECT_EQ(RunLoop(), 3);
    EXPECT_TRUE(nestedEnded);
    EXPECT_FALSE(QuitRequested());
}
