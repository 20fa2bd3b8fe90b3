// The community over real sockets: the lists kept across logins and every answer to an edit,
// the friends' states as a listed player logs in, sits down, stands up and logs out, and
// private messages relayed, held for a player who is away and dropped for one who has
// black-listed the sender.
#include "lobby_fixture.h"

#include "testserver/friend_packets.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace lobbytest;

namespace {

const std::string kServerName = "\xA5\xBB\xBE\xF7\xB4\xFA\xB8\xD5\xC0\x5D"; // 本機測試館

struct Entry {
    int kind = -1;
    std::string text; // "name\x01server\x01place"
};

// The entries of a friend list body (from its offset 8).
std::vector<Entry> ListEntries(const std::string& body) {
    std::vector<Entry> entries;
    std::size_t at = 2;
    for (int i = 0; i < BodyU16(body, 0) && at + 2 < body.size(); ++i) {
        const std::size_t length = static_cast<std::uint8_t>(body[at]);
        entries.push_back({static_cast<std::uint8_t>(body[at + 1]), TextAt(body, at + 2)});
        at += length;
    }
    return entries;
}

// An edit result: done, kind, text.
Entry EditResult(ScriptedLobbyClient& client, bool& done) {
    const LobbyPacket result = client.WaitFor(NET_FRIEND_EDIT_RESULT);
    done = result.ok && result.body[0] != 0;
    if (!result.ok) return {};
    return {static_cast<std::uint8_t>(result.body[1]), TextAt(result.body, 3)};
}

void Edit(ScriptedLobbyClient& client, FriendEditAction action, const std::string& name) {
    std::string body(1, static_cast<char>(action));
    body += name;
    body.append(3, '\0');
    client.Send(NET_FRIEND_EDIT_REQ, body);
}

// Edits a list and waits for the answer: whether it was done.
bool Edited(ScriptedLobbyClient& client, FriendEditAction action, const std::string& name) {
    Edit(client, action, name);
    bool done = false;
    EditResult(client, done);
    return done;
}

void Say(ScriptedLobbyClient& client, const std::string& partner, const std::string& text) {
    client.Send(NET_PRIVATE_MSG_SEND, partner + '\x01' + text + std::string(3, '\0'));
}

// The texts of the private messages that arrive until the line is quiet.
std::vector<std::string> Messages(ScriptedLobbyClient& client, int quietMs = 300) {
    std::vector<std::string> texts;
    for (const LobbyPacket& packet : client.Collect(NET_PRIVATE_MSG, quietMs))
        texts.push_back(TextAt(packet.body, 0));
    return texts;
}

// The friend states that arrive until the line is quiet: kind, then the text.
std::vector<Entry> States(ScriptedLobbyClient& client, int quietMs = 300) {
    std::vector<Entry> states;
    for (const LobbyPacket& packet : client.Collect(NET_FRIEND_STATE, quietMs))
        states.push_back({static_cast<std::uint8_t>(packet.body[0]), TextAt(packet.body, 2)});
    return states;
}

} // namespace

TEST(FriendLists, EveryEditIsAnsweredAndTheListsOutlastTheSession) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    const LobbyPacket& first = alice->FriendList();
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.body, std::string(2, '\0')) << "no names yet";
    auto bob = InLobby(port, "bob");

    const struct {
        const char* name;
        FriendEditAction action;
        std::string asked;
        bool done;
        int kind;
        std::string text;
    } rows[] = {
        // Names are the accounts file's, whatever case the request has.
        {"a friend on line", kEditAddFriend, "BOB", true, kKindFriendOnline,
         "bob\x01" + kServerName + "\x01"},
        {"a friend away", kEditAddFriend, "carol", true, kKindFriendOffline, "carol\x01\x01"},
        {"a black-listed player", kEditAddBlackList, "dave", true, kKindBlackList, "dave\x01\x01"},
        {"no such friend", kEditAddFriend, "nobody", false, kKindNoSuchFriend, "nobody\x01\x01"},
        {"no such player to black-list", kEditAddBlackList, "nobody", false, kKindNoSuchBlackList,
         "nobody\x01\x01"},
        {"the own name", kEditAddFriend, "Alice", false, kKindNoSuchFriend, "alice\x01\x01"},
        {"a friend moved to the black list", kEditAddBlackList, "carol", true, kKindBlackList,
         "carol\x01\x01"},
        {"removed", kEditRemove, "dave", true, kKindRemoved, "dave\x01\x01"},
        {"removed again", kEditRemove, "dave", true, kKindRemoved, "dave\x01\x01"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Edit(*alice, row.action, row.asked);
        bool done = false;
        const Entry result = EditResult(*alice, done);
        EXPECT_EQ(done, row.done);
        EXPECT_EQ(result.kind, row.kind);
        EXPECT_EQ(result.text, row.text);
    }
    // Requests the server cannot read get no answer; the next one still does.
    alice->Send(NET_FRIEND_EDIT_REQ, std::string(1, '\0'));
    Edit(*alice, static_cast<FriendEditAction>(9), "bob");
    EXPECT_TRUE(alice->Collect(NET_FRIEND_EDIT_RESULT, 200).empty());

    alice.reset();
    auto again = InLobby(port, "alice");
    const LobbyPacket& list = again->FriendList();
    ASSERT_TRUE(list.ok);
    const std::vector<Entry> entries = ListEntries(list.body);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, kKindFriendOnline);
    EXPECT_EQ(entries[0].text, "bob\x01" + kServerName + "\x01");
    EXPECT_EQ(entries[1].kind, kKindBlackList);
    EXPECT_EQ(entries[1].text, "carol\x01\x01");
    // Another account's lists are its own.
    EXPECT_EQ(bob->FriendList().body, std::string(2, '\0'));
}

