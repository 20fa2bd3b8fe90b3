/*
 * Drives a CListBoxEx inside a recording parent window and checks it from outside, through grabbed
 * pixels, item rectangles, texts, records and the notification codes the parent receives. The
 * fixture builds the same four items and two icons before each test, so indices and colours are
 * known in advance. Tests that look at pixels change the state, let the windows settle and only
 * then grab. The mouse and key tests read the codes that the parent's onMessage has collected.
 */
#include "skin/list_box_ex.h"

#include "ink_bounds.h"
#include "media/dib.h"
#include "skin/control_edge.h"
#include "skin/highlight_colours.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <string>
#include <vector>

using namespace fixtures;
using testsupport::TempDir;

namespace {

constexpr COLORREF kBack = RGB(0xF8, 0xF4, 0xE8);
constexpr COLORREF kIcon = RGB(0x20, 0x60, 0x20);
// Red and green differ, so the later check for equal channels cannot pass on an icon that was
// drawn without greying.
constexpr COLORREF kIcon2 = RGB(0x60, 0x20, 0x20);
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
constexpr int kListId = 9;

struct ListFixture : WindowTest {
    void SetUp() override {
        // Two 16 x 16 icons, each with a key-coloured top row.
        CImage strip(32, 16);
        strip.Fill(kIcon);
        strip.FillRect(16, 0, 16, 16, kIcon2);
        // Painted last and 32 wide, so the key-coloured row covers the top of both icons; filled
        // earlier, it would be overwritten.
        strip.FillRect(0, 0, 32, 1, kMagenta);
        ASSERT_TRUE(images.Create(strip, 16));
        ASSERT_TRUE(parent.CreateTopLevel(CRect(100, 100, 400, 300)));
        // The high word of WM_COMMAND's wParam is the notification code; codes are kept in order
        // of arrival.
        parent.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_COMMAND) commands.push_back(HighWord(m.wParam));
            return 0;
        };
        ASSERT_TRUE(list.Create(parent, CRect(10, 10, 210, 160), kListId));
        list.SetBkColor(kBack);
        list.SetImageList(&images);
        for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"})
            list.AddItem(name, 0);
        parent.Show(true);
        list.Show(true);
        Settle();
    }
    void TearDown() override {
        // The child goes before its parent, and both before the base class tears down.
        list.Destroy();
        parent.Destroy();
        WindowTest::TearDown();
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string text;
            list.GetText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    // A failed lookup is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller then goes on with whatever r holds.
    CRect Item(int index) const {
        CRect r;
        EXPECT_TRUE(list.GetItemRect(index, r));
        return r;
    }
    // Counts only LBN_DBLCLK, so selection changes caused by the same clicks do not disturb the
    // result.
    int DoubleClicks() const {
        int n = 0;
        for (unsigned code : commands)
            n += code == platform::LBN_DBLCLK;
        return n;
    }

    // Declared before the list, which is given its address, so it is destroyed after the list.
    CImageList images;
    Recorder parent;
    CListBoxEx list;
    std::vector<unsigned> commands;
};

TEST_F(ListFixture, ItemHeightHoldsTheIconOrTheText) {
    // The icon (16 + 4) is taller than one line of the default font, and 4 more go round it.
    EXPECT_EQ(list.GetItemHeight(0), std::max(platform::Font().Height(), 20) + 4);
    // A given height wins; a text of several lines grows the item.
    EXPECT_EQ(list.GetItemHeight(list.AddItem("Tall", 1, 40)), 40);
    // Two words of 60 letters cannot share a line in a list 200 wide, so the text takes at least
    // two lines.
    const int wrapped = list.AddItem(std::string(60, 'w') + " " + std::string(60, 'w'), 0);
    EXPECT_GE(list.GetItemHeight(wrapped), 2 * platform::Font().Height() + 4);
}

