// Popups: the ways Track ends (and what it returns), and the loop going on inside it.
#include "platform/ui/popup_window.h"

#include "window_fixtures.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>

using namespace fixtures;

namespace {

constexpr std::uint32_t kAct = WM_APP + 1;
constexpr std::uint32_t kItemTimer = 5;
// What a case's fallback ends the popup with when nothing else ended it: a popup left open.
constexpr int kStillOpen = -99;

// A popup whose handlers the test gives; it records what reaches it.
class TestPopup : public PopupWindow {
public:
    std::intptr_t OnMessage(const Message& message) override {
        if (onMessage && onMessage(*this, message)) return 0;
        return PopupWindow::OnMessage(message);
    }
    bool PreTranslateMessage(Hwnd target, const Message& message) override {
        return preTranslate && preTranslate(target, message);
    }

    std::function<bool(TestPopup&, const Message&)> onMessage;
    std::function<bool(Hwnd, const Message&)> preTranslate;
};

struct PopupFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 300, 200)));
        owner.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(owner)));
        popup = std::make_unique<TestPopup>();
        ASSERT_TRUE(popup->Create(CRect(20, 20, 120, 100), &owner));
        ASSERT_TRUE(actor.CreateTopLevel(CRect(0, 0, 10, 10)));
    }

    // Runs `act` from a posted message once Track runs, ends the popup with kStillOpen if it
    // is still open a while later, and returns what Track returned.
    int TrackWhile(const std::function<void()>& act) {
        actor.onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id != kAct) return 0;
            taken = true;
            act();
            return 0;
        };
        PostMessage(actor.Handle(), Message{kAct, 0, 0});
        const Hwnd handle = popup->Handle();
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [handle] {
            if (auto* open = static_cast<PopupWindow*>(Window::FromHandle(handle)))
                open->EndPopup(kStillOpen);
        });
        fallback.start(2000);
        return popup->Track();
    }

    Recorder owner;
    std::unique_ptr<TestPopup> popup;
    Recorder actor; // hidden: runs each case's action from inside Track
};

// A press and its release, at a point of the window's client area.
void Click(const Window& window, CPoint point) {
    Press(window, point);
    Release(window, point);
}

// Handlers of the popup that end it the way a menu does: a click on an item, Enter, a timer.
bool EndOnItem(TestPopup& popup, const Message& m) {
    if (m.id == WM_LBUTTONUP) popup.EndPopup(42);
    if (m.id == WM_KEYDOWN && m.wParam == VK_RETURN) popup.EndPopup(43);
    if (m.id == WM_TIMER && m.wParam == kItemTimer) popup.EndPopup(44);
    return false;
}

struct EndCase {
    const char* name;
    std::function<void(PopupFixture&)> act;
    int command; // what Track returns
};

void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class PopupEnds : public PopupFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PopupEnds, TrackReturnsTheCommandOrZero) {
    const EndCase& c = GetParam();
    popup->onMessage = EndOnItem;
    const Hwnd handle = popup->Handle();
    EXPECT_EQ(TrackWhile([&] { c.act(*this); }), c.command);
    if (Window::FromHandle(handle)) {
        EXPECT_FALSE(popup->IsVisible());
        EXPECT_FALSE(popup->IsTracking());
    }
    // The press that closed the popup reached no window under it.
    EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 0);
    Settle();
    EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopupEnds,
    ::testing::Values(
        EndCase{"PressOnTheOwnerOutsideThePopup",
                [](PopupFixture& f) { Click(f.owner, CPoint(200, 150)); }, 0},
        EndCase{"PressBesideTheOwnerAndThePopup",
                [](PopupFixture& f) { Click(*f.popup, CPoint(300, 200)); }, 0},
        EndCase{"Escape",
                [](PopupFixture& f) { QTest::keyClick(NativeOf(f.owner), Qt::Key_Escape); }, 0},
        EndCase{"WindowClosed",
                [](PopupFixture& f) {
                    SendMessage(f.popup->Handle(), Message{WM_CLOSE, 0, 0});
                },
                0},
        EndCase{"ClickOnAnItem", [](PopupFixture& f) { Click(*f.popup, CPoint(30, 30)); }, 42},
        EndCase{"Enter",
                [](PopupFixture& f) { QTest::keyClick(NativeOf(f.owner), Qt::Key_Return); }, 43},
        EndCase{"ItsOwnTimer", [](PopupFixture& f) { f.popup->SetTimer(kItemTimer, 10); }, 44},
        EndCase{"EndedFromAnotherWindow", [](PopupFixture& f) { f.popup->EndPopup(7); }, 7},
        EndCase{"HiddenWithoutAClose", [](PopupFixture& f) { WidgetOf(*f.popup)->hide(); }, 0},
        EndCase{"Destroyed", [](PopupFixture& f) { f.popup->Destroy(); }, 0},
        EndCase{"OwnerDestroyed", [](PopupFixture& f) { f.owner.Destroy(); }, 0},
        EndCase{"Deleted", [](PopupFixture& f) { f.popup.reset(); }, 0}),
    [](const auto& ending) { return std::string(ending.param.name); });

TEST_F(PopupFixture, EscapeEndsOnlyAPopupThatLeftItOpen) {
    // Ended by its own Escape handler: the close that Escape makes afterwards changes nothing.
    popup->onMessage = [](TestPopup& p, const Message& m) {
        if (m.id == WM_KEYDOWN && m.wParam == VK_ESCAPE) p.EndPopup(5);
        return false;
    };
    EXPECT_EQ(TrackWhile([&] { QTest::keyClick(NativeOf(owner), Qt::Key_Escape); }), 5);

    // A popup that keeps Escape takes it before delivery and stays open; a click ends it.
    int escapes = 0;
    popup->preTranslate = [&](Hwnd, const Message& m) {
        const bool escape = m.id == WM_KEYDOWN && m.wParam == VK_ESCAPE;
        escapes += escape;
        return escape;
    };
    popup->onMessage = EndOnItem;
    EXPECT_EQ(TrackWhile([&] {
                  QTest::keyClick(NativeOf(owner), Qt::Key_Escape);
                  Click(*popup, CPoint(30, 30));
              }),
              42);
    EXPECT_EQ(escapes, 1);
}

TEST_F(PopupFixture, TimersPostsAndPaintsFlowInsideTrack) {
    std::vector<int> posted;
    int ticks = 0;
    const int paintsBefore = owner.paints;
    owner.onTimer = [&](std::uint32_t) {
        ++ticks;
        owner.Invalidate(CRect(0, 0, 10, 10));
        if (ticks == 3 && posted.size() == 5) popup->EndPopup(9);
    };
    owner.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_APP + 2) posted.push_back(static_cast<int>(m.wParam));
        return 0;
    };
    const int command = TrackWhile([&] {
        owner.SetTimer(1, 10);
        for (int i = 0; i < 5; ++i)
            PostMessage(owner.Handle(), Message{WM_APP + 2, static_cast<std::uintptr_t>(i), 0});
    });
    owner.KillTimer(1);
    EXPECT_EQ(command, 9);
    EXPECT_EQ(posted, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ticks, 3);
    EXPECT_GT(owner.paints, paintsBefore);
}

TEST_F(PopupFixture, AQuitRequestEndsTrackAndStaysForTheOuterLoop) {
    EXPECT_EQ(TrackWhile([] { PostQuitMessage(4); }), 0);
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_TRUE(QuitRequested());
    PostMessage(owner.Handle(), Message{}); // RunLoop takes the request at once
    EXPECT_EQ(RunLoop(), 4);
}

} // namespace
