// The waiting room's packets: every reader against the bodies the test server's own writers
// make, and against bodies cut short, lying about their counts and lengths, or longer than
// what the client keeps; and the exact bytes of every request.
#include "room/wait_bodies.h"

#include "net/packet.h"
#include "support/server_bodies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using serverbodies::MakePlayer;
using serverbodies::Player;
using testsupport::ReceivedPacket;

// Inside an entry the code travels in the same text as the name, after a 0x01 byte, and the reader
// splits the two.
const std::string kCode = "A123456000000000000000000000000000";

// Chair is compared unchanged, so this suits only players in chairs 0 to 3; the reader folds
// higher numbers into that range. Names are compared as raw bytes, with no conversion from Big5.
void ExpectEntry(const SeatEntryBody& entry, const Player& player) {
    EXPECT_EQ(entry.accountId, player.accountId);
    EXPECT_EQ(entry.userId, player.userId);
    EXPECT_EQ(entry.chair, player.chair);
    EXPECT_EQ(entry.points, player.points);
    EXPECT_EQ(entry.iconType, player.iconType);
    EXPECT_EQ(entry.master, player.master ? 1 : 0);
    EXPECT_EQ(entry.name, player.name);
    EXPECT_EQ(entry.avatarCode, player.avatarCode);
}

// Passes the length explicitly so that zero bytes inside the packet are kept. The result includes
// the 8-byte header, which callers must skip to reach the body.
std::string Bytes(const Packet& packet) {
    return std::string(reinterpret_cast<const char*>(packet.Bytes()), packet.Length());
}

// The amounts -5000000000 and 123456789012 do not fit in 32 bits, so a reader that took only half
// of the field would fail here.
TEST(WaitBodies, SeatListReadsEveryEntryTheServerWrites) {
    // "阿明" (Big5), a negative 64-bit amount, an avatar code, a master.
    const std::vector<Player> players = {
        MakePlayer(501, 11, 1, "\xAA\xFC\xA9\xFA", 3, false, -5000000000LL),
        MakePlayer(502, 12, 2, "bob", 252, true, 123456789012LL, kCode),
        MakePlayer(503, 0xFFFC, 3, "\xB9\x71\xB8\xA3", 0, false, 0),
    };
    const PacketPtr packet = ReceivedPacket(NET_WAIT_SEAT_LIST, serverbodies::SeatList(players));
    // Receives the count the packet claims, which is separate from the number of entries actually
    // read. The two can differ when the body is damaged.
    std::size_t declared = 0;
    const std::vector<SeatEntryBody> entries = ReadSeatList(*packet, &declared);
    EXPECT_EQ(declared, 3u);
    // Has to be fatal, because the loop below uses the same index into both lists.
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectEntry(entries[i], players[i]);
    }
}

