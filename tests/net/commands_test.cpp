/*
 * Checks that the network command numbers are unambiguous. A hand-kept table pairs each listed
 * command with the direction it travels, and the test enters the pairs of direction and number
 * into a map, where a second entry on the same key is a clash. The table takes the numbers from
 * the header's own constants, so a renumbering there is checked without an edit here, but a new
 * command takes part only once it has a line in the table.
 */
#include "net/commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

// Half of the map key in the test. A number may serve once in each direction, because the two ends
// never have to tell such a pair apart.
enum class Direction { kToServer, kToClient };

// `name` points to a string literal made by the macros below, so it stays valid for the whole run.
// `number` is filled by brace initialization, which rejects a constant that doesn't fit in 16 bits
// at compile time instead of cutting it down to a number that might match another.
struct Command {
    const char* name;
    std::uint16_t number;
    Direction direction;
};

// `#name` takes the argument as it is spelled, before any macro expansion, while the plain `name`
// gives its value. One word in the table thus supplies both the text for a failure message and the
// number, and the two can't drift apart.
#define TO_SERVER(name)                                                                            \
    Command {                                                                                      \
#name, name, Direction::kToServer                                                          \
    }
// The choice between the two macros matters: a command listed under the wrong one is compared with
// the wrong set of numbers, so a real clash could pass or a harmless match could fail.
#define TO_CLIENT(name)                                                                            \
    Command {                                                                                      \
#name, name, Direction::kToClient                                                          \
    }

