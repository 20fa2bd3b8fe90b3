// The community's pieces without sockets: the lists' rules and limit, the held messages'
// limit, and the packets' layout and the reading of the two requests from hostile bytes.
#include "testserver/chat_mailbox.h"
#include "testserver/friend_lists.h"
#include "testserver/friend_packets.h"

#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The name is made from the id, so Friend(2) is "p2".
ListedName Friend(std::uint32_t id) {
    return {id, "p" + std::to_string(id), ListKind::kFriend};
}

// Differs from Friend in the kind alone: Friend(2) and Black(2) are the same player, which lets
// the tests move a name between the lists.
ListedName Black(std::uint32_t id) {
    return {id, "p" + std::to_string(id), ListKind::kBlack};
}

// A received packet of the command with exactly these body bytes.
struct Received {
    // Owns the packet, so whatever reads it must be done before the Received goes out of scope.
    PacketPtr packet;
    Received(std::uint16_t command, const std::string& body)
        : packet(AllocPacket(kPacketHeadSize + body.size())) {
        packet->command = command;
        // The header's length covers the head and the body, 7 more than the head for a body of 7
        // bytes. It has to agree with the allocation above, since it tells a reader where the
        // bytes end.
        packet->header =
            MakeHeader(static_cast<std::uint32_t>(kPacketHeadSize + body.size()), false);
        // Copies the body's bytes and adds no zero, so a body without a terminator stays that way
        // for the readers.
        std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    }
};

} // namespace

TEST(FriendLists, ANameIsOnOneListAndMovesBetweenThem) {
    FriendLists lists;
    EXPECT_EQ(lists.Add(1, Friend(2)), FriendLists::AddResult::kListed);
    EXPECT_EQ(lists.Add(1, Friend(3)), FriendLists::AddResult::kListed);
    EXPECT_EQ(lists.Add(1, Friend(1)), FriendLists::AddResult::kOwnName);
    // The reverse lookup: the owners who have player 2 as a friend, here owner 1.
    EXPECT_EQ(lists.FriendsListing(2), std::vector<std::uint32_t>{1});

    // Black-listing a friend moves it, in its place; adding it again changes nothing more.
    EXPECT_EQ(lists.Add(1, Black(2)), FriendLists::AddResult::kListed);
    EXPECT_EQ(lists.Add(1, Black(2)), FriendLists::AddResult::kListed);
    // Names 2 and 3: the refused own name was not stored, and adding 2 twice more made no second
    // entry.
    ASSERT_EQ(lists.Of(1).size(), 2u);
    EXPECT_EQ(lists.Of(1)[0].accountId, 2u);
    EXPECT_EQ(lists.Of(1)[0].kind, ListKind::kBlack);
    EXPECT_TRUE(lists.Blocks(1, 2));
    EXPECT_FALSE(lists.Blocks(2, 1)) << "the lists are the owner's alone";
    // Black-listed by owner 1, player 2 is no longer reported as that owner's friend.
    EXPECT_TRUE(lists.FriendsListing(2).empty());

    EXPECT_TRUE(lists.Remove(1, 2));
    // The result tells whether a name was taken off, so the second removal is false.
    EXPECT_FALSE(lists.Remove(1, 2));
    EXPECT_FALSE(lists.Remove(7, 2)) << "an owner without lists";
    EXPECT_FALSE(lists.Blocks(1, 2));
    EXPECT_TRUE(lists.Of(7).empty());
}

TEST(FriendLists, BothListsTogetherHoldSixtyNames) {
    FriendLists lists;
    // Ids 100 to 159 for a limit of sixty: the odd ones become friends and the even ones
    // black-listed, thirty of each.
    for (std::uint32_t id = 100; id < 100 + FriendLists::kMaxEntries; ++id)
        ASSERT_EQ(lists.Add(1, id % 2 ? Friend(id) : Black(id)), FriendLists::AddResult::kListed);
    // Neither kind has room, although each list holds just thirty: the limit counts both together.
    EXPECT_EQ(lists.Add(1, Friend(500)), FriendLists::AddResult::kFull);
    EXPECT_EQ(lists.Add(1, Black(500)), FriendLists::AddResult::kFull);
    // A name already listed still moves at the limit, and a removal makes room.
    EXPECT_EQ(lists.Add(1, Black(101)), FriendLists::AddResult::kListed);
    // 101 was a friend and changed its kind, so the count stays at the limit.
    EXPECT_EQ(lists.Of(1).size(), FriendLists::kMaxEntries);
    ASSERT_TRUE(lists.Remove(1, 101));
    EXPECT_EQ(lists.Add(1, Friend(500)), FriendLists::AddResult::kListed);
    // A new name goes to the end, unlike a moved one, which keeps its place.
    EXPECT_EQ(lists.Of(1).back().accountId, 500u);
}

TEST(ChatMailbox, HoldsTwentyMessagesInOrderUntilTaken) {
    ChatMailbox box;
    for (std::size_t i = 0; i < ChatMailbox::kMaxHeld; ++i)
        ASSERT_TRUE(box.Hold(9, {1, "a", std::to_string(i)}));
    // At the limit the new message is turned away and the oldest stays, as the "0" at the front
    // shows below.
    EXPECT_FALSE(box.Hold(9, {1, "a", "one too many"}));
    // The limit is per box: 8 still has room while 9 is full.
    EXPECT_TRUE(box.Hold(8, {1, "a", "another box"}));
    const std::vector<HeldMessage> held = box.Take(9);
    ASSERT_EQ(held.size(), ChatMailbox::kMaxHeld);
    EXPECT_EQ(held.front().text, "0");
    EXPECT_EQ(held.back().text, std::to_string(ChatMailbox::kMaxHeld - 1));
    // Take empties the box, so messages are handed out once and the next Hold finds room.
    EXPECT_TRUE(box.Take(9).empty());
    EXPECT_TRUE(box.Hold(9, {1, "a", "room again"}));
}

