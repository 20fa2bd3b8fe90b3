// The drag tracker: results of the tracking loop for each way a drag ends, the drag threshold,
// the hooks' phases, and the windows that keep getting their messages meanwhile.
#include "skin/tracker.h"

#include "platform/ui/display.h"
#include "window/window_fixtures.h"

#include <QTimer>

#include <ctime>

#include <vector>

namespace {

using namespace fixtures;

// One input message for Queue to post. Offsets count whole steps past the drag threshold, so a 1
// is movement whatever threshold the platform reports: with a threshold of 4, dx 1 lands on x = 50
// + 1 * 5 = 55.
struct Step {
    std::uint32_t id;
    std::uintptr_t wParam;
    int dx, dy; // from the start point, in drag thresholds plus one pixel (0: no move)
};

// Records what Track hands to the hooks. Unless a refusal is set, the begin and mouse hooks pass
// on to the base class, so the results tested are its own.
class RecordingTracker : public CTracker {
public:
    using CTracker::CTracker;
    int refusal = 0;
    int begins = 0;
    std::vector<unsigned> phases;
    std::vector<CPoint> currents;

protected:
    int OnBeginTrack(std::uintptr_t flags, int x, int y) override {
        ++begins;
        return refusal ? refusal : CTracker::OnBeginTrack(flags, x, y);
    }
    int OnMouseMessage(std::uint32_t m, std::uintptr_t flags, int x, int y) override {
        // The current point already includes this message when the hook runs, so entry n is the
        // position after message n, counted from 0.
        currents.push_back(GetCurrentPoint());
        return CTracker::OnMouseMessage(m, flags, x, y);
    }
    void OnUpdate(unsigned phase) override { phases.push_back(phase); }
};

// Gives each test a shown owner window to drag in. TearDown drops the capture before destroying
// the owner, so a failed drag can't pass it on to the next test.
struct TrackerTest : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(owner.CreateTopLevel(CRect(100, 100, 400, 300)));
        owner.Show(true);
        Settle();
    }
    void TearDown() override {
        Window::ReleaseCapture();
        owner.Destroy();
        WindowTest::TearDown();
    }
    // Queues the steps for the owner, as input arriving during the track.
    void Queue(const std::vector<Step>& steps) {
        const CSize t = platform::GetDragThreshold();
        for (const Step& s : steps) {
            Message m;
            m.id = s.id;
            m.wParam = s.wParam;
            m.lParam = s.id >= WM_MOUSEMOVE
                           ? MakeLParam(kStart.x + s.dx * (t.cx + 1), kStart.y + s.dy * (t.cy + 1))
                       : s.id == WM_KEYDOWN ? 1
                                            : 0;
            if (s.id == WM_KEYDOWN) m.wParam = s.wParam;
            PostMessage(owner.Handle(), m);
        }
    }
    static constexpr CPoint kStart{50, 60};
    Recorder owner;
};