// Mode 0 fills the whole item, mode 1 starts at the text cell and leaves the icon's part alone,
// and mode 2 covers just the measured words.
TEST_F(ListFixture, HighlightModesFillTheirOwnPart) {
    list.SetCurSel(1);
    list.SetFocus();
    const CRect item = Item(1);
    const CRect text = list.TextCell(item);
    const CSize words = platform::Font().MeasureText("Beta");
    const struct {
        int mode;
        CRect highlight; // where the highlight colour lies within the item
    } cases[] = {
        {0, CRect(0, item.top, item.right, item.bottom)},
        {1, CRect(text.left, item.top, item.right, item.bottom)},
        // Only the text itself, centred in the cell's height.
        {2, CRect(text.left, item.top + (item.Height() - words.cy) / 2, text.left + words.cx,
                  item.top + (item.Height() - words.cy) / 2 + words.cy)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        list.SetHighlightMode(c.mode);
        Settle();
        const WindowPicture picture = list.Grab();
        // Only the outermost highlight pixels count, so letters drawn over the bar do not matter.
        // With no highlight at all the bounds come back as (width, height, -1, -1) and the
        // comparisons fail.
        const CRect got =
            skintest::InkBounds(picture, [](COLORREF k) { return k == syscolors::kHighlight; });
        // The focus rectangle's dots may take the outermost row and column.
        EXPECT_NEAR(got.left, c.highlight.left, 1);
        EXPECT_NEAR(got.top, c.highlight.top, 1);
        EXPECT_NEAR(got.right, c.highlight.right, 1);
        EXPECT_NEAR(got.bottom, c.highlight.bottom, 1);
    }
    // Modes end at 2; asking for 3 leaves the list in mode 2, where the loop stopped.
    list.SetHighlightMode(3);
    EXPECT_EQ(list.GetHighlightMode(), 2);
}

TEST_F(ListFixture, IconSitsThreeInAndTwoDownAndGreysWhenDisabled) {
    list.SetItemImage(2, 1);
    Settle();
    const CRect item = Item(2);
    WindowPicture picture = list.Grab();
    // The icon's first row is key-coloured, so its pixels start one row further down.
    EXPECT_EQ(picture.At(item.left + 3, item.top + 3), kIcon2);
    EXPECT_EQ(picture.At(item.left + 2, item.top + 3), kBack);
    EXPECT_EQ(picture.At(item.left + 3, item.top + 2), kBack);
    // The icon's last pixel: 3 + 15 = 18 across and 2 + 15 = 17 down, so column 19 is background
    // again.
    EXPECT_EQ(picture.At(item.left + 18, item.top + 17), kIcon2);
    EXPECT_EQ(picture.At(item.left + 19, item.top + 17), kBack);

    list.EnableItem(2, false);
    list.SetCurSel(2);
    Settle();
    picture = list.Grab();
    const COLORREF greyed = picture.At(item.left + 3, item.top + 3);
    EXPECT_NE(greyed, kIcon2);
    EXPECT_EQ(GetRValue(greyed), GetGValue(greyed)); // grey
    // A disabled item shows no highlight even when selected.
    EXPECT_EQ(picture.At(item.right - 4, item.top + item.Height() / 2), kBack);
}

// The cases share one list and run in order, so each expected order starts from the one the case
// before left. A move returns the item's new index, or -1 when it is refused.
TEST_F(ListFixture, MovesCarryTextAndRecord) {
    for (int i = 0; i < list.GetCount(); ++i)
        list.SetItemValue(i, 100 + i);
    const struct {
        const char* name;
        int (*move)(CListBoxEx&);
        int result;
        std::vector<std::string> order;
    } cases[] = {
        {"up at the top stays",
         [](CListBoxEx& l) { return l.MoveUp(0); },
         0,
         {"Alpha", "Beta", "Gamma", "Delta"}},
        {"down at the bottom stays",
         [](CListBoxEx& l) { return l.MoveDown(3); },
         3,
         {"Alpha", "Beta", "Gamma", "Delta"}},
        {"up", [](CListBoxEx& l) { return l.MoveUp(2); }, 1, {"Alpha", "Gamma", "Beta", "Delta"}},
        {"down",
         [](CListBoxEx& l) { return l.MoveDown(0); },
         1,
         {"Gamma", "Alpha", "Beta", "Delta"}},
        {"top", [](CListBoxEx& l) { return l.MoveTop(3); }, 0, {"Delta", "Gamma", "Alpha", "Beta"}},
        {"bottom",
         [](CListBoxEx& l) { return l.MoveBottom(0); },
         3,
         {"Gamma", "Alpha", "Beta", "Delta"}},
        {"from outside",
         [](CListBoxEx& l) { return l.MoveItem(4, 0); },
         -1,
         {"Gamma", "Alpha", "Beta", "Delta"}},
        // A target outside the list refuses the move rather than losing the item.
        {"to outside",
         [](CListBoxEx& l) { return l.MoveItem(1, 7); },
         -1,
         {"Gamma", "Alpha", "Beta", "Delta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.move(list), c.result);
        EXPECT_EQ(Texts(), c.order);
    }
    // Values went with their texts (Alpha 100, Beta 101, Gamma 102, Delta 103).
    EXPECT_EQ(list.GetItemValue(0), 102);
    EXPECT_EQ(list.GetItemValue(1), 100);
    EXPECT_EQ(list.GetItemValue(3), 103);
    // The third argument also selects the moved item: Alpha, with value 100, goes from 1 to 2 and
    // the selection is then 2.
    EXPECT_EQ(list.MoveItem(1, 2, true), 2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.GetItemValue(2), 100);
}

TEST_F(ListFixture, RecordsAnswerForMissingItemsAndBareStrings) {
    EXPECT_EQ(list.SetItemValue(9, 1), platform::LB_ERR);
    EXPECT_EQ(list.GetItemValue(-1), -1);
    EXPECT_EQ(list.GetItemDataPtr(9), nullptr);
    EXPECT_EQ(list.GetItemImage(9), -1);
    EXPECT_TRUE(list.IsItemEnabled(9));
    // An item added as a bare string has no record until a field is set.
    const int bare = list.AddString("bare");
    EXPECT_EQ(list.GetItemValue(bare), -1);
    EXPECT_EQ(list.GetItemImage(bare), -1);
    EXPECT_TRUE(list.IsItemEnabled(bare));
    int marker = 0;
    EXPECT_EQ(list.SetItemDataPtr(bare, &marker), 0);
    EXPECT_EQ(list.GetItemDataPtr(bare), &marker);
    // Setting one field creates the whole record with the others at zero, so value and image
    // change from -1 to 0, and image 0 is the first icon rather than none.
    EXPECT_EQ(list.GetItemValue(bare), 0);
    EXPECT_EQ(list.GetItemImage(bare), 0);
    EXPECT_EQ(list.ReplaceItem(0, "Omega", 1), 0);
    EXPECT_EQ(Texts().front(), "Omega");
    EXPECT_EQ(list.GetItemImage(0), 1);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ListFixture, DoubleClickOnADisabledItemIsSwallowed) {
    list.EnableItem(1, false);
    const struct {
        int index;
        int reported;
    } cases[] = {{1, 0}, {2, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        commands.clear();
        const CRect item = Item(c.index);
        // 40 pixels in is clear of the icon, which ends at column 18.
        DoubleClick(list, {item.left + 40, item.top + 4});
        Settle();
        EXPECT_EQ(DoubleClicks(), c.reported);
    }
}

TEST_F(ListFixture, PressAndKeysSelectAndTellTheParent) {
    const CRect item = Item(2);
    Press(list, {item.left + 40, item.top + 4});
    Release(list, {item.left + 40, item.top + 4});
    Settle();
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(commands, std::vector<unsigned>{platform::LBN_SELCHANGE});
    // From item 2 the first Down reaches 3 and Home reaches 0, each telling the parent once; with
    // the mouse press that makes three codes.
    SendMessage(list.Handle(), Message{WM_KEYDOWN, VK_DOWN, 0});
    SendMessage(list.Handle(), Message{WM_KEYDOWN, VK_DOWN, 0}); // the last: no change
    SendMessage(list.Handle(), Message{WM_KEYDOWN, VK_HOME, 0});
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(commands.size(), 3u);
}

TEST_F(ListFixture, WithoutBackgroundTheParentShowsBelowTheItems) {
    list.SetBkColor(CListBoxEx::kNoBackground);
    list.Invalidate();
    Settle();
    const WindowPicture picture = list.Grab();
    // The list is 150 high, so row 149 is its last, below the four items; there the parent's own
    // colour must come through.
    EXPECT_EQ(picture.At(100, 149), parent.colour);
    // The items themselves take the window colour.
    EXPECT_EQ(picture.At(Item(0).right - 4, Item(0).top + 3), syscolors::kWindow);
}

} // namespace
