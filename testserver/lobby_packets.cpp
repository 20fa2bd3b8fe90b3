/*
 * Builds packet bodies from the values passed in and keeps no state, so the caller must update the
 * table before asking for a body that describes it. The order and width of the writer calls are
 * the packet layout: moving or resizing one shifts every field after it. Two texts that share one
 * string are joined by a 0x01 byte. SeatEntry serves both the full seat list and a single join,
 * and TableNoteText both the lobby's note packet and the accepted join.
 */
#include "testserver/lobby_packets.h"

#include "testserver/body_writer.h"

#include "platform/core/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPacketMaxName = 32;
constexpr std::size_t kPacketMaxPassword = ServerLobbyTable::kMaxPassword;
constexpr std::size_t kPacketMaxNote = 63;
// Keeps a seat entry (38 bytes, the name, 0x01, the code and a zero) within its length byte.
constexpr std::size_t kMaxAvatarCode = 150;
constexpr std::size_t kStatsNameField = 24;
constexpr std::uint8_t kLobbyPlayerCap = 3;

// Agrees with the two count bits of StateBits: a table with four seated reports 3.
std::uint8_t CappedCount(const ServerLobbyTable& table) {
    return static_cast<std::uint8_t>(std::min<int>(table.SeatedCount(), kLobbyPlayerCap));
}

} // namespace

// Empty only when neither part is set. A note without a password begins with the separator, so the
// reader can still tell which part it has.
std::string TableNoteText(std::string_view password, std::string_view note) {
    if (password.empty() && note.empty()) return {};
    std::string text(platform::Big5Truncate(password, kPacketMaxPassword));
    text += '\x01';
    text += platform::Big5Truncate(note, kPacketMaxNote);
    return text;
}

// The name begins at byte 14 of the body; unlike a user entry in the lobby contents, there is no
// table number here.
std::string LobbyUserEnterBody(const OnlineUser& user) {
    return BodyWriter()
        .U16(user.userId)
        .Zeros(2)
        .U32(user.accountId)
        .U32(user.flags)
        .Zeros(2)
        .Text(platform::Big5Truncate(user.name, kPacketMaxName))
        .Body();
}

std::string LobbyUserLeaveBody(std::uint16_t userId) {
    return BodyWriter().U16(userId).Body();
}

// The state bits count the seats as they are at the call, so the opener is included only if
// already seated in `table`.
std::string LobbyTableOpenBody(const ServerLobbyTable& table, std::uint8_t seat,
                               std::uint16_t opener) {
    return BodyWriter()
        .U16(table.number)
        .Zeros(2)
        .U32(table.base)
        .U32(table.tai)
        .U8(table.StateBits())
        .U8(seat)
        .Zeros(2)
        .U16(opener)
        .Body();
}

std::string LobbyTableCloseBody(std::uint16_t table) {
    return BodyWriter().U16(table).Body();
}

// The count is taken from the seats now, so seat the user first.
std::string LobbySeatTakenBody(const ServerLobbyTable& table, std::uint16_t userId,
                               std::uint8_t seat) {
    return BodyWriter().U16(table.number).U16(userId).U8(seat).U8(CappedCount(table)).Body();
}

// Clear the seat first, or the count still includes the user who left. A zero byte stands between
// seat and count, which the seat-taken body does not have.
std::string LobbySeatLeftBody(const ServerLobbyTable& table, std::uint16_t userId,
                              std::uint8_t seat) {
    return BodyWriter().U16(table.number).U16(userId).U8(seat).U8(0).U8(CappedCount(table)).Body();
}

std::string LobbyTableNoteBody(const ServerLobbyTable& table) {
    return BodyWriter().U16(table.number).Text(TableNoteText(table.password, table.note)).Body();
}

std::string LobbyTableStakeBody(const ServerLobbyTable& table) {
    return BodyWriter()
        .U16(table.number)
        .U8(table.mode)
        .U8(0)
        .U32(table.base)
        .U32(table.tai)
        .Body();
}

std::string LobbyTablePlayingBody(std::uint16_t table) {
    return BodyWriter().U16(table).Body();
}

std::string LobbyTableStateBody(std::uint16_t table, bool inPlay) {
    return BodyWriter().U16(table).U8(inPlay ? 1 : 0).Body();
}

std::string TableProgressBody(std::uint16_t table, std::uint8_t percent, std::uint8_t winds,
                              std::uint32_t hand, std::uint32_t round) {
    return BodyWriter().U16(table).U8(percent).U8(winds).U32(hand).U32(round).Body();
}

// Neither text is shortened here, so any limit on the length is up to the caller.
std::string ChatLineBody(std::uint8_t codePage, std::string_view sender, std::string_view message) {
    std::string text(sender);
    text += '\x01';
    text += message;
    return BodyWriter().U8(codePage).U8(0).Text(text).Body();
}

// The 8 bytes written first and the 8-byte packet head make 16, and 40 zeros fill the packet up to
// 56.
std::string JoinRefusedBody(JoinResultCode code, std::uint32_t number) {
    // The client reads a whole join result (56 bytes and more) whatever the code.
    return BodyWriter().U16(code).Zeros(2).U32(number).Zeros(56 - 16).Body();
}

