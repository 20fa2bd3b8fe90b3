// How the one loop shares itself out between our messages and everything else: a busy timer
// must not freeze input, painting or sockets; Qt's own nested loops (a file chooser, a drag, a
// web page's alert box) must not stop our messages, whatever started them; and an object
// ended inside a nested loop goes when that loop's level is idle.
#include "window_fixtures.h"

#include "platform/core/socket.h"
#include "support/scripted_peer.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

using namespace fixtures;
using testsupport::ScriptedPeer;

namespace {

using Clock = std::chrono::steady_clock;

// Stays busy for `ms` milliseconds, as a handler doing real work would.
void BusyFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
    }
}

// Counts the read notifications of a connection that a peer feeds a byte every few
// milliseconds.
class CountingSocket : public AsyncSocket {
public:
    int reads = 0;

protected:
    void OnReceive(int) override {
        ++reads;
        char buffer[256];
        Receive(buffer, sizeof buffer);
    }
};

// A peer that writes one byte every 3 ms until it is destroyed.
std::unique_ptr<ScriptedPeer> TricklingPeer() {
    return std::make_unique<ScriptedPeer>([](ScriptedPeer& peer) {
        auto connection = peer.Accept();
        while (connection && !peer.Stopping() && connection->Write("x"))
            connection->Pause(3);
    });
}

// Input as it arrives from the window system: a mouse move queued for the widget.
void QueueMouseMove(QWidget* widget, QPoint at) {
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseMove, at, widget->mapToGlobal(at),
                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier,
                                                QPointingDevice::primaryPointingDevice()));
}

struct BusyTimerCase {
    int intervalMs;
    int handlerMs;
};

void PrintTo(const BusyTimerCase& c, std::ostream* out) {
    *out << "every " << c.intervalMs << " ms, busy " << c.handlerMs << " ms";
}

class BusyTimer : public WindowTest, public ::testing::WithParamInterface<BusyTimerCase> {};

} // namespace

// A timer whose handler takes longer than its interval is due again at once after every
// tick. Input, painting and socket readiness must still get their turn between two ticks.
TEST_P(BusyTimer, LetsInputPaintingAndSocketsThrough) {
    const BusyTimerCase c = GetParam();
    auto peer = TricklingPeer();
    CountingSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", peer->Port()));

    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 200, 150)));
    window.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0 && socket.reads > 0; }));

    int ticks = 0;
    window.onTimer = [&](std::uint32_t) {
        ++ticks;
        BusyFor(c.handlerMs);
        window.Invalidate(CRect(0, 0, 64, 64));
        QueueMouseMove(WidgetOf(window), QPoint(10 + ticks % 50, 10));
    };
    const int paintsBefore = window.paints;
    const int movesBefore = window.Count(WM_MOUSEMOVE);
    const int readsBefore = socket.reads;
    window.SetTimer(1, static_cast<unsigned>(c.intervalMs));

    constexpr int kRunMs = 400;
    const auto end = Clock::now() + std::chrono::milliseconds(kRunMs);
    while (Clock::now() < end)
        PumpOne(10);
    window.KillTimer(1);

    // Every tick is followed by a pass of Qt's loop: at least a third of the ticks the busy
    // handler leaves room for must have let each of the others through.
    const int cycles = kRunMs / std::max(c.intervalMs, c.handlerMs);
    EXPECT_GE(ticks, cycles / 3);
    EXPECT_GE(window.paints - paintsBefore, cycles / 3) << "ticks " << ticks;
    EXPECT_GE(window.Count(WM_MOUSEMOVE) - movesBefore, cycles / 3) << "ticks " << ticks;
    EXPECT_GE(socket.reads - readsBefore, cycles / 3) << "ticks " << ticks;
}

INSTANTIATE_TEST_SUITE_P(HandlerSlowerOrFasterThanTheInterval, BusyTimer,
                         ::testing::Values(BusyTimerCase{10, 12}, BusyTimerCase{20, 25},
                                           BusyTimerCase{10, 5}));

namespace {

enum class Entry { Click, PostedMessage, Timer };

void PrintTo(Entry entry, std::ostream* out) {
    *out << (entry == Entry::Click ? "click" : entry == Entry::PostedMessage ? "posted" : "timer");
}

class ForeignLoop : public WindowTest, public ::testing::WithParamInterface<Entry> {};

} // namespace

