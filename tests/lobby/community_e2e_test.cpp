// The community end to end: the program's main dialog logged in to the in-process test server
// beside scripted players. A friend added through the friend list comes on line and sits down
// as the server tells it; private messages go both ways, emoticon codes included, and land in
// the history that a restarted program reads back; a black-listed player's messages never
// arrive. An expired account buys play time from the offer that follows its login, with
// enough points and with too few. The server decides what each side sees; the program is
// driven through its friend list, chat window and buy-time dialog.
#include "e2e_fixture.h"

#include "lobby/friend_list.h"
#include "lobby/hot_chat_dlg.h"

namespace {

using namespace e2e;

// The text of a packet body from offset 8, up to its zero.
std::string TextAt(const std::string& body, std::size_t at) {
    return at < body.size() ? std::string(body.c_str() + at) : std::string();
}

struct CommunityEndToEnd : EndToEnd {
    // The program's entry for a name, once the server's answer has come.
    FriendEntry* Entry(const std::string& name) { return g_FriendList.FindEntry(name); }
    bool StateIs(const std::string& name, int state) {
        return PumpUntil([&] { return Entry(name) && Entry(name)->state == state; }, 5000);
    }
    CHotChatDlg* Chat(const std::string& name) { return g_FriendList.FindChat(name); }
    // The program ends and starts again, reading its stores from their files.
    void Restart() {
        std::unique_ptr<shelltest::BoxAnswerer> none;
        shelltest::EndDialog(dlg, none);
        testsupport::PumpFor(30);
        RegisterScreenMaker(kScreenWelcome, [] { return std::make_unique<WelcomeScreen>(); });
        RegisterScreenMaker(kScreenLobby, [] { return std::make_unique<CLobbyWnd>(); });
        dlg = std::make_unique<shelltest::TestDialog>();
        dlg->fullStart = true;
        ASSERT_TRUE(dlg->Create());
        dlg->Show(true);
    }
    // The scripted player's next packet of this kind, the program running meanwhile.
    LobbyPacket Received(ScriptedLobbyClient& player, std::uint16_t command) {
        LobbyPacket packet;
        PumpUntil([&] { return (packet = player.WaitFor(command, 5)).ok; }, 5000);
        return packet;
    }
    std::string LogOf(const std::string& name) {
        CHotChatDlg* chat = Chat(name);
        return chat ? ChatText(chat->ChatLog()) : std::string();
    }
};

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

// An expired account logs in and answers the offer with twelve hours. The next login shows what
// the server made of it.
void BuyTwelveHours(CommunityEndToEnd& test, const std::string& account, std::int64_t pointsAfter,
                    bool mustAgain) {
    test.dlg->buyResult = platform::IDOK;
    test.dlg->buyOption = 3;
    test.LogIn(account);
    EXPECT_EQ(test.dlg->buyTimeDialogs, 1) << "the offer came and was answered";
    EXPECT_EQ(test.dlg->CurrentScreen(), kScreenLobby) << "a purchase asked for stays in play";
    testsupport::PumpFor(200);

    std::unique_ptr<shelltest::BoxAnswerer> none;
    shelltest::EndDialog(test.dlg, none);
    std::unique_ptr<ScriptedLobbyClient> again;
    ASSERT_TRUE(test.PumpUntil([&] {
        again = std::make_unique<ScriptedLobbyClient>(test.gamePort);
        return again->LogIn(account, account);
    })) << "the program's session has ended";
    EXPECT_EQ(again->Collect(1527).size(), mustAgain ? 1u : 0u) << "the offer after the login";
    again->Send(1528, std::string("\x64\0\0\0", 4));
    const LobbyPacket offer = again->WaitFor(1527);
    ASSERT_TRUE(offer.ok);
    std::int64_t balance = 0;
    std::memcpy(&balance, offer.body.data() + 16, sizeof balance);
    EXPECT_EQ(balance, pointsAfter);
    EXPECT_EQ(offer.body[24], mustAgain ? 1 : 0);
}

TEST_F(CommunityEndToEnd, PlayTimeBoughtWithEnoughPoints) {
    BuyTwelveHours(*this, "heidi", 100000 - 300, false);
}

TEST_F(CommunityEndToEnd, PlayTimeRefusedForTooFewPointsStaysAMust) {
    BuyTwelveHours(*this, "walt", 200, true);
}

} // namespace
