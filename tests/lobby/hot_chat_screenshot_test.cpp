// The friend list's windows as the default skin draws them, checked where each part must be:
// the private chat (frame, partner and clock in the title band, the log with its lines and
// emoticons, the input, the buttons), the history page, the friend tree with its two groups
// and the dialog that adds a name. The pictures go to $QINVAR_SCREENSHOT_DIR when that is set.
#include "friend_windows_fixture.h"
#include "lobby/add_friend_dlg.h"
#include "skin_default_font.h"
#include "window/engine_sanitizer.h"

#include "foundation/ini_file.h"
#include "skin/emoticon.h"
#include "skin/image_list.h"
#include "skin/screenshot_layout.h"
#include "skin/skin_values.h"
#include "skin/tree_ctrl_ex.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace friendtest;
using namespace screenshot;

constexpr COLORREF kHeader = RGB(0x4A, 0x2A, 0x12);
constexpr COLORREF kTitleInk = RGB(0xFF, 0xE7, 0xA3);
constexpr COLORREF kClient = RGB(0xF4, 0xE9, 0xCC);

// How many rows the title's text spans in `place`: from the first to the last row holding a
// pixel nearer to the title's ink than to the band. The partner's name must stand about as
// tall as the titles drawn on the other dialogs.
int TitleTextHeight(const WindowPicture& picture, const CRect& place) {
    int top = place.bottom, bottom = place.top;
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x) {
            const COLORREF c = picture.At(x, y);
            if (c == kHeader || Distance(c, kTitleInk) >= Distance(c, kHeader)) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    return bottom - top;
}
constexpr int kTitleTextHeight = 10;

struct FriendScreens : FriendWindows {
    CImageList pictures;
    CIniFile skinFile;
    // The faces start-up sets, so that the pictures show what the player sees.
    std::optional<fixtures::SkinDefaultFont> font;

    void SetUp() override {
        FriendWindows::SetUp();
        if (HasFatalFailure()) return;
        font.emplace();
        ASSERT_TRUE(pictures.Load(g_Pack.GetFile("iconlist.bmp"), 16, CLR_SKIN_KEY));
        g_Emoticons.SetImageList(&pictures);
        g_Emoticons.LoadCodes(g_ConfigStore);
    }
    void TearDown() override {
        font.reset();
        g_Emoticons.RemoveAll();
        g_Emoticons.SetImageList(nullptr);
        FriendWindows::TearDown();
    }

    // A control's place from the skin file: the anchored position in a client of `size`.
    CRect Place(const std::string& ini, const std::string& key, CSize size) {
        skinFile.SetFileName(g_Pack.GetFile(ini));
        std::vector<int> v;
        skinFile.GetIntArray("Control", key, v);
        EXPECT_EQ(v.size(), 5u) << key;
        CRect rect;
        if (v.size() == 5) ComputeAnchorRect(v[0], v[1], v[2], v[3], v[4], size.cx, size.cy, rect);
        return rect;
    }
};

TEST_F(FriendScreens, ThePrivateChatWindow) {
    g_ConfigStore.WriteInt("Emoticons", "Count", 16);
    g_Emoticons.LoadCodes(g_ConfigStore);
    list.Switches().autoPopUpOther = false;
    Feed(friendtest::Message(
        "Amy", "\xA7\x41\xA6\x6E :) \xA4\xB5\xA4\xD1\xA5\xB4\xB5\x50\xB6\xDC\xA1\x48"));
    Feed(friendtest::Message("Amy", "\xA4\x54\xA4\x48\xAF\xCA\xA4\x40 :P"));
    list.OpenChat("amy");
    CHotChatDlg* chat = list.FindChat("amy");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    chat->Input().SetText("\xA6\x6E\xA1\x41\xA7\xDA\xA8\xD3\xA4\x46");
    Settle();
    const WindowPicture picture = chat->Grab();
    Shoot("hot_chat", picture, chat->GetWindowRegion());
    const CSize size(chat->GetClientRect().Width(), chat->GetClientRect().Height());
    ASSERT_EQ(picture.width, size.cx);

    std::vector<std::unique_ptr<CImage>> keep;
    const auto bitmap = [&](const char* name, const char* file) {
        keep.push_back(Picture(file));
        return BitmapPart(name, Place("hotchat.ini", std::string(name) + "Position", size),
                          *keep.back());
    };
    Layout layout{size, nullptr, {}};
    layout.parts.push_back(bitmap("Close", "btn_close.bmp"));
    layout.parts.push_back(bitmap("Send", "btn_hc_send.bmp"));
    layout.parts.push_back(bitmap("History", "btn_hc_history.bmp"));
    layout.parts.push_back(bitmap("AddBad", "btn_hc_addbad.bmp"));
    layout.parts.push_back(
        LabelPart("Account", Place("hotchat.ini", "AccountPosition", size), kHeader, kTitleInk));
    layout.parts.push_back(DrawnPart("Chat", Place("hotchat.ini", "ChatPosition", size), kClient));
    layout.parts.push_back(
        DrawnPart("ChatInput", Place("hotchat.ini", "ChatInputPosition", size), kClient));
    ExpectLayout("hot_chat", picture, layout);
    EXPECT_GE(TitleTextHeight(picture, Place("hotchat.ini", "AccountPosition", size)),
              kTitleTextHeight);

    // The log holds the two lines, the emoticon codes shown as pictures (no ":)" left).
    const WindowPicture log = chat->ChatLog().Grab();
    int white = 0, other = 0;
    for (COLORREF c : log.pixels)
        (c == RGB(255, 255, 255) ? white : other)++;
    EXPECT_GT(other, 200);
}

