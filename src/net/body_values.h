// Values of packet body fields that the client reads and the test server writes (or the other
// way round): codes whose meaning both ends must agree on, and the text sizes the client keeps,
// which the server cuts its texts to. Offsets count from the start of the packet.
#pragma once

#include <cstddef>
#include <cstdint>

// Icon types (a seat entry's, NET_PLAYER_ICON's, NET_AVATAR_SET's) that carry more than a
// stock picture's index: an avatar code, or the bytes of a personal picture.
constexpr std::uint8_t kIconTypeAvatar = 252;
constexpr std::uint8_t kIconTypeJpeg = 253;
constexpr std::uint8_t kIconTypeGif = 254;

// NET_JOIN_RESULT +8: 12000 + k, k 0 the join is accepted.
enum JoinResultCode : std::uint16_t {
    kJoinOk = 12000,
    kJoinTableFull = 12001,
    kJoinSeatTaken = 12009,
    kJoinFailed = 12012, // anything else: a bad table or seat, already seated
};
// The next step of an accepted join (+12): the client goes to the waiting room at once.
constexpr std::uint32_t kJoinNextWaitingRoom = 138;

// NET_ACCOUNT_QUERY +8 asks for one item; NET_ACCOUNT_REPLY +8 names the item it holds.
enum QueryCode : std::uint8_t {
    kQuerySerial = 101, // the stored value's serial, a text
    kQueryPoints = 102, // an s64
    kQueryExpiry = 103, // the expiry date as text
    kQueryScore = 104,  // two s32
};
// NET_BUY_TIME_REQ +8: this asks for the offer; 1 to 3 buy an option of it.
constexpr std::uint8_t kBuyTimeAskOffer = 100;

// The kind of a friend entry (NET_FRIEND_LIST, NET_FRIEND_EDIT_RESULT, NET_FRIEND_STATE) and
// of a refused edit (NET_FRIEND_EDIT_RESULT).
enum FriendServerKind : std::uint8_t {
    kKindRefused = 0, // a refusal the client has no words for (the lists are full)
    kKindFriendOnline = 1,
    kKindFriendOffline = 2,
    kKindBlackList = 3,
    kKindNoSuchFriend = 4,    // refusals
    kKindNoSuchBlackList = 5, //
    kKindRemoved = 6,         // success: the name was removed
};

// NET_FRIEND_EDIT_REQ +8.
enum FriendEditAction : std::uint8_t {
    kEditAddFriend = 0,
    kEditAddBlackList = 1,
    kEditRemove = 2,
};

// The longest name of a friend entry and a private message's sender, and of the entry's
// other two fields (the server and the place there), in bytes.
constexpr std::size_t kMaxFriendNameBytes = 32;
constexpr std::size_t kMaxFriendRemarkBytes = 63;
