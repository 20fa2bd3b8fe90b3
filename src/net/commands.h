// The command numbers of the game protocol (the u16 at +4 of every packet), each named once,
// for the client and the test server alike. Families follow the server's numbering: the
// client routes a received packet to its screen by the range its number falls in.
#pragma once

#include <cstdint>

enum : std::uint16_t {
    // The session and the list server: the hello both ways, the server list, the login, the
    // keep-alive pings and the lobby enumeration that opens the lobby.
    NET_HELLO = 168,           // server to client: the user id and the session's key
    NET_SERVER_LIST = 170,     // list server to client, unasked: the game servers
    NET_LOGIN_REQ = 1501,      // client to server: the account and its password
    NET_LOGIN_RESULT = 1502,   // server to client: the login status
    NET_PING = 1504,           // server to client: answered by NET_PONG at once
    NET_PONG = 1505,           // client to server (no body)
    NET_LOBBY_ENUM_REQ = 1513, // client to server: asks for the lobby's tables and users
    NET_LOBBY_INFO = 1751,     // server to client: the whole lobby

    // Friends and private chat (1251-1499).
    NET_FRIEND_LIST = 1251,        // server to client: the lists after the login
    NET_FRIEND_EDIT_REQ = 1252,    // client to server: add or remove a name
    NET_FRIEND_EDIT_RESULT = 1253, // server to client: the edit's outcome
    NET_FRIEND_STATE = 1254,       // server to client: a listed friend's state changed
    NET_PRIVATE_MSG_SEND = 1255,   // client to server: "partner\x01message"
    NET_PRIVATE_MSG = 1256,        // server to client: "sender\x01message"

    // The account and the main dialog (1501-1749 besides the session's).
    NET_ACCOUNT_INFO = 1506,   // server to client: account id, flags and expiry after the login
    NET_ACCOUNT_REPLY = 1510,  // server to client: the answer to NET_ACCOUNT_QUERY
    NET_MESSAGE_BOX = 1512,    // server to client: a text to show in a box
    NET_ACCOUNT_QUERY = 1520,  // client to server: stored value, points, expiry or score
    NET_STATS = 1526,          // server to client: a player's statistics
    NET_BUY_TIME_OFFER = 1527, // server to client: the prices of play time and the balance
    NET_BUY_TIME_REQ = 1528,   // client to server: 100 asks for the offer, 1-3 buys
    NET_SERVER_INFO = 1529,    // server to client: the server's information block

    // Requests of the lobby and the waiting room, client to server.
    NET_AVATAR_SET = 1507,         // the own picture choice (and avatar code or picture bytes)
    NET_LOBBY_CHAT_SEND = 1508,    // a lobby chat line
    NET_TABLE_CHAT_SEND = 1509,    // a chat line at the table or in the waiting room
    NET_KICK_REQ = 1511,           // the table master removes a player
    NET_JOIN_REQ = 1514,           // a seat at a table (a new table when it is empty)
    NET_WAIT_ENTER = 1515,         // the waiting room is open
    NET_TABLE_NOTE_SET = 1516,     // "password\x01note" of the own table
    NET_TABLE_STAKE_SET = 1517,    // base and Tai of the own table
    NET_TABLE_LEAVE = 1518,        // leaves the table
    NET_GAME_START_REQ = 1519,     // the table master starts the game
    NET_WAIT_SEATS_ACK = 1521,     // the seats are read (no body)
    NET_TABLE_PROGRESS_REQ = 1523, // how far a table's game has come
    NET_STATS_REQ = 1525,          // a player's statistics (answered by NET_STATS)
    NET_LEAVE_AFTER_GAME = 1531,   // leave once the game ends
    NET_JOIN_CANCEL = 1763,        // withdraws a join still waiting for its answer

    // The lobby, server to client (1751-1999).
    NET_LOBBY_USER_ENTER = 1752,
    NET_LOBBY_USER_LEAVE = 1753,
    NET_LOBBY_TABLE_OPEN = 1754,
    NET_LOBBY_TABLE_CLOSE = 1755,
    NET_LOBBY_SEAT_TAKEN = 1756,
    NET_LOBBY_SEAT_LEFT = 1757,
    NET_LOBBY_TABLE_NOTE = 1758,
    NET_LOBBY_TABLE_STAKE = 1759,
    NET_LOBBY_CHAT = 1760,  // a lobby chat line: code page, kind, "sender\x01message"
    NET_JOIN_RESULT = 1761, // the answer to NET_JOIN_REQ (12000 + k)
    NET_LOBBY_TABLE_PLAYING = 1762,
    NET_LOBBY_USER_FLAGS = 1764,
    NET_LOBBY_TABLE_STATE = 1765,
    NET_TABLE_PROGRESS = 1766, // the answer to NET_TABLE_PROGRESS_REQ

