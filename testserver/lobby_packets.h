// Bodies (from offset 8) of the packets the lobby and the waiting room send, built from the
// server's own records. Texts are cut to what the client keeps (Big5-aware) so an entry
// never outgrows its one-byte length.
#pragma once

#include "net/body_values.h"
#include "net/commands.h"
#include "testserver/lobby_model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One player as the waiting room shows it.
struct WaitingPlayer {
    std::uint32_t accountId = 0;
    std::uint16_t userId = 0;
    std::uint8_t chair = 0;
    std::int64_t points = 0;
    std::uint8_t iconType = 0;
    bool master = false;
    std::string name;
    std::string avatarCode; // for icon type 252
};

// What NET_JOIN_RESULT tells an accepted player.
struct JoinAccepted {
    std::int64_t points = 0;
    std::uint8_t idleMinutes = 0;
    std::uint8_t chair = 0;
    bool master = false;
    const ServerLobbyTable* table = nullptr;
};

// Named apart from the client's PlayerStats, as ServerLobbyTable is (lobby_model.h).
struct ServerPlayerStats {
    std::uint32_t hu = 0;     // hands won
    std::uint32_t zimo = 0;   // of them self-drawn
    std::uint32_t gun = 0;    // discards others won on
    std::uint32_t lose = 0;   // hands lost
    std::uint32_t rounds = 0; // hands played
    std::uint32_t winTai = 0;
    std::uint32_t loseTai = 0;
};

// "password\x01note", or "" when both are empty; each cut to the lobby's limits.
std::string TableNoteText(std::string_view password, std::string_view note);

std::string LobbyUserEnterBody(const OnlineUser& user);
std::string LobbyUserLeaveBody(std::uint16_t userId);
std::string LobbyTableOpenBody(const ServerLobbyTable& table, std::uint8_t seat,
                               std::uint16_t opener);
std::string LobbyTableCloseBody(std::uint16_t table);
std::string LobbySeatTakenBody(const ServerLobbyTable& table, std::uint16_t userId,
                               std::uint8_t seat);
std::string LobbySeatLeftBody(const ServerLobbyTable& table, std::uint16_t userId,
                              std::uint8_t seat);
std::string LobbyTableNoteBody(const ServerLobbyTable& table);
std::string LobbyTableStakeBody(const ServerLobbyTable& table);
std::string LobbyTablePlayingBody(std::uint16_t table);
std::string LobbyTableStateBody(std::uint16_t table, bool inPlay);
std::string TableProgressBody(std::uint16_t table, std::uint8_t percent, std::uint8_t winds,
                              std::uint32_t hand, std::uint32_t round);
// NET_LOBBY_CHAT and NET_CHAT_LINE share the layout: code page, kind, "sender\x01message".
std::string ChatLineBody(std::uint8_t codePage, std::string_view sender, std::string_view message);

std::string JoinRefusedBody(JoinResultCode code, std::uint32_t number = 0);
std::string JoinAcceptedBody(const JoinAccepted& join);

std::string SeatEntry(const WaitingPlayer& player);
std::string SeatListBody(const std::vector<WaitingPlayer>& players);
std::string PlayerJoinBody(const WaitingPlayer& player);
std::string AccountIdBody(std::uint32_t accountId); // 2003 and 2004
std::string WaitTableNoteBody(const ServerLobbyTable& table);
std::string WaitTableStakeBody(const ServerLobbyTable& table);
std::string PlayerIconBody(std::uint32_t accountId, std::uint8_t iconType, std::string_view bytes);
std::string KickedBody(std::uint8_t reason);
std::string StatsBody(std::string_view account, std::int64_t points,
                      const ServerPlayerStats& stats);