std::string JoinAcceptedBody(const JoinAccepted& join) {
    // join.table is read without a check and must not be null.
    const ServerLobbyTable& table = *join.table;
    BodyWriter body;
    body.U16(kJoinOk).Zeros(2).U32(kJoinNextWaitingRoom);
    body.U64(static_cast<std::uint64_t>(join.points)).Zeros(8); // the two seat floats: 0
    body.U8(join.idleMinutes).Zeros(3).U8(0);                   // the three state bytes: 0
    body.U8(join.chair).U8(join.master ? 1 : 0).U8(0);
    body.U16(table.number).Zeros(2).U32(table.base).U32(table.tai);
    body.U8(0).U8(table.mode).U8(0);
    // With no password and no note this adds just the closing zero, the 48th body byte, which
    // gives the 56-byte packet that a refusal is padded to.
    body.Text(TableNoteText(table.password, table.note));
    return body.Body();
}

// The longest entry is 38 + 32 + 1 + 150 + 1 = 222 bytes, which fits the length byte.
std::string SeatEntry(const WaitingPlayer& player) {
    std::string text(platform::Big5Truncate(player.name, kPacketMaxName));
    text += '\x01';
    text += platform::Big5Truncate(player.avatarCode, kMaxAvatarCode);
    BodyWriter body;
    body.U8(0).Zeros(3).U32(player.accountId).U16(player.userId).U8(player.chair).Zeros(5);
    const auto points = static_cast<std::uint64_t>(player.points);
    // The 64-bit points go out as two halves, low one first; negative points keep their two's
    // complement bits through the unsigned cast.
    body.U32(static_cast<std::uint32_t>(points)).U32(static_cast<std::uint32_t>(points >> 32));
    body.Zeros(8).U8(player.iconType).Zeros(4).U8(player.master ? 1 : 0).Text(text);
    // Filled in last, because the size depends on the text; the length includes this byte itself.
    body.PutU8(0, static_cast<std::uint8_t>(body.Size()));
    return body.Body();
}

std::string SeatListBody(const std::vector<WaitingPlayer>& players) {
    BodyWriter body;
    // The count is a single byte, so a list must stay below 256 players.
    body.U8(static_cast<std::uint8_t>(players.size()));
    for (const WaitingPlayer& player : players)
        body.Bytes(SeatEntry(player));
    return body.Body();
}

std::string PlayerJoinBody(const WaitingPlayer& player) {
    // Works on a copy, so the master flag is cleared in the packet and not in the caller's record.
    WaitingPlayer joining = player;
    joining.master = false;
    return SeatEntry(joining);
}

std::string AccountIdBody(std::uint32_t accountId) {
    return BodyWriter().U32(accountId).Body();
}

// Unlike TableNoteText, this writes the separator even when both parts are empty, giving a lone
// 0x01 instead of an empty text.
std::string WaitTableNoteBody(const ServerLobbyTable& table) {
    std::string text(platform::Big5Truncate(table.password, kPacketMaxPassword));
    text += '\x01';
    text += platform::Big5Truncate(table.note, kPacketMaxNote);
    return BodyWriter().Text(text).Body();
}

// The mode comes last and there is no table number, unlike in LobbyTableStakeBody.
std::string WaitTableStakeBody(const ServerLobbyTable& table) {
    return BodyWriter().U32(table.base).U32(table.tai).U8(table.mode).Body();
}

std::string PlayerIconBody(std::uint32_t accountId, std::uint8_t iconType, std::string_view bytes) {
    BodyWriter body;
    // The size field has 16 bits, so `bytes` must not exceed 65535.
    body.U32(accountId).U8(iconType).U8(0).U16(static_cast<std::uint16_t>(bytes.size()));
    // An avatar is written as text with a closing zero that the size does not count; other icons
    // are raw bytes with nothing after them.
    if (iconType == kIconTypeAvatar) {
        body.Text(bytes);
    } else {
        body.Bytes(bytes);
    }
    return body.Body();
}

std::string KickedBody(std::uint8_t reason) {
    return BodyWriter().U8(reason).Body();
}

std::string StatsBody(std::string_view account, std::int64_t points,
                      const ServerPlayerStats& stats) {
    BodyWriter body;
    // Cut to 23 bytes so that the 24-byte field always ends in a zero: "user7" is followed by 19
    // of them.
    const std::string_view name = platform::Big5Truncate(account, kStatsNameField - 1);
    body.Bytes(name).Zeros(kStatsNameField - name.size());
    body.U64(static_cast<std::uint64_t>(points));
    body.U32(stats.hu).U32(stats.zimo).U32(stats.gun).U32(stats.lose);
    // Without rounds the divisor is 1, so a new player gets rates of 0 instead of NaN. With 3 hu
    // in 12 rounds the win rate is 0.25.
    const float rounds = stats.rounds ? static_cast<float>(stats.rounds) : 1.0f;
    const float winRate = static_cast<float>(stats.hu) / rounds;
    const float loseRate = static_cast<float>(stats.lose) / rounds;
    std::uint32_t raw;
    static_assert(sizeof raw == sizeof winRate);
    // The rates travel as the raw bits of a float; copying them avoids the conversion to a whole
    // number that a cast would do.
    std::memcpy(&raw, &winRate, sizeof raw);
    body.U32(raw);
    std::memcpy(&raw, &loseRate, sizeof raw);
    body.U32(raw);
    body.U32(stats.hu).U32(stats.lose).U32(stats.winTai).U32(stats.loseTai).U32(stats.rounds);
    return body.Body();
}
