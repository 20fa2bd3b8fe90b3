/*
 * Drives CTreeCtrlEx through its own calls and through mouse input, on a tree of named groups that
 * hold players. The fixture puts the tree in a shown dialog with two empty groups, and the dialog
 * collects the notifications the tree posts. A player's picture number is also its sort key within
 * the group, and each picture in the strip has its own colour, so a test can recognise it by its
 * pixels. Notifications are posted, so the mouse tests let the queue settle before they look at
 * them.
 */
#include "skin/tree_ctrl_ex.h"

#include "window/window_fixtures.h"

#include <memory>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

constexpr std::uint32_t kTreeMessage = WM_APP + 40;

using NameList = std::vector<std::string>;

// A strip of 16 by 16 pictures, each one colour: picture n is (n * 20, 0, 255 - n * 20).
std::vector<std::uint8_t> g_strip;
// The view points into g_strip and owns nothing, so the next call invalidates it. Colours fit a
// byte up to picture 12, which is (240, 0, 15).
PixelView Strip(int count) {
    const int width = 16 * count;
    const int stride = PixelView::RowBytes(width);
    g_strip.assign(static_cast<std::size_t>(stride) * 16, 0);
    PixelView view{g_strip.data(), width, 16, stride};
    for (int n = 0; n < count; ++n)
        FillRect(
            view, CRect(n * 16, 0, n * 16 + 16, 16),
            RGB(static_cast<std::uint8_t>(n * 20), 0, static_cast<std::uint8_t>(255 - n * 20)));
    return view;
}

struct TreeTest : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 400, 400), nullptr, kWindowDialog));
        dialog.onMessage = [this](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id == kTreeMessage) {
                posted.push_back(m);
                taken = true;
            }
            return 0;
        };
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        ASSERT_TRUE(tree.Create(dialog, CRect(10, 10, 210, 290), 1200));
        tree.SetImageList(Strip(8), RGB(255, 0, 255));
        tree.SetNotify(dialog.Handle(), kTreeMessage);
        tree.Show(true);
        // The last two numbers are the open and the closed picture: 1 and 0 here, 3 and 2 for the
        // other group.
        ASSERT_TRUE(tree.AddGroup("friends", "Friends", 0, 1, 0));
        ASSERT_TRUE(tree.AddGroup("others", "Others", 0, 3, 2));
    }

    // Reads the names in the order of the tree's nodes. The group must exist.
    NameList Names(const std::string& group) {
        NameList names;
        for (TreeNode node : tree.Children(tree.FindGroup(group)->node))
            names.push_back(tree.FindRecord(node)->name);
        return names;
    }

    TreeItem* Add(const std::string& group, const std::string& name, int image) {
        return tree.AddPlayer(group, name, name, 0, nullptr, image, image);
    }

    Recorder dialog;
    CTreeCtrlEx tree;
    std::vector<Message> posted;
};

TEST_F(TreeTest, PlayersStaySortedByImage) {
    Add("friends", "c", 3);
    Add("friends", "a", 1);
    Add("friends", "b", 2);
    Add("friends", "b2", 2); // equal images keep the order they came in
    EXPECT_EQ(Names("friends"), (NameList{"a", "b", "b2", "c"}));
    // A new picture moves the player at once: c drops from 3 to 0 and goes first, then a rises
    // from 1 to 5 and goes last.
    ASSERT_TRUE(tree.SetPlayerImage("c", 0, 0));
    EXPECT_EQ(Names("friends"), (NameList{"c", "a", "b", "b2"}));
    ASSERT_TRUE(tree.SetPlayerImage("A", 5, 5)); // found in another case too
    EXPECT_EQ(Names("friends"), (NameList{"c", "b", "b2", "a"}));
    EXPECT_FALSE(tree.SetPlayerImage("nobody", 1, 1));
    std::vector<std::string> all;
    tree.GetPlayerNames(all);
    EXPECT_EQ(all, (NameList{"c", "b", "b2", "a"}));
}

TEST_F(TreeTest, LookupsIgnoreTheCaseOfAsciiLettersOnly) {
    Add("friends", "Alice", 1);
    Add("others", "\xA4\x61", 1); // a double-byte name whose second byte is "a"
    // Folding the case byte by byte would make A4 61 equal to A4 41, a different character. A
    // prefix such as Alic and the empty name find nothing.
    struct Case {
        std::string name;
        bool found;
    } cases[] = {
        {"alice", true},    {"ALICE", true},     {"Alic", false},
        {"\xA4\x61", true}, {"\xA4\x41", false}, // the trail byte is not a letter
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.FindPlayer(c.name) != nullptr, c.found) << c.name;
    EXPECT_NE(tree.FindGroup("FRIENDS"), nullptr);
    EXPECT_EQ(tree.FindPlayerInGroup("others", "alice"), nullptr);
    EXPECT_NE(tree.FindPlayerInGroup("Friends", "ALICE"), nullptr);
    EXPECT_FALSE(tree.AddGroup("Friends", "again", 0, 1, 0));
}

