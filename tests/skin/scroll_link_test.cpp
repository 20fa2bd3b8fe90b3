/*
 * Scrolls a strip of text items inside a dialog and checks where copies enter and leave, how
 * pointing pauses them and what a click does with an item's address. Start arms a timer, which the
 * tests kill at once so that explicit Tick calls move the copies in known steps. One test starts
 * the timer again to watch pausing and resuming in real time. Clicks end up in one of two records:
 * g_opened for the opener callback, posted for the message sent to the dialog.
 */
#include "skin/scroll_link.h"

#include "window/window_fixtures.h"

#include <string>
#include <vector>

using namespace fixtures;

namespace {

constexpr std::uint32_t kLinkMessage = WM_APP + 41;
// COLORREF keeps red in its low byte, so this is pure red. The linked items have black text of
// their own, so exact matches in a grab are counted as hover text.
constexpr COLORREF kHover = 0x0000FF;
const CRect kTicker(10, 10, 310, 34); // area (2, 2) - (298, 22)

// Global because SetOpener is given a plain function, which cannot reach the fixture. It outlives
// a test, so SetUp empties it.
std::vector<std::string> g_opened;
bool RecordOpen(const std::string& address) {
    g_opened.push_back(address);
    return true;
}

struct LinkTest : WindowTest {
    void SetUp() override {
        g_opened.clear();
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 420, 200), nullptr, kWindowDialog));
        dialog.onMessage = [this](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id == kLinkMessage) {
                posted.push_back(reinterpret_cast<const char*>(m.lParam));
                taken = true;
            }
            return 0;
        };
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        ASSERT_TRUE(ticker.Create(dialog, kTicker, 1300));
        const Font font("Arial", 14);
        ticker.CreateFonts(&font);
        ticker.SetOpener(&RecordOpen);
        ticker.Show(true);
    }

    void StopTimer() { ticker.KillTimer(CScrollLink::TIMER_SCROLL_LINK); }

    // Ticks until the condition holds; false after `limit` ticks.
    bool TickUntil(const std::function<bool()>& done, int limit = 2000) {
        // The condition is tested before each tick, so one that already holds moves nothing, and
        // the return below covers the last tick.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            ticker.Tick();
        }
        return done();
    }

    CPoint OnCopy(int n) {
        // A copy partly out on the left has an x below the area, so the x is clamped before 3 is
        // added: with the area's left at 2, a copy at -40 gives 5 and one at 149 gives 152.
        return CPoint(std::max(ticker.CopyX(n), ticker.GetArea().left) + 3, kTicker.Height() / 2);
    }

    Recorder dialog;
    CScrollLink ticker;
    std::vector<std::string> posted;
};

TEST_F(LinkTest, AShortItemComesAgainFiftyPixelsAfterItsEnd) {
    ticker.AddItem("go", "", RGB(0, 0, 0), RGB(255, 255, 255));
    ASSERT_TRUE(ticker.Start(true));
    StopTimer();
    const CRect area = ticker.GetArea();
    const int width = ticker.GetItem(0).width;
    ASSERT_GT(width, 0);
    EXPECT_EQ(ticker.CopyX(0), area.right);
    ASSERT_TRUE(TickUntil([&] { return ticker.ActiveList().size() == 2; }));
    // The first copy's end is just over 50 pixels left of the right edge.
    EXPECT_EQ(ticker.CopyX(0) + width + CScrollLink::kGap, area.right - 1);
    // With the right edge at 298, the first copy's end is now at 247, since 247 + 50 is the first
    // sum below 298; the new copy starts at 298.
    EXPECT_EQ(ticker.CopyX(1), area.right);
    EXPECT_EQ(ticker.ActiveList(), (std::vector<int>{0, 0}));
    // The oldest copy goes once its end reaches the area's left edge.
    ASSERT_TRUE(TickUntil([&] { return ticker.CopyX(0) + width <= area.left + 1; }));
    // The wait stopped with at most one pixel left to go, so the next tick must drop the copy.
    // Index 0 then names the copy that came after it.
    const std::size_t before = ticker.ActiveList().size();
    ticker.Tick();
    EXPECT_EQ(ticker.ActiveList().size(), before - 1);
    EXPECT_GT(ticker.CopyX(0) + width, area.left);
}

TEST_F(LinkTest, ItemsFollowInListOrderAndStartOver) {
    for (const char* text : {"zero", "one", "two"})
        ticker.AddItem(text, "", 0, RGB(255, 255, 255));
    ASSERT_TRUE(ticker.Start(true));
    StopTimer();
    // Item 0 is entered by hand because Start has already placed it; the loop sees later entries
    // as growth of the active list.
    std::vector<int> entered{0};
    for (int i = 0; i < 3000 && entered.size() < 5; ++i) {
        const std::size_t size = ticker.ActiveList().size();
        ticker.Tick();
        if (ticker.ActiveList().size() > size) entered.push_back(ticker.ActiveList().back());
    }
    EXPECT_EQ(entered, (std::vector<int>{0, 1, 2, 0, 1}));
    // Start(true) begins again with item 0 alone at the right edge.
    ASSERT_TRUE(ticker.Start(true));
    EXPECT_EQ(ticker.ActiveList(), (std::vector<int>{0}));
    EXPECT_EQ(ticker.CopyX(0), ticker.GetArea().right);
}

