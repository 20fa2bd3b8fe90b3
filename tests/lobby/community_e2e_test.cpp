// The community end to end: the program's main dialog logged in to the in-process test server
// beside scripted players. A friend added through the friend list comes on line and sits down
// as the server tells it; private messages go both ways, emoticon codes included, and land in
// the history that a restarted program reads back; a black-listed player's messages never
// arrive; a friend moved to the black list is counted in the group it went to and no longer in the
// one it left. The server decides what each side sees; the program is driven through its friend
// list and chat window.
#include "community_e2e_fixture.h"

namespace {

using namespace e2e;

TEST_F(CommunityEndToEnd, AFriendComesOnLineSitsDownAndChatsBothWays) {
    LogIn("alice");
    g_FriendList.AddFriend("bob");
    ASSERT_TRUE(StateIs("bob", kFriendOffline)) << "bob is not logged in yet";

    auto bob = Player("bob");
    ASSERT_TRUE(StateIs("bob", kFriendOnline));
    EXPECT_EQ(Entry("bob")->third, "");
    ASSERT_EQ(bob->Join(5, 1), 12000);
    ASSERT_TRUE(PumpUntil([&] { return Entry("bob")->third == "5"; }, 5000))
        << "the table bob sits at";

    // bob writes first: the program opens the chat by itself (friends pop up by default).
    bob->Send(1255, std::string("alice\x01hi :)") + std::string(3, '\0'));
    ASSERT_TRUE(PumpUntil([&] { return Chat("bob") != nullptr; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return LogOf("bob").find("bob : hi") != std::string::npos; }));

    // The answer, with the first emoticon from the menu, goes with its code.
    g_ConfigStore.WriteString("Emoticons", "1", ":)");
    CHotChatDlg* chat = Chat("bob");
    chat->Input().SetText("hello ");
    chat->OnEmoticonChosen(CHotChatDlg::kFirstEmoticon);
    ClickMiddle(chat->Button(CHotChatDlg::kSendId));
    const LobbyPacket said = Received(*bob, 1256);
    ASSERT_TRUE(said.ok);
    EXPECT_EQ(TextAt(said.body, 0), "alice\x01hello :)");
    EXPECT_NE(LogOf("bob").find("alice : hello"), std::string::npos);
    EXPECT_TRUE(chat->Input().GetText().empty());

    // bob logs out: the friend goes off line and the open chat can no longer send.
    bob.reset();
    ASSERT_TRUE(StateIs("bob", kFriendOffline));

    // Both lines are in the history, and a program started again reads them back.
    ASSERT_EQ(g_FriendList.History().Count("bob"), 2);
    Restart();
    const std::vector<ChatLine> lines = g_FriendList.History().Read("bob");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].sender, "bob");
    EXPECT_EQ(lines[0].message, "hi :)");
    EXPECT_EQ(lines[1].sender, "alice");
    EXPECT_EQ(lines[1].message, "hello :)");
}

TEST_F(CommunityEndToEnd, ABlackListedPlayersMessagesNeverArrive) {
    LogIn("alice");
    g_FriendList.AddBlackList("carol");
    ASSERT_TRUE(StateIs("carol", kFriendBlackList));
    auto carol = Player("carol");
    auto dave = Player("dave");
    carol->Send(1255, std::string("alice\x01let me in") + std::string(3, '\0'));
    // Once carol's next request is answered, her message has been dealt with.
    ASSERT_TRUE(carol->EnterLobby().ok);
    dave->Send(1255, std::string("alice\x01hello") + std::string(3, '\0'));
    ASSERT_TRUE(PumpUntil([&] { return Chat("dave") != nullptr; }, 5000))
        << "a stranger's message pops up";
    testsupport::PumpFor(200);
    EXPECT_EQ(Chat("carol"), nullptr);
    ASSERT_NE(Entry("carol"), nullptr);
    EXPECT_TRUE(Entry("carol")->pending.empty());
    EXPECT_EQ(g_FriendList.History().Count("carol"), 0);

    // Taken off the list, carol is heard again.
    g_FriendList.RequestRemove("carol");
    ASSERT_TRUE(PumpUntil([&] { return Entry("carol") == nullptr; }, 5000));
    carol->Send(1255, std::string("alice\x01thanks") + std::string(3, '\0'));
    ASSERT_TRUE(PumpUntil([&] { return Chat("carol") != nullptr; }, 5000));
}

TEST_F(CommunityEndToEnd, AFriendMovedToTheBlackListLeavesTheFriendsCaption) {
    LogIn("alice");
    CTreeCtrlEx& tree = dlg->Friends().FriendTree();
    const std::string friends = dlg->Friends().FriendGroupKey(1);
    const std::string blackList = dlg->Friends().FriendGroupKey(2);
    // What the tree shows as a group's caption.
    const auto caption = [&](const std::string& key) {
        return tree.GetNodeText(tree.FindGroup(key)->node);
    };
    g_FriendList.AddFriend("bob");
    ASSERT_TRUE(StateIs("bob", kFriendOffline));
    EXPECT_EQ(caption(friends), friends + " [1]");
    EXPECT_EQ(caption(blackList), blackList + " [0]");

    // The node moves, and both groups count again.
    g_FriendList.AddBlackList("bob");
    ASSERT_TRUE(StateIs("bob", kFriendBlackList));
    ASSERT_NE(tree.FindPlayer("bob"), nullptr);
    EXPECT_EQ(tree.FindPlayer("bob")->groupKey, blackList);
    EXPECT_EQ(caption(friends), friends + " [0]");
    EXPECT_EQ(caption(blackList), blackList + " [1]");

    // And back to the friends.
    g_FriendList.AddFriend("bob");
    ASSERT_TRUE(StateIs("bob", kFriendOffline));
    EXPECT_EQ(caption(friends), friends + " [1]");
    EXPECT_EQ(caption(blackList), blackList + " [0]");
}

} // namespace
