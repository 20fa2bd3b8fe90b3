// The tab strip: where the tabs stand and what shape each takes, scrolling with the arrows and
// by selection, who gets told of a selection, and what the strip paints.
#include "skin/custom_tab_ctrl.h"

#include "window/window_fixtures.h"

#include <string>
#include <vector>

namespace {

using namespace fixtures;

constexpr int kId = 77;
constexpr int kH = 20;

struct TabTest : WindowTest {
    void Make(int width, int count, unsigned style = 0) {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(50, 50, 50 + width + 20, 150)));
        parent.onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id != WM_NOTIFY) return 0;
            const auto* header = reinterpret_cast<const NMHDR*>(m.lParam);
            EXPECT_EQ(header->code, TCN_SELCHANGE);
            EXPECT_EQ(header->idFrom, static_cast<std::uintptr_t>(kId));
            EXPECT_EQ(header->hwndFrom, tabs.Handle());
            notified.push_back(tabs.GetCurSel());
            taken = true;
            return 0;
        };
        ASSERT_TRUE(tabs.Create(style, CRect(10, 40, 10 + width, 40 + kH), parent, kId));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(tabs.InsertItem(i, "Page " + std::to_string(i), i * 10), i);
        parent.Show(true);
        tabs.Show(true);
        Settle();
    }
    void Click(CPoint p) {
        SendMessage(tabs.Handle(), Message{WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y)});
        SendMessage(tabs.Handle(), Message{WM_LBUTTONUP, 0, MakeLParam(p.x, p.y)});
    }
    std::vector<int> Shapes() const {
        std::vector<int> s;
        for (int i = 0; i < tabs.GetItemCount(); ++i)
            s.push_back(tabs.GetItem(i)->shape);
        return s;
    }
    int LastRight() const { return tabs.GetItem(tabs.GetItemCount() - 1)->rect.right; }
    int BoldWidth(const std::string& text) const {
        platform::FontRequest request{"\xB7\x73\xB2\xD3\xA9\xFA\xC5\xE9", 13, platform::FW_BOLD};
        return platform::Font(request).MeasureText(text).cx;
    }
    Recorder parent;
    CCustomTabCtrl tabs;
    std::vector<int> notified;
};

TEST_F(TabTest, TabsOverlapByHalfTheHeightAndTakeTheirShapes) {
    Make(600, 3);
    ASSERT_TRUE(tabs.SetCurSel(1));
    EXPECT_EQ(tabs.GetLeftArrowState(), CCustomTabCtrl::kArrowHidden);
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CRect r = tabs.GetItem(i)->rect;
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.Width(), BoldWidth("Page " + std::to_string(i)) + kH + 4);
        EXPECT_EQ(r.top, i == 1 ? 0 : 1); // the selected tab reaches the top line
        EXPECT_EQ(r.bottom, kH - 1);
        x += r.Width() - kH / 2;
    }
    // The last and the selected tab are whole; the others end under their right neighbour.
    EXPECT_EQ(Shapes(), (std::vector<int>{kTabUnderNext, kTabFull, kTabFull}));

    // Fixed width: every tab as wide as the widest caption.
    tabs.InsertItem(3, "A much longer caption", 0);
    tabs.SetFixedWidth(true);
    const int wide = BoldWidth("A much longer caption") + kH + 4;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tabs.GetItem(i)->rect.Width(), wide);
}

