// When a window object goes: a window its owner deletes while one of its handlers runs a nested
// loop outlives that handler (which sees the close through IsClosing) and is freed after it.
#include "platform/ui/window.h"

#include "window_fixtures.h"

#include <array>
#include <string>

using namespace fixtures;

namespace {

// A screen: a child window of the main window with a control of its own, which records when
// its object is freed.
class Screen : public Recorder {
public:
    explicit Screen(bool& released) : released_(released) {}
    ~Screen() override { released_ = true; }
    Recorder control;

private:
    bool& released_;
};

enum class Trigger { Timer, PostedMessage };
enum class Clicked { Screen, ItsControl };

struct LifetimeCase {
    const char* name;
    Trigger trigger;
    Clicked clicked;
};

class DeletedWhileNested : public WindowTest, public ::testing::WithParamInterface<LifetimeCase> {};

constexpr std::uint32_t kDeleteScreen = WM_APP + 7;

TEST_P(DeletedWhileNested, TheHandlerSeesTheCloseAndTheObjectGoesAfterIt) {
    const LifetimeCase& c = GetParam();
    Recorder main;
    Recorder dialog;
    bool released = false;
    auto* screen = new Screen(released);
    ASSERT_TRUE(main.CreateTopLevel(CRect(0, 0, 300, 300)));
    ASSERT_TRUE(screen->CreateChild(main, CRect(0, 0, 200, 200), 1));
    ASSERT_TRUE(screen->control.CreateChild(*screen, CRect(0, 0, 50, 50), 2));
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(50, 50, 150, 150), &main, kWindowDialog));
    screen->control.Show(true);
    screen->Show(true);
    main.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(main)->window()));
    Settle();

    // The main window replaces the screen from its timer or a message it was posted, while
    // the screen's click handler waits in the dialog's modal loop.
    auto replaceScreen = [&] {
        DeleteWindowWhenIdle(screen);
        dialog.EndModal(IDCANCEL);
    };
    main.onTimer = [&](std::uint32_t id) {
        main.KillTimer(id);
        replaceScreen();
    };
    main.onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != kDeleteScreen) return 0;
        taken = true;
        replaceScreen();
        return 0;
    };

    int clicks = 0;
    bool closingBefore = true;
    bool closingAfter = false;
    bool releasedInside = true;
    auto onClick = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != WM_LBUTTONDOWN) return 0;
        taken = true;
        ++clicks;
        closingBefore = screen->IsClosing();
        if (c.trigger == Trigger::Timer)
            main.SetTimer(1, 10);
        else
            PostMessage(main.Handle(), Message{kDeleteScreen, 0, 0, nullptr});
        EXPECT_EQ(RunModal(dialog), IDCANCEL);
        // Back from the nested loop: the object is still here, its window is not.
        releasedInside = released;
        closingAfter = screen->IsClosing();
        screen->messages.push_back(m.id); // freed memory here is what the sanitizer reports
        return 0;
    };
    Window* target = screen;
    CPoint at(100, 100); // beside the control
    if (c.clicked == Clicked::Screen) {
        screen->onMessage = onClick;
    } else {
        screen->control.onMessage = onClick;
        target = &screen->control;
        at = CPoint(20, 20);
    }
    const Hwnd screenHandle = screen->Handle();

    Press(*target, at);
    Release(main, at); // the screen is gone: the release goes to what is under the mouse now
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(closingBefore);
    EXPECT_TRUE(closingAfter);
    EXPECT_FALSE(releasedInside);
    EXPECT_FALSE(IsWindow(screenHandle));
    EXPECT_EQ(main.GetChild(1), nullptr);
    Settle();
    EXPECT_TRUE(released);
}

