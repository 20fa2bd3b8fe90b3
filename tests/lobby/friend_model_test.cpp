// The friend list's model fed with the server's packets as the readers parse them: the states
// each packet kind gives, what the tree, the chat windows and the sounds are asked to do, the
// limit on adding, names without regard to case, and hostile texts and floods.
#include "friend_packets.h"

#include "lobby/friend_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace friendtest;

struct FriendModel : ::testing::Test {
    CFriendListModel model;

    void List(const std::vector<std::pair<std::uint8_t, std::string>>& entries) {
        model.ReplaceAll(ReadFriendList(*FriendList(entries)));
    }
    FriendUpdate Edit(bool done, std::uint8_t kind, const std::string& text) {
        return model.OnEditResult(ReadFriendEditResult(*EditResult(done, kind, text)));
    }
    FriendUpdate State(std::uint8_t kind, const std::string& text) {
        return model.OnStateChange(ReadFriendState(*StateChange(kind, text)));
    }
    FriendUpdate Receive(const std::string& sender, const std::string& text, std::int64_t at = 1,
                         const CFriendListModel::ChatOpenCheck& chatOpen = {}) {
        return model.OnPrivateMessage(ReadPrivateMessage(*Message(sender, text)), at, chatOpen);
    }
};

TEST_F(FriendModel, TheListGivesStatesByKindAndReplacesTheOldOneWhole) {
    List({{1, Fields("amy", "S1", "x")},
          {2, Fields("Bob")},
          {3, Fields("cat")},
          {7, Fields("dan")}});
    ASSERT_EQ(model.Count(), 3u); // kind 7 is no entry
    EXPECT_EQ(model.EntryState("amy"), kFriendOnline);
    EXPECT_EQ(model.EntryState("BOB"), kFriendOffline);
    EXPECT_EQ(model.EntryState("cat"), kFriendBlackList);
    EXPECT_EQ(model.EntryState("dan"), -1);
    EXPECT_EQ(model.Find("amy")->remark, "S1");
    EXPECT_EQ(model.Find("amy")->third, "x");

    Receive("amy", "hello");
    FriendEntryList old = model.ReplaceAll(ReadFriendList(*FriendList({{2, Fields("eve")}})));
    ASSERT_EQ(old.size(), 3u);
    EXPECT_EQ(old[0]->pending.size(), 1u); // handed back for the history
    EXPECT_EQ(model.Count(), 1u);
    EXPECT_EQ(model.EntryState("amy"), -1);
}

TEST_F(FriendModel, EditResultsOfEveryKind) {
    List({{1, Fields("amy")}, {2, Fields("bob")}});
    struct Case {
        bool done;
        std::uint8_t kind;
        std::string name;
        int state;       // afterwards, -1 none
        int failureKind; // -1 none
        bool tree;       // add or update the item
        bool removed;
    } cases[] = {
        {true, 1, "bob", kFriendOnline, -1, true, false},    // listed: state changes
        {true, 3, "AMY", kFriendBlackList, -1, true, false}, // by any case
        {true, 2, "new", kFriendOffline, -1, true, false},   // unlisted: appended
        {true, 9, "odd", -1, -1, false, false},              // unknown kind, unlisted: nothing
        {true, 9, "new", kFriendOffline, -1, true, false},   // unknown kind keeps the state
        {false, 4, "who", -1, 4, false, false},              // failures: the message only
        {false, 5, "who", -1, 5, false, false},
        {false, 1, "bob", kFriendOnline, 1, false, false}, // a failure changes nothing
        {true, 6, "Bob", -1, -1, false, true},             // removal
        {true, 6, "bob", -1, -1, false, false},            // removing what is gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
        const FriendUpdate update = Edit(c.done, c.kind, Fields(c.name, "R"));
        EXPECT_EQ(model.EntryState(c.name), c.state);
        EXPECT_EQ(update.failureKind, c.failureKind);
        EXPECT_EQ(update.treeAdd, c.tree);
        EXPECT_EQ(update.refreshChat, c.tree);
        EXPECT_EQ(update.treeRemove, c.removed);
        EXPECT_EQ(update.removed != nullptr, c.removed);
        if (c.removed) {
            EXPECT_EQ(update.removed->name, "bob");
        }
        if (c.tree) {
            EXPECT_EQ(update.entry->remark, "R");
        }
    }
}