TEST_F(TabTest, RegionsAndHitTests) {
    CCustomTabCtrlItem tab;
    tab.rect = CRect(0, 1, 64, 19); // t = 18
    struct Case {
        int shape;
        CPoint point;
        bool inside;
    } cases[] = {
        {kTabFull, {32, 10}, true},      {kTabFull, {1, 15}, false}, // left of the slant
        {kTabFull, {62, 3}, true},       {kTabUnderNext, {62, 3}, false},
        {kTabUnderNext, {50, 10}, true}, {kTabSliver, {1, 9}, true},
        {kTabSliver, {8, 9}, false},     {kTabSliverSelected, {2, 3}, true},
        {kTabHidden, {32, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " at " << c.point.x << "," << c.point.y);
        tab.shape = c.shape;
        EXPECT_EQ(tab.HitTest(c.point.x, c.point.y), c.inside);
    }
    tab.shape = kTabFull;
    const auto full = tab.GetRegionPoints();
    EXPECT_EQ(full[1], CPoint(4, 9));
    EXPECT_EQ(full[2], CPoint(9, 19));
    EXPECT_EQ(full[5], CPoint(64, 1));
    tab.shape = kTabUnderNext;
    EXPECT_EQ(tab.GetRegionPoints()[5], CPoint(55, 1));
}

TEST_F(TabTest, ArrowsScrollWithinLimits) {
    Make(200, 6);
    ASSERT_TRUE(tabs.SetCurSel(0));
    EXPECT_EQ(tabs.GetLeftArrowState(), CCustomTabCtrl::kArrowNormal);
    EXPECT_EQ(tabs.GetItem(0)->rect.left, 2 * kH); // right after the arrows

    Click(CPoint(5, 10)); // left arrow at the first position
    EXPECT_EQ(tabs.GetFirstShown(), 0);

    int clicks = 0;
    while (LastRight() > 200 && clicks < 10) {
        Click(CPoint(kH + 5, 10));
        ++clicks;
        EXPECT_EQ(tabs.GetFirstShown(), clicks);
    }
    ASSERT_LT(clicks, 10);
    Click(CPoint(kH + 5, 10)); // the last tab is in view: no further
    EXPECT_EQ(tabs.GetFirstShown(), clicks);
    const int f = tabs.GetFirstShown();
    // The tab before the first shown one is a sliver after the arrows; the ones before it hide.
    EXPECT_EQ(tabs.GetItem(f - 1)->shape, f - 1 == 0 ? kTabSliverSelected : kTabSliver);
    EXPECT_EQ(tabs.GetItem(f - 1)->rect, CRect(2 * kH, 1, 2 * kH + kH / 2, kH - 1));
    for (int i = 0; i < f - 1; ++i)
        EXPECT_EQ(tabs.GetItem(i)->shape, kTabHidden);
    EXPECT_EQ(tabs.GetItem(f)->rect.left, 2 * kH);

    Click(CPoint(5, 10));
    EXPECT_EQ(tabs.GetFirstShown(), f - 1);
    // The second press of a double-click is no press.
    SendMessage(tabs.Handle(), Message{WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(kH + 5, 10)});
    EXPECT_EQ(tabs.GetFirstShown(), f - 1);
    EXPECT_TRUE(notified == std::vector<int>{0}); // scrolling selects nothing
}

TEST_F(TabTest, SelectionScrollsTheStrip) {
    Make(200, 6);
    // Chosen by the owner far to the right: first shown, then back left as far as the last
    // tab still fits.
    ASSERT_TRUE(tabs.SetCurSel(5));
    const int f = tabs.GetFirstShown();
    EXPECT_LT(f, 5);
    EXPECT_LT(LastRight(), 200);
    Click(CPoint(5, 10));
    EXPECT_GE(LastRight(), 200); // one more to the left would not fit

    // A click on the sliver at the left end selects that tab and scrolls one to the left.
    ASSERT_TRUE(tabs.SetCurSel(5));
    const int first = tabs.GetFirstShown();
    ASSERT_GT(first, 0);
    ASSERT_EQ(tabs.GetItem(first - 1)->shape, kTabSliver);
    Click(CPoint(2 * kH + 1, kH / 2 - 1));
    EXPECT_EQ(tabs.GetCurSel(), first - 1);
    EXPECT_EQ(tabs.GetFirstShown(), first - 1);
    EXPECT_EQ(tabs.GetItem(first - 1)->shape, kTabFull);
}

TEST_F(TabTest, WhoIsToldOfASelection) {
    Make(600, 3);
    ASSERT_TRUE(tabs.SetCurSel(0));
    ASSERT_TRUE(tabs.SetCurSel(0)); // the owner again: told again
    EXPECT_EQ(notified, (std::vector<int>{0, 0}));

    const CRect second = tabs.GetItem(1)->rect;
    const CPoint inSecond((second.left + second.right) / 2, kH / 2);
    Click(inSecond);
    Click(inSecond); // the selected tab clicked: nothing
    EXPECT_EQ(notified, (std::vector<int>{0, 0, 1}));

    tabs.EnableItem(2, false);
    const CRect third = tabs.GetItem(2)->rect;
    Click(CPoint((third.left + third.right) / 2 + 10, kH / 2));
    EXPECT_FALSE(tabs.SetCurSel(2));
    EXPECT_FALSE(tabs.SetCurSel(3));
    EXPECT_FALSE(tabs.SetCurSel(-1));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(notified.size(), 3u);

    // Real input reaches the same handler.
    Press(tabs, CPoint(tabs.GetItem(0)->rect.left + 20, kH / 2));
    Release(tabs, CPoint(tabs.GetItem(0)->rect.left + 20, kH / 2));
    Settle();
    EXPECT_EQ(notified.back(), 0);
}

TEST_F(TabTest, ArrowStatesFollowTheMouse) {
    Make(200, 6);
    tabs.SetCurSel(0);
    struct Case {
        std::uint32_t message;
        CPoint point;
        int left, right;
    } cases[] = {
        {WM_MOUSEMOVE, {5, 5}, 2, 1},      {WM_MOUSEMOVE, {kH + 5, 5}, 1, 2},
        {WM_MOUSEMOVE, {100, 5}, 1, 1},    {WM_LBUTTONDOWN, {kH + 5, 5}, 1, 3},
        {WM_LBUTTONUP, {kH + 5, 5}, 1, 1}, {WM_MOUSEMOVE, {5, 5}, 2, 1},
        {WM_MOUSELEAVE, {0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SendMessage(tabs.Handle(), Message{c.message, 0, MakeLParam(c.point.x, c.point.y)});
        EXPECT_EQ(tabs.GetLeftArrowState(), c.left);
        EXPECT_EQ(tabs.GetRightArrowState(), c.right);
    }
}

TEST_F(TabTest, InsertDeleteAndColours) {
    Make(600, 0);
    EXPECT_EQ(tabs.InsertItem(1, "x", 0), -1);
    EXPECT_EQ(tabs.InsertItem(-1, "x", 0), -1);
    EXPECT_EQ(tabs.InsertItem(0, "a", 1, CLR_NO_COLOR, 0x01000000, RGB(1, 2, 3), 0xFFFFFFFF), 0);
    const CCustomTabCtrlItem& a = *tabs.GetItem(0);
    EXPECT_EQ(a.normalText, RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(a.selectedText, RGB(0, 0, 0));
    EXPECT_EQ(a.normalBack, RGB(1, 2, 3));
    EXPECT_EQ(a.selectedBack, RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(tabs.InsertItemValue(1, "b", 9), 1);
    EXPECT_EQ(tabs.GetItemValue(1), 9);
    EXPECT_EQ(tabs.GetItemData(1), 0);
    EXPECT_EQ(tabs.GetItemData(5), 0);
    EXPECT_FALSE(tabs.SetItemData(5, 1));
    tabs.InsertItem(2, "c", 3);

    // The selected tab deleted: the right neighbour takes over, the left one at the end.
    tabs.SetCurSel(1);
    ASSERT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(tabs.GetItemData(1), 3);
    EXPECT_TRUE(tabs.GetItem(1)->selected);
    ASSERT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_TRUE(tabs.GetItem(0)->selected);
    ASSERT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_FALSE(tabs.DeleteItem(0));
    EXPECT_EQ(notified.size(), 1u); // deleting tells nobody
}

TEST_F(TabTest, PaintsTheLineOpenOverTheSelectedTab) {
    Make(400, 3);
    tabs.SetCurSel(1);
    tabs.UpdateWindow();
    const WindowPicture picture = tabs.Grab();
    const CRect sel = tabs.GetItem(1)->rect;
    for (int x : {0, sel.left - 2, sel.right + 1, 399}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(picture.At(x, 0), RGB(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(picture.At(x, 1), RGB(0, 0, 0));
    }
    const int mid = (sel.left + sel.right) / 2;
    EXPECT_EQ(picture.At(mid, 0), tabs.GetItem(1)->selectedBack);
    EXPECT_EQ(picture.At(mid, 1), tabs.GetItem(1)->selectedBack);
    // Beyond the last tab the strip shows its face colour.
    EXPECT_EQ(picture.At(399, 10), RGB(0xF0, 0xF0, 0xF0));
}

} // namespace
