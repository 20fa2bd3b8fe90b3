/*
 * Builds the packet bodies a lobby and table server sends, from plain test descriptions of tables,
 * users and players. Nearly every function copies its description into the server's own type and
 * passes that to the server's own body builder, so the byte layout stays defined in one place.
 * Chat changes one byte of the built result, and UserFlags writes its layout here. The functions
 * share no state and can be called in any order; they return a body without its command, which
 * Framed takes separately.
 */
#include "support/server_bodies.h"

#include "testserver/body_writer.h"
#include "testserver/lobby_model.h"
#include "testserver/lobby_packets.h"

namespace serverbodies {

namespace {

// Copies field by field, so a field added to Table reaches the packets only once it is also copied
// here. A ServerLobbyTable field not set here keeps its default.
ServerLobbyTable ServerTable(const Table& table) {
    ServerLobbyTable server;
    server.number = table.number;
    server.base = table.base;
    server.tai = table.tai;
    server.mode = table.mode;
    server.started = table.started;
    server.inPlay = table.inPlay;
    server.seats = table.seats;
    server.password = table.password;
    server.note = table.note;
    return server;
}

OnlineUser ServerUser(const User& user) {
    OnlineUser server;
    server.userId = user.userId;
    server.accountId = user.accountId;
    server.flags = user.flags;
    server.name = user.name;
    return server;
}

} // namespace

std::string LobbyInfo(const Lobby& lobby) {
    LobbyModel model;
    // Tables are added under the highest number the server allows, then the lobby gets the
    // highest number asked for: a test may list a table above it.
    model.highestTable = 0xFFFF;
    for (const Table& table : lobby.tables)
        model.AddTable(ServerTable(table));
    model.idleMinutes = lobby.idleMinutes;
    // With a highest number of 10 and a table 12 in the list, table 12 is added while the limit is
    // 65535, and only then does the limit drop to 10.
    model.highestTable = lobby.highestTable;
    model.defaultBase = lobby.defaultBase;
    model.defaultTai = lobby.defaultTai;
    std::map<std::uint16_t, OnlineUser> users;
    // The map is keyed by user id, so users are handed over in ascending id order, not in the
    // test's order, and a repeated id keeps only its last entry.
    for (const User& user : lobby.users)
        users[user.userId] = ServerUser(user);
    return model.BuildLobbyInfo(users, lobby.ownPoints);
}

std::string UserEnter(const User& user) {
    return LobbyUserEnterBody(ServerUser(user));
}

std::string UserLeave(std::uint16_t userId) {
    return LobbyUserLeaveBody(userId);
}

std::string TableOpen(const Table& table, std::uint8_t seat, std::uint16_t opener) {
    return LobbyTableOpenBody(ServerTable(table), seat, opener);
}

std::string TableClose(std::uint16_t table) {
    return LobbyTableCloseBody(table);
}

std::string SeatTaken(const Table& table, std::uint16_t userId, std::uint8_t seat) {
    return LobbySeatTakenBody(ServerTable(table), userId, seat);
}

std::string SeatLeft(const Table& table, std::uint16_t userId, std::uint8_t seat) {
    return LobbySeatLeftBody(ServerTable(table), userId, seat);
}

std::string TableNote(const Table& table) {
    return LobbyTableNoteBody(ServerTable(table));
}

std::string TableStake(const Table& table) {
    return LobbyTableStakeBody(ServerTable(table));
}

std::string Chat(std::uint8_t kind, const std::string& sender, const std::string& message) {
    std::string body = ChatLineBody(0, sender, message);
    // Only this byte changes; sender and message stay as the server's builder laid them out.
    body[1] = static_cast<char>(kind); // the server writes kind 0
    return body;
}

// The code is cast without a check against the enumerators, so the caller is responsible for its
// value.
std::string JoinRefused(std::uint16_t code, std::uint32_t number) {
    return JoinRefusedBody(static_cast<JoinResultCode>(code), number);
}

std::string JoinAccepted(const JoinAccept& join) {
    // A named local, because accepted.table below holds its address: it must live until
    // JoinAcceptedBody has built the string.
    const ServerLobbyTable table = ServerTable(join.table);
    ::JoinAccepted accepted;
    accepted.points = join.points;
    accepted.idleMinutes = join.idleMinutes;
    accepted.chair = join.chair;
    accepted.master = join.master;
    accepted.table = &table;
    return JoinAcceptedBody(accepted);
}

std::string TablePlaying(std::uint16_t table) {
    return LobbyTablePlayingBody(table);
}

// A one-byte count and three zero bytes, then eight bytes a user: id, two zero bytes, flags. Two
// users give 4 + 2 * 8 = 20 bytes. The count holds at most 255 users; an empty list leaves just
// the four-byte head.
std::string UserFlags(const std::vector<std::pair<std::uint16_t, std::uint32_t>>& users) {
    BodyWriter body;
    body.U8(static_cast<std::uint8_t>(users.size())).Zeros(3);
    for (const auto& [userId, flags] : users)
        body.U16(userId).Zeros(2).U32(flags);
    return body.Take();
}

std::string TableState(std::uint16_t table, bool inPlay) {
    return LobbyTableStateBody(table, inPlay);
}

std::string TableProgress(std::uint16_t table, std::uint8_t percent, std::uint8_t winds,
                          std::uint32_t hand, std::uint32_t round) {
    return TableProgressBody(table, percent, winds, hand, round);
}

namespace {

WaitingPlayer ServerPlayer(const Player& player) {
    WaitingPlayer server;
    server.accountId = player.accountId;
    server.userId = player.userId;
    server.chair = player.chair;
    server.points = player.points;
    server.iconType = player.iconType;
    server.master = player.master;
    server.name = player.name;
    server.avatarCode = player.avatarCode;
    return server;
}

} // namespace

// Players are passed on in the caller's order; chair numbers are neither sorted nor checked for
// duplicates here.
std::string SeatList(const std::vector<Player>& players) {
    std::vector<WaitingPlayer> server;
    for (const Player& player : players)
        server.push_back(ServerPlayer(player));
    return SeatListBody(server);
}

std::string PlayerJoin(const Player& player) {
    return PlayerJoinBody(ServerPlayer(player));
}

std::string AccountId(std::uint32_t accountId) {
    return AccountIdBody(accountId);
}

std::string WaitTableNote(const Table& table) {
    return WaitTableNoteBody(ServerTable(table));
}

std::string WaitTableStake(const Table& table) {
    return WaitTableStakeBody(ServerTable(table));
}

std::string PlayerIcon(std::uint32_t accountId, std::uint8_t iconType, const std::string& bytes) {
    return PlayerIconBody(accountId, iconType, bytes);
}

std::string Kicked(std::uint8_t reason) {
    return KickedBody(reason);
}

// Nothing ties a body to its command here: the caller must pass the command that belongs to the
// function that built the body.
std::string Framed(std::uint16_t command, const std::string& body) {
    return FramePacketBytes(command, body);
}

} // namespace serverbodies