// Track reports how the drag ended: 3 for a release with no movement, 1 for a release after
// movement, 2 for the same with Ctrl held, -1 for Escape or the other button going down, and -2
// for cancel mode. Ctrl matters only once the drag has moved, which the second case pins down.
TEST_F(TrackerTest, ResultOfEachEnding) {
    struct Case {
        const char* name;
        bool leftButton;
        std::vector<Step> steps;
        int result;
    } cases[] = {
        {"left up without moving", true, {{WM_LBUTTONUP, 0, 0, 0}}, 3},
        {"left up with Ctrl without moving", true, {{WM_LBUTTONUP, MK_CONTROL, 0, 0}}, 3},
        {"moved, left up", true, {{WM_MOUSEMOVE, MK_LBUTTON, 1, 0}, {WM_LBUTTONUP, 0, 1, 0}}, 1},
        {"moved, left up with Ctrl",
         true,
         {{WM_MOUSEMOVE, MK_LBUTTON, 0, 1}, {WM_LBUTTONUP, MK_CONTROL, 0, 1}},
         2},
        {"right button down during a left drag", true, {{WM_RBUTTONDOWN, 0, 1, 1}}, -1},
        {"Escape", true, {{WM_MOUSEMOVE, 0, 1, 1}, {WM_KEYDOWN, VK_ESCAPE, 0, 0}}, -1},
        {"other keys go on", true, {{WM_KEYDOWN, 'A', 0, 0}, {WM_LBUTTONUP, 0, 0, 0}}, 3},
        {"left up ends no right-button drag",
         false,
         {{WM_LBUTTONUP, 0, 1, 0}, {WM_MOUSEMOVE, 0, 1, 0}, {WM_RBUTTONUP, MK_CONTROL, 1, 0}},
         2},
        {"left down cancels a right-button drag", false, {{WM_LBUTTONDOWN, 0, 0, 0}}, -1},
        {"cancel mode", true, {{WM_MOUSEMOVE, 0, 1, 1}, {WM_CANCELMODE, 0, 0, 0}}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTracker tracker(&owner);
        Queue(c.steps);
        EXPECT_EQ(tracker.Track(0, kStart.x, kStart.y, false, c.leftButton), c.result);
        EXPECT_FALSE(tracker.IsTracking());
        EXPECT_EQ(Window::GetCapture(), nullptr);
        Settle();
    }
}

// With a threshold of 4 by 4 the moves go to (54, 60), (50, 56) and (55, 60), and only the last
// one counts. From then on the drag stays moved: the release back at the start gives 1, not 3, and
// its point becomes the current one.
TEST_F(TrackerTest, JitterWithinTheThresholdIsNoMovement) {
    const CSize t = platform::GetDragThreshold();
    RecordingTracker tracker(&owner);
    for (CPoint p : {CPoint(kStart.x + t.cx, kStart.y), CPoint(kStart.x, kStart.y - t.cy),
                     CPoint(kStart.x + t.cx + 1, kStart.y)}) {
        PostMessage(owner.Handle(), Message{WM_MOUSEMOVE, MK_LBUTTON, MakeLParam(p.x, p.y)});
    }
    PostMessage(owner.Handle(), Message{WM_LBUTTONUP, 0, MakeLParam(kStart.x, kStart.y)});
    EXPECT_EQ(tracker.Track(MK_LBUTTON, kStart.x, kStart.y), 1);
    ASSERT_EQ(tracker.currents.size(), 4u);
    EXPECT_EQ(tracker.currents[1].x, kStart.x); // a step of exactly the threshold is no move
    EXPECT_EQ(tracker.currents[2].x, kStart.x + t.cx + 1);
    EXPECT_EQ(tracker.GetPreviousPoint().x, kStart.x + t.cx + 1); // the release moved back
    EXPECT_EQ(tracker.GetCurrentPoint().x, kStart.x);
}

TEST_F(TrackerTest, CaptureHeldElsewhereOrLost) {
    Recorder other;
    ASSERT_TRUE(other.CreateTopLevel(CRect(500, 100, 600, 200)));
    other.Show(true);
    Settle();

    // With the capture in another window Track gives up with -2 before it calls OnBeginTrack.
    other.SetCapture();
    RecordingTracker refused(&owner);
    EXPECT_EQ(refused.Track(0, 1, 1), -2);
    EXPECT_EQ(refused.begins, 0);
    Window::ReleaseCapture();

    // Another window takes the capture while the drag runs.
    other.onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != WM_APP) return 0;
        taken = true;
        other.SetCapture();
        return 0;
    };
    // Posted before Track starts, so the tracking loop is what delivers it, and the capture
    // changes hands in the middle of the drag, after OnBeginTrack has run.
    PostMessage(other.Handle(), Message{WM_APP, 0, 0});
    RecordingTracker lost(&owner);
    EXPECT_EQ(lost.Track(0, 1, 1), -2);
    EXPECT_EQ(lost.begins, 1);
    Window::ReleaseCapture();
    other.Destroy();
}

TEST_F(TrackerTest, RefusalPhasesAndClipping) {
    // A nonzero answer from OnBeginTrack becomes the result of Track unchanged; no phase is
    // reported and the capture is not kept.
    RecordingTracker refusing(&owner);
    refusing.refusal = 7;
    EXPECT_EQ(refusing.Track(0, 1, 1), 7);
    EXPECT_TRUE(refusing.phases.empty());
    EXPECT_EQ(Window::GetCapture(), nullptr);

    RecordingTracker tracker(&owner);
    // MakeLParam packs -90 into 16 bits as 65446. The tracker has to read it back as signed, or
    // the clip would put x on the right edge instead of 0.
    PostMessage(owner.Handle(), Message{WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MakeLParam(-90, 900)});
    PostMessage(owner.Handle(), Message{WM_LBUTTONUP, MK_SHIFT, MakeLParam(-90, 900)});
    EXPECT_EQ(tracker.Track(MK_LBUTTON, kStart.x, kStart.y, true), 1);
    const unsigned b = MK_LBUTTON;
    const unsigned bs = MK_LBUTTON | MK_SHIFT;
    const unsigned s = MK_SHIFT;
    // Updates come in pairs for the start, the move and the release, and the low bits carry that
    // event's button and key flags. With MK_LBUTTON 1 and MK_SHIFT 4 the list reads 0x0C01,
    // 0x1001, 0x2405, 0x1005, 0x2404, 0x4004.
    EXPECT_EQ(tracker.phases, (std::vector<unsigned>{0x0C00 + b, 0x1000 | b, 0x2400 + bs,
                                                     0x1000 | bs, 0x2400 + s, 0x4000 | s}));
    // The clipped point stays in the client area of 300 x 200.
    EXPECT_EQ(tracker.GetCurrentPoint().x, 0);
    EXPECT_EQ(tracker.GetCurrentPoint().y, 199);
}