TEST_F(FriendModel, StateChangesOnlyForListedNamesAndTheOnlineSoundOnTheChange) {
    List({{2, Fields("amy")}});
    FriendUpdate update = State(1, Fields("AMY", "S2"));
    EXPECT_EQ(model.EntryState("amy"), kFriendOnline);
    EXPECT_EQ(model.Find("amy")->name, "AMY"); // the server's spelling
    EXPECT_TRUE(update.treeUpdate);
    EXPECT_TRUE(update.refreshChat);
    EXPECT_TRUE(update.playOnline);
    EXPECT_FALSE(State(1, Fields("amy")).playOnline); // on line already
    EXPECT_FALSE(State(8, Fields("amy")).playOnline); // unknown kind: state kept
    EXPECT_EQ(model.EntryState("amy"), kFriendOnline);
    model.switches.soundEffect = false;
    State(2, Fields("amy"));
    EXPECT_FALSE(State(1, Fields("amy")).playOnline);

    update = State(1, Fields("zed"));
    EXPECT_EQ(update.entry, nullptr);
    EXPECT_FALSE(update.treeUpdate);
    EXPECT_EQ(model.EntryState("zed"), -1);
}

TEST_F(FriendModel, TheMessagePopsUpByStateAndSwitches) {
    struct Case {
        std::uint8_t kind; // of the sender's entry; 0: not listed
        bool popFriend, popOther, sound;
        bool showChat, playReceive;
    } cases[] = {
        {0, true, true, true, true, false},     {0, true, false, true, false, true},
        {0, false, false, false, false, false}, {1, true, false, true, true, false},
        {1, false, true, true, false, true},    {2, true, true, true, false, true},
        {3, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.popFriend ? " F" : " -") +
                     (c.popOther ? "O" : "-") + (c.sound ? "S" : "-"));
        if (c.kind)
            List({{c.kind, Fields("amy")}});
        else
            List({});
        model.switches = FriendSwitches{c.sound, c.popFriend, c.popOther};
        const FriendUpdate update = Receive("Amy", "hi");
        ASSERT_NE(update.entry, nullptr);
        EXPECT_EQ(update.treeAdd, c.kind == 0); // a stranger gets his entry and item
        EXPECT_EQ(update.entry->state,
                  c.kind ? CFriendListModel::StateOfKind(c.kind) : std::uint8_t{kFriendUnlisted});
        EXPECT_EQ(update.showChat, c.showChat);
        EXPECT_EQ(update.playReceive, c.playReceive);
        EXPECT_EQ(update.refreshChat, !c.showChat);
        EXPECT_EQ(update.treeUpdate, !c.showChat);
        ASSERT_EQ(update.entry->pending.size(), 1u);
        EXPECT_EQ(update.entry->pending[0].sender, "Amy");
        EXPECT_EQ(update.entry->pending[0].message, "hi");
    }
}

TEST_F(FriendModel, TheLimitCountsEveryEntry) {
    // 57 friends, a black-listed player, and strangers who wrote: 59, then 60 entries.
    std::vector<std::pair<std::uint8_t, std::string>> entries;
    for (int i = 0; i < 57; ++i)
        entries.push_back({1, Fields("f" + std::to_string(i))});
    entries.push_back({3, Fields("black")});
    List(entries);
    Receive("stranger1", "hi");
    ASSERT_EQ(model.Count(), 59u);
    EXPECT_EQ(model.CheckAdd("someone", "me", 60), FriendAddCheck::kSend);
    Receive("stranger2", "hi");
    ASSERT_EQ(model.Count(), 60u);
    EXPECT_EQ(model.CheckAdd("someone", "me", 60), FriendAddCheck::kListFull);
    EXPECT_EQ(model.CheckAdd("someone", "me", 61), FriendAddCheck::kSend);
    EXPECT_EQ(model.CheckAdd("ME", "me", 61), FriendAddCheck::kOwnName);
}