TEST_F(TreeTest, DuplicatesAreFoundByNameNotByCaption) {
    EXPECT_NE(tree.AddPlayer("friends", "bob", "bob (away)", 0, nullptr, 1, 1), nullptr);
    // Names are unique across the whole tree, not per group, so BOB is refused in others while bob
    // is in friends. A repeated caption is accepted.
    EXPECT_EQ(tree.AddPlayer("others", "BOB", "bob", 0, nullptr, 1, 1), nullptr);
    EXPECT_NE(tree.AddPlayer("friends", "rob", "bob (away)", 0, nullptr, 1, 1), nullptr);
    EXPECT_EQ(tree.AddPlayer("", "x", "x", 0, nullptr, 1, 1), nullptr);
    EXPECT_EQ(tree.AddPlayer("nowhere", "x", "x", 0, nullptr, 1, 1), nullptr);
    EXPECT_EQ(tree.GetGroupCount("friends"), 2);
    EXPECT_TRUE(tree.RemovePlayer("Bob"));
    EXPECT_EQ(tree.FindPlayer("bob"), nullptr); // no ghost left behind
    EXPECT_FALSE(tree.RemovePlayer("bob"));
}

TEST_F(TreeTest, GroupsShowTheirOpenAndClosedImages) {
    Add("others", "p", 1);
    TreeItem* group = tree.FindGroup("others");
    EXPECT_EQ(tree.GetNodeImage(group->node), 2);
    tree.ExpandGroup("others");
    EXPECT_EQ(tree.GetNodeImage(group->node), 3);
    // The selected picture follows as well, so an expanded group looks open even while it is
    // selected.
    EXPECT_EQ(tree.GetNodeSelectedImage(group->node), 3);
    tree.CollapseGroup("OTHERS");
    EXPECT_EQ(tree.GetNodeImage(group->node), 2);
    // The last player of an expanded group goes: the closed image.
    tree.ExpandGroup("others");
    ASSERT_TRUE(tree.RemovePlayer("p"));
    EXPECT_EQ(tree.GetNodeImage(group->node), 2);
    EXPECT_EQ(tree.GetGroupCount("others"), 0);
}

TEST_F(TreeTest, CollapsingByHandShowsTheClosedPicture) {
    Add("others", "p", 1);
    tree.ExpandGroup("others");
    Settle();
    const CRect row = tree.NodeRect(tree.FindGroup("others")->node);
    // The picture's cell: the first pixel of the row with the open picture's colour.
    const auto pictureColourAt = [&](COLORREF colour) {
        // Grabs afresh on each call and scans the middle line of the row, so the picture's exact x
        // need not be known.
        const WindowPicture picture = tree.Grab();
        for (int x = row.left; x < row.right; ++x) {
            if (picture.At(x, (row.top + row.bottom) / 2) == colour) return true;
        }
        return false;
    };
    EXPECT_TRUE(pictureColourAt(RGB(60, 0, 195))); // picture 3, open
    // A double click near the end of the row collapses the group without a call to CollapseGroup,
    // so the tree itself has to notice and swap the picture.
    DoubleClick(tree, CPoint(row.right - 4, (row.top + row.bottom) / 2));
    Settle();
    EXPECT_FALSE(tree.IsExpanded(tree.FindGroup("others")->node));
    EXPECT_TRUE(pictureColourAt(RGB(40, 0, 215))); // picture 2, closed
}

TEST_F(TreeTest, MovingAPlayerKeepsItsData) {
    auto data = std::make_shared<int>(7);
    std::weak_ptr<int> watch = data;
    ASSERT_NE(tree.AddPlayer("friends", "carol", "carol!", 4, data, 2, 3), nullptr);
    // Leaves the tree as the only owner of the value, so watch shows whether the tree still holds
    // it: all through the move, and no longer after the removal.
    data.reset();
    tree.MovePlayer("carol", "friends"); // its own group: nothing
    EXPECT_EQ(tree.FindPlayer("carol")->groupKey, "friends");
    // An unknown target leaves the player where it was rather than dropping it.
    tree.MovePlayer("carol", "nowhere");
    EXPECT_EQ(tree.FindPlayer("carol")->groupKey, "friends");
    tree.MovePlayer("carol", "OTHERS");
    TreeItem* moved = tree.FindPlayer("carol");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->groupKey, "others");
    EXPECT_EQ(moved->text, "carol!");
    EXPECT_EQ(moved->kind, 1);
    EXPECT_EQ(moved->selectedImage, 3);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(*static_cast<int*>(tree.GetPlayerData("carol")), 7);
    tree.RemovePlayer("carol");
    EXPECT_TRUE(watch.expired());
}

