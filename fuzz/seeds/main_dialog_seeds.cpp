// Writes the seed inputs of fuzz_main_dialog into the folder given: on each screen a few streams
// of what a server really sends there, every body made by the test server's own writers (the
// lobby's and the waiting room's, and the table's commands). An input is the starting screen's
// byte (0 welcome, 1 lobby, 2 waiting room, 3 table) and records of a 2-byte command, a 2-byte
// length and the body. The players are those the fuzz target seats on its way in: the own
// player (user 1, account 10), another person (user 2, account 20) and two computer players.
#include "testserver/lobby_packets.h"
#include "testserver/online_users.h"
#include "testserver/table_commands.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using rules::Tile;

// User ids are 16 bits wide, and the two computer players take the top of that range: 65534 and
// 65535.
constexpr std::uint16_t kOwn = 1, kOther = 2, kCpu1 = 0xFFFE, kCpu2 = 0xFFFF;
constexpr std::uint16_t kTable = 5;

// Collects one input: the constructor puts down the screen byte and each Add appends a complete
// record behind it, so records are played in the order of the calls.
class Stream {
public:
    explicit Stream(std::uint8_t screen) : bytes_(1, static_cast<char>(screen)) {}
    // The length field has 16 bits while the whole body is appended, so a body must stay under
    // 65536 bytes for the next record to start where the length says.
    Stream& Add(std::uint16_t command, const std::string& body) {
        Put(command);
        Put(static_cast<std::uint16_t>(body.size()));
        bytes_ += body;
        return *this;
    }
    const std::string& Bytes() const { return bytes_; }

private:
    // Low byte first: command 1510 is 0x05E6 and goes out as E6 05.
    void Put(std::uint16_t v) {
        bytes_ += static_cast<char>(v & 0xFF);
        bytes_ += static_cast<char>(v >> 8);
    }
    std::string bytes_;
};

