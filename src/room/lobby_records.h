// The lobby's records: the tables somebody has opened, the players in the lobby, and the
// tables the user recently joined (the re-join guard).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct LobbyTable {
    // Longest texts kept, in bytes, cut at a Big5 character boundary. The password keeps all
    // 16 bytes a table master may set, so a joiner can type it whole.
    static constexpr std::size_t kMaxPassword = 16;
    static constexpr std::size_t kMaxNote = 63;

    std::uint16_t number = 0;
    std::uint32_t base = 0;
    std::uint32_t tai = 0;
    std::uint8_t mode = 0;                 // 0-7: the column of the table picture
    std::uint8_t playerCount = 0;          // 0-3: the cell's background shade
    std::uint8_t inPlay = 0;               // a game runs: no join, the playing picture, no lock
    std::uint8_t started = 0;              // the row of the table picture
    std::uint8_t seatByte = 0;             // from NET_LOBBY_SEAT_LEFT; not read
    std::uint16_t seats[4] = {0, 0, 0, 0}; // user ids, 0 = empty
    std::string password;
    std::string note;

    // The state bits of a table entry: bits 0-2 mode, 3-4 player count, 5 started, 6 in play.
    void SetStateBits(std::uint8_t bits);
};

struct LobbyUser {
    static constexpr std::size_t kMaxName = 31;

    std::uint32_t accountId = 0;
    std::uint16_t userId = 0;
    std::uint32_t flags = 0; // bits 0-1: the seated picture
    std::int16_t table = -1; // -1: at no table
    std::string name;

    // Sitting down clears flag bits 7-8.
    void ClearSitDownFlags() { flags &= ~0x180u; }
};

struct RejoinGuardEntry {
    std::uint16_t table = 0;
    std::time_t joined = 0;
};