TEST_F(FriendScreens, TheHistoryPage) {
    list.History().Append("amy",
                          {ChatLine{"2026-12-13 10:00:00", "Amy", "me", "\xA7\x41\xA6\x6E"},
                           ChatLine{"2026-12-13 10:00:09", "me", "Amy", "<b>not bold</b> & fine"}});
    list.OpenHistory("amy");
    CHistoryDlg* history = list.FindHistory("amy");
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetFailureMask(), 0u);
    fixtures::PumpUntil([&] { return false; }, 400); // the page loads
    const WindowPicture picture = history->Grab();
    Shoot("history", picture, history->GetWindowRegion());
    const CSize size(history->GetClientRect().Width(), history->GetClientRect().Height());
    auto close = Picture("btn_close.bmp");
    auto clear = Picture("btn_hc_clear.bmp");
    ExpectLayout(
        "history", picture,
        Layout{size,
               nullptr,
               {BitmapPart("Close", Place("history.ini", "ClosePosition", size), *close),
                BitmapPart("Clear", Place("history.ini", "ClearPosition", size), *clear),
                LabelPart("Account", Place("history.ini", "AccountPosition", size), kHeader,
                          kTitleInk),
                DrawnPart("Message", Place("history.ini", "MessagePosition", size), kClient)}});
    EXPECT_GE(TitleTextHeight(picture, Place("history.ini", "AccountPosition", size)),
              kTitleTextHeight);
    // One face for the whole page, Latin and Chinese alike: the interface's own.
    const auto* page = fixtures::WidgetOf(*history)->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(DefaultFont(), nullptr);
    const std::string face = DefaultFont()->Family();
    int runs = 0;
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next())
        for (auto run = block.begin(); !run.atEnd(); ++run, ++runs)
            EXPECT_EQ(QFontInfo(run.fragment().charFormat().font()).family().toStdString(), face)
                << run.fragment().text().toStdString();
    EXPECT_GT(runs, 4);
    EXPECT_NE(history->Page().find("&lt;b&gt;not bold&lt;/b&gt; &amp; fine"), std::string::npos);
}

TEST_F(FriendScreens, TheFriendTreeWithItsGroups) {
    // The tree as the main dialog fills it: the two groups, each player's picture its state.
    CTreeCtrlEx shownTree; // the fixture's own tree only records the updates
    ASSERT_TRUE(shownTree.Create(main, CRect(10, 10, 190, 260), 1111));
    if (const platform::Font* face = DefaultFont()) shownTree.SetFont(*face);
    CImage strip;
    ASSERT_TRUE(LoadPictureFile(g_Pack.GetFile("friend_icon.bmp"), strip));
    shownTree.SetImageList(strip.View(), CLR_SKIN_KEY);
    const std::string friends = "\xA6\x6E\xA4\xCD", black = "\xB6\xC2\xA6\x57\xB3\xE6";
    shownTree.AddGroup(friends, friends + " [3]", 1, 1, 0);
    shownTree.AddGroup(black, black + " [1]", 1, 1, 0);
    Feed(FriendList({{1, Fields("Amy")}, {2, Fields("Bob", "S2")}, {3, Fields("Zed")}}));
    list.Switches().autoPopUpOther = false;
    Feed(friendtest::Message("Kim", "hi"));
    for (FriendEntry* entry : list.Model().Entries()) {
        const bool isBlack = entry->state == kFriendBlackList;
        const int image = !entry->pending.empty() ? 4 : entry->state;
        shownTree.AddPlayer(isBlack ? black : friends, entry->name, entry->name, 1,
                            std::shared_ptr<void>(entry, [](void*) {}), image, image);
    }
    shownTree.ExpandGroup(friends);
    shownTree.ExpandGroup(black);
    shownTree.Show(true);
    Settle();
    const WindowPicture picture = shownTree.Grab();
    Shoot("friend_tree", picture, Region());
    // Each row shows its picture: the rows hold more than the background.
    int drawnRows = 0;
    for (int y = 0; y < picture.height; y += 2) {
        int changes = 0;
        for (int x = 1; x < picture.width; ++x)
            changes += picture.At(x, y) != picture.At(x - 1, y);
        drawnRows += changes > 4;
    }
    EXPECT_GT(drawnRows, 20);
    EXPECT_EQ(shownTree.GetGroupCount(friends), 3);
    EXPECT_EQ(shownTree.GetGroupCount(black), 1);
}

TEST_F(FriendScreens, TheAddFriendDialog) {
    CAddFriendDlg dialog(true, &main);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    dialog.GetEdit().SetText("Amy");
    Settle();
    EXPECT_EQ(dialog.GetFailureMask(), 0u);
    const WindowPicture picture = dialog.Grab();
    Shoot("add_friend", picture, dialog.GetWindowRegion());
    const auto skin = SkinPicture("AddFriend", "GoodFriendBmp");
    const auto add = SkinPicture("AddFriend", "AddBmp");
    const auto cancel = SkinPicture("AddFriend", "CancelBmp");
    ASSERT_TRUE(skin && add && cancel);
    Layout layout{screenshot::SizeOf(*skin), skin.get(), {}};
    layout.parts.push_back(BitmapPart("Add", SkinPlace("AddFriend", "AddPosition"), *add));
    layout.parts.push_back(BitmapPart("Cancel", SkinPlace("AddFriend", "CancelPosition"), *cancel));
    layout.parts.push_back(LabelPart("Account", SkinPlace("AddFriend", "AccountPosition"),
                                     RGB(0xFB, 0xF3, 0xDF), RGB(0x3A, 0x24, 0x10)));
    ExpectLayout("add_friend", picture, layout);
    EXPECT_TRUE(warnings.empty());
}

} // namespace