TEST_F(FriendModel, NamesDifferingOnlyInCaseAreOneEntry) {
    List({{1, Fields("Amy")}, {2, Fields("AMY")}});
    ASSERT_EQ(model.Count(), 1u);
    EXPECT_EQ(model.EntryState("amy"), kFriendOffline); // the later record
    Receive("aMy", "1");
    Receive("amy", "2");
    EXPECT_EQ(model.Count(), 1u);
    EXPECT_EQ(model.Find("AMY")->pending.size(), 2u);
    // Case folds ASCII letters only: a double-byte character whose trail byte is a letter
    // stays itself ("\xA4\x41" and "\xA4\x61" are different characters).
    Receive("\xA4\x41", "x");
    Receive("\xA4\x61", "y");
    EXPECT_EQ(model.Count(), 3u);
    EXPECT_EQ(CFriendListModel::Key("Ab\xA4\x41"), "ab\xA4\x41");
}

TEST_F(FriendModel, HostileTextsAreBoundedAndKeepTheirSeparators) {
    const std::string longName(200, 'n');
    const std::string longText(5000, 'm');
    Receive(longName, longText);
    const FriendEntry* entry = model.Find(longName.substr(0, kMaxFriendNameBytes));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name.size(), kMaxFriendNameBytes);
    EXPECT_EQ(entry->pending[0].message.size(), kMaxPrivateMessageBytes);

    // Separators inside the message are part of it; "<`>" too.
    Receive("sep", "a\x01"
                   "b<`>c");
    EXPECT_EQ(model.Find("sep")->pending[0].message, "a\x01"
                                                     "b<`>c");

    // A cut never leaves half a character: a lead byte at the limit goes.
    const std::string big5 = std::string(kMaxPrivateMessageBytes - 1, 'x') + "\xA4\x40";
    Receive("cut", big5);
    EXPECT_EQ(model.Find("cut")->pending[0].message, std::string(kMaxPrivateMessageBytes - 1, 'x'));

    // Names that cannot key a store section or a tree node make nothing.
    for (const std::string& bad : {std::string(""), std::string("a<b"), std::string("a:b"),
                                   std::string("a>b"), std::string("a\tb")}) {
        const FriendUpdate update = Receive(bad, "x");
        EXPECT_EQ(update.entry, nullptr) << bad;
    }
    // A broken Big5 name (a lone lead byte) is a name like any other, bounded.
    Receive("\xA4", "x");
    EXPECT_NE(model.Find("\xA4"), nullptr);
}

TEST_F(FriendModel, FloodsStayBounded) {
    model.switches.autoPopUpOther = false;
    std::size_t overflowed = 0;
    for (int i = 0; i < 10000; ++i)
        overflowed += Receive("flood", "message " + std::to_string(i), i).overflow.size();
    const FriendEntry* entry = model.Find("flood");
    ASSERT_NE(entry, nullptr);
    EXPECT_LE(entry->pending.size(), CFriendListModel::kMaxPending);
    // Nothing is lost: what no longer waits went to the history, oldest first.
    EXPECT_EQ(overflowed + entry->pending.size(), 10000u);
    EXPECT_EQ(entry->pending.back().message, "message 9999");

    // Strangers: one entry each up to the bound, then their messages are dropped.
    for (std::size_t i = 0; i < CFriendListModel::kMaxStrangers + 50; ++i)
        Receive("s" + std::to_string(i), "hi");
    EXPECT_EQ(model.Count(), CFriendListModel::kMaxStrangers);
    EXPECT_EQ(model.Find("s" + std::to_string(CFriendListModel::kMaxStrangers)), nullptr);
}

TEST_F(FriendModel, MessagesAsLongAsPlayersCanWriteArriveWhole) {
    // Players type at most [System] MaxChatInput bytes, 80 unless they raise it.
    for (const std::size_t size :
         {std::size_t{80}, std::size_t{255}, std::size_t{256}, std::size_t{900}}) {
        SCOPED_TRACE(size);
        const std::string name = "w" + std::to_string(size);
        Receive(name, std::string(size, 'm'));
        ASSERT_NE(model.Find(name), nullptr);
        EXPECT_EQ(model.Find(name)->pending[0].message, std::string(size, 'm'));
    }
}

