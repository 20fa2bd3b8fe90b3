// The private chat windows as the friend list opens them: one window a partner whatever the
// case of his name, none for friends off line or players at the user's table, the messages
// shown and stored, the length limit, the emoticon codes, the buttons' requests (also for a
// window closed while its request is in flight), and floods.
#include "friend_windows_fixture.h"
#include "window/engine_sanitizer.h"

#include "foundation/crypt_ini_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace friendtest;
using Chat = CHotChatDlg;

// "文字太長，最多 40 中文字"
const std::string kTooLong40 =
    "\xA4\xE5\xA6\x72\xA4\xD3\xAA\xF8\xA1\x41\xB3\xCC\xA6\x68 40 \xA4\xA4\xA4\xE5\xA6\x72";
// "不能和牌局中網友熱訊"
const std::string kNoChatAtTable =
    "\xA4\xA3\xAF\xE0\xA9\x4D\xB5\x50\xA7\xBD\xA4\xA4\xBA\xF4\xA4\xCD\xBC\xF6\xB0\x54";

using HotChat = FriendWindows;

TEST_F(HotChat, OneWindowAPartnerWhateverTheCase) {
    Feed(FriendList({{1, Fields("Amy")}, {2, Fields("Off")}}));
    list.OpenChat("amy");
    list.OpenChat("AMY");
    ASSERT_EQ(list.ChatCount(), 1u);
    EXPECT_EQ(list.FindChat("aMy")->State(), kFriendOnline);
    // A message to an open window goes into it, not into a second one.
    Feed(Message("AMY", "hello"));
    EXPECT_EQ(list.ChatCount(), 1u);
    EXPECT_TRUE(list.FindEntry("amy")->pending.empty());

    // An unlisted name opened by the user: state 10; a friend off line never gets a window,
    // neither by a message nor by the user.
    list.OpenChat("Zed");
    EXPECT_EQ(list.FindChat("zed")->State(), kFriendOpenedChat);
    Feed(Message("off", "are you there"));
    list.OpenChat("OFF");
    EXPECT_EQ(list.FindChat("off"), nullptr);
    EXPECT_EQ(list.FindEntry("off")->pending.size(), 1u);
    EXPECT_EQ(list.ChatCount(), 2u);
}

TEST_F(HotChat, NoChatWithAPlayerAtTheTable) {
    Seat(2, "Bob");
    g_Users[3].m_wUserID = kFirstComputerUserId; // a computer player of the same name is no one
    g_Users[3].m_strName = "cpu";
    list.OpenChat("bob");
    EXPECT_EQ(list.ChatCount(), 0u);
    EXPECT_EQ(boxes, (std::vector<std::string>{"\xB0\x54\xAE\xA7|" + kNoChatAtTable}));
    list.OpenChat("cpu");
    EXPECT_EQ(list.ChatCount(), 1u);

    // Sitting down closes the chat with him.
    list.OpenChat("ann");
    ASSERT_NE(list.FindChat("ann"), nullptr);
    Seat(1, "ANN");
    list.CloseSeatedChats();
    EXPECT_EQ(list.FindChat("ann"), nullptr);
    EXPECT_NE(list.FindChat("cpu"), nullptr);
}

TEST_F(HotChat, WaitingMessagesAreShownInOrderAndStored) {
    list.Switches().autoPopUpOther = false;
    Feed(Message("Kim", "first"));
    Feed(Message("kim", "second \x01 <`> third"));
    EXPECT_EQ(list.ChatCount(), 0u);
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"add Kim", "update Kim", "update Kim"}));

    list.OpenChat("KIM"); // the tree's double click
    Chat* chat = list.FindChat("kim");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->State(), kFriendUnlisted);
    EXPECT_TRUE(list.FindEntry("kim")->pending.empty());
    const std::vector<ChatLine> stored = StoredHistory("kim");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].message, "first");
    EXPECT_EQ(stored[1].message, "second \x01 <`> third");
    EXPECT_EQ(stored[0].sender, "Kim"); // the partner
    EXPECT_EQ(stored[0].receiver, "me");
    EXPECT_TRUE(chat->Button(Chat::kHistoryId).IsEnabled());
    EXPECT_TRUE(chat->Button(Chat::kSendId).IsEnabled());
    EXPECT_TRUE(chat->Button(Chat::kAddFriendId).IsEnabled());
    EXPECT_TRUE(chat->Button(Chat::kAddBadId).IsEnabled());
    EXPECT_EQ(chat->TimeLabel().GetText().size(), 8u); // "HH:MM:SS"
}

