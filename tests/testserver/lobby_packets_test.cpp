// The lobby's and the waiting room's packet bodies, read back at the offsets the client
// reads them at (offsets below are from the packet start; bodies start at 8).
#include "testserver/lobby_packets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The offset must be at least 8, since the subtraction is unsigned and would wrap. Copying the
// bytes avoids an unaligned read, as fields can sit at odd places in the body.
std::uint16_t U16(const std::string& body, std::size_t packetOffset) {
    std::uint16_t value = 0;
    std::memcpy(&value, body.data() + packetOffset - 8, 2);
    return value;
}

std::uint32_t U32(const std::string& body, std::size_t packetOffset) {
    std::uint32_t value = 0;
    std::memcpy(&value, body.data() + packetOffset - 8, 4);
    return value;
}

// The cast keeps bytes above 0x7F positive when they are compared with integers.
std::uint8_t U8(const std::string& body, std::size_t packetOffset) {
    return static_cast<std::uint8_t>(body[packetOffset - 8]);
}

// Reads up to the first zero byte, so it suits text fields but not picture data, which may hold
// zeros.
std::string TextAt(const std::string& body, std::size_t packetOffset) {
    return std::string(body.c_str() + packetOffset - 8);
}

// All four seats are filled, one by a computer player, so the seated count in the packets reaches
// its cap.
ServerLobbyTable SampleTable() {
    ServerLobbyTable table;
    table.number = 12;
    table.base = 300;
    table.tai = 40;
    table.mode = 2;
    table.seats = {7, 0xFFFC, 9, 11};
    table.password = "pw";
    table.note = "note";
    return table;
}

} // namespace

TEST(LobbyPackets, FixedSizeBodiesHaveTheClientsLengths) {
    const ServerLobbyTable table = SampleTable();
    struct Row {
        const char* name;
        std::string body;
        std::size_t packetLength;
    };
    // Lengths include the 8-byte header and are exact, without padding: a seat-left body of 7
    // bytes makes a packet of 15.
    const Row rows[] = {
        {"user leave 1753", LobbyUserLeaveBody(7), 10},
        {"table open 1754", LobbyTableOpenBody(table, 2, 9), 26},
        {"table close 1755", LobbyTableCloseBody(12), 10},
        {"seat taken 1756", LobbySeatTakenBody(table, 9, 2), 14},
        {"seat left 1757", LobbySeatLeftBody(table, 9, 2), 15},
        {"stake 1759", LobbyTableStakeBody(table), 20},
        {"playing 1762", LobbyTablePlayingBody(12), 10},
        {"state 1765", LobbyTableStateBody(12, true), 11},
        {"progress 1766", TableProgressBody(12, 50, 23, 6, 2), 20},
        {"refused join 1761", JoinRefusedBody(kJoinSeatTaken), 56},
        {"player leave 2003", AccountIdBody(1001), 12},
        {"stake 2006", WaitTableStakeBody(table), 17},
        {"kicked 2253", KickedBody(0), 9},
        {"stats 1526", StatsBody("alice", 5, ServerPlayerStats()), 84},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.body.size() + 8, row.packetLength);
    }
}

TEST(LobbyPackets, LobbyUpdatesCarryTheirFields) {
    const ServerLobbyTable table = SampleTable();
    const std::string open = LobbyTableOpenBody(table, 2, 9);
    EXPECT_EQ(U16(open, 8), 12);
    EXPECT_EQ(U32(open, 12), 300u);
    EXPECT_EQ(U32(open, 16), 40u);
    // Compared with the table's own bits, so this checks only that the byte lands at offset 20;
    // lobby_model_test.cpp pins how the bits are laid out.
    EXPECT_EQ(U8(open, 20), table.StateBits());
    EXPECT_EQ(U8(open, 21), 2);
    EXPECT_EQ(U16(open, 24), 9);

    // Four seated players show as the lobby's largest count, 3.
    const std::string taken = LobbySeatTakenBody(table, 9, 2);
    EXPECT_EQ(U16(taken, 8), 12);
    EXPECT_EQ(U16(taken, 10), 9);
    EXPECT_EQ(U8(taken, 12), 2);
    EXPECT_EQ(U8(taken, 13), 3);
    const std::string left = LobbySeatLeftBody(table, 9, 2);
    EXPECT_EQ(U8(left, 14), 3);

    const std::string stake = LobbyTableStakeBody(table);
    EXPECT_EQ(U8(stake, 10), 2);
    EXPECT_EQ(U32(stake, 12), 300u);
    EXPECT_EQ(U32(stake, 16), 40u);

    EXPECT_EQ(TextAt(LobbyTableNoteBody(table), 10), "pw\x01note");
    ServerLobbyTable bare = table;
    bare.password.clear();
    bare.note.clear();
    // With neither password nor note the text is wholly empty: even the separator goes, although a
    // note alone would keep it.
    EXPECT_EQ(TextAt(LobbyTableNoteBody(bare), 10), "");

    OnlineUser user{7, 1001, "alice", 0x80, 0xFFFF, 0};
    const std::string enter = LobbyUserEnterBody(user);
    // The name starts at packet offset 22 and ends with a zero, so the packet has 22 + 5 + 1 = 28
    // bytes.
    EXPECT_EQ(enter.size() + 8, 23u + 5);
    EXPECT_EQ(U16(enter, 8), 7);
    EXPECT_EQ(U32(enter, 12), 1001u);
    EXPECT_EQ(U32(enter, 16), 0x80u);
    EXPECT_EQ(TextAt(enter, 22), "alice");

    const std::string chat = ChatLineBody(2, "alice", "hi");
    EXPECT_EQ(U8(chat, 8), 2);
    EXPECT_EQ(U8(chat, 9), 0);
    EXPECT_EQ(TextAt(chat, 10), "alice\x01hi");
}