// Nothing but the other window's third timer tick ends this drag, so Track returns only if its
// loop goes on delivering timers to windows other than the owner.
TEST_F(TrackerTest, OtherWindowsKeepTheirMessagesAndTimers) {
    Recorder other;
    ASSERT_TRUE(other.CreateTopLevel(CRect(500, 100, 600, 200)));
    int ticks = 0;
    other.onTimer = [&](std::uint32_t) {
        if (++ticks == 3)
            PostMessage(owner.Handle(), Message{WM_LBUTTONUP, 0, MakeLParam(kStart.x, kStart.y)});
    };
    other.SetTimer(1, 10);
    PostMessage(other.Handle(), Message{WM_APP + 5, 0, 0});
    RecordingTracker tracker(&owner);
    EXPECT_EQ(tracker.Track(0, kStart.x, kStart.y), 3);
    EXPECT_EQ(other.Count(WM_APP + 5), 1);
    EXPECT_GE(ticks, 3);
    other.Destroy();
}

TEST_F(TrackerTest, WaitsWithoutSpinningWhileTheMouseRests) {
    // The drag ends on its own after 80 ms of rest; a loop that polled would burn them all.
    Recorder other;
    ASSERT_TRUE(other.CreateTopLevel(CRect(500, 100, 600, 200)));
    other.onTimer = [&](std::uint32_t) {
        other.KillTimer(1);
        PostMessage(owner.Handle(), Message{WM_LBUTTONUP, 0, MakeLParam(kStart.x, kStart.y)});
    };
    other.SetTimer(1, 80);
    RecordingTracker tracker(&owner);
    // std::clock counts processor time, so a loop asleep for the 80 ms adds next to nothing, while
    // a spinning one would come near 80 and exceed the limit of 40.
    const std::clock_t before = std::clock();
    EXPECT_EQ(tracker.Track(0, kStart.x, kStart.y), 3);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 40.0);
    other.Destroy();
}

// The owner's window is destroyed from inside the tracking loop. The Recorder object outlives it,
// and TearDown calls Destroy on it a second time.
TEST_F(TrackerTest, OwnerGoneDuringTheDrag) {
    Recorder other;
    ASSERT_TRUE(other.CreateTopLevel(CRect(500, 100, 600, 200)));
    other.onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != WM_APP) return 0;
        taken = true;
        owner.Destroy();
        return 0;
    };
    PostMessage(other.Handle(), Message{WM_APP, 0, 0});
    RecordingTracker tracker(&owner);
    EXPECT_EQ(tracker.Track(0, kStart.x, kStart.y), -2);
    EXPECT_EQ(Window::GetCapture(), nullptr);
    other.Destroy();
}

TEST_F(TrackerTest, RealInputEndsTheDrag) {
    owner.SetFocus();
    Settle();
    struct Case {
        const char* name;
        std::function<void()> input;
        int result;
    } cases[] = {
        {"Escape typed", [&] { QTest::keyClick(NativeOf(owner), Qt::Key_Escape); }, -1},
        {"moved and released",
         [&] {
             MoveMouse(owner, CPoint(kStart.x + 40, kStart.y + 40));
             Release(owner, CPoint(kStart.x + 40, kStart.y + 40));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(owner, kStart);
        Settle();
        // Track blocks, so the input is scheduled beforehand and runs from its loop. Sent
        // directly, it would be handled before the drag began.
        QTimer::singleShot(0, c.input);
        RecordingTracker tracker(&owner);
        EXPECT_EQ(tracker.Track(MK_LBUTTON, kStart.x, kStart.y), c.result);
        // The Escape case ends with the button still down; letting it go here gives the next case
        // a fresh press.
        Release(owner, kStart);
        Settle();
    }
    EXPECT_EQ(owner.cancels, 0); // Escape went to the drag, not to the window
}

// Under the offscreen platform the pointer is only the position the program set; real input
// moves the pointer out of the window and the clipped drag must put it back.
TEST_F(TrackerTest, ClippedDragPutsThePointerBackInside) {
    struct Case {
        const char* name;
        CPoint to; // client coordinates of a 300 x 200 client area
        bool clip;
        CPoint pointer; // where the pointer is left
    } cases[] = {
        {"below and left", CPoint(-40, 500), true, CPoint(0, 199)},
        {"right", CPoint(350, 50), true, CPoint(299, 50)},
        {"inside: left alone", CPoint(120, 150), true, kStart},
        {"not clipped", CPoint(-40, 500), false, kStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A clipped case moves the pointer, so each case first puts it back on the start point.
        // The last two cases expect to find it still there.
        Window::SetCursorPos(owner.ClientToScreen(kStart));
        Press(owner, kStart);
        Settle();
        QTimer::singleShot(0, [&] {
            MoveMouse(owner, c.to);
            Release(owner, c.to);
        });
        RecordingTracker tracker(&owner);
        EXPECT_EQ(tracker.Track(MK_LBUTTON, kStart.x, kStart.y, c.clip), 1);
        // x = 350 ends on 299 and y = 500 on 199, the last pixels inside the client area.
        EXPECT_EQ(Window::GetCursorPos(), owner.ClientToScreen(c.pointer));
        Settle();
    }
}

} // namespace
