// The lobby as the game server keeps it: its settings and the open tables, and the lobby
// contents packet (NET_LOBBY_INFO) built from them and the users logged in.
//
// NET_LOBBY_INFO body, offsets from the packet start: 8 u8 idle limit in minutes; 10 u16
// highest table number; 12 u32 default base; 16 u32 default Tai; 20 u16 user count; 22 u16
// table count; 24 s64 own points; 32 the user entries, then the table entries.
//   user entry:  0 u8 entry length; 2 u16 user id; 4 u32 account id; 8 u32 flags;
//                12 u16 table (0xFFFF none); 14 name and its zero
//   table entry: 0 u8 entry length; 2 u16 number; 4 u32 base; 8 u32 Tai; 13 u8 state bits
//                (0-2 mode, 3-4 player count, 5 started: a game has begun there, 6 in
//                play); 14-21 u16 user id per
//                seat (0 empty, 0xFFFC-0xFFFF computer players); 22 "" or
//                "password\x01note" and its zero
// Bytes not named are zero.
#pragma once

#include "testserver/online_users.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Named apart from the client's LobbyTable: the end-to-end test programs link the server and
// the client, and the linker keeps one copy of same-named inline code (a std::map of either's
// records) for both.
struct ServerLobbyTable {
    // A table master may set 16 bytes; the lobby keeps them all, so a joiner can type the
    // password whole.
    static constexpr std::size_t kMaxPassword = 16;

    std::uint16_t number = 0;
    std::uint32_t base = 0;
    std::uint32_t tai = 0;
    std::uint8_t mode = 0; // 0-7
    bool started = false;
    bool inPlay = false;
    std::array<std::uint16_t, 4> seats{}; // user ids, 0 = empty
    std::string password;                 // at most kMaxPassword bytes
    std::string note;                     // at most 63 bytes

    int SeatedCount() const;
    std::uint8_t StateBits() const;
};

class LobbyModel {
public:
    static constexpr std::uint16_t kFirstComputerId = 0xFFFC;

    // The lobby the test server starts with: a few tables, some with computer players
    // seated, one behind a password with a note, one in play.
    static LobbyModel Sample();

    std::uint8_t idleMinutes = 30;
    std::uint16_t highestTable = 20;
    std::uint32_t defaultBase = 50;
    std::uint32_t defaultTai = 100;

    // False when the number is 0, above the highest, or taken.
    bool AddTable(const ServerLobbyTable& table);
    const std::map<std::uint16_t, ServerLobbyTable>& Tables() const { return tables_; }
    ServerLobbyTable* FindTable(std::uint16_t number);
    void RemoveTable(std::uint16_t number);
    // The table whose seats hold the user, or 0xFFFF.
    std::uint16_t TableOf(std::uint16_t userId) const;

    // The body of NET_LOBBY_INFO (from offset 8) for a user with these points. A user's table
    // is the one whose seats hold the user.
    std::string BuildLobbyInfo(const std::map<std::uint16_t, OnlineUser>& users,
                               std::int64_t ownPoints) const;

private:
    std::map<std::uint16_t, ServerLobbyTable> tables_;
};
