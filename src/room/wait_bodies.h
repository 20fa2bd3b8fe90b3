// The waiting room's packets without a window: readers of the commands the server sends to the
// waiting room (2001-2006, 2251-2253) into plain records, and builders of the requests it
// sends (1515-1521). Every offset, count and length is checked against the packet: a field
// that does not fit makes the reader fail, a list stops at its first entry with a zero length
// or one that does not fit, and texts stop at their NUL, at the end of their entry and at the
// size the client keeps.
#pragma once

#include "net/commands.h"

#include <cstdint>
#include <string>
#include <vector>

struct Packet;

// One seat entry of 2001 and 2002.
struct SeatEntryBody {
    // The shortest entry: every fixed field up to the master byte (the text may be missing).
    static constexpr std::size_t kMinLength = 38;
    // The longest name and avatar code kept (an entry holds at most 255 bytes anyway).
    static constexpr std::size_t kMaxName = 32;
    static constexpr std::size_t kMaxAvatarCode = 255;

    std::uint32_t accountId = 0;
    std::uint16_t userId = 0;
    std::uint8_t chair = 0; // 0 to 3 (the reader keeps the low two bits)
    std::int64_t points = 0;
    float value1 = 0, value2 = 0;
    std::uint8_t iconType = 0;
    std::uint8_t state[3] = {0, 0, 0}; // in the seat record's order
    std::uint8_t master = 0;
    std::string name;
    std::string avatarCode;
};

// A seat entry's text "name\x01avatar code" (the code may be missing), each part cut to what a
// seat keeps.
void SplitNameAndAvatar(const std::string& text, std::string& name, std::string& avatarCode);

// 2001: the entries that are whole, in order; `declared` receives the count the body gives.
// An entry with a zero length or one that runs past the packet ends the list.
std::vector<SeatEntryBody> ReadSeatList(const Packet& packet, std::size_t* declared = nullptr);
// 2002: the one entry, its master byte cleared. False when it is not whole.
bool ReadPlayerJoin(const Packet& packet, SeatEntryBody& out);
// 2003 and 2004: the account id at +8.
bool ReadAccountId(const Packet& packet, std::uint32_t& accountId);
// 2005: "password\x01note".
bool ReadTableNote(const Packet& packet, std::string& text);

struct TableStakeBody {
    std::uint32_t base = 0;
    std::uint32_t tai = 0;
    std::uint8_t mode = 0;
};
// 2006.
bool ReadTableStake(const Packet& packet, TableStakeBody& out);

struct ChatLineBody {
    std::uint8_t kind = 0;
    std::string text; // "sender\x01message", or for kind 1 "sender\x01second\x01message"
};
// 2251.
bool ReadChatLine(const Packet& packet, ChatLineBody& out);

struct PlayerIconBody {
    static constexpr std::size_t kMaxAvatarCode = SeatEntryBody::kMaxAvatarCode;

    std::uint32_t accountId = 0;
    std::uint8_t iconType = 0;
    std::string avatarCode;            // icon type 252
    std::vector<std::uint8_t> picture; // icon types 253 and 254
};
// 2252. False when the picture length runs past the packet.
bool ReadPlayerIcon(const Packet& packet, PlayerIconBody& out);
// 2253: 0 the table master removed the user, other values the system closed the table.
bool ReadKicked(const Packet& packet, std::uint8_t& reason);

// Requests, whole packets ready for SendPacket: the command set and the header holding the
// length (Packet::Length()). Null when memory runs out.
Packet* MakeWaitEnter();
Packet* MakeTableNoteSet(const std::string& password, const std::string& note);
Packet* MakeTableStakeSet(std::uint32_t base, std::uint32_t tai);
Packet* MakeTableLeave();
Packet* MakeGameStartRequest();
Packet* MakeWaitSeatsAck();