TEST_F(HotChat, ButtonsFollowTheStateTheWindowWasMadeWith) {
    Feed(FriendList({{1, Fields("on")}, {3, Fields("bad")}}));
    list.OpenChat("on");
    list.OpenChat("new");
    // A black-listed player's message opens nothing by itself; the user may open it.
    list.ShowChat(*list.FindEntry("bad"), true);
    struct Case {
        const char* name;
        bool send, addFriend, addBad, history;
    } cases[] = {{"on", true, false, true, false},
                 {"new", true, true, true, false},
                 {"bad", false, true, false, false}};
    for (const Case& c : cases) {
        Chat* chat = list.FindChat(c.name);
        ASSERT_NE(chat, nullptr) << c.name;
        EXPECT_EQ(chat->Button(Chat::kSendId).IsEnabled(), c.send) << c.name;
        EXPECT_EQ(chat->Button(Chat::kAddFriendId).IsEnabled(), c.addFriend) << c.name;
        EXPECT_EQ(chat->Button(Chat::kAddBadId).IsEnabled(), c.addBad) << c.name;
        EXPECT_EQ(chat->Button(Chat::kHistoryId).IsEnabled(), c.history) << c.name;
    }
    // Send does nothing for the black-listed partner, even with text.
    Chat* bad = list.FindChat("bad");
    bad->Input().SetText("hi");
    bad->OnSend();
    EXPECT_TRUE(sent.empty());
}

TEST_F(HotChat, TheLongestInputIsSentOneByteMoreIsRefused) {
    list.OpenChat("amy");
    Chat* chat = list.FindChat("amy");
    ASSERT_EQ(chat->MaxChatInput(), 80);
    chat->Input().SetLimit(false, 0);

    chat->Input().SetText(std::string(81, 'x'));
    chat->OnSend();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{"\xB0\x54\xAE\xA7|" + kTooLong40}));
    EXPECT_EQ(chat->Input().GetText(), std::string(81, 'x'));
    EXPECT_TRUE(StoredHistory("amy").empty());

    chat->Input().SetText(std::string(80, 'y'));
    chat->OnSend();
    ASSERT_EQ(Sent(), (std::vector<std::string>{"1255 amy\x01" + std::string(80, 'y')}));
    EXPECT_EQ(sent[0]->Length(), 3u + 1u + 80u + 12u);
    EXPECT_EQ(chat->Input().GetText(), "");
    const std::vector<ChatLine> stored = StoredHistory("amy");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].sender, "me");
    EXPECT_EQ(stored[0].receiver, "amy");
    EXPECT_TRUE(chat->Button(Chat::kHistoryId).IsEnabled());

    // The configured limit is read when the window opens.
    g_ConfigStore.WriteInt("System", "MaxChatInput", 10);
    list.OpenChat("bob");
    EXPECT_EQ(list.FindChat("bob")->MaxChatInput(), 10);
}

TEST_F(HotChat, AMessageThatCannotLeaveIsNeitherShownNorStored) {
    list.OpenChat("amy");
    Chat* chat = list.FindChat("amy");
    connected = false;
    chat->Input().SetText("lost?");
    chat->OnSend();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(chat->Input().GetText(), "lost?");
    EXPECT_TRUE(StoredHistory("amy").empty());
}