TEST(FriendPackets, EntriesCarryTheirLengthAndFieldsAreCut) {
    const std::string longName(40, 'n');
    const std::string longServer(100, 's');
    // The place is cut where a double-byte character (測) would be split.
    const std::string place = std::string(62, 'p') + "\xB4\xFA";
    // The second entry is too long in all three fields. Its name is cut from 40 to 32 bytes and
    // its server from 100 to 63. Its place has 64 bytes; a cut at 63 would leave the lead byte
    // 0xB4 alone, so 62 remain.
    const std::string list = FriendListBody({{kKindFriendOnline, "bob", "srv", "5"},
                                             {kKindFriendOffline, longName, longServer, place},
                                             {kKindBlackList, "eve", "", ""}});
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(static_cast<std::uint8_t>(list[0]), 3);
    std::size_t at = 2;
    const std::string expected[] = {"bob\x01srv\x01"
                                    "5",
                                    std::string(32, 'n') + "\x01" + std::string(63, 's') + "\x01" +
                                        std::string(62, 'p'),
                                    "eve\x01\x01"};
    const std::uint8_t kinds[] = {kKindFriendOnline, kKindFriendOffline, kKindBlackList};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_LT(at + 2, list.size());
        // The length byte counts itself, the kind, the text and the closing zero: "bob", "srv" and
        // "5" with two separators are 9 bytes, so 12. The cast matters where char is signed, as
        // the second entry's 162 would turn negative.
        const std::size_t length = static_cast<std::uint8_t>(list[at]);
        EXPECT_EQ(length, 2 + expected[i].size() + 1);
        EXPECT_EQ(static_cast<std::uint8_t>(list[at + 1]), kinds[i]);
        EXPECT_EQ(list.substr(at + 2, length - 2), expected[i] + '\0');
        at += length;
    }
    // The entries fill the body exactly: 2 for the start, then 12, 162 and 8, make 184.
    EXPECT_EQ(at, list.size());

    // Edit results have a byte between the kind and the text, states one after the kind.
    EXPECT_EQ(FriendEditResultBody(false, {kKindNoSuchFriend, "zed", "", ""}),
              std::string("\x00\x04\x00zed\x01\x01\x00", 9));
    // The literal is split before "bob" because b is a hex digit and would be read as part of
    // \x00.
    EXPECT_EQ(FriendStateBody({kKindFriendOnline, "bob", "srv", ""}),
              std::string("\x01\x00"
                          "bob\x01srv\x01\x00",
                          11));
    // The text is cut to kMaxPrivateText, and the closing zero comes on top of that.
    EXPECT_EQ(PrivateMessageBody("bob", std::string(300, 'm')),
              "bob\x01" + std::string(kMaxPrivateText, 'm') + '\0');
}

TEST(FriendPackets, RequestsAreReadWithinTheirBytes) {
    // A name ends at its first zero or, without one, at the end of the packet, as in the remove
    // row. An action without a name is incomplete.
    const struct {
        const char* name;
        std::string body;
        bool complete;
        std::uint8_t action;
        std::string text;
    } edits[] = {
        {"add",
         std::string("\x00"
                     "bob\x00\x00\x00",
                     7),
         true, 0, "bob"},
        {"remove, no zero",
         std::string("\x02"
                     "bob",
                     4),
         true, 2, "bob"},
        {"no name", std::string("\x01\x00\x00\x00", 4), false, 1, ""},
        {"no action", std::string(), false, 0, ""},
        {"a name longer than an account's stays whole", "\x01" + std::string(40, 'x'), true, 1,
         std::string(40, 'x')},
    };
    for (const auto& row : edits) {
        SCOPED_TRACE(row.name);
        const Received in(NET_FRIEND_EDIT_REQ, row.body);
        const FriendEditRequest request = ReadFriendEditRequest(*in.packet);
        EXPECT_EQ(request.complete, row.complete);
        // An incomplete request is checked for that alone; the action and text in its row are not
        // compared.
        if (!row.complete) continue;
        EXPECT_EQ(request.action, row.action);
        EXPECT_EQ(request.name, row.text);
    }

    // The first separator ends the partner's name and later ones belong to the message, so "bob",
    // "a" and "b" joined by \x01 give partner "bob" and a text that still holds one. Both parts
    // must be non-empty. An overlong message is cut and still complete, while an overlong name
    // above is kept whole.
    const struct {
        const char* name;
        std::string body;
        bool complete;
        std::string partner;
        std::string text;
    } messages[] = {
        {"plain", std::string("bob\x01hi\x00\x00\x00", 9), true, "bob", "hi"},
        {"separators in the message",
         "bob\x01"
         "a\x01"
         "b",
         true, "bob",
         "a\x01"
         "b"},
        {"no separator", "bob", false, "", ""},
        {"no partner", "\x01hi", false, "", ""},
        {"no message", std::string("bob\x01\x00", 5), false, "", ""},
        {"empty", std::string(), false, "", ""},
        {"overlong message", "bob\x01" + std::string(5000, 'm'), true, "bob",
         std::string(kMaxPrivateText, 'm')},
    };
    for (const auto& row : messages) {
        SCOPED_TRACE(row.name);
        const Received in(NET_PRIVATE_MSG_SEND, row.body);
        const PrivateMessageRequest request = ReadPrivateMessageRequest(*in.packet);
        EXPECT_EQ(request.complete, row.complete);
        if (!row.complete) continue;
        EXPECT_EQ(request.partner, row.partner);
        EXPECT_EQ(request.text, row.text);
    }
}
