/*
 * Tests a list of fixed-height items by driving it through direct calls, sent messages and
 * simulated mouse input. The fixture fills the list with twelve items in a parent window, which
 * collects the notification code from each WM_COMMAND it gets. The list subclass logs the data of
 * deleted items, so a test can tell which ones went and in what order. The expected numbers follow
 * from the sizes: twelve items of 20 pixels make 240, the view shows 100, so the last top index is
 * 7.
 */
#include "platform/ui/list_control.h"

#include "window_fixtures.h"

#include <string>
#include <vector>

using namespace fixtures;

namespace {

// Items of 20 pixels in a list 100 pixels high: five fit.
class FixedList : public ListControl {
public:
    std::vector<std::uintptr_t> deleted;

protected:
    int MeasureItem(int, std::string_view) override { return 20; }
    void OnDeleteItem(int, std::uintptr_t data) override { deleted.push_back(data); }
};

struct ListControlFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(100, 100, 300, 300)));
        parent.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_COMMAND) codes.push_back(HighWord(m.wParam));
            return 0;
        };
        ASSERT_TRUE(list.Create(parent, CRect(0, 0, 120, 100), 4));
        for (int i = 0; i < 12; ++i) {
            list.AddString("item " + std::to_string(i));
            // Data 100 + i names the item by its original place, whatever index it has later.
            list.SetItemData(i, 100 + i);
        }
        parent.Show(true);
        list.Show(true);
        Settle();
    }
    void TearDown() override {
        list.Destroy();
        parent.Destroy();
        WindowTest::TearDown();
    }
    // Goes straight to the list's handle, so the keyboard focus plays no part.
    void Key(unsigned vk) { SendMessage(list.Handle(), Message{WM_KEYDOWN, vk, 0}); }

    Recorder parent;
    FixedList list;
    std::vector<unsigned> codes;
};

TEST_F(ListControlFixture, IndexesOutsideTheListAreRefused) {
    EXPECT_EQ(list.InsertString(13, "x"), LB_ERR);
    EXPECT_EQ(list.InsertString(-2, "x"), LB_ERR);
    EXPECT_EQ(list.DeleteString(12), LB_ERR);
    EXPECT_EQ(list.SetItemData(-1, 1), LB_ERR);
    EXPECT_EQ(list.GetItemData(12), 0u);
    EXPECT_EQ(list.SetCurSel(12), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), -1);
    std::string text;
    EXPECT_EQ(list.GetText(12, text), LB_ERR);
    EXPECT_EQ(list.GetCount(), 12);
}

TEST_F(ListControlFixture, SelectionFollowsItsItemThroughInsertsAndDeletes) {
    list.SetCurSel(5);
    list.InsertString(2, "new");
    EXPECT_EQ(list.GetCurSel(), 6);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCurSel(), 5);
    // Twelve items are left before this call, so 11 is the count after it. Index 5 holds the
    // selected item, so the selection goes with it.
    EXPECT_EQ(list.DeleteString(5), 11);
    EXPECT_EQ(list.GetCurSel(), -1);
    // Each item that goes is told with its data; a reset tells the rest, last first.
    list.ResetContent();
    // Two single deletes plus the eleven items left make 13. The log starts 100, 105, then the
    // reset adds 111 down to 101.
    ASSERT_EQ(list.deleted.size(), 13u);
    EXPECT_EQ(list.deleted[0], 100u);
    EXPECT_EQ(list.deleted[2], 111u);
    EXPECT_EQ(list.deleted.back(), 101u);
}

TEST_F(ListControlFixture, KeysSelectAndScrollTheSelectionIntoView) {
    // Each step starts from the state the previous one left. End shows items 7 to 11; Page Up
    // moves five up to 6, just above the view, so 6 becomes the top. Page Down from 0 selects 5,
    // and top 1 is the least scroll that shows it.
    const struct {
        unsigned vk;
        int selected;
        int top;
    } steps[] = {
        {VK_DOWN, 0, 0}, {VK_END, 11, 7}, {VK_PRIOR, 6, 6}, {VK_HOME, 0, 0},
        {VK_NEXT, 5, 1}, {VK_UP, 4, 1},   {VK_DOWN, 5, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.vk);
        Key(s.vk);
        EXPECT_EQ(list.GetCurSel(), s.selected);
        EXPECT_EQ(list.GetTopIndex(), s.top);
    }
    // Only changes are reported.
    EXPECT_EQ(codes.size(), 7u);
    Key(VK_DOWN);
    Key(VK_END);
    Key(VK_END);
    EXPECT_EQ(codes.size(), 9u);
}

TEST_F(ListControlFixture, PressesHitTheItemUnderThePointerAfterScrolling) {
    SendMessage(list.Handle(),
                Message{WM_MOUSEWHEEL, MakeWParam(0, static_cast<unsigned>(-WHEEL_DELTA)), 0});
    EXPECT_EQ(list.GetTopIndex(), 3);
    // One wheel notch moved the view three items, and y 45 lies in the third visible row: 3 + 45 /
    // 20 = 5.
    EXPECT_EQ(list.ItemFromPoint({10, 45}), 5);
    Press(list, {10, 45});
    Release(list, {10, 45});
    Settle();
    EXPECT_EQ(list.GetCurSel(), 5);
    EXPECT_EQ(codes, std::vector<unsigned>{LBN_SELCHANGE});
    DoubleClick(list, {10, 5});
    Settle();
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(codes.back(), LBN_DBLCLK);
    // The wheel stops at either end.
    for (int i = 0; i < 5; ++i)
        SendMessage(list.Handle(), Message{WM_MOUSEWHEEL, MakeWParam(0, WHEEL_DELTA), 0});
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.ItemFromPoint({10, 99}), 4);
    EXPECT_EQ(list.ItemFromPoint({10, 100}), -1);
}

TEST_F(ListControlFixture, ScrollMarkShowsWhereTheViewIs) {
    // Finds the first and last rows of the mark's grey in the column at x 117, or -1 for both when
    // there is none.
    const auto markRows = [this] {
        const WindowPicture picture = list.Grab();
        int first = -1, last = -1;
        for (int y = 0; y < picture.height; ++y) {
            if (picture.At(117, y) != RGB(0xA0, 0xA0, 0xA0)) continue;
            if (first < 0) first = y;
            last = y;
        }
        return std::make_pair(first, last);
    };
    const auto atTop = markRows();
    EXPECT_EQ(atTop.first, 0);
    // The mark's length is the visible share of the content: 100 of 240 pixels gives about 41 of
    // the 100 rows.
    EXPECT_NEAR(atTop.second, 100 * 100 / 240, 1);
    list.SetTopIndex(7);
    Settle();
    EXPECT_EQ(markRows().second, 99);
}

} // namespace
