// The lobby's contents model against bodies no sound server sends: lists whose entries lie
// about their length or count, seat indexes past the four seats, texts past their limits or
// without their zero, and every body cut short at every byte. Nothing may be read outside the
// packet, and a bad list entry ends the list without touching what was read before it.
#include "room/lobby_state.h"

#include "support/server_bodies.h"
#include "support/wire_body.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ReceivedPacket;
namespace sb = serverbodies;

// Little-endian fields, for bodies the server's writers would never produce.
using Bytes = testsupport::WireBody;

// The fixed part of NET_LOBBY_INFO's body (from offset 8).
std::string InfoHead(std::uint16_t highest, std::uint16_t users, std::uint16_t tables) {
    return Bytes().U8(1).U8(0).U16(highest).U32(50).U32(100).U16(users).U16(tables).U64(7).Bytes();
}

// A user entry whose length byte says `length` (0: its true length).
std::string UserEntry(std::uint16_t id, const std::string& name, std::uint8_t length = 0,
                      std::uint16_t table = 0xFFFF) {
    Bytes entry;
    entry.U8(0).U8(0).U16(id).U32(1000u + id).U32(0).U16(table).Text(name);
    entry.Bytes()[0] = static_cast<char>(length ? length : entry.Bytes().size());
    return entry.Bytes();
}

std::string TableEntry(std::uint16_t number, const std::string& text, std::uint8_t length = 0) {
    Bytes entry;
    entry.U8(0).U8(0).U16(number).U32(10).U32(20).U8(0).U8(0x0B);
    entry.U16(1).U16(0).U16(0).U16(0).Text(text);
    entry.Bytes()[0] = static_cast<char>(length ? length : entry.Bytes().size());
    return entry.Bytes();
}

// The entry without its text's zero, its length byte telling so.
std::string Unterminated(std::string entry) {
    entry.pop_back();
    entry[0] = static_cast<char>(entry.size());
    return entry;
}

std::string Snapshot(const LobbyState& state) {
    std::ostringstream out;
    out << state.UserCount() << '/' << state.TableCount() << ';';
    for (int n = 1; n <= state.HighestTable(); ++n) {
        if (const LobbyTable* t = state.FindTable(static_cast<std::uint16_t>(n)))
            out << n << ':' << t->base << ',' << t->tai << ',' << int(t->mode) << ','
                << int(t->playerCount) << ',' << int(t->inPlay) << ',' << int(t->started) << ','
                << int(t->seatByte) << ',' << t->seats[0] << ',' << t->seats[1] << ','
                << t->seats[2] << ',' << t->seats[3] << ',' << t->password << ',' << t->note << ';';
    }
    for (std::uint16_t id = 0; id < 64; ++id) {
        if (const LobbyUser* u = state.FindUser(id))
            out << id << '=' << u->flags << ',' << u->table << ',' << u->name << ';';
    }
    return out.str();
}

int NoFriends(const std::string&) {
    return 0;
}

bool ReadInfo(LobbyState& state, const std::string& body) {
    return state.ReadLobbyInfo(*ReceivedPacket(NET_LOBBY_INFO, body));
}