TEST(LobbyPackets, TheJoinResultFillsTheOwnSeatAndTheTableSettings) {
    const ServerLobbyTable table = SampleTable();
    JoinAccepted join;
    join.points = 5000000000LL;
    join.idleMinutes = 10;
    join.chair = 3;
    join.master = true;
    // The result refers to the table by address, so the table must outlive the call that builds
    // the body.
    join.table = &table;
    const std::string body = JoinAcceptedBody(join);
    // Only a lower bound, because the password and note at the end vary in length.
    EXPECT_GE(body.size() + 8, 56u);
    EXPECT_EQ(U16(body, 8), kJoinOk);
    EXPECT_EQ(U32(body, 12), kJoinNextWaitingRoom);
    std::int64_t points;
    std::memcpy(&points, body.data() + 16 - 8, 8);
    EXPECT_EQ(points, 5000000000LL);
    EXPECT_EQ(U8(body, 32), 10);
    EXPECT_EQ(U8(body, 37), 3);
    EXPECT_EQ(U8(body, 38), 1);
    EXPECT_EQ(U16(body, 40), 12);
    EXPECT_EQ(U32(body, 44), 300u);
    EXPECT_EQ(U32(body, 48), 40u);
    EXPECT_EQ(U8(body, 53), 2);
    EXPECT_EQ(TextAt(body, 55), "pw\x01note");

    const std::string refused = JoinRefusedBody(kJoinFailed, 77);
    EXPECT_EQ(U16(refused, 8), kJoinFailed);
    // A refusal puts its second argument at offset 12, where an accepted join carries the next
    // step.
    EXPECT_EQ(U32(refused, 12), 77u);
}

TEST(LobbyPackets, SeatEntriesFollowTheirOwnLengths) {
    WaitingPlayer first;
    first.accountId = 1001;
    first.userId = 7;
    first.chair = 2;
    // Low half 2 and high half 1, so the two 32-bit reads below can tell whether the halves are in
    // order and both present.
    first.points = 0x100000002LL;
    first.iconType = kIconTypeAvatar;
    first.master = true;
    first.name = "alice";
    first.avatarCode = "CODE";
    WaitingPlayer second;
    second.accountId = 0xFFFD;
    second.userId = 0xFFFD;
    second.chair = 1;
    // A name over the client's 32 bytes is cut without splitting a Big5 character.
    second.name = std::string(31, 'n') + "\xA4\x40";
    const std::string body = SeatListBody({first, second});
    ASSERT_EQ(body[0], 2);
    std::size_t at = 1; // the first entry starts at packet offset 9
    // The length is read as unsigned, since an entry of 128 bytes or more would otherwise turn
    // negative and become a huge count for substr.
    const std::string entry = body.substr(at, static_cast<std::uint8_t>(body[at]));
    // 38 fixed bytes, the name, a separator, the avatar code and a closing zero: 49 in all, so the
    // second entry starts at 1 + 49 = 50.
    EXPECT_EQ(entry.size(), 38u + 5 + 1 + 4 + 1);
    auto field32 = [&](std::size_t offset) {
        std::uint32_t value;
        std::memcpy(&value, entry.data() + offset, 4);
        return value;
    };
    EXPECT_EQ(field32(4), 1001u);
    EXPECT_EQ(static_cast<std::uint8_t>(entry[8]), 7);
    EXPECT_EQ(entry[10], 2);
    EXPECT_EQ(field32(16), 2u);
    EXPECT_EQ(field32(20), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(entry[32]), kIconTypeAvatar);
    EXPECT_EQ(entry[37], 1);
    // The literal is split because the C of CODE is a hex digit and would be taken into the escape
    // before it.
    EXPECT_EQ(std::string(entry.c_str() + 38), "alice\x01"
                                               "CODE");
    at += entry.size();
    const std::string next = body.substr(at, static_cast<std::uint8_t>(body[at]));
    EXPECT_EQ(at + next.size(), body.size());
    // Without an avatar code the separator after the name stays. This entry has 38 + 31 + 1 + 1 =
    // 71 bytes, which ends the body at 121.
    EXPECT_EQ(std::string(next.c_str() + 38), std::string(31, 'n') + "\x01");

    // A joining player is never shown as master.
    EXPECT_EQ(PlayerJoinBody(first)[37], 0);
}

