// The bodies of the friend lists' and the private chat's packets, and the reading of the two
// requests. Texts are Big5 and cut to what the client keeps (a character is never split).
#pragma once

#include "net/body_values.h"
#include "net/packet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an entry says of a listed player: its name, the game server it is on (empty when not
// logged in) and where it is there (the table it sits at, empty in the lobby).
struct FriendLine {
    std::uint8_t kind = kKindFriendOnline;
    std::string name;
    std::string server;
    std::string place;
};

// The longest private message the server reads and sends, as the client's own chat line could
// never exceed (names and the other fields of an entry: net/body_values.h).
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