TEST_F(HotChat, EmoticonChoicesAppendTheirCodes) {
    list.OpenChat("amy");
    Chat* chat = list.FindChat("amy");
    chat->Input().SetText("hi ");
    chat->OnEmoticonChosen(36);
    EXPECT_EQ(chat->Input().GetText(), "hi :)");
    chat->OnEmoticonChosen(51);
    EXPECT_EQ(chat->Input().GetText(), "hi :):P");
    for (int id : {0, 35, 37, 52, 65, 66}) // 37: no code stored; the rest insert nothing
        chat->OnEmoticonChosen(id);
    EXPECT_EQ(chat->Input().GetText(), "hi :):P");
}

TEST_F(HotChat, ButtonRequestsGoThroughTheFriendList) {
    list.OpenChat("zed");
    Chat* chat = list.FindChat("zed");
    // Add Friend on a chat the user opened with an unlisted name: the request, then it closes.
    fixtures::Press(chat->Button(Chat::kAddFriendId), CPoint(5, 5));
    fixtures::Release(chat->Button(Chat::kAddFriendId), CPoint(5, 5));
    Pump();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"1252 0 zed"}));
    EXPECT_EQ(list.FindChat("zed"), nullptr);

    // History opens one history window; Add to the black list asks and closes.
    Feed(FriendList({{1, Fields("amy")}}));
    list.OpenChat("amy");
    chat = list.FindChat("amy");
    for (int id : {Chat::kHistoryId, Chat::kHistoryId, Chat::kAddBadId}) {
        chat->Button(id).Enable(true);
        fixtures::Press(chat->Button(id), CPoint(5, 5));
        fixtures::Release(chat->Button(id), CPoint(5, 5));
        Pump();
    }
    EXPECT_EQ(list.HistoryCount(), 1u);
    EXPECT_EQ(Sent().back(), "1252 1 amy");
    EXPECT_EQ(list.FindChat("amy"), nullptr);
}

TEST_F(HotChat, ARequestOfAWindowClosedMeanwhileDoesNothing) {
    list.OpenChat("amy");
    Chat* chat = list.FindChat("amy");
    const std::intptr_t serial = chat->Serial();
    platform::PostMessage(list.Handle(),
                          platform::Message{WM_APP_FRIEND_LIST, kRequestChatAddFriend, serial});
    list.CloseAllWindows(); // e.g. a new list arrives before the request is read
    list.OpenChat("amy");   // a new window, maybe at the same address
    Pump();
    EXPECT_TRUE(sent.empty());
    ASSERT_NE(list.FindChat("amy"), nullptr);
    EXPECT_NE(list.FindChat("amy")->Serial(), serial);
    // Requests of unknown kinds and serials are ignored.
    platform::PostMessage(list.Handle(), platform::Message{WM_APP_FRIEND_LIST, 999, serial});
    platform::PostMessage(list.Handle(),
                          platform::Message{WM_APP_FRIEND_LIST, kRequestNoticeClosed, 77});
    Pump();
    EXPECT_EQ(list.ChatCount(), 1u);
}

TEST_F(HotChat, TenThousandMessagesFromOneSenderStayBounded) {
    // The history's bound made small, so that ten thousand messages go far beyond it.
    ChatHistoryBounds bounds;
    bounds.partnerBytes = 256 * 1024;
    bounds.keepPartnerBytes = 192 * 1024;
    list.History().SetBounds(bounds);
    list.Switches().autoPopUpOther = false;
    for (int i = 0; i < 10000; ++i)
        Feed(Message("flood", std::string(300, static_cast<char>('a' + i % 26))));
    EXPECT_LE(list.FindEntry("flood")->pending.size(), CFriendListModel::kMaxPending);
    list.OpenChat("flood");
    const std::vector<ChatLine> stored = StoredHistory("flood");
    std::size_t bytes = 0;
    for (const ChatLine& line : stored)
        bytes += CChatHistory::FormatLine(line).size();
    EXPECT_LE(bytes, bounds.partnerBytes);
    EXPECT_GE(bytes, bounds.keepPartnerBytes - 400);
    EXPECT_EQ(stored.back().message, std::string(300, 'a' + 9999 % 26));
    // The store's file: the bound's worth of lines, not ten thousand.
    EXPECT_LT(testsupport::ReadFile(UserStorePath()).size(), 400u * 1024u);
}

} // namespace