TEST(FriendLists, SixtyNamesAtMostAndRemovingMakesRoom) {
    // Sixty-one accounts beside the owner.
    testsupport::TempDir dir;
    std::string accounts = "owner owner\n";
    for (int i = 0; i <= 60; ++i)
        accounts += "p" + std::to_string(i) + " x\n";
    ServerConfig config = Config();
    testsupport::WriteFile(dir.File("accounts.txt"), accounts);
    config.accountsFile = dir.File("accounts.txt");
    servertest::ServerThread server(config);
    auto owner = InLobby(server->GamePort(), "owner");
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(
            Edited(*owner, i % 2 ? kEditAddFriend : kEditAddBlackList, "p" + std::to_string(i)))
            << i;
    }
    bool done = true;
    Edit(*owner, kEditAddFriend, "p60");
    EXPECT_EQ(EditResult(*owner, done).kind, kKindRefused);
    EXPECT_FALSE(done);
    Edit(*owner, kEditAddFriend, "p0"); // listed already: moves
    EXPECT_EQ(EditResult(*owner, done).kind, kKindFriendOffline);
    EXPECT_TRUE(done);
    ASSERT_TRUE(Edited(*owner, kEditRemove, "p1"));
    Edit(*owner, kEditAddFriend, "p60");
    EXPECT_EQ(EditResult(*owner, done).kind, kKindFriendOffline);
    EXPECT_TRUE(done);
}

TEST(FriendStates, FriendsHearOfLoginsSeatsAndLogouts) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    auto carol = InLobby(port, "carol");
    ASSERT_TRUE(Edited(*alice, kEditAddFriend, "bob"));
    ASSERT_TRUE(Edited(*carol, kEditAddBlackList, "bob")); // a black list hears nothing

    auto bob = InLobby(port, "bob");
    const std::string online = "bob\x01" + kServerName + "\x01";
    std::vector<Entry> states = States(*alice);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].kind, kKindFriendOnline);
    EXPECT_EQ(states[0].text, online);

    ASSERT_EQ(bob->Join(5, 1), kJoinOk);
    ASSERT_TRUE(bob->EnterWaitingRoom().ok);
    states = States(*alice);
    ASSERT_EQ(states.size(), 1u) << "entering the waiting room is no second change";
    EXPECT_EQ(states[0].text, online + "5");

    bob->Send(NET_TABLE_LEAVE);
    states = States(*alice);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].kind, kKindFriendOnline);
    EXPECT_EQ(states[0].text, online);

    // Seated when the connection goes: one change, to away.
    ASSERT_TRUE(bob->EnterLobby().ok);
    ASSERT_EQ(bob->Join(5, 1), kJoinOk);
    States(*alice);
    bob.reset();
    states = States(*alice);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].kind, kKindFriendOffline);
    EXPECT_EQ(states[0].text, "bob\x01\x01");
    EXPECT_TRUE(carol->Collect(NET_FRIEND_STATE, 100).empty());
}

