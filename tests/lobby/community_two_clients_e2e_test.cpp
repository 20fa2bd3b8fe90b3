// The community end to end with two programs of ours: alice's main dialog in the test's own
// process, bob's in a child process, both logged in to the test server the test runs. alice
// adds bob as a friend and sees him come on line; they chat both ways with an emoticon, each
// chat window showing the other's line; bob sits down and alice's friend entry follows him;
// bob black-lists alice and her next message never reaches him.
#include "community_e2e_fixture.h"
#include "two_clients_e2e_fixture.h"

#include "lobby/wait_wnd.h"

#include <string>

namespace {

using namespace e2e;

constexpr const char* kEmoticonCode = ":)";

struct CommunityTwoClients : TwoClients<CommunityEndToEnd> {
    void RegisterScreens() override {
        RegisterScreenMaker(kScreenWait, [] { return std::make_unique<CWaitWnd>(); });
    }
    void ConfigureProgram() override { g_ConfigStore.WriteString("Emoticons", "1", kEmoticonCode); }

    // What a chat window shows, its emoticon pictures as "<N>".
    std::string Shown(const std::string& partner) {
        CHotChatDlg* chat = Chat(partner);
        if (!chat) return std::string();
        std::string text;
        for (const platform::RichLog::Item& item : chat->ChatLog().Items())
            text += item.picture ? "<" + std::to_string(item.number) + ">" : item.text;
        return text;
    }
    // Types a line with the first emoticon of the menu after it into the chat window, and sends
    // it with the Send button.
    void Write(const std::string& partner, const std::string& text, bool emoticon) {
        CHotChatDlg* chat = Chat(partner);
        ASSERT_NE(chat, nullptr) << partner;
        chat->Input().SetText(text);
        if (emoticon) chat->OnEmoticonChosen(CHotChatDlg::kFirstEmoticon);
        ClickMiddle(chat->Button(CHotChatDlg::kSendId));
        EXPECT_TRUE(chat->Input().GetText().empty()) << "sent";
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

// bob's side: the lines alice sent him, his answer, his seat and his black list.
TEST_F(CommunityTwoClients, DISABLED_Bob) {
    ServeParent({
        {"read",
         [&](const std::string&) {
             EXPECT_TRUE(PumpUntil([&] {
                 return Shown("alice").find("alice : hello") != std::string::npos;
             })) << "alice's line pops up: "
                 << Shown("alice");
             return Shown("alice");
         }},
        {"answer",
         [&](const std::string&) {
             Write("alice", "hi ", true);
             return Shown("alice");
         }},
        {"sit",
         [&](const std::string& where) {
             const int table = std::atoi(where.c_str());
             const int seat = std::atoi(where.c_str() + where.find(' ') + 1);
             ClickSeat(table, seat);
             EXPECT_TRUE(PumpUntil([&] { return dlg->CurrentScreen() == kScreenWait; }))
                 << "bob's waiting room";
             return std::to_string(dlg->CurrentScreen());
         }},
        {"blacklist",
         [&](const std::string& name) {
             g_FriendList.AddBlackList(name);
             EXPECT_TRUE(StateIs(name, kFriendBlackList));
             return std::string();
         }},
        {"lines",
         [&](const std::string&) {
             // A message from alice would have come long since: the server forwards at once.
             testsupport::PumpFor(500);
             const FriendEntry* alice = Entry("alice");
             return std::to_string(Count(Shown("alice"), "alice : ")) + " " +
                    std::to_string(g_FriendList.History().Count("alice")) + " " +
                    std::to_string(alice ? alice->pending.size() : 0);
         }},
    });
}

TEST_F(CommunityTwoClients, AFriendComesOnLineChatsSitsDownAndBlackListsTheOther) {
    ASSERT_NO_FATAL_FAILURE(LogIn("alice"));
    g_FriendList.AddFriend("bob");
    ASSERT_TRUE(StateIs("bob", kFriendOffline)) << "bob is not logged in yet";
    ASSERT_NO_FATAL_FAILURE(StartPeer("DISABLED_Bob", "bob"));
    ASSERT_TRUE(StateIs("bob", kFriendOnline));
    EXPECT_EQ(Entry("bob")->third, "");

    // alice writes first, with an emoticon; bob's program opens the chat by itself.
    g_FriendList.OpenChat("bob");
    ASSERT_TRUE(PumpUntil([&] { return Chat("bob") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(Write("bob", "hello ", true));
    const std::string mine = Shown("bob");
    EXPECT_NE(mine.find("alice : hello"), std::string::npos) << mine;
    std::string seen;
    ASSERT_TRUE(Ask("read", &seen));
    EXPECT_NE(seen.find("alice : hello"), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.find("alice : ")), mine.substr(mine.find("alice : ")))
        << "the emoticon as alice's window shows it";

    // bob answers with the emoticon too.
    ASSERT_TRUE(Ask("answer", &seen));
    EXPECT_NE(seen.find("bob : hi"), std::string::npos) << seen;
    ASSERT_TRUE(PumpUntil([&] { return Shown("bob").find("bob : hi") != std::string::npos; }))
        << Shown("bob");
    const std::string both = Shown("bob");
    EXPECT_EQ(both.substr(both.find("bob : ")), seen.substr(seen.find("bob : ")));
    EXPECT_EQ(g_FriendList.History().Count("bob"), 2);

    // bob sits at table 5: alice's entry for him names the table.
    ASSERT_TRUE(Ask("sit", nullptr, "5 1"));
    ASSERT_TRUE(PumpUntil([&] { return Entry("bob") && Entry("bob")->third == "5"; }))
        << "the table bob sits at: " << (Entry("bob") ? Entry("bob")->third : "no entry");

    // bob black-lists alice: her next line leaves her window but never reaches his.
    ASSERT_TRUE(Ask("lines", &seen));
    EXPECT_EQ(seen, "1 2 0") << "alice's line, its answer, nothing waiting";
    ASSERT_TRUE(Ask("blacklist", nullptr, "alice"));
    ASSERT_NO_FATAL_FAILURE(Write("bob", "still there?", false));
    EXPECT_NE(Shown("bob").find("alice : still there?"), std::string::npos);
    ASSERT_TRUE(Ask("lines", &seen));
    EXPECT_EQ(seen, "1 2 0") << "alice's lines, history lines, waiting messages at bob's";

    EXPECT_TRUE(peer->Finish());
}

} // namespace
