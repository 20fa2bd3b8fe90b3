// The game servers a list server announces, and the body of its one packet
// (NET_SERVER_LIST).
//
// Body, offsets from the packet start: 8 u16 entry count; 10 the entries back to back.
// Entry, offsets from its first byte: 0 u16 entry length (this field included); 2 u16 port;
// 4 u32 users; 8 u32 most users; 12 u32 open tables; 16 u32 most tables; 20 u8 flag 1;
// 21 u8 flag 2; 22 u8 icon; 23 the text "name<`>description<`>host<`>extra" and its zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameServerInfo {
    std::string name;        // at most 31 bytes
    std::string description; // at most 63: the name the player sees
    std::string host;        // at most 19
    std::uint16_t port = 0;
    std::uint32_t users = 0;
    std::uint32_t maxUsers = 0;
    std::uint32_t tables = 0;
    std::uint32_t maxTables = 0;
    std::uint8_t flag1 = 1;
    std::uint8_t flag2 = 1;
    std::uint8_t icon = 0;
    std::string extra; // at most 255: the second line of the list item
};

// The body from offset 8. Texts are cut to what the client's fields hold.
std::string BuildServerListBody(const std::vector<GameServerInfo>& servers);