// Every named command by the direction it travels. A receiver tells commands apart only by
// their number, so two names of one direction on one number would make one of them
// unreachable (or send it where the other belongs).
const Command kCommands[] = {
    TO_CLIENT(NET_HELLO),
    TO_CLIENT(NET_SERVER_LIST),
    TO_SERVER(NET_LOGIN_REQ),
    TO_CLIENT(NET_LOGIN_RESULT),
    TO_CLIENT(NET_PING),
    TO_SERVER(NET_PONG),
    TO_SERVER(NET_LOBBY_ENUM_REQ),
    TO_CLIENT(NET_LOBBY_INFO),

    TO_CLIENT(NET_FRIEND_LIST),
    TO_SERVER(NET_FRIEND_EDIT_REQ),
    TO_CLIENT(NET_FRIEND_EDIT_RESULT),
    TO_CLIENT(NET_FRIEND_STATE),
    TO_SERVER(NET_PRIVATE_MSG_SEND),
    TO_CLIENT(NET_PRIVATE_MSG),

    TO_CLIENT(NET_ACCOUNT_INFO),
    TO_CLIENT(NET_ACCOUNT_REPLY),
    TO_CLIENT(NET_MESSAGE_BOX),
    TO_SERVER(NET_ACCOUNT_QUERY),
    TO_CLIENT(NET_STATS),
    TO_CLIENT(NET_BUY_TIME_OFFER),
    TO_SERVER(NET_BUY_TIME_REQ),
    TO_CLIENT(NET_SERVER_INFO),

    TO_SERVER(NET_AVATAR_SET),
    TO_SERVER(NET_LOBBY_CHAT_SEND),
    TO_SERVER(NET_TABLE_CHAT_SEND),
    TO_SERVER(NET_KICK_REQ),
    TO_SERVER(NET_JOIN_REQ),
    TO_SERVER(NET_WAIT_ENTER),
    TO_SERVER(NET_TABLE_NOTE_SET),
    TO_SERVER(NET_TABLE_STAKE_SET),
    TO_SERVER(NET_TABLE_LEAVE),
    TO_SERVER(NET_GAME_START_REQ),
    TO_SERVER(NET_WAIT_SEATS_ACK),
    TO_SERVER(NET_TABLE_PROGRESS_REQ),
    TO_SERVER(NET_STATS_REQ),
    TO_SERVER(NET_LEAVE_AFTER_GAME),
    TO_SERVER(NET_JOIN_CANCEL),

    TO_CLIENT(NET_LOBBY_USER_ENTER),
    TO_CLIENT(NET_LOBBY_USER_LEAVE),
    TO_CLIENT(NET_LOBBY_TABLE_OPEN),
    TO_CLIENT(NET_LOBBY_TABLE_CLOSE),
    TO_CLIENT(NET_LOBBY_SEAT_TAKEN),
    TO_CLIENT(NET_LOBBY_SEAT_LEFT),
    TO_CLIENT(NET_LOBBY_TABLE_NOTE),
    TO_CLIENT(NET_LOBBY_TABLE_STAKE),
    TO_CLIENT(NET_LOBBY_CHAT),
    TO_CLIENT(NET_JOIN_RESULT),
    TO_CLIENT(NET_LOBBY_TABLE_PLAYING),
    TO_CLIENT(NET_LOBBY_USER_FLAGS),
    TO_CLIENT(NET_LOBBY_TABLE_STATE),
    TO_CLIENT(NET_TABLE_PROGRESS),

    TO_CLIENT(NET_WAIT_SEAT_LIST),
    TO_CLIENT(NET_WAIT_PLAYER_JOIN),
    TO_CLIENT(NET_WAIT_PLAYER_LEAVE),
    TO_CLIENT(NET_WAIT_MASTER_CHANGE),
    TO_CLIENT(NET_WAIT_TABLE_NOTE),
    TO_CLIENT(NET_WAIT_TABLE_STAKE),
    TO_CLIENT(NET_GAME_BEGIN),

    TO_CLIENT(NET_CHAT_LINE),
    TO_CLIENT(NET_PLAYER_ICON),
    TO_CLIENT(NET_KICKED),

    TO_CLIENT(NET_MARQUEE_NOTICE),
    TO_CLIENT(NET_NOTICE),

    TO_CLIENT(NET_T_RESET),
    TO_CLIENT(NET_T_ROLL_PROMPT),
    TO_CLIENT(NET_T_DICE),
    TO_CLIENT(NET_T_ROLL_AGAIN),
    TO_CLIENT(NET_T_NEW_DEAL),
    TO_CLIENT(NET_T_DEAL),
    TO_CLIENT(NET_T_DEAL_FLOWERS),
    TO_CLIENT(NET_T_FLOWER),
    TO_CLIENT(NET_T_DISCARD_PROMPT),
    TO_CLIENT(NET_T_DISCARD_SHOW),
    TO_CLIENT(NET_T_DISCARD_SHOW2),
    TO_CLIENT(NET_T_LISTEN_OFFER),
    TO_CLIENT(NET_T_DRAW_PROMPT),
    TO_CLIENT(NET_T_REDRAW),
    TO_CLIENT(NET_T_TILE_DRAWN),
    TO_CLIENT(NET_T_PASS_ACK1),
    TO_CLIENT(NET_T_PASS_ACK2),
    TO_CLIENT(NET_T_CLAIM_OPTIONS),
    TO_CLIENT(NET_T_ACTION),
    TO_CLIENT(NET_T_SEAT_AUTOPLAY),
    TO_CLIENT(NET_T_TIPS),
    TO_CLIENT(NET_T_DRAWN_GAME),
    TO_CLIENT(NET_T_HANDS_SHOW),
    TO_CLIENT(NET_T_RESULT),
    TO_CLIENT(NET_T_SEAT_BYTES),
    TO_CLIENT(NET_T_MUST_PASS),
    TO_CLIENT(NET_T_TABLE_NOTE),
    TO_CLIENT(NET_T_MASTER),
    TO_CLIENT(NET_T_RESTORE),
    TO_CLIENT(NET_T_CHANGE_SEATS),
    TO_CLIENT(NET_T_PLAYER_LEFT),
    TO_CLIENT(NET_T_PLAYER_JOINED),
    TO_CLIENT(NET_T_NEW_HAND),
    TO_CLIENT(NET_T_LOW_POINTS),
    TO_CLIENT(NET_T_ACCOUNT_FLAGS),

    TO_SERVER(NET_T_MASTER_START),
    TO_SERVER(NET_T_ROLL),
    TO_SERVER(NET_T_ROLL_AGAIN_REPLY),
    TO_SERVER(NET_T_DISCARD),
    TO_SERVER(NET_T_LISTEN_REPLY),
    TO_SERVER(NET_T_DRAW),
    TO_SERVER(NET_T_CLAIM_REPLY),
    TO_SERVER(NET_T_PASS_REQ),
    TO_SERVER(NET_T_AUTOPLAY),
    TO_SERVER(NET_T_TIPS_REQ),
    TO_SERVER(NET_T_AUTO_ACT),
    TO_SERVER(NET_T_CONTINUE),
};

#undef TO_SERVER
#undef TO_CLIENT

} // namespace

TEST(Commands, EachNumberNamesOneCommandPerDirection) {
    // Maps each direction and number to the first name found there, so that a later clash can
    // report both names.
    std::map<std::pair<Direction, std::uint16_t>, std::string> seen;
    for (const Command& command : kCommands) {
        // emplace doesn't overwrite: on a clash `fresh` is false and `at` points to the earlier
        // entry. If two commands to the client both had number 7, the second would fail with its
        // own name, the first one's and 7. EXPECT lets the loop go on, so one run reports each
        // clash; a third command on that number is reported against the first as well. The same
        // command listed twice also fails, with its name shown twice.
        const auto [at, fresh] =
            seen.emplace(std::make_pair(command.direction, command.number), command.name);
        EXPECT_TRUE(fresh) << command.name << " and " << at->second << " are both "
                           << command.number;
    }
}
