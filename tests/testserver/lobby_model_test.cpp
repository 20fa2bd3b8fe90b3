/*
 * Builds lobby contents and server-list bodies from hand-made data, then reads them back byte by
 * byte. The lobby test fills a model through AddThreeTables, has BuildLobbyInfo pack it, and walks
 * the result with one running offset: a 24-byte header, then the users, then the tables. Every
 * entry starts with its own length, which is the step to the next, so one wrong length shifts all
 * later reads. The server-list test walks its two entries the same way.
 */
#include "testserver/lobby_model.h"
#include "testserver/server_list.h"

#include "net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The offset is not checked, so callers must keep it, and the bytes read from there, inside the
// body.
const unsigned char* At(const std::string& body, std::size_t offset) {
    return reinterpret_cast<const unsigned char*>(body.data()) + offset;
}

// A table entry read back the way the lobby reads it (offsets from the entry's start).
struct TableEntry {
    std::size_t length;
    std::uint16_t number;
    std::uint32_t base, tai;
    std::uint8_t state;
    std::uint16_t seats[4];
    std::string text;
};

TableEntry ReadTable(const std::string& body, std::size_t at) {
    TableEntry e{};
    // The mask turns a possibly negative char into 0 to 255, so an entry longer than 127 bytes
    // still gives a usable step.
    e.length = body[at] & 0xFF;
    e.number = LoadU16(At(body, at + 2));
    e.base = LoadU32(At(body, at + 4));
    e.tai = LoadU32(At(body, at + 8));
    e.state = body[at + 13] & 0xFF;
    for (int i = 0; i < 4; ++i)
        e.seats[i] = LoadU16(At(body, at + 14 + 2 * i));
    // The text ends at the first zero byte, so a missing or early terminator shows up as a wrong
    // text or a length mismatch.
    e.text = std::string(body.c_str() + at + 22);
    return e;
}

// An open table with a password, a table in play with a note too long, a table with a note
// only; then the numbers a table may not have.
void AddThreeTables(LobbyModel& lobby) {
    ServerLobbyTable open;
    open.number = 4;
    open.base = 300;
    open.tai = 20;
    open.mode = 5;
    open.seats = {7, 0, 0xFFFC, 0xFFFD};
    open.password = "pass";
    open.note = "n";
    ASSERT_TRUE(lobby.AddTable(open));
    ServerLobbyTable playing;
    playing.number = 16;
    playing.started = playing.inPlay = true;
    playing.seats = {1, 2, 3, 4};
    // A note over 63 bytes is cut without splitting a Big5 character.
    playing.note = std::string(62, 'a') + "\xA4\x40" + "tail";
    ASSERT_TRUE(lobby.AddTable(playing));
    ServerLobbyTable noteOnly;
    // Number 9 is added after 16 on purpose: the packet is expected to list tables by number, not
    // in the order they were added.
    noteOnly.number = 9;
    noteOnly.note = "hello";
    ASSERT_TRUE(lobby.AddTable(noteOnly));
    EXPECT_FALSE(lobby.AddTable(noteOnly)) << "the same number twice";
    // Refused because the caller has set highestTable to 16, which must happen before this helper
    // runs.
    noteOnly.number = 17;
    EXPECT_FALSE(lobby.AddTable(noteOnly)) << "above the highest table";
    noteOnly.number = 0;
    EXPECT_FALSE(lobby.AddTable(noteOnly));
}

} // namespace