// A player who logs in and goes straight to his table (a game that went on while he was away)
// never asks for the lobby: he is in the community from the login all the same.
TEST(FriendStates, ALoginJoinsTheCommunityWithoutTheLobby) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    ASSERT_TRUE(Edited(*alice, kEditAddFriend, "bob"));

    auto bob = LogIn(port, "bob");
    ASSERT_TRUE(bob->FriendList().ok);
    const std::vector<Entry> lists = ListEntries(bob->FriendList().body);
    EXPECT_TRUE(lists.empty()) << "bob's own lists, empty";
    const std::vector<Entry> states = States(*alice);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].kind, kKindFriendOnline);
    EXPECT_EQ(states[0].text, "bob\x01" + kServerName + "\x01");
    // His edits are answered and his messages go.
    ASSERT_TRUE(Edited(*bob, kEditAddFriend, "alice"));
    Say(*bob, "alice", "back");
    EXPECT_EQ(Messages(*alice), std::vector<std::string>{"bob\x01"
                                                         "back"});
}

TEST(PrivateChat, MessagesGoBothWaysAndWaitForAnAbsentPartner) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    auto bob = InLobby(port, "bob");
    // An emoticon code goes as it was written; separators after the first are the message's.
    Say(*alice, "BOB", "hi /:)");
    Say(*bob, "alice",
        "a\x01"
        "b");
    EXPECT_EQ(Messages(*bob), std::vector<std::string>{"alice\x01hi /:)"});
    EXPECT_EQ(Messages(*alice), std::vector<std::string>{"bob\x01"
                                                         "a\x01"
                                                         "b"});

    // To oneself, to no account, without a message: nothing is sent to anyone.
    Say(*alice, "alice", "me");
    Say(*alice, "nobody", "you?");
    alice->Send(NET_PRIVATE_MSG_SEND, std::string("bob\x01\x00", 5));
    alice->Send(NET_PRIVATE_MSG_SEND);
    EXPECT_TRUE(alice->Collect(NET_PRIVATE_MSG, 200).empty());
    EXPECT_TRUE(bob->Collect(NET_PRIVATE_MSG, 100).empty());

    // Carol is away: twenty messages wait for her, from whoever wrote them; the next is dropped.
    Say(*bob, "carol", "from bob");
    ASSERT_TRUE(bob->EnterLobby().ok) << "bob's message is in before alice's";
    for (int i = 0; i < 20; ++i)
        Say(*alice, "carol", "m" + std::to_string(i));
    alice->Drain(200);
    auto carol = InLobby(port, "carol");
    ASSERT_TRUE(carol->FriendList().ok);
    const std::vector<std::string> held = Messages(*carol);
    ASSERT_EQ(held.size(), 20u);
    EXPECT_EQ(held.front(), "bob\x01"
                            "from bob");
    EXPECT_EQ(held[1], "alice\x01m0");
    EXPECT_EQ(held.back(), "alice\x01m18");
    carol.reset();
    EXPECT_TRUE(Messages(*InLobby(port, "carol"), 200).empty()) << "given once";

    // Logged in but not shown the lobby yet: its list came with the login, so a message
    // reaches it at once, and the lobby brings no second list.
    auto erin = LogIn(port, "erin");
    Say(*alice, "erin", "early");
    EXPECT_EQ(Messages(*erin), std::vector<std::string>{"alice\x01"
                                                        "early"});
    ASSERT_TRUE(erin->EnterLobby().ok);
    EXPECT_TRUE(erin->Collect(NET_FRIEND_LIST, 200).empty());
}

TEST(PrivateChat, ABlackListedSendersMessagesAreDropped) {
    servertest::ServerThread server(Config());
    const std::uint16_t port = server->GamePort();
    auto alice = InLobby(port, "alice");
    auto bob = InLobby(port, "bob");
    ASSERT_TRUE(Edited(*alice, kEditAddBlackList, "bob"));
    Say(*bob, "alice", "blocked");
    Say(*alice, "bob", "one way only");
    EXPECT_TRUE(Messages(*alice, 200).empty());
    EXPECT_EQ(Messages(*bob), std::vector<std::string>{"alice\x01one way only"});

    // Away, and black-listed after the message was held: it is not given either.
    auto carol = InLobby(port, "carol");
    carol->Drain(200);
    carol.reset();
    Say(*bob, "carol", "held, then black-listed");
    bob->Drain(200);
    carol = InLobby(port, "carol");
    ASSERT_TRUE(Edited(*carol, kEditAddBlackList, "bob"));
    carol.reset();
    carol = InLobby(port, "carol");
    EXPECT_TRUE(Messages(*carol, 200).empty());

    // Taken off the black list, the sender is heard again.
    ASSERT_TRUE(Edited(*alice, kEditRemove, "bob"));
    Say(*bob, "alice", "heard");
    EXPECT_EQ(Messages(*alice), std::vector<std::string>{"bob\x01heard"});
}
