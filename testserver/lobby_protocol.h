// Command numbers of the lobby and the waiting room, both directions, and the answers the
// server gives to a join request.
#pragma once

#include <cstdint>

enum LobbyCommand : std::uint16_t {
    // client to server
    NET_AVATAR_SET = 1507,
    NET_LOBBY_CHAT_SEND = 1508,
    NET_TABLE_CHAT_SEND = 1509,
    NET_KICK_REQ = 1511,
    NET_JOIN_REQ = 1514,
    NET_WAIT_ENTER = 1515,
    NET_TABLE_NOTE_SET = 1516,
    NET_TABLE_STAKE_SET = 1517,
    NET_TABLE_LEAVE = 1518,
    NET_GAME_START_REQ = 1519,
    NET_WAIT_SEATS_ACK = 1521,
    NET_TABLE_PROGRESS_REQ = 1523,
    NET_STATS_REQ = 1525,
    NET_LEAVE_AFTER_GAME = 1531,
    NET_JOIN_CANCEL = 1763,
    // server to client
    NET_STATS = 1526,
    NET_LOBBY_USER_ENTER = 1752,
    NET_LOBBY_USER_LEAVE = 1753,
    NET_LOBBY_TABLE_OPEN = 1754,
    NET_LOBBY_TABLE_CLOSE = 1755,
    NET_LOBBY_SEAT_TAKEN = 1756,
    NET_LOBBY_SEAT_LEFT = 1757,
    NET_LOBBY_TABLE_NOTE = 1758,
    NET_LOBBY_TABLE_STAKE = 1759,
    NET_LOBBY_CHAT = 1760,
    NET_JOIN_RESULT = 1761,
    NET_LOBBY_TABLE_PLAYING = 1762,
    NET_LOBBY_TABLE_STATE = 1765,
    NET_TABLE_PROGRESS = 1766,
    NET_WAIT_SEAT_LIST = 2001,
    NET_WAIT_PLAYER_JOIN = 2002,
    NET_WAIT_PLAYER_LEAVE = 2003,
    NET_WAIT_MASTER_CHANGE = 2004,
    NET_WAIT_TABLE_NOTE = 2005,
    NET_WAIT_TABLE_STAKE = 2006,
    NET_GAME_BEGIN = 2007,
    NET_CHAT_LINE = 2251,
    NET_PLAYER_ICON = 2252,
    NET_KICKED = 2253,
};

// NET_JOIN_RESULT codes (12000 + k) the server answers with.
enum JoinResult : std::uint16_t {
    kJoinOk = 12000,
    kJoinTableFull = 12001,
    kJoinSeatTaken = 12009,
    kJoinFailed = 12012, // anything else: a bad table or seat, already seated
};

// The next step of an accepted join: the client goes to the waiting room at once.
constexpr std::uint32_t kJoinGoToWaitingRoom = 138;