TEST(WaitBodies, SeatListStopsAtTheFirstEntryThatIsNotWhole) {
    const std::vector<Player> two = {MakePlayer(1, 1, 1, "one", 0, false, 10),
                                     MakePlayer(2, 2, 2, "two", 0, false, 20)};
    const std::string body = serverbodies::SeatList(two);
    // Byte 0 is the entry count and byte 1 the first entry's length. That length includes its own
    // byte, so the second entry starts at 1 + first.
    const std::size_t first = static_cast<unsigned char>(body[1]);
    // Works on a copy, so each case differs from the whole body in one byte and changes do not
    // pile up.
    auto withByte = [&](std::size_t at, char value) {
        std::string changed = body;
        changed[at] = value;
        return changed;
    };
    struct Case {
        const char* name;
        std::string body;
        std::size_t entries;
    };
    // The count is only an upper limit: 5 over two entries gives two, and 1 gives one. A bad entry
    // ends the list but keeps those before it. Length zero must end it too, as it would never move
    // the reader forward. An entry's fixed fields, length byte included, take 38 bytes, so 37 is
    // just too short.
    const Case cases[] = {
        {"whole", body, 2},
        {"count above the entries", withByte(0, 5), 2},
        {"count below the entries", withByte(0, 1), 1},
        {"count 255 over two entries", withByte(0, '\xFF'), 2},
        {"second entry cut short", body.substr(0, body.size() - 3), 1},
        {"second entry's length zero", withByte(1 + first, 0), 1},
        {"first entry's length zero", withByte(1, 0), 0},
        {"first entry's length past the packet", withByte(1, '\xFF'), 0},
        {"first entry shorter than its fields", withByte(1, 37), 0},
        {"count alone", body.substr(0, 1), 0},
        {"nothing", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PacketPtr packet = ReceivedPacket(NET_WAIT_SEAT_LIST, c.body);
        EXPECT_EQ(ReadSeatList(*packet).size(), c.entries);
    }
}

TEST(WaitBodies, SeatEntryTextsStayInsideTheirEntryAndTheirLimits) {
    // A 40-byte name (the client keeps 32), a text without its NUL at the end of the entry.
    const std::string longName(40, 'n');
    // A join body is a single entry with no count byte in front, so its length is at byte 0 and
    // not at byte 1 as in the list.
    std::string entry = serverbodies::PlayerJoin(MakePlayer(9, 9, 1, longName, 0, false, 0));
    SeatEntryBody read;
    ASSERT_TRUE(ReadPlayerJoin(*ReceivedPacket(NET_WAIT_PLAYER_JOIN, entry), read));
    EXPECT_EQ(read.name, std::string(32, 'n'));
    EXPECT_TRUE(read.avatarCode.empty());

    // The entry says it ends before the text does: the text stops there, the rest of the
    // packet is not read.
    std::string shortEntry = serverbodies::PlayerJoin(MakePlayer(9, 9, 1, "abcdef", 0, false, 0));
    // The fixed part takes 38 bytes and the text starts right after it, so a length of 41 leaves
    // room for three letters of "abcdef".
    shortEntry[0] = static_cast<char>(38 + 3);
    ASSERT_TRUE(ReadPlayerJoin(*ReceivedPacket(NET_WAIT_PLAYER_JOIN, shortEntry), read));
    EXPECT_EQ(read.name, "abc");

    // A name holding no 0x01: all name, no code. A chair above 3 names one of the four.
    std::string noCode = serverbodies::PlayerJoin(MakePlayer(9, 9, 6, "plain", 0, false, 0));
    ASSERT_TRUE(ReadPlayerJoin(*ReceivedPacket(NET_WAIT_PLAYER_JOIN, noCode), read));
    EXPECT_EQ(read.name, "plain");
    // Chair 6 comes out as 2, its remainder after division by four, so the value can index four
    // seats.
    EXPECT_EQ(read.chair, 2);
}

// The body is built with the list writer because the join writer clears the master byte and could
// not produce this case.
TEST(WaitBodies, PlayerJoinNeverMakesAMaster) {
    // The server clears the byte; a body that sets it anyway is read without it.
    std::string body = serverbodies::SeatList({MakePlayer(7, 8, 3, "eve", 4, true, 99)});
    body.erase(0, 1); // the entry alone, master byte set
    SeatEntryBody entry;
    ASSERT_TRUE(ReadPlayerJoin(*ReceivedPacket(NET_WAIT_PLAYER_JOIN, body), entry));
    EXPECT_EQ(entry.master, 0);
    // Shows that only the master byte is overridden and the rest of the entry is still read.
    EXPECT_EQ(entry.points, 99);
    ASSERT_TRUE(ReadPlayerJoin(
        *ReceivedPacket(NET_WAIT_PLAYER_JOIN,
                        serverbodies::PlayerJoin(MakePlayer(7, 8, 3, "eve", 4, true, 99))),
        entry));
    EXPECT_EQ(entry.master, 0);
    // Thirty bytes end inside the fixed fields, so the reader must report failure rather than a
    // partly filled entry.
    EXPECT_FALSE(ReadPlayerJoin(*ReceivedPacket(NET_WAIT_PLAYER_JOIN, body.substr(0, 30)), entry));
}

TEST(WaitBodies, SmallCommandsAndTheirShortForms) {
    serverbodies::Table table;
    table.base = 300;
    table.tai = 60;
    table.mode = 2;
    table.password = "pw";
    table.note = "\xA7\xD6\xA8\xD3"; // 快來
    std::uint32_t account = 0;
    EXPECT_TRUE(ReadAccountId(
        *ReceivedPacket(NET_WAIT_PLAYER_LEAVE, serverbodies::AccountId(0xA1B2C3D4)), account));
    EXPECT_EQ(account, 0xA1B2C3D4u);
    // An account id takes four bytes, and three are refused rather than padded.
    EXPECT_FALSE(ReadAccountId(*ReceivedPacket(NET_WAIT_MASTER_CHANGE, "\x01\x02\x03"), account));

    std::string text;
    EXPECT_TRUE(ReadTableNote(
        *ReceivedPacket(NET_WAIT_TABLE_NOTE, serverbodies::WaitTableNote(table)), text));
    // Password and note arrive as one text joined by 0x01, and the reader hands them over unsplit.
    EXPECT_EQ(text, "pw\x01\xA7\xD6\xA8\xD3");
    // A text with no closing NUL is not an error: it runs to the end of the packet. Only an empty
    // body is refused.
    EXPECT_TRUE(ReadTableNote(*ReceivedPacket(NET_WAIT_TABLE_NOTE, "no end"), text));
    EXPECT_EQ(text, "no end");
    EXPECT_FALSE(ReadTableNote(*ReceivedPacket(NET_WAIT_TABLE_NOTE, ""), text));

    TableStakeBody stake;
    EXPECT_TRUE(ReadTableStake(
        *ReceivedPacket(NET_WAIT_TABLE_STAKE, serverbodies::WaitTableStake(table)), stake));
    EXPECT_EQ(stake.base, 300u);
    EXPECT_EQ(stake.tai, 60u);
    EXPECT_EQ(stake.mode, 2);
    // Eight bytes hold the two amounts but leave nothing for the mode, so the whole body is
    // refused.
    EXPECT_FALSE(ReadTableStake(
        *ReceivedPacket(NET_WAIT_TABLE_STAKE, serverbodies::WaitTableStake(table).substr(0, 8)),
        stake));

    ChatLineBody chat;
    EXPECT_TRUE(
        ReadChatLine(*ReceivedPacket(NET_CHAT_LINE, serverbodies::Chat(3, "amy", "hi")), chat));
    EXPECT_EQ(chat.kind, 3);
    EXPECT_EQ(chat.text, "amy\x01hi");
    EXPECT_FALSE(ReadChatLine(*ReceivedPacket(NET_CHAT_LINE, "\x00"), chat));

    // Starts at a value neither packet carries, so reading 0 proves that the reader wrote it.
    std::uint8_t reason = 9;
    EXPECT_TRUE(ReadKicked(*ReceivedPacket(NET_KICKED, serverbodies::Kicked(0)), reason));
    EXPECT_EQ(reason, 0);
    EXPECT_TRUE(ReadKicked(*ReceivedPacket(NET_KICKED, serverbodies::Kicked(1)), reason));
    EXPECT_EQ(reason, 1);
    EXPECT_FALSE(ReadKicked(*ReceivedPacket(NET_KICKED, ""), reason));
}

TEST(WaitBodies, PlayerIconTakesOnlyThePictureThePacketHolds) {
    // The length of 19 takes in the literal's closing NUL, so the comparison below also shows that
    // a zero byte does not end the picture.
    const std::string jpeg("\xFF\xD8\xFF\xE0 picture bytes", 19);
    PlayerIconBody icon;
    ASSERT_TRUE(ReadPlayerIcon(
        *ReceivedPacket(NET_PLAYER_ICON, serverbodies::PlayerIcon(42, 253, jpeg)), icon));
    EXPECT_EQ(icon.accountId, 42u);
    EXPECT_EQ(icon.iconType, 253);
    EXPECT_EQ(std::string(icon.picture.begin(), icon.picture.end()), jpeg);

    ASSERT_TRUE(ReadPlayerIcon(
        *ReceivedPacket(NET_PLAYER_ICON, serverbodies::PlayerIcon(42, 252, kCode)), icon));
    EXPECT_EQ(icon.avatarCode, kCode);
    // The same icon object held the JPEG a moment ago, so this also proves that the reader clears
    // the old picture.
    EXPECT_TRUE(icon.picture.empty());

    ASSERT_TRUE(ReadPlayerIcon(
        *ReceivedPacket(NET_PLAYER_ICON, serverbodies::PlayerIcon(42, 254, "")), icon));
    EXPECT_TRUE(icon.picture.empty());

    ASSERT_TRUE(ReadPlayerIcon(
        *ReceivedPacket(NET_PLAYER_ICON, serverbodies::PlayerIcon(42, 5, "")), icon));
    EXPECT_EQ(icon.iconType, 5);

    // The length says more bytes than the packet holds: nothing is taken.
    std::string lying = serverbodies::PlayerIcon(42, 254, "GIF89a");
    // Bytes 6 and 7 hold the picture's length. Setting both to 0xFF claims 65535 bytes where the
    // packet holds six, and the value is the same in either byte order.
    lying[6] = '\xFF';
    lying[7] = '\xFF';
    EXPECT_FALSE(ReadPlayerIcon(*ReceivedPacket(NET_PLAYER_ICON, lying), icon));
    // Seven bytes end halfway through the length field, so there is not even a length to check.
    EXPECT_FALSE(ReadPlayerIcon(*ReceivedPacket(NET_PLAYER_ICON, lying.substr(0, 7)), icon));
}

TEST(WaitBodies, RequestsHaveTheirExactBytes) {
    // Takes ownership of the packet and frees it on return. A failed ASSERT leaves only this
    // lambda, so the remaining requests are still checked.
    auto expect = [](Packet* made, std::uint16_t command, const std::string& body) {
        const PacketPtr packet(made);
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->command, command);
        EXPECT_EQ(packet->Length(), 8 + body.size());
        EXPECT_EQ(Bytes(*packet).substr(8), body);
    };
    expect(MakeWaitEnter(), 1515, "");
    expect(MakeTableLeave(), 1518, "");
    expect(MakeGameStartRequest(), 1519, "");
    expect(MakeWaitSeatsAck(), 1521, "");
    // The explicit length keeps the trailing zeros, which a plain literal would lose: 2 for "pw",
    // 1 for the separator, 4 for "note" and 4 zeros make 11. With both texts empty the separator
    // is still sent.
    expect(MakeTableNoteSet("pw", "note"), NET_TABLE_NOTE_SET,
           std::string("pw\x01note\0\0\0\0", 11));
    expect(MakeTableNoteSet("", ""), NET_TABLE_NOTE_SET, std::string("\x01\0\0\0\0", 5));
    // Numbers go out low byte first: 0x01020304 becomes 04 03 02 01, and 200 becomes C8 followed
    // by three zeros. Four more zero bytes bring the body to 12.
    expect(MakeTableStakeSet(0x01020304, 200), 1517,
           std::string("\x04\x03\x02\x01\xC8\0\0\0\0\0\0\0", 12));
}

} // namespace