TEST(LobbyModel, TheContentsPacketHasTheLobbysLayout) {
    LobbyModel lobby;
    lobby.highestTable = 16;
    lobby.idleMinutes = 5;
    // A failed ASSERT in the helper only returns from the helper; this wrapper also stops the
    // test, which would otherwise read tables that were not added.
    ASSERT_NO_FATAL_FAILURE(AddThreeTables(lobby));

    std::map<std::uint16_t, OnlineUser> users;
    users[7] = {7, 1001, "alice", 0x80, 4, 0};
    users[9] = {9, 1002, "\xB1\x69\xA4\x54", 0, 0xFFFF, 0}; // 張三

    // The points exceed 32 bits, so a builder that wrote only four bytes would fail the check at
    // offset 16.
    const std::string body = lobby.BuildLobbyInfo(users, 5000000000LL);
    EXPECT_EQ(body[0], 5);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(LoadU16(At(body, 2)), 16);
    // This test sets neither 50 nor 100, so both come from the model's own defaults.
    EXPECT_EQ(LoadU32(At(body, 4)), 50u);
    EXPECT_EQ(LoadU32(At(body, 8)), 100u);
    EXPECT_EQ(LoadU16(At(body, 12)), 2);
    EXPECT_EQ(LoadU16(At(body, 14)), 3);
    std::int64_t points;
    std::memcpy(&points, body.data() + 16, 8);
    EXPECT_EQ(points, 5000000000LL);

    std::size_t at = 24;
    struct UserRow {
        std::uint16_t id;
        std::uint32_t account, flags;
        std::uint16_t table;
        std::string name;
    };
    // Table 4 is where alice sits, and 0xFFFF stands for no table. The entries take 14 + 5 + 1 =
    // 20 and 14 + 4 + 1 = 19 bytes, so the tables begin at 24 + 39 = 63.
    const UserRow expectedUsers[] = {{7, 1001, 0x80, 4, "alice"},
                                     {9, 1002, 0, 0xFFFF, "\xB1\x69\xA4\x54"}};
    for (const UserRow& u : expectedUsers) {
        SCOPED_TRACE(u.name);
        EXPECT_EQ(static_cast<std::size_t>(body[at]), 14 + u.name.size() + 1);
        EXPECT_EQ(body[at + 1], 0);
        EXPECT_EQ(LoadU16(At(body, at + 2)), u.id);
        EXPECT_EQ(LoadU32(At(body, at + 4)), u.account);
        EXPECT_EQ(LoadU32(At(body, at + 8)), u.flags);
        EXPECT_EQ(LoadU16(At(body, at + 12)), u.table);
        EXPECT_EQ(std::string(body.c_str() + at + 14), u.name);
        at += body[at];
    }

    struct TableRow {
        std::uint16_t number;
        std::uint32_t base, tai;
        std::uint8_t state;
        std::uint16_t seats[4];
        std::string text;
    };
    // The state byte keeps the mode in the low bits and the seated count from bit 3, computer
    // players included: mode 5 with three seated gives 5 + 24 = 29. The count stops at 3, so the
    // full table 16 also has 24 there, plus 0x60 for started and in play. A note without a
    // password keeps its leading separator.
    const TableRow expectedTables[] = {
        {4, 300, 20, 5 | (3 << 3), {7, 0, 0xFFFC, 0xFFFD}, "pass\x01n"},
        {9, 0, 0, 0, {0, 0, 0, 0}, "\x01hello"},
        {16, 0, 0, (3 << 3) | 0x20 | 0x40, {1, 2, 3, 4}, "\x01" + std::string(62, 'a')},
    };
    for (const TableRow& t : expectedTables) {
        SCOPED_TRACE(t.number);
        ASSERT_LT(at, body.size());
        const TableEntry e = ReadTable(body, at);
        EXPECT_EQ(e.length, 22 + t.text.size() + 1);
        EXPECT_EQ(e.number, t.number);
        EXPECT_EQ(e.base, t.base);
        EXPECT_EQ(e.tai, t.tai);
        EXPECT_EQ(e.state, t.state);
        EXPECT_EQ(std::vector<std::uint16_t>(e.seats, e.seats + 4),
                  std::vector<std::uint16_t>(t.seats, t.seats + 4));
        EXPECT_EQ(e.text, t.text);
        EXPECT_EQ(body[at + 1], 0);
        EXPECT_EQ(body[at + 12], 0);
        at += e.length;
    }
    // The tables take 29, 29 and 86 bytes, so the walk ends at 63 + 144 = 207 with nothing left
    // over.
    EXPECT_EQ(at, body.size());
}

TEST(LobbyModel, TheSampleLobbyHasComputerPlayersAndAPasswordTable) {
    const LobbyModel lobby = LobbyModel::Sample();
    bool computers = false, password = false, playing = false;
    for (const auto& [number, table] : lobby.Tables()) {
        EXPECT_LE(number, lobby.highestTable);
        for (std::uint16_t seat : table.seats)
            computers = computers || seat >= LobbyModel::kFirstComputerId;
        // Both must be on the same table, so the sample offers one entry that exercises the joined
        // text with both halves filled.
        password = password || (!table.password.empty() && !table.note.empty());
        playing = playing || table.inPlay;
    }
    EXPECT_TRUE(computers);
    EXPECT_TRUE(password);
    EXPECT_TRUE(playing);
}

TEST(ServerList, EntriesCarryTheirLengthAndTheJoinedText) {
    GameServerInfo a;
    a.name = "n";
    a.description = "d";
    a.host = "127.0.0.1";
    a.port = 7801;
    a.users = 3;
    a.maxUsers = 100;
    a.tables = 4;
    a.maxTables = 20;
    a.flag1 = 7;
    a.flag2 = 8;
    a.icon = 9;
    GameServerInfo b;
    b.name = std::string(40, 'x'); // cut to 31
    b.host = "h";
    b.extra = "e";
    const std::string body = BuildServerListBody({a, b});
    EXPECT_EQ(LoadU16(At(body, 0)), 2);
    // An empty last field still leaves its separator, so the reader can split by position. The
    // text has 20 bytes, making the entry 23 + 20 + 1 = 44 long.
    const std::string textA = "n<`>d<`>127.0.0.1<`>";
    EXPECT_EQ(LoadU16(At(body, 2)), 23 + textA.size() + 1);
    EXPECT_EQ(LoadU16(At(body, 4)), 7801);
    EXPECT_EQ(LoadU32(At(body, 6)), 3u);
    EXPECT_EQ(LoadU32(At(body, 10)), 100u);
    EXPECT_EQ(LoadU32(At(body, 14)), 4u);
    EXPECT_EQ(LoadU32(At(body, 18)), 20u);
    EXPECT_EQ(body.substr(22, 3), "\x07\x08\x09");
    EXPECT_EQ(std::string(body.c_str() + 25), textA);
    // Lengths count from the entry's own start, after the two-byte server count: 2 + 44 = 46.
    const std::size_t second = 2 + LoadU16(At(body, 2));
    // The empty description gives two separators in a row. With 42 bytes of text the entry is 66
    // long, and the body ends at 46 + 66 = 112.
    const std::string textB = std::string(31, 'x') + "<`><`>h<`>e";
    EXPECT_EQ(LoadU16(At(body, second)), 23 + textB.size() + 1);
    EXPECT_EQ(std::string(body.c_str() + second + 23), textB);
    EXPECT_EQ(second + LoadU16(At(body, second)), body.size());
}