TEST_F(FriendModel, StrangersBeyondTheBoundTakeThePlaceOfTheOldestWhoHoldNothing) {
    model.switches.autoPopUpOther = false;
    const std::size_t bound = CFriendListModel::kMaxStrangers;
    for (std::size_t i = 0; i < bound; ++i)
        Receive("s" + std::to_string(i), "hi");
    // Every stranger's message read (its chat opened and closed) but s3's, and s5's chat open.
    for (FriendEntry* entry : model.Entries())
        if (entry->name != "s3") entry->pending.clear();
    const auto chatOpen = [](const std::string& name) { return name == "s5"; };

    struct Case {
        std::string sender;
        std::string evicted;
    } cases[] = {{"new0", "s0"}, {"new1", "s1"}, {"new2", "s2"}, {"new3", "s4"}, {"new4", "s6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        const FriendUpdate update = Receive(c.sender, "hello", 1, chatOpen);
        ASSERT_NE(update.entry, nullptr) << "the message was lost";
        EXPECT_EQ(update.entry->pending.back().message, "hello");
        ASSERT_NE(update.evicted, nullptr);
        EXPECT_EQ(update.evicted->name, c.evicted);
        EXPECT_EQ(model.Find(c.evicted), nullptr);
        EXPECT_EQ(model.Count(), bound);
    }
    EXPECT_NE(model.Find("s3"), nullptr);
    EXPECT_NE(model.Find("s5"), nullptr);
}

TEST_F(FriendModel, ListEntriesWithBrokenLengthsEndTheList) {
    // Entry 2's length byte is 0: the list ends there (no endless re-read).
    std::string body("\x05\x00", 2);
    body += std::string("\x07\x01"
                        "amy\0",
                        7);
    body += std::string("\x00\x01"
                        "bob\0",
                        6);
    EXPECT_EQ(ReadFriendList(*MakePacket(NET_FRIEND_LIST, body)).size(), 1u);
    // A length past the packet's end.
    body = std::string("\x01\x00", 2) + std::string("\xF0\x01"
                                                    "amy\0",
                                                    6);
    EXPECT_TRUE(ReadFriendList(*MakePacket(NET_FRIEND_LIST, body)).empty());
    // A count beyond the entries present, and a packet cut inside the header.
    body = std::string("\xFF\xFF", 2) + std::string("\x07\x01"
                                                    "amy\0",
                                                    7);
    EXPECT_EQ(ReadFriendList(*MakePacket(NET_FRIEND_LIST, body)).size(), 1u);
    EXPECT_TRUE(ReadFriendList(*MakePacket(NET_FRIEND_LIST, "\x01")).empty());
    // A count beyond the bound reads at most the bound.
    std::vector<std::pair<std::uint8_t, std::string>> many;
    for (std::size_t i = 0; i < kMaxFriendRecords + 10; ++i)
        many.push_back({1, Fields("p" + std::to_string(i))});
    EXPECT_EQ(ReadFriendList(*FriendList(many)).size(), kMaxFriendRecords);
    // Short packets of the other kinds read as empty fields.
    EXPECT_FALSE(ReadFriendEditResult(*MakePacket(NET_FRIEND_EDIT_RESULT, "")).record.valid);
    EXPECT_FALSE(ReadFriendState(*MakePacket(NET_FRIEND_STATE, "\x01")).valid);
    EXPECT_FALSE(ReadPrivateMessage(*MakePacket(NET_PRIVATE_MSG, "")).valid);
    // Without a separator the whole text is the sender and the message is empty.
    const PrivateMessage bare = ReadPrivateMessage(*MakePacket(NET_PRIVATE_MSG, "amy"));
    EXPECT_EQ(bare.sender, "amy");
    EXPECT_EQ(bare.message, "");
}

TEST(FriendRequests, BytesOnTheWire) {
    PacketPtr edit(MakeFriendEditRequest(kEditAddBlackList, "bob"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->command, NET_FRIEND_EDIT_REQ);
    ASSERT_EQ(edit->Length(), 3u + 12u);
    EXPECT_EQ(edit->Bytes()[8], kEditAddBlackList);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(edit->Bytes()) + 9, 5),
              std::string("bob\0\0", 5));
    EXPECT_EQ(edit->Bytes()[14], 0);

    PacketPtr chat(MakePrivateMessageRequest("amy", "hi there"));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->command, NET_PRIVATE_MSG_SEND);
    const std::string text = "amy\x01hi there";
    ASSERT_EQ(chat->Length(), text.size() + 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chat->Bytes()) + 8, text.size() + 4),
              text + std::string(4, '\0'));

    EXPECT_EQ(MakeFriendEditRequest(kEditRemove, ""), nullptr);
    EXPECT_EQ(MakePrivateMessageRequest("amy", ""), nullptr);
}

} // namespace