TEST(LobbyPackets, IconsAndStatistics) {
    const std::string code = PlayerIconBody(1001, kIconTypeAvatar, "CODE");
    EXPECT_EQ(U32(code, 8), 1001u);
    EXPECT_EQ(U8(code, 12), kIconTypeAvatar);
    EXPECT_EQ(U16(code, 14), 4);
    EXPECT_EQ(TextAt(code, 16), "CODE");
    // The picture holds a zero byte, so the string needs an explicit length. The data follows the
    // 8-byte header and 8 bytes of fields with no terminator added.
    const std::string picture =
        PlayerIconBody(1001, kIconTypeJpeg, std::string("\xFF\xD8\x00\x01", 4));
    EXPECT_EQ(picture.size() + 8, 16u + 4);
    EXPECT_EQ(picture.substr(8), std::string("\xFF\xD8\x00\x01", 4));

    ServerPlayerStats stats;
    stats.hu = 3;
    stats.lose = 1;
    stats.rounds = 4;
    // A name of 24 bytes or more is cut so that its zero still fits the field.
    const std::string body = StatsBody(std::string(30, 'x'), -5, stats);
    // The name field takes 24 bytes, from offset 8 to 31, so 23 letters and a zero fill it and the
    // points at 32 stay untouched.
    EXPECT_EQ(TextAt(body, 8), std::string(23, 'x'));
    std::int64_t points;
    std::memcpy(&points, body.data() + 32 - 8, 8);
    EXPECT_EQ(points, -5);
    EXPECT_EQ(U32(body, 40), 3u);
    EXPECT_EQ(U32(body, 52), 1u);
    float winRate;
    std::memcpy(&winRate, body.data() + 56 - 8, 4);
    // The rate is a fraction, not a percentage: 3 of 4 gives 0.75.
    EXPECT_FLOAT_EQ(winRate, 0.75f);
    EXPECT_EQ(U32(body, 80), 4u);
}

// A master may set 16 bytes of password; every packet that carries it keeps them all, cut
// only where a Big5 character would be split.
TEST(LobbyPackets, PasswordsKeepSixteenBytes) {
    // The third password has 17 bytes, and its last character would straddle the limit of 16, so
    // 15 remain.
    const struct {
        const char* name;
        std::string password;
        std::string kept;
    } rows[] = {
        {"16 bytes", "0123456789abcdef", "0123456789abcdef"},
        {"17 bytes", "0123456789abcdefg", "0123456789abcdef"},
        // 15 bytes and a double-byte character (密): the character does not fit whole.
        {"a split character", "0123456789abcde\xB1\x4B", "0123456789abcde"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ServerLobbyTable table = SampleTable();
        table.password = row.password;
        const std::string expected = row.kept + "\x01note";
        EXPECT_EQ(TableNoteText(row.password, "note"), expected);
        EXPECT_EQ(TextAt(LobbyTableNoteBody(table), 10), expected);
        // The waiting room's body starts with the text itself, while the lobby's has two bytes
        // before it, hence offset 8 here and 10 above.
        EXPECT_EQ(TextAt(WaitTableNoteBody(table), 8), expected);
        JoinAccepted join;
        join.table = &table;
        EXPECT_EQ(TextAt(JoinAcceptedBody(join), 55), expected);
        LobbyModel model;
        model.AddTable(table);
        const std::string info = model.BuildLobbyInfo({}, 0);
        // With no users the first table entry follows the lobby header directly: 8 bytes of packet
        // header and 24 of lobby header give 32, and the text starts 22 bytes into the entry.
        EXPECT_EQ(TextAt(info, 32 + 22), expected) << "the table entry";
    }
}