// Built from a range rather than a C string, so zero bytes inside a body are kept.
std::string Bytes(std::initializer_list<std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::string U16(std::uint16_t v) {
    return Bytes({std::uint8_t(v), std::uint8_t(v >> 8)});
}

// The low half goes first, which makes the whole number little-endian: 2000 becomes D0 07 00 00.
std::string U32(std::uint32_t v) {
    return U16(std::uint16_t(v)) + U16(std::uint16_t(v >> 16));
}

// The stakes and mode are the same for all tables here; callers fill in the seats and whatever
// else their packets need.
LobbyTable Table(std::uint16_t number) {
    LobbyTable table;
    table.number = number;
    table.base = 100;
    table.tai = 20;
    table.mode = 2;
    return table;
}

// ---- The welcome screen: what the main dialog handles itself ----

Stream WelcomeNotices() {
    PlayerStats stats;
    stats.hu = 12;
    stats.rounds = 40;
    Stream s(0);
    // NET_ACCOUNT_REPLY: the points (102) shown for two seconds.
    s.Add(1510, Bytes({102, 0, 0, 0}) + U32(2000) + U32(12345) + U32(0));
    s.Add(1526, StatsBody("own", 5000, stats));
    // NET_MARQUEE_NOTICE: colours, seconds and the text.
    s.Add(2501, U32(0x00FF00) + U32(0) + U32(0xFF) + U32(0) + Bytes({3}) + "notice" + '\0');
    // NET_MESSAGE_BOX: auto-close, size, "title\x01message".
    s.Add(1512, Bytes({0, 5}) + U16(300) + U16(200) + "Title\x01<b>hello</b>" + '\0');
    return s;
}

// A hand already under way is restored straight from the welcome screen, and a prompt for the own
// player follows so that the restored table has something to act on.
Stream WelcomeRestore() {
    table_cmd::RestoreBody restore;
    restore.frontTaken = 20;
    restore.backCounter = 140;
    restore.dice = {2, 3, 4};
    restore.pool = {11, 25, 41};
    const std::array<std::uint16_t, 4> users{kOwn, kOther, kCpu1, kCpu2};
    for (int i = 0; i < 4; ++i) {
        table_cmd::RestoreSeat& seat = restore.seats[std::size_t(i)];
        seat.info.userId = users[std::size_t(i)];
        // Accounts follow the seats: 10 for the own player, 20 for the other person and 0 for both
        // computer players.
        seat.info.accountId = i == 0 ? 10 : i == 1 ? 20 : 0;
        seat.info.name = "p" + std::to_string(i);
        seat.info.chair = std::uint8_t(i);
        seat.seatWind = std::uint8_t(i);
        seat.handWind = std::uint8_t(i);
        // All four seats get the same 16 tiles, so a face such as 41 turns up eight times; the
        // seed is well formed but not a possible deal.
        seat.tiles = {11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 41, 42, 42, 43, 43, 51};
    }
    Stream s(0);
    s.Add(3043, table_cmd::Restore(restore));
    s.Add(3014, table_cmd::Prompt(1, kOwn, 10));
    // An empty body still makes a record, here four zero bytes: command 0 and length 0.
    s.Add(0, "");
    return s;
}

// ---- The lobby ----

Stream LobbyChanges() {
    OnlineUser west;
    west.userId = 3;
    west.accountId = 30;
    west.name = "west";
    west.flags = 2;
    LobbyTable table = Table(2);
    table.seats = {3, 0, 0, 0};
    Stream s(1);
    // User 3 has to enter before the table and chat records that name him, and the stream undoes
    // it in reverse: he leaves the seat, the table closes, then he leaves the lobby.
    s.Add(1752, LobbyUserEnterBody(west));
    s.Add(1754, LobbyTableOpenBody(table, 0, 3));
    s.Add(1760, ChatLineBody(0, "west", "hello"));
    // Set after the opening packet was built, so just the bodies made from here on see the
    // password and the note.
    table.password = "pw";
    table.note = "note";
    s.Add(1758, LobbyTableNoteBody(table));
    s.Add(1759, LobbyTableStakeBody(table));
    s.Add(1762, LobbyTablePlayingBody(2));
    s.Add(1766, TableProgressBody(2, 50, 1, 3, 1));
    s.Add(1764, U16(1) + U16(3) + U32(1));
    s.Add(1757, LobbySeatLeftBody(table, 3, 0));
    s.Add(1755, LobbyTableCloseBody(2));
    s.Add(1753, LobbyUserLeaveBody(3));
    return s;
}

Stream LobbyJoins() {
    LobbyTable table = Table(kTable);
    table.seats = {kOther, 0, 0, 0};
    JoinAccepted join;
    join.points = 5000;
    join.idleMinutes = 5;
    join.chair = 1;
    // The reply holds a pointer to the local table, which must live until JoinAcceptedBody has
    // run.
    join.table = &table;
    Stream s(1);
    // The refusal comes first, while the player is still in the lobby; the seat and the accepted
    // join then follow in the same stream.
    s.Add(1761, JoinRefusedBody(kJoinSeatTaken));
    s.Add(1756, LobbySeatTakenBody(table, kOwn, 1));
    s.Add(1761, JoinAcceptedBody(join));
    return s;
}

// ---- The waiting room ----

WaitingPlayer Player(std::uint32_t account, std::uint16_t user, std::uint8_t chair,
                     const char* name, bool master) {
    WaitingPlayer p;
    p.accountId = account;
    p.userId = user;
    p.chair = chair;
    p.points = 5000;
    p.iconType = 1;
    p.master = master;
    p.name = name;
    return p;
}

Stream WaitSeats() {
    const LobbyTable table = Table(kTable);
    Stream s(2);
    // Account 30 joins first because the icon record and the later 2003 record refer to it.
    s.Add(2002, PlayerJoinBody(Player(30, 3, 2, "west", false)));
    s.Add(2251, ChatLineBody(0, "west", "hi"));
    s.Add(2252, PlayerIconBody(30, kIconTypeAvatar, "0102030405"));
    s.Add(2005, WaitTableNoteBody(table));
    s.Add(2006, WaitTableStakeBody(table));
    s.Add(2004, AccountIdBody(20));
    s.Add(2003, AccountIdBody(30));
    // The full list names just accounts 10 and 20, with the other person as master.
    s.Add(2001,
          SeatListBody({Player(10, kOwn, 0, "own", false), Player(20, kOther, 1, "east", true)}));
    s.Add(2253, KickedBody(0));
    return s;
}

// ---- The table: one hand dealt, discarded, claimed and ended ----

std::array<std::uint32_t, 4> Winds() {
    // Each entry packs the user id into the high half and the position into the low: the other
    // person gives 0x00020001. The cast comes before the shift because 0xFFFE << 16 would not fit
    // an int.
    return {std::uint32_t(kOwn) << 16 | 0, std::uint32_t(kOther) << 16 | 1,
            std::uint32_t(kCpu1) << 16 | 2, std::uint32_t(kCpu2) << 16 | 3};
}

// Appends to a stream whose screen is already chosen, so the same hand serves a start at the table
// and one from the waiting room.
void AddHand(Stream& s) {
    const std::array<int, 3> faces{3, 4, 5};
    // The own player gets 17 tiles, one more than the 16 of a resting hand, because he discards
    // first: tile 31 below.
    const std::vector<Tile> dealt{11, 12, 13, 14, 15, 16, 17, 18, 19,
                                  21, 22, 23, 24, 25, 26, 27, 31};
    s.Add(3009, table_cmd::NewDeal(kOwn, faces, Winds(), 0));
    s.Add(3011, table_cmd::Deal(kOwn, faces, dealt));
    // One number holds user, flower and replacement tile: 2 << 16 | 61 << 8 | 32 is 0x00023D20.
    s.Add(3012, table_cmd::DealFlowers({std::uint32_t(kOther) << 16 | 61 << 8 | 32}));
    s.Add(3014, table_cmd::Prompt(1, kOwn, 10));
    s.Add(3016, table_cmd::DiscardShow(kOwn, 31));
    s.Add(3020, table_cmd::Prompt(2, kOther, 10));
    s.Add(3023, table_cmd::TileDrawn(kOther, 0, true));
    s.Add(3016, table_cmd::DiscardShow(kOther, 28));
    // The own player holds 26 and 27 from the deal, and 28 is the tile just discarded, so the
    // offered claim fits the hand.
    table_cmd::ClaimEntry chow;
    chow.kind = 0x01;
    chow.tiles = {26, 27, 28};
    chow.count = 1;
    s.Add(3026, table_cmd::ClaimOptions(3, kOwn, 5, 0x01, {chow}));
    s.Add(3028, table_cmd::Action(kOwn, kOther, 1, 26, 27, 28));
    s.Add(3014, table_cmd::Prompt(4, kOwn, 10));
    s.Add(3016, table_cmd::DiscardShow(kOwn, 11));
    // The stream goes through a drawn game and then a win, so one seed reaches both endings.
    s.Add(3035, table_cmd::DrawnGame(6));
    std::array<table_cmd::ShownHand, 4> hands;
    const std::array<std::uint16_t, 4> users{kOwn, kOther, kCpu1, kCpu2};
    for (std::size_t i = 0; i < 4; ++i) {
        hands[i].userId = users[i];
        hands[i].tiles = {12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 41, 41, 42};
    }
    s.Add(3036, table_cmd::HandsShow({33, 34}, hands));
    table_cmd::ResultBody result;
    result.serial = 5;
    result.seconds = 5;
    result.winner.userId = kOwn;
    // The winner shows 17 tiles, the third 41 completing the set, against 16 in each shown hand
    // above.
    result.winner.tiles = {12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 41, 41, 41, 42};
    result.items = {{1, 2}, {5, 1}};
    result.text = "win";
    for (std::size_t i = 0; i < 4; ++i)
        result.seats[i] = {users[i], std::uint8_t(i == 0 ? 1 : i == 1 ? 3 : 0), 300, 5000};
    s.Add(3037, table_cmd::Result(result));
    s.Add(3050, table_cmd::NewHand(1, 0));
}

Stream TableHand() {
    Stream s(3);
    AddHand(s);
    return s;
}

Stream TableSeats() {
    table_cmd::SeatInfo joining;
    joining.userId = 3;
    joining.accountId = 30;
    joining.points = 4000;
    joining.name = "west";
    joining.chair = 2;
    Stream s(3);
    // The computer player's id is given both when the other person leaves and when user 3 joins,
    // so the two records must stay in this order.
    s.Add(3046, table_cmd::PlayerLeft(kOther, kCpu1));
    s.Add(3047, table_cmd::PlayerJoined(joining, kCpu1));
    // Names account 30, which is at the table only after the join above.
    s.Add(3042, table_cmd::Master(30));
    s.Add(3031, table_cmd::SeatAutoplay(kOwn, 1));
    s.Add(3033, table_cmd::Tips(25));
    s.Add(2251, ChatLineBody(0, "west", "gg"));
    s.Add(0, "");
    return s;
}

// The way from the waiting room into a hand: the game begins, the table resets and deals.
Stream WaitToTable() {
    std::array<table_cmd::SeatInfo, 4> seats;
    const std::array<std::uint16_t, 4> users{kOwn, kOther, kCpu1, kCpu2};
    for (std::size_t i = 0; i < 4; ++i) {
        seats[i].userId = users[i];
        seats[i].accountId = i == 0 ? 10 : i == 1 ? 20 : 0;
        seats[i].points = 5000;
        seats[i].name = "p" + std::to_string(i);
        // Here the own player is the master, unlike in the waiting room's seat list.
        seats[i].master = i == 0;
        seats[i].chair = std::uint8_t(i);
    }
    Stream s(2);
    s.Add(2007, "");
    // The reset names the four seats, so it has to come before the hand, whose records refer to
    // players by user id.
    s.Add(3001, table_cmd::Reset(10, 100, seats));
    AddHand(s);
    return s;
}

// The folder must already exist; a file of the same name is replaced.
bool Write(const std::string& folder, const char* name, const Stream& stream) {
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written =
        std::fwrite(stream.Bytes().data(), 1, stream.Bytes().size(), file) == stream.Bytes().size();
    // fclose stands first so that the file is closed even after a short write, and an error while
    // flushing counts as failure.
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The chain stops at the first file that fails; those written before it stay. The exit code is
    // then 1, and 2 is kept for wrong arguments.
    const bool written =
        Write(folder, "welcome_notices", WelcomeNotices()) &&
        Write(folder, "welcome_restore", WelcomeRestore()) &&
        Write(folder, "lobby_changes", LobbyChanges()) &&
        Write(folder, "lobby_joins", LobbyJoins()) && Write(folder, "wait_seats", WaitSeats()) &&
        Write(folder, "wait_to_table", WaitToTable()) && Write(folder, "table_hand", TableHand()) &&
        Write(folder, "table_seats", TableSeats());
    return written ? 0 : 1;
}
