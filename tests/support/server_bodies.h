// Packet bodies of the lobby (and, later, the waiting room) written by the test server's own
// body writers, for the client's readers to be tested against what the server really sends.
//
// The writers live in a shared library of their own that exports only what this header
// declares: nothing of the server's records reaches a test program that reads the client's. The
// records here are plain descriptions; the bodies come back as bytes from offset 8, and
// ReceivedPacket wraps one as the client holds a packet it received.
#pragma once

#include "net/packet.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The library exports this namespace only.
#pragma GCC visibility push(default)
namespace serverbodies {

struct User {
    std::uint16_t userId = 0;
    std::uint32_t accountId = 0;
    std::uint32_t flags = 0;
    std::string name;
};

struct Table {
    std::uint16_t number = 0;
    std::uint32_t base = 50;
    std::uint32_t tai = 100;
    std::uint8_t mode = 0;
    bool started = false;
    bool inPlay = false;
    std::array<std::uint16_t, 4> seats{};
    std::string password;
    std::string note;
};

struct Lobby {
    std::uint8_t idleMinutes = 30;
    std::uint16_t highestTable = 20;
    std::uint32_t defaultBase = 50;
    std::uint32_t defaultTai = 100;
    std::int64_t ownPoints = 0;
    std::vector<User> users;
    std::vector<Table> tables; // numbers from 1 to highestTable, each once
};

struct JoinAccept {
    std::int64_t points = 0;
    std::uint8_t idleMinutes = 0;
    std::uint8_t chair = 0;
    bool master = false;
    Table table;
};

// NET_LOBBY_INFO (1751). The server lists every user, and every table of the lobby.
std::string LobbyInfo(const Lobby& lobby);
std::string UserEnter(const User& user);                                            // 1752
std::string UserLeave(std::uint16_t userId);                                        // 1753
std::string TableOpen(const Table& table, std::uint8_t seat, std::uint16_t opener); // 1754
std::string TableClose(std::uint16_t table);                                        // 1755
// The player count is the table's seated users, at most 3.
std::string SeatTaken(const Table& table, std::uint16_t userId, std::uint8_t seat); // 1756
std::string SeatLeft(const Table& table, std::uint16_t userId, std::uint8_t seat);  // 1757
std::string TableNote(const Table& table);                                          // 1758
std::string TableStake(const Table& table);                                         // 1759
// NET_LOBBY_CHAT (1760): code page, kind, "sender\x01message".
std::string Chat(std::uint8_t kind, const std::string& sender, const std::string& message);
std::string JoinRefused(std::uint16_t code, std::uint32_t number = 0); // 1761
std::string JoinAccepted(const JoinAccept& join);                      // 1761, 12000/138
std::string TablePlaying(std::uint16_t table);                         // 1762
// NET_LOBBY_USER_FLAGS (1764): a count and an entry of user id and flags for each.
std::string UserFlags(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& users);
std::string TableState(std::uint16_t table, bool inPlay); // 1765
std::string TableProgress(std::uint16_t table, std::uint8_t percent, std::uint8_t winds,
                          std::uint32_t hand, std::uint32_t round); // 1766

// The waiting room. One player as the server lists him in its seat entries.
struct Player {
    std::uint32_t accountId = 0;
    std::uint16_t userId = 0;
    std::uint8_t chair = 0;
    std::int64_t points = 0;
    std::uint8_t iconType = 0;
    bool master = false;
    std::string name;
    std::string avatarCode; // for icon type 252
};
std::string SeatList(const std::vector<Player>& players); // 2001
std::string PlayerJoin(const Player& player);             // 2002, the master byte clear
std::string AccountId(std::uint32_t accountId);           // 2003, 2004
std::string WaitTableNote(const Table& table);            // 2005
std::string WaitTableStake(const Table& table);           // 2006
// NET_PLAYER_ICON (2252): the avatar code (252) or the picture bytes (253, 254).
std::string PlayerIcon(std::uint32_t accountId, std::uint8_t iconType, const std::string& bytes);
std::string Kicked(std::uint8_t reason); // 2253

// The whole packet as it travels (header with its check bits, command, use count 0, body).
std::string Framed(std::uint16_t command, const std::string& body);

} // namespace serverbodies
#pragma GCC visibility pop

namespace serverbodies {

// A seated player by the fields a test names most; the rest as most players have them.
inline Player MakePlayer(std::uint32_t account, std::uint16_t user, std::uint8_t chair,
                         const std::string& name, std::uint8_t icon = 1, bool master = false,
                         std::int64_t points = 5000, const std::string& code = "") {
    Player p;
    p.accountId = account;
    p.userId = user;
    p.chair = chair;
    p.name = name;
    p.iconType = icon;
    p.master = master;
    p.points = points;
    p.avatarCode = code;
    return p;
}

} // namespace serverbodies

namespace testsupport {

// A packet as the client holds one it received: the header holds only the length.
inline PacketPtr ReceivedPacket(std::uint16_t command, const std::string& body) {
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    PacketPtr packet(AllocPacket(length));
    packet->header = length;
    packet->command = command;
    if (!body.empty()) std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    return packet;
}

} // namespace testsupport