TEST(LobbyInfoHostile, ABadEntryEndsTheListsAndKeepsWhatCameBefore) {
    const std::string good1 = UserEntry(1, "one"), good3 = UserEntry(3, "three");
    const std::string tables = TableEntry(5, "pw\x01note");
    const struct {
        const char* name;
        std::string second; // the second user entry
        std::size_t users;  // users read
        std::size_t tables; // tables read
    } cases[] = {
        {"sound", UserEntry(2, "two"), 3, 1},
        {"length 0", UserEntry(2, "two", 0xFF).replace(0, 1, 1, '\0'), 1, 0},
        {"length below its fields", UserEntry(2, "two", 14), 1, 0},
        {"length past the packet", UserEntry(2, "two", 250), 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyState state;
        ASSERT_TRUE(ReadInfo(state, InfoHead(8, 3, 1) + good1 + c.second + good3 + tables));
        EXPECT_EQ(state.UserCount(), c.users);
        EXPECT_EQ(state.TableCount(), c.tables);
        EXPECT_NE(state.FindUser(1), nullptr);
        EXPECT_EQ(state.Points(), 7); // the fixed part is read either way
    }
}

TEST(LobbyInfoHostile, CountsPastTheEntriesStopAtThePacketsEnd) {
    LobbyState state;
    // Two users and one table, but counts of 0xFFFF: the table entry is read as a user, which
    // is what the counts say, and the lists end with the packet.
    ASSERT_TRUE(ReadInfo(state, InfoHead(8, 0xFFFF, 0xFFFF) + UserEntry(1, "one") +
                                    UserEntry(2, "two") + TableEntry(5, "")));
    EXPECT_NE(state.FindUser(1), nullptr);
    EXPECT_NE(state.FindUser(2), nullptr);
    EXPECT_EQ(state.TableCount(), 0u);

    ASSERT_TRUE(ReadInfo(state, InfoHead(8, 1, 200) + UserEntry(1, "one") + TableEntry(5, "") +
                                    TableEntry(6, "")));
    EXPECT_EQ(state.UserCount(), 1u);
    EXPECT_EQ(state.TableCount(), 2u);

    // Exactly the fixed part, counts or not.
    ASSERT_TRUE(ReadInfo(state, InfoHead(8, 5, 5)));
    EXPECT_EQ(state.UserCount(), 0u);
    EXPECT_EQ(state.HighestTable(), 8);
}

TEST(LobbyInfoHostile, TextsStayInsideTheirEntryAndWithinTheirLimits) {
    std::string big5;
    for (int i = 0; i < 20; ++i)
        big5 += "\xAA\xB1";                                  // 玩 x 20: 40 bytes
    const std::string longPassword = "ABCDEFGHIJKLMNOPQRST"; // 20 bytes
    const std::string longNote = big5 + big5 + big5;         // 120 bytes
    LobbyState state;
    ASSERT_TRUE(ReadInfo(state, InfoHead(8, 4, 4) + UserEntry(1, std::string(40, 'a')) +
                                    UserEntry(2, big5) +
                                    UserEntry(3, "name", 0, 9) + // a table above the highest
                                    Unterminated(UserEntry(4, "abcd")) +
                                    TableEntry(5, longPassword + "\x01" + longNote) +
                                    Unterminated(TableEntry(6, "x\x01yy")) +
                                    TableEntry(9, "") + // above the highest: skipped
                                    TableEntry(8, "")));
    EXPECT_EQ(state.FindUser(1)->name, std::string(31, 'a'));
    EXPECT_EQ(state.FindUser(2)->name, big5.substr(0, 30)); // never half a character
    EXPECT_EQ(state.FindUser(3)->table, -1);
    EXPECT_EQ(state.FindUser(4)->name, "abcd"); // ends with its entry
    const LobbyTable* five = state.FindTable(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->password, longPassword.substr(0, 16)); // all 16 bytes a master may set
    EXPECT_EQ(five->note, longNote.substr(0, 62));         // 63 would split a character
    ASSERT_NE(state.FindTable(6), nullptr);
    EXPECT_EQ(state.FindTable(6)->password, "x");
    EXPECT_EQ(state.FindTable(6)->note, "yy"); // ends with its entry
    EXPECT_EQ(state.FindTable(9), nullptr);
    EXPECT_NE(state.FindTable(8), nullptr);
}

TEST(LobbyInfoHostile, TableNumbersAUsersRecordCannotHoldMeanNoTable) {
    // A user's table is 16 bits with a sign: tables from 32768 up exist, but nobody's table is
    // read as a negative number.
    LobbyState state;
    ASSERT_TRUE(ReadInfo(state, InfoHead(40000, 2, 2) + UserEntry(1, "one", 0, 35000) +
                                    UserEntry(2, "two", 0, 32767) + TableEntry(35000, "") +
                                    TableEntry(32767, "")));
    EXPECT_EQ(state.FindUser(1)->table, -1);
    EXPECT_EQ(state.FindUser(2)->table, 32767);
    ASSERT_NE(state.FindTable(35000), nullptr);
    sb::Table high;
    high.number = 35000;
    EXPECT_TRUE(state
                    .Apply(*ReceivedPacket(NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(high, 2, 1)), false,
                           NoFriends, 0)
                    .handled);
    EXPECT_EQ(state.FindTable(35000)->seats[1], 2);
    EXPECT_EQ(state.FindUser(2)->table, -1);
}

TEST(LobbyHostile, SeatIndexesPastTheFourSeatsAreNotWritten) {
    LobbyState state;
    ASSERT_TRUE(ReadInfo(state, InfoHead(8, 1, 1) + UserEntry(1, "one") + TableEntry(5, "")));
    const std::string before = Snapshot(state);
    sb::Table five;
    five.number = 5;
    for (std::uint8_t seat : std::initializer_list<std::uint8_t>{4, 9, 255}) {
        SCOPED_TRACE(seat);
        EXPECT_FALSE(state
                         .Apply(*ReceivedPacket(NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(five, 1, seat)),
                                false, NoFriends, 0)
                         .handled);
        EXPECT_FALSE(state
                         .Apply(*ReceivedPacket(NET_LOBBY_SEAT_LEFT, sb::SeatLeft(five, 1, seat)),
                                false, NoFriends, 0)
                         .handled);
        EXPECT_EQ(Snapshot(state), before);
    }
    // A table opened with the opener in seat 9 is opened, with nobody seated.
    sb::Table six;
    six.number = 6;
    const LobbyEffects opened = state.Apply(
        *ReceivedPacket(NET_LOBBY_TABLE_OPEN, sb::TableOpen(six, 9, 1)), false, NoFriends, 0);
    EXPECT_TRUE(opened.handled);
    const LobbyTable* table = state.FindTable(6);
    ASSERT_NE(table, nullptr);
    for (std::uint16_t seat : table->seats)
        EXPECT_EQ(seat, 0);
}

TEST(LobbyHostile, FlagEntriesPastThePacketAreNotRead) {
    LobbyState state;
    ASSERT_TRUE(ReadInfo(state, InfoHead(8, 2, 0) + UserEntry(1, "one") + UserEntry(2, "two")));
    std::string body = sb::UserFlags({{1, 0x11}, {2, 0x22}});
    body[0] = static_cast<char>(200);
    body.resize(body.size() - 1); // the second entry loses its last byte
    EXPECT_TRUE(
        state.Apply(*ReceivedPacket(NET_LOBBY_USER_FLAGS, body), false, NoFriends, 0).handled);
    EXPECT_EQ(state.FindUser(1)->flags, 0x11u);
    EXPECT_EQ(state.FindUser(2)->flags, 0u);
}

// Every lobby body the server writes, cut at every length: a body cut inside its fixed
// fields changes nothing; no cut reads outside the packet.
TEST(LobbyHostile, EveryBodyCutAtEveryByte) {
    sb::Lobby lobby;
    lobby.highestTable = 20;
    lobby.users = {{1, 1001, 0x180, "one"}, {2, 1002, 0, "\xAA\xB1\xAE\x61"}};
    sb::Table five;
    five.number = 5;
    five.seats = {1, 0, 2, 0};
    five.password = "pw";
    five.note = "note";
    lobby.tables = {five};
    sb::Table six = five;
    six.number = 6;
    const struct {
        std::uint16_t command;
        std::string body;
        std::size_t fixed; // packet bytes before the text, or the whole packet
    } cases[] = {
        {NET_LOBBY_USER_ENTER, sb::UserEnter({3, 1003, 0, "three"}), 23},
        {NET_LOBBY_USER_LEAVE, sb::UserLeave(1), 10},
        {NET_LOBBY_TABLE_OPEN, sb::TableOpen(six, 0, 1), 26},
        {NET_LOBBY_TABLE_CLOSE, sb::TableClose(5), 10},
        {NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(five, 2, 1), 14},
        {NET_LOBBY_SEAT_LEFT, sb::SeatLeft(five, 1, 0), 15},
        {NET_LOBBY_TABLE_NOTE, sb::TableNote(five), 11},
        {NET_LOBBY_TABLE_STAKE, sb::TableStake(five), 20},
        {NET_LOBBY_CHAT,
         sb::Chat(1, "a",
                  "b\x01"
                  "c"),
         10},
        {NET_LOBBY_TABLE_PLAYING, sb::TablePlaying(5), 10},
        {NET_LOBBY_USER_FLAGS, sb::UserFlags({{1, 5}, {2, 6}}), 12},
        {NET_LOBBY_TABLE_STATE, sb::TableState(5, true), 11},
    };
    for (const auto& c : cases) {
        for (std::size_t length = 0; length <= c.body.size(); ++length) {
            SCOPED_TRACE(testing::Message() << c.command << " cut to " << length);
            LobbyState state;
            ASSERT_TRUE(state.ReadLobbyInfo(*ReceivedPacket(NET_LOBBY_INFO, sb::LobbyInfo(lobby))));
            const std::string before = Snapshot(state);
            const LobbyEffects effects = state.Apply(
                *ReceivedPacket(c.command, c.body.substr(0, length)), false,
                [](const std::string&) { return 5; }, 0);
            if (8 + length < c.fixed) {
                EXPECT_FALSE(effects.handled);
                EXPECT_TRUE(effects.lines.empty());
                EXPECT_EQ(Snapshot(state), before);
            }
        }
    }
    // The other readers, cut the same way.
    sb::JoinAccept join;
    join.table = five;
    const std::string accepted = sb::JoinAccepted(join);
    const std::string info = sb::LobbyInfo(lobby);
    for (std::size_t length = 0; length <= info.size(); ++length) {
        LobbyState state;
        EXPECT_EQ(state.ReadLobbyInfo(*ReceivedPacket(NET_LOBBY_INFO, info.substr(0, length))),
                  length >= 24)
            << length;
    }
    for (std::size_t length = 0; length <= accepted.size(); ++length) {
        JoinResultBody result;
        EXPECT_EQ(
            ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, accepted.substr(0, length)), result),
            length >= 47)
            << length;
    }
}

TEST(LobbyHostile, AJoinResultsChairIsOneOfTheFourSeats) {
    sb::JoinAccept join;
    join.table.number = 3;
    join.chair = 1;
    std::string body = sb::JoinAccepted(join);
    for (std::uint8_t chair : std::initializer_list<std::uint8_t>{0x00, 0x03, 0x06, 0xFF}) {
        body[37 - 8] = static_cast<char>(chair);
        JoinResultBody result;
        ASSERT_TRUE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, body), result));
        EXPECT_EQ(result.chair, chair & 3) << int(chair);
    }
}

TEST(LobbyHostile, UnknownCommandsAreNotHandled) {
    LobbyState state;
    for (std::uint16_t command :
         std::initializer_list<std::uint16_t>{0, 1751, 1761, 1763, 1766, 2001, 0xFFFF}) {
        EXPECT_FALSE(
            state.Apply(*ReceivedPacket(command, std::string(64, '\x01')), false, NoFriends, 0)
                .handled)
            << command;
    }
}

} // namespace