TEST_F(LinkTest, PointingAtAnItemPausesAndStartFalseContinues) {
    ticker.AddItem("plain item", "", 0, RGB(255, 255, 255));
    ASSERT_TRUE(ticker.Start(true));
    StopTimer();
    ASSERT_TRUE(TickUntil([&] { return ticker.CopyX(0) < 150; }));
    // Resumes from the current position with the timer running again, as a pause can only be seen
    // against real movement.
    ASSERT_TRUE(ticker.Start(false));
    MoveMouse(dialog, CPoint(5, 80));
    MoveMouse(ticker, OnCopy(0));
    Settle();
    EXPECT_TRUE(ticker.IsHovering());
    EXPECT_FALSE(ticker.IsRunning());
    const int x = ticker.CopyX(0);
    // The condition never holds, so events are handled for the full wait and a timer still running
    // would shift the copy.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(ticker.CopyX(0), x);
    // No address: nothing underlined, nothing in the hover colour, a click does nothing.
    const WindowPicture picture = ticker.Grab();
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), kHover), 0);
    Press(ticker, OnCopy(0));
    Release(ticker, OnCopy(0));
    Settle();
    EXPECT_TRUE(g_opened.empty());
    // Off the item, inside the ticker: it moves again.
    MoveMouse(ticker, CPoint(296, 2));
    Settle();
    EXPECT_FALSE(ticker.IsHovering());
    EXPECT_TRUE(ticker.IsRunning());
    EXPECT_TRUE(PumpUntil([&] { return ticker.CopyX(0) < x; }));
    // Pointing again pauses again.
    MoveMouse(ticker, OnCopy(0));
    Settle();
    EXPECT_TRUE(ticker.IsHovering());
    EXPECT_FALSE(ticker.IsRunning());
}

TEST_F(LinkTest, ALinkShowsTheHoverColourAndOpensOnlyWebAddresses) {
    struct Case {
        std::string address;
        bool opened;
    } cases[] = {
        {"http://example.com/news", true},
        {"https://example.com", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"--help", false},
    };
    for (const Case& c : cases) {
        g_opened.clear();
        ticker.RemoveAllItems();
        ticker.AddItem("linked item", c.address, 0, RGB(255, 255, 255));
        ASSERT_TRUE(ticker.Start(true));
        StopTimer();
        ASSERT_TRUE(TickUntil([&] { return ticker.CopyX(0) < 150; }));
        MoveMouse(dialog, CPoint(5, 80));
        MoveMouse(ticker, OnCopy(0));
        Settle();
        ASSERT_TRUE(ticker.IsHovering()) << c.address;
        const WindowPicture picture = ticker.Grab();
        // Even the addresses that will not be opened show the hover colour; the difference appears
        // only at the click.
        EXPECT_GT(std::count(picture.pixels.begin(), picture.pixels.end(), kHover), 0);
        Press(ticker, OnCopy(0));
        Release(ticker, OnCopy(0));
        Settle();
        EXPECT_EQ(g_opened.size(), c.opened ? 1u : 0u) << c.address;
    }
}

TEST_F(LinkTest, WithATargetTheAddressIsPostedInsteadOfOpened) {
    ticker.SetNotify(dialog.Handle(), kLinkMessage);
    // 19 + 400 = 419 characters, well over the limit of 255, so the posted text must be the prefix
    // and 236 of the letters.
    const std::string longAddress = "http://example.com/" + std::string(400, 'a');
    ticker.AddItem("long link", longAddress, 0, RGB(255, 255, 255));
    ASSERT_TRUE(ticker.Start(true));
    StopTimer();
    ASSERT_TRUE(TickUntil([&] { return ticker.CopyX(0) < 150; }));
    MoveMouse(dialog, CPoint(5, 80));
    MoveMouse(ticker, OnCopy(0));
    Press(ticker, OnCopy(0));
    Release(ticker, OnCopy(0));
    Settle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], longAddress.substr(0, 255));
    EXPECT_TRUE(g_opened.empty());
}

TEST_F(LinkTest, HostileItemsStayBounded) {
    EXPECT_FALSE(ticker.Start(true)); // no items
    ticker.AddItem(std::string(100000, 'W'), std::string(100000, 'h'), 0, 0);
    EXPECT_LE(ticker.GetItem(0).text.size(), CScrollLink::kMaxItemText);
    EXPECT_LE(ticker.GetItem(0).address.size(), 255u);
    // The long item already counts as one, so the loop stops exactly at the limit and the next add
    // must fail.
    while (ticker.GetItemCount() < CScrollLink::kMaxItems)
        ASSERT_TRUE(ticker.AddItem("x", "", 0, 0));
    EXPECT_FALSE(ticker.AddItem("one too many", "", 0, 0));
    ASSERT_TRUE(ticker.Start(true));
    StopTimer();
    for (int i = 0; i < 50; ++i)
        ticker.Tick();
    EXPECT_EQ(ticker.ActiveList().size(), 1u); // the long item still fills the strip
    ticker.Clear();
    EXPECT_EQ(ticker.GetItemCount(), 0);
    EXPECT_TRUE(ticker.ActiveList().empty());
}

} // namespace
