// The bodies of the friend lists' and the private chat's packets, and the reading of the two
// requests. Texts are Big5 and cut to what the client keeps (a character is never split).
#pragma once

#include "net/packet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum : std::uint16_t {
    NET_FRIEND_LIST = 1251,        // server to client: the lists after the login
    NET_FRIEND_EDIT_REQ = 1252,    // client to server: add or remove a name
    NET_FRIEND_EDIT_RESULT = 1253, // server to client
    NET_FRIEND_STATE = 1254,       // server to client: a listed friend's state changed
    NET_PRIVATE_MSG_SEND = 1255,   // client to server
    NET_PRIVATE_MSG = 1256,        // server to client
};

// The kind of an entry (1251, 1253, 1254) and of a refusal (1253).
enum FriendKind : std::uint8_t {
    kFriendRefused = 0, // a refusal the client has no words for (the lists are full)
    kFriendOnline = 1,
    kFriendOffline = 2,
    kFriendBlackListed = 3,
    kNoSuchFriend = 4,
    kNoSuchBlackListed = 5,
    kFriendRemoved = 6,
};

enum FriendEditAction : std::uint8_t {
    kEditAddFriend = 0,
    kEditAddBlackList = 1,
    kEditRemove = 2,
};

// What an entry says of a listed player: its name, the game server it is on (empty when not
// logged in) and where it is there (the table it sits at, empty in the lobby).
struct FriendLine {
    std::uint8_t kind = kFriendOnline;
    std::string name;
    std::string server;
    std::string place;
};

// The longest texts the server reads and sends: names as the accounts file allows them,
// private messages as the client's own chat line could never exceed.
constexpr std::size_t kMaxFriendName = 32;
constexpr std::size_t kMaxServerText = 63;
constexpr std::size_t kMaxPrivateText = 255;

std::string FriendListBody(const std::vector<FriendLine>& lines);
std::string FriendEditResultBody(bool done, const FriendLine& line);
std::string FriendStateBody(const FriendLine& line);
std::string PrivateMessageBody(std::string_view sender, std::string_view text);

struct FriendEditRequest {
    bool complete = false; // holds an action and a name
    std::uint8_t action = 0;
    std::string name;
};
FriendEditRequest ReadFriendEditRequest(const Packet& packet);

struct PrivateMessageRequest {
    bool complete = false; // holds a partner, the separator and a message
    std::string partner;
    std::string text;
};
PrivateMessageRequest ReadPrivateMessageRequest(const Packet& packet);