// A loop of Qt's own (here a bare QEventLoop, as QDialog::exec, QDrag and the web view's alert
// boxes run one) entered from a click, a posted message or a timer tick: our timers, posted
// messages and socket notifications keep flowing inside it.
TEST_P(ForeignLoop, KeepsTimersPostsAndSocketsFlowing) {
    auto peer = TricklingPeer();
    CountingSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", peer->Port()));

    Recorder window, other;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(other.CreateTopLevel(CRect(0, 0, 10, 10)));
    window.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return window.paints > 0; }));

    static constexpr std::uint32_t kPing = WM_APP + 7;
    int ticks = 0, posts = 0, reads = 0;
    bool ran = false;
    auto runForeignLoop = [&] {
        if (ran) return;
        ran = true;
        const int readsBefore = socket.reads;
        other.onTimer = [&](std::uint32_t) { ++ticks; };
        other.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
            posts += m.id == kPing;
            return 0;
        };
        other.SetTimer(3, 10);
        std::thread poster([h = other.Handle()] {
            for (int i = 0; i < 5; ++i)
                PostMessage(h, {kPing});
        });
        QEventLoop foreign;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            reads = socket.reads - readsBefore;
            if (ticks >= 3 && posts == 5 && reads >= 3) foreign.quit();
        });
        check.start(5);
        QTimer::singleShot(3000, &foreign, &QEventLoop::quit);
        foreign.exec();
        poster.join();
        other.KillTimer(3);
    };

    switch (GetParam()) {
    case Entry::Click:
        window.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_LBUTTONDOWN) runForeignLoop();
            return 0;
        };
        // Queued as real input is, so the click arrives inside the loop's own pass.
        QCoreApplication::postEvent(WidgetOf(window),
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                                    WidgetOf(window)->mapToGlobal(QPointF(5, 5)),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                                                    QPointingDevice::primaryPointingDevice()));
        break;
    case Entry::PostedMessage:
        window.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_APP + 1) runForeignLoop();
            return 0;
        };
        PostMessage(window.Handle(), {WM_APP + 1});
        break;
    case Entry::Timer:
        window.onTimer = [&](std::uint32_t id) {
            window.KillTimer(id);
            runForeignLoop();
        };
        window.SetTimer(9, 10);
        break;
    }
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(posts, 5);
    EXPECT_GE(reads, 3);
}

INSTANTIATE_TEST_SUITE_P(EnteredFrom, ForeignLoop,
                         ::testing::Values(Entry::Click, Entry::PostedMessage, Entry::Timer));

// A window deleted by a handler that runs inside a modal loop goes as soon as that modal
// loop's level is idle, not only when the outermost loop gets back control; one deleted by
// the handler that started the modal loop stays until that handler has returned.
TEST_F(WindowTest, WindowDeletedInsideANestedLoopGoesWhenItsLevelIsIdle) {
    struct Tracked : Recorder {
        explicit Tracked(bool& gone) : gone_(gone) {}
        ~Tracked() override { gone_ = true; }
        bool& gone_;
    };
    bool innerGone = false, outerGone = false;
    auto* inner = new Tracked(innerGone);
    auto* outer = new Tracked(outerGone);
    ASSERT_TRUE(inner->CreateTopLevel(CRect(0, 0, 10, 10)));
    ASSERT_TRUE(outer->CreateTopLevel(CRect(0, 0, 10, 10)));

    Recorder starter, dialog;
    ASSERT_TRUE(starter.CreateTopLevel(CRect(0, 0, 50, 50)));
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 50, 50), &starter, kWindowDialog));
    bool innerGoneInsideModal = false, outerGoneInsideModal = true;
    bool outerGoneBeforeReturn = true;
    int turns = 0;

    starter.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id != WM_APP + 1) return 0;
        DeleteWindowWhenIdle(outer); // asked for at the level of this handler
        PostMessage(dialog.Handle(), {WM_APP + 2});
        RunModal(dialog);
        outerGoneBeforeReturn = outerGone;
        return 0;
    };
    dialog.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_APP + 2) {
            DeleteWindowWhenIdle(inner); // asked for inside the modal loop
            PostMessage(dialog.Handle(), {WM_APP + 3});
        } else if (m.id == WM_APP + 3) {
            // Handled by a later turn of the modal loop; a bounded wait for the deletion.
            if (!innerGone && ++turns < 500) {
                PostMessage(dialog.Handle(), {WM_APP + 3});
                return 0;
            }
            innerGoneInsideModal = innerGone;
            outerGoneInsideModal = outerGone;
            dialog.EndModal(IDOK);
        }
        return 0;
    };
    PostMessage(starter.Handle(), {WM_APP + 1});
    ASSERT_TRUE(PumpUntil([&] { return outerGone; }, 3000));
    EXPECT_TRUE(innerGoneInsideModal);
    EXPECT_FALSE(outerGoneInsideModal);
    EXPECT_FALSE(outerGoneBeforeReturn);
}