INSTANTIATE_TEST_SUITE_P(
    Lifetime, DeletedWhileNested,
    ::testing::Values(LifetimeCase{"TimerDeletesTheClickedScreen", Trigger::Timer, Clicked::Screen},
                      LifetimeCase{"PostedMessageDeletesTheClickedScreen", Trigger::PostedMessage,
                                   Clicked::Screen},
                      LifetimeCase{"TimerDeletesTheScreenOfTheClickedControl", Trigger::Timer,
                                   Clicked::ItsControl},
                      LifetimeCase{"PostedMessageDeletesTheScreenOfTheClickedControl",
                                   Trigger::PostedMessage, Clicked::ItsControl}),
    [](const ::testing::TestParamInfo<LifetimeCase>& lifetime) {
        return std::string(lifetime.param.name);
    });

using WindowDeletion = WindowTest;

// A direct call into a window (an owner calling one of its operations) counts as a handler of
// it: a deletion asked for inside, even twice, waits for the call's end and happens once.
TEST_F(WindowDeletion, ADirectCallHoldsTheObjectLikeAHandler) {
    Recorder main;
    ASSERT_TRUE(main.CreateTopLevel(CRect(0, 0, 100, 100)));
    bool released = false;
    auto* screen = new Screen(released);
    ASSERT_TRUE(screen->CreateChild(main, CRect(0, 0, 50, 50), 1));
    {
        HandlerScope call(*screen);
        DeleteWindowWhenIdle(screen);
        DeleteWindowWhenIdle(screen);
        Settle();
        EXPECT_FALSE(released);
        EXPECT_TRUE(screen->IsClosing());
    }
    Settle();
    EXPECT_TRUE(released);
}

// A handler of a window deep inside its top-level window holds every window up the chain, the
// far ones too, which lie beyond the few a handler holds in place: one deleted when idle waits
// for the handler's end, and one deleted outright meanwhile is left alone when it ends.
struct DeepChainCase {
    const char* name;
    int deletedWhenIdle; // depth of the window: 0 the top-level window, kDeepest the clicked one
    int deletedOutright; // -1: none
};

constexpr int kDeepest = 6;

class DeepChain : public WindowTest, public ::testing::WithParamInterface<DeepChainCase> {};

TEST_P(DeepChain, EveryWindowUpTheChainOutlivesTheHandler) {
    const DeepChainCase& c = GetParam();
    std::array<bool, kDeepest + 1> released{};
    std::array<Screen*, kDeepest + 1> chain{};
    for (int depth = 0; depth <= kDeepest; ++depth) {
        chain[depth] = new Screen(released[depth]);
        const CRect rect(0, 0, 300 - depth * 20, 300 - depth * 20);
        ASSERT_TRUE(depth == 0 ? chain[0]->CreateTopLevel(rect)
                               : chain[depth]->CreateChild(*chain[depth - 1], rect, depth));
    }
    {
        HandlerScope running(*chain[kDeepest]);
        DeleteWindowWhenIdle(chain[c.deletedWhenIdle]);
        if (c.deletedOutright >= 0) {
            delete chain[c.deletedOutright];
            EXPECT_TRUE(released[c.deletedOutright]);
        }
        Settle();
        EXPECT_FALSE(released[c.deletedWhenIdle]);
        EXPECT_TRUE(chain[c.deletedWhenIdle]->IsClosing());
    } // freed memory touched here is what the sanitizer reports
    Settle();
    EXPECT_TRUE(released[c.deletedWhenIdle]);
    for (int depth = kDeepest; depth >= 0; --depth)
        if (depth != c.deletedWhenIdle && depth != c.deletedOutright) delete chain[depth];
}

INSTANTIATE_TEST_SUITE_P(
    Lifetime, DeepChain,
    ::testing::Values(DeepChainCase{"TheTopLevelWindow", 0, -1},
                      DeepChainCase{"AParentNearTheHandler", kDeepest - 2, -1},
                      DeepChainCase{"AFarParentWhileItsOwnParentIsDeletedOutright", 2, 1},
                      DeepChainCase{"ANearParentWhileAFarOneIsDeletedOutright", kDeepest - 1, 1}),
    [](const ::testing::TestParamInfo<DeepChainCase>& chain) {
        return std::string(chain.param.name);
    });

} // namespace
