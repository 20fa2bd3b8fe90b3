// Server packets of the friend list built as the server sends them, for the friend list's
// tests: the list (1251), edit results (1253), state changes (1254) and private messages
// (1256).
#pragma once

#include "lobby/friend_list_packets.h"
#include "net/packet.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace friendtest {

inline PacketPtr MakePacket(std::uint16_t command, const std::string& body) {
    PacketPtr packet(AllocPacket(8 + body.size()));
    packet->header = static_cast<PacketHeader>(8 + body.size());
    packet->command = command;
    if (!body.empty()) std::memcpy(packet->Bytes() + 8, body.data(), body.size());
    return packet;
}

// "name\x01remark\x01third"
inline std::string Fields(const std::string& name, const std::string& remark = "",
                          const std::string& third = "") {
    return name + '\x01' + remark + '\x01' + third;
}

// 1251 with (kind, text) entries, each with its own length byte.
inline PacketPtr FriendList(const std::vector<std::pair<std::uint8_t, std::string>>& entries) {
    std::string body(2, '\0');
    const auto count = static_cast<std::uint16_t>(entries.size());
    std::memcpy(&body[0], &count, 2);
    for (const auto& [kind, text] : entries) {
        body += static_cast<char>(text.size() + 3);
        body += static_cast<char>(kind);
        body += text;
        body += '\0';
    }
    return MakePacket(NET_FRIEND_LIST, body);
}

inline PacketPtr EditResult(bool done, std::uint8_t kind, const std::string& text) {
    std::string body(3, '\0');
    body[0] = done ? 1 : 0;
    body[1] = static_cast<char>(kind);
    return MakePacket(NET_FRIEND_EDIT_RESULT, body + text + '\0');
}

inline PacketPtr StateChange(std::uint8_t kind, const std::string& text) {
    std::string body(2, '\0');
    body[0] = static_cast<char>(kind);
    return MakePacket(NET_FRIEND_STATE, body + text + '\0');
}

inline PacketPtr Message(const std::string& sender, const std::string& message) {
    return MakePacket(NET_PRIVATE_MSG, sender + '\x01' + message + '\0');
}

} // namespace friendtest
