// FriendEntry: one player the friend list knows (a friend, a player on the black list, or a
// sender of a private message in neither list), as the friend list keeps it and the main
// dialog's friend tree shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A private message received and not shown in a chat window yet.
struct FriendMessage {
    std::int64_t time = 0; // the moment of arrival
    std::string sender;
    std::string message;
};

// States of an entry.
enum FriendState : std::uint8_t {
    kFriendNoticeState = 2, // 2 and 3: a pending friend notice
    kFriendOnline = 5,      // a friend, on line
    kFriendUnlisted = 6,    // a sender in neither list
    kFriendOffline = 7,     // a friend, not on line
    kFriendBlackList = 9,   // on the black list
    kFriendOpenedChat = 10, // (chat windows only) a chat opened with an unlisted name
};

struct FriendEntry {
    std::uint8_t state = 0;
    std::string name;   // the account name as the server spells it
    std::string remark; // the server text: the game server the player is on
    std::string third;  // stored only
    std::vector<FriendMessage> pending;
};