    // The waiting room, server to client (2001-2249).
    NET_WAIT_SEAT_LIST = 2001,
    NET_WAIT_PLAYER_JOIN = 2002,
    NET_WAIT_PLAYER_LEAVE = 2003,
    NET_WAIT_MASTER_CHANGE = 2004,
    NET_WAIT_TABLE_NOTE = 2005,
    NET_WAIT_TABLE_STAKE = 2006,
    NET_GAME_BEGIN = 2007, // hands over to the game table

    // The waiting room or the table, whichever is open, server to client (2251-2499).
    NET_CHAT_LINE = 2251,   // a chat line: code page, kind, "sender\x01message"
    NET_PLAYER_ICON = 2252, // a seated player's new picture
    NET_KICKED = 2253,      // the user was removed from the table

    // Notices for the main dialog, server to client (2501-2999).
    NET_MARQUEE_NOTICE = 2501,
    NET_NOTICE = 2502,

    // The game table, server to client (3001 on): prompts, what every seat sees, the end
    // of a hand. A prompt carries +8 serial, +10 the user prompted, +12 seconds.
    NET_T_RESET = 3001,          // the seats at the start of a game
    NET_T_ROLL_PROMPT = 3004,    // the table master rolls for the seat winds
    NET_T_DICE = 3006,           // the seat winds' dice and tiles
    NET_T_ROLL_AGAIN = 3007,     // the dealer rolls for the wall break
    NET_T_NEW_DEAL = 3009,       // a new hand's dice and hand winds
    NET_T_DEAL = 3011,           // the own tiles of the deal
    NET_T_DEAL_FLOWERS = 3012,   // the flowers of the deal replaced
    NET_T_FLOWER = 3013,         // flowers drawn in play replaced
    NET_T_DISCARD_PROMPT = 3014, // a seat must discard
    NET_T_DISCARD_SHOW = 3016,   // a seat's discard
    NET_T_DISCARD_SHOW2 = 3017,  // a seat's discard, the own hand left as it is
    NET_T_LISTEN_OFFER = 3018,   // the own seat may declare itself ready
    NET_T_DRAW_PROMPT = 3020,    // a seat must draw
    NET_T_REDRAW = 3022,         // the server drew for the own seat
    NET_T_TILE_DRAWN = 3023,     // the tile a seat drew
    NET_T_PASS_ACK1 = 3024,      // answers to NET_T_PASS_REQ
    NET_T_PASS_ACK2 = 3025,
    NET_T_CLAIM_OPTIONS = 3026, // the claims the own seat may make
    NET_T_ACTION = 3028,        // a seat's claim, kong, ready declaration or win
    NET_T_SEAT_AUTOPLAY = 3031, // a seat's automatic play switched
    NET_T_TIPS = 3033,          // the answer to NET_T_TIPS_REQ
    NET_T_DRAWN_GAME = 3035,    // the hand ends without a winner
    NET_T_HANDS_SHOW = 3036,    // every hand and the rest of the wall, face up
    NET_T_RESULT = 3037,        // the winner, the Tai and the payments
    NET_T_SEAT_BYTES = 3039,
    NET_T_MUST_PASS = 3040,
    NET_T_TABLE_NOTE = 3041,
    NET_T_MASTER = 3042,  // the new table master's account
    NET_T_RESTORE = 3043, // the whole table, for a player coming back to a game
    NET_T_CHANGE_SEATS = 3044,
    NET_T_PLAYER_LEFT = 3046,   // a computer player takes a leaving player's seat
    NET_T_PLAYER_JOINED = 3047, // a player takes a computer player's seat
    NET_T_NEW_HAND = 3050,      // the next hand's code and stay count
    NET_T_LOW_POINTS = 3051,    // the own points fell below what play needs
    NET_T_ACCOUNT_FLAGS = 3052,

    // The game table, client to server: answers to the prompts (+8 serial, +10 user id) and
    // the own moves.
    NET_T_MASTER_START = 3003,     // the table master starts the first hand
    NET_T_ROLL = 3005,             // answers NET_T_ROLL_PROMPT
    NET_T_ROLL_AGAIN_REPLY = 3008, // answers NET_T_ROLL_AGAIN
    NET_T_DISCARD = 3015,          // +12 the tile
    NET_T_LISTEN_REPLY = 3019,     // +12 8 to declare ready, 0 to decline
    NET_T_DRAW = 3021,             // answers NET_T_DRAW_PROMPT
    NET_T_CLAIM_REPLY = 3027,      // +14 the action (0 pass), +15..+17 the tiles
    NET_T_PASS_REQ = 3029,         // asks to pass the game
    NET_T_AUTOPLAY = 3030,         // +12 the own automatic play's new state
    NET_T_TIPS_REQ = 3032,         // asks which tile to discard
    NET_T_AUTO_ACT = 3034,         // the own seat lets the server act for it
    NET_T_CONTINUE = 3038,         // ready for the next hand
};