TEST_F(TreeTest, ClearingKeepsTheGroupsAndTheirCaptions) {
    Add("friends", "a", 1);
    Add("others", "b", 1);
    tree.ExpandGroup("friends");
    ASSERT_TRUE(tree.SetGroupText("friends", "Friends (1)"));
    // Removes the players only: both groups remain, and the expanded one goes back to its closed
    // picture, 0. RemoveAll below takes the groups as well.
    tree.ClearGroups();
    EXPECT_EQ(tree.GetGroupCount("friends"), 0);
    EXPECT_EQ(tree.GetGroupCount("others"), 0);
    EXPECT_EQ(tree.GetNodeText(tree.FindGroup("friends")->node), "Friends (1)");
    EXPECT_EQ(tree.GetNodeImage(tree.FindGroup("friends")->node), 0);
    EXPECT_EQ(tree.FindPlayer("a"), nullptr);
    tree.RemoveAll();
    EXPECT_EQ(tree.FindGroup("friends"), nullptr);
    // Node 0 stands for the root, whose children are the groups.
    EXPECT_TRUE(tree.Children(0).empty());
    EXPECT_FALSE(tree.RemoveGroup("friends"));
}

TEST_F(TreeTest, LongFieldsAreCutOnACharacterBoundary) {
    std::string name = "x";
    std::string text = "y";
    while (name.size() < 200)
        name += "\xA4\xA4";
    while (text.size() < 400)
        text += "\xA4\xA4";
    TreeItem* player = tree.AddPlayer("friends", name, text, 0, nullptr, 1, 1);
    ASSERT_NE(player, nullptr);
    // The name is built up to 201 bytes, x and 100 double-byte characters, and cut to x and 63 of
    // them: 1 + 63 * 2 = 127. One byte more would split a character. The text goes from 401 bytes
    // to 1 + 127 * 2 = 255 in the same way.
    EXPECT_EQ(player->name.size(), 127u);
    EXPECT_EQ(player->text.size(), 255u);
    EXPECT_EQ(tree.FindPlayer(name), player); // the long name finds its shortened self
    EXPECT_EQ(tree.GetNodeText(player->node), player->text);
}

TEST_F(TreeTest, RightClickSelectsOrClearsAndPosts101) {
    Add("friends", "dave", 1);
    tree.ExpandGroup("friends");
    Settle();
    const TreeNode dave = tree.FindPlayer("dave")->node;
    const CRect row = tree.NodeRect(dave);

    const CPoint onDave(row.right - 4, (row.top + row.bottom) / 2);
    Press(tree, onDave, Qt::RightButton);
    Release(tree, onDave, Qt::RightButton);
    Settle();
    EXPECT_EQ(tree.GetSelection(), dave);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, TREE_NOTIFY_RCLICK);
    EXPECT_EQ(static_cast<TreeNode>(posted[0].lParam), dave);

    // A right click on empty space clears the selection and still posts, with 0 in place of a
    // node.
    Press(tree, CPoint(20, 260), Qt::RightButton); // below every node
    Release(tree, CPoint(20, 260), Qt::RightButton);
    Settle();
    EXPECT_EQ(tree.GetSelection(), 0u);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].wParam, TREE_NOTIFY_RCLICK);
    EXPECT_EQ(posted[1].lParam, 0);
}

// Unlike a right click, a double click on empty space posts nothing. A player can be removed
// between the posting and the reading of the message, so a receiver has to check FindRecord for
// null.
TEST_F(TreeTest, DoubleClickPosts100OnlyWithASelection) {
    Add("friends", "erin", 1);
    tree.ExpandGroup("friends");
    Settle();
    DoubleClick(tree, CPoint(20, 260));
    Settle();
    EXPECT_TRUE(posted.empty());

    const TreeNode erin = tree.FindPlayer("erin")->node;
    const CRect row = tree.NodeRect(erin);
    DoubleClick(tree, CPoint(row.right - 4, (row.top + row.bottom) / 2));
    Settle();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, TREE_NOTIFY_DBLCLK);
    EXPECT_EQ(static_cast<TreeNode>(posted[0].lParam), erin);
    // The node travels, not the record: once the player is gone the node finds nothing.
    tree.RemovePlayer("erin");
    EXPECT_EQ(tree.FindRecord(static_cast<TreeNode>(posted[0].lParam)), nullptr);
}

} // namespace
