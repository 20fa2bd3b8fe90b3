// The lobby's contents model against bodies written by the test server's own writers: the
// lobby contents, every update with its guards, chat lines and notices, the join result and
// what it fills, the points label, the scroll rows and the requests the lobby sends.
#include "room/lobby_state.h"

#include "lobby/rejoin_guard.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "support/server_bodies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testsupport::ReceivedPacket;
namespace sb = serverbodies;

// Big5 is a two-byte code whose second byte may fall in the ASCII range. Here the pairs are AA B1,
// AE 61 and A5 41, so two trail bytes look like the letters "a" and "A". Code that handles names
// byte by byte, changing case or splitting on letters, would damage this one, which is why it
// stands in for a user's name throughout these tests.
const std::string kBig5Name = "\xAA\xB1\xAE\x61\xA5\x41"; // 玩家乙 (trail bytes 0x61, 0x41)
// The time is a parameter of the model's Apply and WelcomeLine, so the tests pass this one fixed
// moment and can state the exact text of a timed line.
constexpr std::time_t kNow = 1700000000;

// "HH時MM分SS秒" of kNow in local time.
std::string Clock() {
    // The model writes local time, so the expected text depends on the time zone of the machine
    // that runs the test. It is therefore worked out here from kNow rather than written as a
    // literal.
    std::tm local{};
    const std::time_t now = kNow;
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d\xAE\xC9%02d\xA4\xC0%02d\xAC\xED", local.tm_hour,
                  local.tm_min, local.tm_sec);
    return text;
}

// The default friend lookup: state 0 for every name, which gives no login notice. Tests that
// expect a notice pass their own function instead.
int NoFriends(const std::string&) {
    return 0;
}

// Everything the lobby holds for tables 1 to the highest and the given users, as text.
std::string Snapshot(const LobbyState& state, std::initializer_list<std::uint16_t> users) {
    // Two snapshots are compared to prove that a command did or did not change the lobby. A table
    // that is not open and a user who is not found leave no text, so opening, closing, entering
    // and leaving all show as a difference. Points, idle limit and default stakes are not part of
    // it, nor is any table above the highest number.
    std::ostringstream out;
    for (int n = 1; n <= state.HighestTable(); ++n) {
        const LobbyTable* t = state.FindTable(static_cast<std::uint16_t>(n));
        if (!t) continue;
        // The casts to int make byte-sized fields print as numbers; a stream would otherwise write
        // them as characters.
        out << n << ':' << t->base << ',' << t->tai << ',' << int(t->mode) << ','
            << int(t->playerCount) << ',' << int(t->inPlay) << ',' << int(t->started) << ','
            << int(t->seatByte) << ',' << t->seats[0] << ',' << t->seats[1] << ',' << t->seats[2]
            << ',' << t->seats[3] << ',' << t->password << ',' << t->note << ';';
    }
    for (std::uint16_t id : users) {
        if (const LobbyUser* u = state.FindUser(id))
            out << id << '=' << u->accountId << ',' << u->flags << ',' << u->table << ',' << u->name
                << ';';
    }
    return out.str();
}

// A lobby of 40 tables: users 10-13 with table 3 full of them, table 7 in play behind a
// password and a note, table 9 with one seat taken.
sb::Lobby SampleLobby() {
    // Many expected values below rest on these numbers. User 11 (bob) holds a seat at table 3 and
    // another at table 9, while a user has room for one table only; the contents name 9 as his.
    // Table 7 seats 0xFFFC and 0xFFFD, ids that belong to no user in the list. Changing a seat, a
    // flag or a user here shifts the results of several tests.
    sb::Lobby lobby;
    lobby.idleMinutes = 3;
    lobby.highestTable = 40;
    lobby.defaultBase = 30;
    lobby.defaultTai = 60;
    lobby.ownPoints = 123456;
    lobby.users = {{10, 1010, 0x181, "alice"},
                   {11, 1011, 0x002, "bob"},
                   {12, 1012, 0x003, kBig5Name},
                   {13, 1013, 0x000, "dave"}};
    sb::Table full;
    full.number = 3;
    full.base = 100;
    full.tai = 20;
    full.mode = 5;
    full.seats = {10, 11, 12, 13};
    sb::Table playing;
    playing.number = 7;
    playing.mode = 2;
    playing.started = true;
    playing.inPlay = true;
    playing.seats = {0xFFFC, 0, 0xFFFD, 0};
    playing.password = "Secret";
    playing.note = "\xA7\xD6\xA8\xD3"; // 快來
    sb::Table one;
    one.number = 9;
    one.seats = {0, 0, 11, 0};
    lobby.tables = {full, playing, one};
    return lobby;
}

class LobbyStateTest : public ::testing::Test {
protected:
    // Each test starts from the sample lobby already read. The ASSERT stops a test at once if that
    // reading fails, so the test bodies may rely on users 10-13 and tables 3, 7 and 9.
    void SetUp() override { ASSERT_TRUE(Read(SampleLobby())); }

    bool Read(const sb::Lobby& lobby) {
        return state.ReadLobbyInfo(*ReceivedPacket(NET_LOBBY_INFO, sb::LobbyInfo(lobby)));
    }
    // The friend lookup is a plain function pointer, so a lambda passed here cannot capture
    // anything; a test that needs a varying answer has to keep it in a static variable. Busy is
    // false unless a test says otherwise.
    LobbyEffects Apply(std::uint16_t command, const std::string& body, bool busy = false,
                       int (*friendState)(const std::string&) = NoFriends) {
        return state.Apply(*ReceivedPacket(command, body), busy, friendState, kNow);
    }
    // ASSERT macros return without a value and so cannot be used in a function that returns one. A
    // missing table is therefore recorded with EXPECT, and a default table is handed back so that
    // the caller's own checks run on instead of dereferencing null. It is static because a
    // reference to it leaves the function.
    const LobbyTable& Table(std::uint16_t number) {
        const LobbyTable* table = state.FindTable(number);
        EXPECT_NE(table, nullptr) << "table " << number;
        static const LobbyTable none;
        return table ? *table : none;
    }

    LobbyState state;
};

TEST_F(LobbyStateTest, LobbyContentsAreReadWhole) {
    // The contents carry minutes and the model keeps seconds: 3 * 60 = 180.
    EXPECT_EQ(state.IdleLimitSeconds(), 180);
    EXPECT_EQ(state.HighestTable(), 40);
    EXPECT_EQ(state.DefaultBase(), 30u);
    EXPECT_EQ(state.DefaultTai(), 60u);
    EXPECT_EQ(state.Points(), 123456);
    ASSERT_EQ(state.UserCount(), 4u);
    ASSERT_EQ(state.TableCount(), 3u);

    // User 12, whose name in the sample is kBig5Name; "carol" is only this test's variable name.
    const LobbyUser* carol = state.FindUser(12);
    ASSERT_NE(carol, nullptr);
    EXPECT_EQ(carol->name, kBig5Name);
    EXPECT_EQ(carol->accountId, 1012u);
    EXPECT_EQ(carol->flags, 3u);
    EXPECT_EQ(carol->table, 3); // the server names the table its seats hold the user at
    EXPECT_EQ(state.FindUser(10)->flags, 0x181u);

    const LobbyTable& full = Table(3);
    EXPECT_EQ(full.base, 100u);
    EXPECT_EQ(full.tai, 20u);
    EXPECT_EQ(full.mode, 5);
    EXPECT_EQ(full.playerCount, 3); // four seated, two bits
    EXPECT_EQ(full.inPlay, 0);
    EXPECT_EQ(full.seats[3], 13);
    EXPECT_TRUE(full.password.empty());

    const LobbyTable& playing = Table(7);
    EXPECT_EQ(playing.mode, 2);
    EXPECT_EQ(playing.started, 1);
    EXPECT_EQ(playing.inPlay, 1);
    // Counted from the two seats that are not 0. Ids that belong to no lobby user count like any
    // other.
    EXPECT_EQ(playing.playerCount, 2);
    EXPECT_EQ(playing.seats[0], 0xFFFC);
    EXPECT_EQ(playing.password, "Secret");
    EXPECT_EQ(playing.note, "\xA7\xD6\xA8\xD3");
}

// A refused packet has to leave the earlier contents in place, so the length must be checked
// before anything is cleared. Accepted contents do the opposite: nothing of the old users or
// tables survives, even when the new contents list no tables at all.
TEST_F(LobbyStateTest, NewContentsReplaceTheOldAndAShortPacketChangesNothing) {
    std::string body = sb::LobbyInfo(SampleLobby());
    body.resize(23); // one byte short of the fixed part
    EXPECT_FALSE(state.ReadLobbyInfo(*ReceivedPacket(NET_LOBBY_INFO, body)));
    EXPECT_EQ(state.UserCount(), 4u);
    EXPECT_EQ(state.Points(), 123456);

    sb::Lobby next;
    next.highestTable = 12;
    next.ownPoints = -5;
    next.users = {{20, 2020, 0, "erin"}};
    ASSERT_TRUE(Read(next));
    EXPECT_EQ(state.UserCount(), 1u);
    EXPECT_EQ(state.TableCount(), 0u);
    EXPECT_EQ(state.FindUser(10), nullptr);
    // Erin is in no seat of the new contents, and -1 is the model's value for a user at no table.
    EXPECT_EQ(state.FindUser(20)->table, -1);
    EXPECT_EQ(state.Points(), -5);
}

TEST_F(LobbyStateTest, EntriesWithoutIdsOrNameAreSkippedAndTheRestRead) {
    sb::Lobby lobby = SampleLobby();
    // Three entries, each lacking one needed thing: the id, the account number, the name. The
    // reader must still step over the full length of each, or the fourth user and the tables
    // behind them would be read from the wrong place.
    lobby.users = {
        {0, 1, 0, "noid"}, {21, 0, 0, "noaccount"}, {22, 2022, 0, ""}, {23, 2023, 0, "ok"}};
    ASSERT_TRUE(Read(lobby));
    EXPECT_EQ(state.UserCount(), 1u);
    EXPECT_NE(state.FindUser(23), nullptr);
    EXPECT_EQ(state.TableCount(), 3u); // the tables after the skipped entries are all there
}

// Each command that changes the lobby, as the server writes it, on table 9 (open) or 12
// (not open), while the lobby is busy and while it is not.
struct GuardCase {
    // Used as the trace text, so a failure inside the loop names the command it belongs to.
    const char* name;
    std::uint16_t command;
    std::string body;
    bool whileBusy; // handled while busy too
};

std::vector<GuardCase> GuardCases() {
    // The values are picked so that each command refused while busy really changes the sample
    // lobby when it is handled: a base other than the one table 9 has, a note where there was
    // none, a new user 30, a table 12 that is not open yet. A case that changed nothing would fail
    // the last check of the test that uses this list.
    sb::Table nine;
    nine.number = 9;
    nine.base = 777;
    nine.seats = {0, 0, 11, 0};
    nine.note = "n";
    sb::Table twelve;
    twelve.number = 12;
    return {
        {"user enter", NET_LOBBY_USER_ENTER, sb::UserEnter({30, 3030, 0, "frank"}), false},
        {"user leave", NET_LOBBY_USER_LEAVE, sb::UserLeave(13), false},
        {"table open", NET_LOBBY_TABLE_OPEN, sb::TableOpen(twelve, 0, 13), false},
        {"table close", NET_LOBBY_TABLE_CLOSE, sb::TableClose(9), false},
        {"seat taken", NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(nine, 13, 1), false},
        {"seat left", NET_LOBBY_SEAT_LEFT, sb::SeatLeft(nine, 11, 2), false},
        {"table note", NET_LOBBY_TABLE_NOTE, sb::TableNote(nine), false},
        {"table stake", NET_LOBBY_TABLE_STAKE, sb::TableStake(nine), false},
        {"table playing", NET_LOBBY_TABLE_PLAYING, sb::TablePlaying(9), false},
        {"chat", NET_LOBBY_CHAT, sb::Chat(0, "a", "hi"), true},
        {"user flags", NET_LOBBY_USER_FLAGS, sb::UserFlags({{11, 1}}), true},
        {"table state", NET_LOBBY_TABLE_STATE, sb::TableState(9, true), true},
    };
}

TEST_F(LobbyStateTest, WhileBusyOnlyChatFlagsAndTableStateAreHandled) {
    for (const GuardCase& c : GuardCases()) {
        SCOPED_TRACE(c.name);
        // Read afresh for each case, because the one before may have closed table 9 or removed
        // user 13, and the next command would then find nothing to act on.
        ASSERT_TRUE(Read(SampleLobby()));
        // User 30 is not in the sample and adds nothing to the first snapshot. The id is listed so
        // that the "user enter" case shows up in the later one.
        const std::string before = Snapshot(state, {10, 11, 12, 13, 30});
        EXPECT_EQ(Apply(c.command, c.body, true).handled, c.whileBusy);
        // Commands handled while busy end here; a chat line, for one, leaves no trace in the
        // snapshot, so the comparisons below would not hold for it.
        if (c.whileBusy) continue;
        EXPECT_EQ(Snapshot(state, {10, 11, 12, 13, 30}), before);
        // The same command changes the lobby once it is ready.
        EXPECT_TRUE(Apply(c.command, c.body, false).handled);
        EXPECT_NE(Snapshot(state, {10, 11, 12, 13, 30}), before);
    }
}

TEST_F(LobbyStateTest, TablesAboveTheHighestNumberAreIgnored) {
    sb::Lobby lobby = SampleLobby();
    lobby.highestTable = 8; // table 9 of the contents lies above it
    ASSERT_TRUE(Read(lobby));
    EXPECT_EQ(state.FindTable(9), nullptr);
    // Bob also holds a seat at table 3, which was read. His own table value is nevertheless -1,
    // since it follows the number the server names and not the seats, and that number is out of
    // range here.
    EXPECT_EQ(state.FindUser(11)->table, -1); // the server names table 9 as bob's

    sb::Table nine;
    nine.number = 9;
    // Both ends of the range are tried: 9 is one above the highest number, and the last entry has
    // number 0, since tables count from 1. An ignored command must report itself as not handled,
    // ask for no redraw and leave everything as it was.
    for (const auto& [command, body] : std::vector<std::pair<std::uint16_t, std::string>>{
             {NET_LOBBY_TABLE_OPEN, sb::TableOpen(nine, 0, 13)},
             {NET_LOBBY_TABLE_CLOSE, sb::TableClose(9)},
             {NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(nine, 13, 0)},
             {NET_LOBBY_SEAT_LEFT, sb::SeatLeft(nine, 13, 0)},
             {NET_LOBBY_TABLE_NOTE, sb::TableNote(nine)},
             {NET_LOBBY_TABLE_STAKE, sb::TableStake(nine)},
             {NET_LOBBY_TABLE_PLAYING, sb::TablePlaying(9)},
             {NET_LOBBY_TABLE_STATE, sb::TableState(9, true)},
             {NET_LOBBY_TABLE_OPEN, sb::TableOpen(sb::Table{}, 0, 13)}, // number 0
         }) {
        SCOPED_TRACE(command);
        const std::string before = Snapshot(state, {10, 11, 12, 13});
        const LobbyEffects effects = Apply(command, body);
        EXPECT_FALSE(effects.handled);
        EXPECT_TRUE(effects.redraw.empty());
        EXPECT_EQ(Snapshot(state, {10, 11, 12, 13}), before);
    }
    // Snapshot looks at tables 1 to 8 only, so this count is what would reveal a table 9 or 0 that
    // had been stored after all. Tables 3 and 7 remain.
    EXPECT_EQ(state.TableCount(), 2u);
}

TEST_F(LobbyStateTest, UsersEnterAndLeaveWithANoticeForFriends) {
    const LobbyEffects stranger =
        Apply(NET_LOBBY_USER_ENTER, sb::UserEnter({30, 3030, 7, "frank"}));
    EXPECT_TRUE(stranger.handled);
    EXPECT_TRUE(stranger.userCountChanged);
    EXPECT_TRUE(stranger.lines.empty());
    const LobbyUser* frank = state.FindUser(30);
    ASSERT_NE(frank, nullptr);
    // An entering user is at no table until a seat command says otherwise.
    EXPECT_EQ(frank->table, -1);
    EXPECT_EQ(frank->flags, 7u);
    EXPECT_EQ(state.UserCount(), 5u);

    // Friend list states: 5 and 7 are friends, on line or not.
    for (int friendState : {0, 2, 5, 6, 7, 9, 10}) {
        SCOPED_TRACE(friendState);
        // Static so that the lambda below can read it without a capture, which the function
        // pointer parameter requires. It is assigned on its own line because an initializer on a
        // static would run in the first round only.
        static int s_state;
        s_state = friendState;
        // The lookup answers with the state only when it is given the whole two-byte name, so a
        // name cut or altered on its way yields 0 and no notice. The same user 31 enters in each
        // round, and a notice is due each time the state calls for one.
        const LobbyEffects effects =
            Apply(NET_LOBBY_USER_ENTER, sb::UserEnter({31, 3131, 0, kBig5Name}), false,
                  [](const std::string& name) { return name == kBig5Name ? s_state : 0; });
        if (friendState != 5 && friendState != 7) {
            EXPECT_TRUE(effects.lines.empty());
            continue;
        }
        ASSERT_EQ(effects.lines.size(), 1u);
        // 你的好友 <time> 玩家 <name> 登入了喔..
        EXPECT_EQ(effects.lines[0].text, "\xA7\x41\xAA\xBA\xA6\x6E\xA4\xCD" + Clock() +
                                             "\xAA\xB1\xAE\x61" + kBig5Name +
                                             "\xB5\x6E\xA4\x4A\xA4\x46\xB3\xE1..");
        EXPECT_EQ(effects.lines[0].colour, 0x00A800u);
        EXPECT_TRUE(effects.lines[0].bold);
    }

    // Leaving keeps the seats that hold the user.
    const LobbyEffects left = Apply(NET_LOBBY_USER_LEAVE, sb::UserLeave(13));
    EXPECT_TRUE(left.userCountChanged);
    EXPECT_EQ(state.FindUser(13), nullptr);
    // The seat still holds id 13 although FindUser no longer knows it. Code that walks the seats
    // must therefore expect ids without a user; the automatic scroll counts such a seat as free.
    EXPECT_EQ(Table(3).seats[3], 13);
    // A second leave finds nobody, so the user count label need not be written again.
    EXPECT_FALSE(Apply(NET_LOBBY_USER_LEAVE, sb::UserLeave(13)).userCountChanged);
}

// The body carries the table with its seats, then the opener's seat number and id. Only a known
// opener yields a chat line, while the seat is filled either way.
TEST_F(LobbyStateTest, OpeningATableSeatsTheOpenerAndTellsTheLobby) {
    sb::Table twelve;
    twelve.number = 12;
    twelve.base = 500;
    twelve.tai = 250;
    twelve.mode = 6;
    twelve.seats = {0, 10, 0, 0};
    const LobbyEffects effects = Apply(NET_LOBBY_TABLE_OPEN, sb::TableOpen(twelve, 1, 10));
    ASSERT_TRUE(effects.handled);
    EXPECT_EQ(effects.redraw, std::vector<std::uint16_t>{12});
    const LobbyTable& table = Table(12);
    EXPECT_EQ(table.seats[1], 10);
    EXPECT_EQ(table.base, 500u);
    EXPECT_EQ(table.tai, 250u);
    EXPECT_EQ(table.mode, 6);
    EXPECT_EQ(table.playerCount, 1);
    // Alice came in with 0x181, which is bits 0, 7 and 8. Taking out 0x180 leaves 0x001, so the
    // other flags must survive.
    EXPECT_EQ(state.FindUser(10)->flags, 0x001u); // bits 7-8 cleared
    // The expected text is cut into several literals on purpose. A hex escape takes in every hex
    // digit that follows it, so "\x61" directly before "alice" or "\xC4" directly before "12"
    // would be read as one longer escape.
    ASSERT_EQ(effects.lines.size(), 1u);
    // <time> 玩家 alice 在第 12 桌(底: 500,台: 250)開桌了..
    EXPECT_EQ(effects.lines[0].text, Clock() + "\xAA\xB1\xAE\x61"
                                               "alice"
                                               "\xA6\x62\xB2\xC4"
                                               "12"
                                               "\xAE\xE0(\xA9\xB3: 500,\xA5\x78: 250)"
                                               "\xB6\x7D\xAE\xE0\xA4\x46..");
    EXPECT_EQ(effects.lines[0].colour, 0x005800u);
    EXPECT_TRUE(effects.lines[0].bold);

    // An open table is not opened again; an opener who is no lobby user opens it silently.
    EXPECT_FALSE(Apply(NET_LOBBY_TABLE_OPEN, sb::TableOpen(twelve, 2, 11)).handled);
    // The refused second opening would have put user 11 in seat 2; the seat is still empty, so
    // nothing of that body was taken over.
    EXPECT_EQ(Table(12).seats[2], 0);
    // User 99 is not in the lobby, so there is no name for a chat line. The table opens all the
    // same and its seat keeps the id.
    twelve.number = 13;
    const LobbyEffects unknown = Apply(NET_LOBBY_TABLE_OPEN, sb::TableOpen(twelve, 0, 99));
    EXPECT_TRUE(unknown.handled);
    EXPECT_TRUE(unknown.lines.empty());
    EXPECT_EQ(Table(13).seats[0], 99);
}

// Users are freed by their own table value, not by the seats of the closing table. Bob shows the
// difference: he holds a seat at table 3, but his value says 9, and clearing whoever sat at 3
// would have wrongly set him to -1.
TEST_F(LobbyStateTest, ClosingATableFreesItsUsers) {
    const LobbyEffects effects = Apply(NET_LOBBY_TABLE_CLOSE, sb::TableClose(3));
    EXPECT_TRUE(effects.handled);
    EXPECT_EQ(effects.redraw, std::vector<std::uint16_t>{3});
    EXPECT_EQ(state.FindTable(3), nullptr);
    for (std::uint16_t id : std::initializer_list<std::uint16_t>{10, 12, 13})
        EXPECT_EQ(state.FindUser(id)->table, -1) << id;
    EXPECT_EQ(state.FindUser(11)->table, 9); // bob's table as the server named it
    EXPECT_FALSE(Apply(NET_LOBBY_TABLE_CLOSE, sb::TableClose(3)).handled); // gone already
}

TEST_F(LobbyStateTest, SeatsAreTakenAndLeft) {
    sb::Table nine;
    nine.number = 9;
    // The seats as they stand after the move: the body's player count comes from them, so 13 and
    // 11 make 2.
    nine.seats = {13, 0, 11, 0};
    // Dave gets all nine low bits first, so that sitting down can be seen to clear exactly bits 7
    // and 8: 0x1FF without 0x180 is 0x07F.
    state.Apply(*ReceivedPacket(NET_LOBBY_USER_FLAGS, sb::UserFlags({{13, 0x1FF}})), false,
                NoFriends, kNow);
    LobbyEffects taken = Apply(NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(nine, 13, 0));
    EXPECT_EQ(taken.redraw, std::vector<std::uint16_t>{9});
    EXPECT_EQ(Table(9).seats[0], 13);
    EXPECT_EQ(Table(9).playerCount, 2);
    EXPECT_EQ(state.FindUser(13)->table, 9);
    EXPECT_EQ(state.FindUser(13)->flags, 0x07Fu);

    // The lobby keeps at most three as the count, whatever the body says.
    std::string many = sb::SeatTaken(nine, 10, 1);
    // Byte 5 of this body is the player count. The value 9 tells limiting from masking: its low
    // two bits alone would give 1, whereas the model must keep 3.
    many[5] = 9;
    Apply(NET_LOBBY_SEAT_TAKEN, many);
    EXPECT_EQ(Table(9).playerCount, 3);

    nine.seats = {13, 10, 0, 0};
    std::string left = sb::SeatLeft(nine, 11, 2);
    // In the body for a seat left, byte 5 is the seat byte and not the count as in the body for a
    // seat taken. The odd value shows that it is stored as sent, while the player count, 2, is
    // read from elsewhere.
    left[5] = 0x5A; // the seat byte
    EXPECT_TRUE(Apply(NET_LOBBY_SEAT_LEFT, left).handled);
    EXPECT_EQ(Table(9).seats[2], 0);
    EXPECT_EQ(Table(9).seatByte, 0x5A);
    EXPECT_EQ(Table(9).playerCount, 2);
    EXPECT_EQ(state.FindUser(11)->table, -1);

    // Seats on a table nobody opened change nothing.
    sb::Table twelve;
    // Nobody opened table 12. The command must be dropped before the user is touched, or dave
    // would be listed at a table that does not exist.
    twelve.number = 12;
    EXPECT_FALSE(Apply(NET_LOBBY_SEAT_TAKEN, sb::SeatTaken(twelve, 13, 0)).handled);
    EXPECT_EQ(state.FindUser(13)->table, 9);
}

TEST_F(LobbyStateTest, NotesAndStakesAreReplaced) {
    sb::Table nine;
    nine.number = 9;
    nine.password = "pw";
    nine.note = "\xA7\xD6\xA8\xD3 now"; // 快來 now
    EXPECT_TRUE(Apply(NET_LOBBY_TABLE_NOTE, sb::TableNote(nine)).handled);
    EXPECT_EQ(Table(9).password, "pw");
    EXPECT_EQ(Table(9).note, "\xA7\xD6\xA8\xD3 now");

    // A password of the 16 bytes a table master may set is kept whole, from the contents and
    // from a note change alike.
    nine.password = "ABCDEFGHIJKLMNOP";
    Apply(NET_LOBBY_TABLE_NOTE, sb::TableNote(nine));
    EXPECT_EQ(Table(9).password, "ABCDEFGHIJKLMNOP");
    sb::Lobby lobby = SampleLobby();
    // Index 1 of the sample's tables is table 7, the one that has a password.
    lobby.tables[1].password = "ABCDEFGHIJKLMNOP";
    ASSERT_TRUE(Read(lobby));
    EXPECT_EQ(Table(7).password, "ABCDEFGHIJKLMNOP");
    // Reading the contents again took table 9 back to no password and no note. Both are set once
    // more so that the clearing below has something to clear.
    Apply(NET_LOBBY_TABLE_NOTE, sb::TableNote(nine));

    // The two share one text in the body. An empty password must not make the note slip into its
    // place, nor clear it.
    nine.password.clear();
    EXPECT_EQ(Apply(NET_LOBBY_TABLE_NOTE, sb::TableNote(nine)).redraw,
              std::vector<std::uint16_t>{9});
    EXPECT_TRUE(Table(9).password.empty());
    EXPECT_EQ(Table(9).note, "\xA7\xD6\xA8\xD3 now");

    nine.note.clear();
    Apply(NET_LOBBY_TABLE_NOTE, sb::TableNote(nine)); // the empty text clears both
    EXPECT_TRUE(Table(9).note.empty());

    nine.base = 1000;
    nine.tai = 400;
    nine.mode = 7;
    EXPECT_EQ(Apply(NET_LOBBY_TABLE_STAKE, sb::TableStake(nine)).redraw,
              std::vector<std::uint16_t>{9});
    EXPECT_EQ(Table(9).base, 1000u);
    EXPECT_EQ(Table(9).tai, 400u);
    EXPECT_EQ(Table(9).mode, 7);
}

// The table's number is reported so that the window can close a password prompt open for that
// table. Both the start and the end of a game report it, and the state change does so even while
// the lobby is busy.
TEST_F(LobbyStateTest, PlayAndStateChangesCloseAPasswordPrompt) {
    const LobbyEffects playing = Apply(NET_LOBBY_TABLE_PLAYING, sb::TablePlaying(9));
    EXPECT_EQ(playing.closePromptForTable, 9);
    EXPECT_EQ(Table(9).started, 1);
    EXPECT_EQ(Table(9).inPlay, 1);

    const LobbyEffects over = Apply(NET_LOBBY_TABLE_STATE, sb::TableState(9, false), true);
    EXPECT_TRUE(over.handled);
    EXPECT_EQ(over.closePromptForTable, 9);
    EXPECT_EQ(over.redraw, std::vector<std::uint16_t>{9});
    EXPECT_EQ(Table(9).inPlay, 0);
    EXPECT_EQ(Table(9).started, 1); // only the in-play value changes

    // Table 12 is not open, so the command is not handled, and -1 says that no prompt is
    // concerned.
    const LobbyEffects none = Apply(NET_LOBBY_TABLE_STATE, sb::TableState(12, true));
    EXPECT_FALSE(none.handled);
    EXPECT_EQ(none.closePromptForTable, -1);
}

TEST_F(LobbyStateTest, NewFlagsRedrawEveryTableThatSeatsAChangedUser) {
    // Bob sits at tables 3 and 9, dave at 3; 99 is no lobby user.
    const LobbyEffects effects =
        Apply(NET_LOBBY_USER_FLAGS, sb::UserFlags({{11, 0x2}, {99, 0x3}, {13, 0x1}}), true);
    // Tables are found by their seats: bob's own table value is 9, yet table 3 is redrawn too
    // because he holds a seat there. Bob and dave both sit at 3, which is listed once. The unknown
    // user 99 stands between them to show that it is passed over without ending the list.
    EXPECT_TRUE(effects.handled);
    EXPECT_EQ(effects.redraw, (std::vector<std::uint16_t>{3, 9}));
    EXPECT_EQ(state.FindUser(11)->flags, 0x2u);
    EXPECT_EQ(state.FindUser(13)->flags, 0x1u);
    EXPECT_EQ(state.FindUser(99), nullptr);

    EXPECT_TRUE(Apply(NET_LOBBY_USER_FLAGS, sb::UserFlags({{99, 1}})).redraw.empty());
}

// Chat lines: "sender : message", kind 1 with its second field in brackets; colour by kind.
TEST(LobbyChatLine, LinesAndColoursByKind) {
    // The fields are separated by the byte 1. Kind 1 takes two fields before the message, the
    // others one, and a further separator stays in the message, as in "hi\x01there". A missing
    // message leaves the line ending in " : ". A COLORREF has red in its lowest byte, so 0x0000FF
    // is red and 0xFF0000 blue; kinds without a colour of their own are black.
    const struct {
        std::uint8_t kind;
        std::string text;
        std::string line;
        COLORREF colour;
    } cases[] = {
        {1,
         "A\x01"
         "B\x01hi",
         "A [B] : hi", 0x0000FF},
        {0, "A\x01hi", "A : hi", 0},
        {2, "A\x01hi\x01there", "A : hi\x01there", 0x00FF00},
        {3, "A\x01hi", "A : hi", 0xFF0000},
        {4, "A\x01hi", "A : hi", 0x00FFFF},
        {5, "A\x01hi", "A : hi", 0xFFFF00},
        {6, "A\x01hi", "A : hi", 0xFF00FF},
        {9, "A\x01hi", "A : hi", 0},
        {7, "only", "only : ", 0},
        {1,
         "A\x01"
         "B",
         "A [B] : ", 0x0000FF},
        {0, kBig5Name + "\x01" + kBig5Name, kBig5Name + " : " + kBig5Name, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LobbyChatLine line = LobbyState::ChatLine(c.kind, c.text);
        EXPECT_EQ(line.text, c.line);
        EXPECT_EQ(line.colour, c.colour);
        EXPECT_FALSE(line.bold);
    }
    // A wholly empty text gives an empty line rather than " : ", and Apply passes on no line for
    // it.
    EXPECT_TRUE(LobbyState::ChatLine(1, "").text.empty());
}

TEST_F(LobbyStateTest, ChatArrivesAsALineAndAnEmptyTextAsNone) {
    // The server's chat body: kind 1 with the fields A, B and hi.
    const LobbyEffects effects = Apply(NET_LOBBY_CHAT, sb::Chat(1, "A", "B\x01hi"), true);
    ASSERT_EQ(effects.lines.size(), 1u);
    EXPECT_EQ(effects.lines[0].text, "A [B] : hi");
    EXPECT_EQ(effects.lines[0].colour, 0x0000FFu);

    std::string empty = sb::Chat(0, "", "");
    // The shortest chat body, built by hand: two bytes of code page, one of kind, and the zero
    // written next over the kind's place.
    empty.resize(3); // code page, kind and the terminating zero only
    empty[2] = '\0';
    const LobbyEffects none = Apply(NET_LOBBY_CHAT, empty);
    EXPECT_TRUE(none.handled);
    EXPECT_TRUE(none.lines.empty());
}

TEST(LobbyWelcomeLine, NamesTheAccountTheServerAndTheTime) {
    std::tm local{};
    const std::time_t now = kNow;
    localtime_r(&now, &local);
    char when[64];
    // The tm structure counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(when, sizeof when, "%04d\xA6\x7E%02d\xA4\xEB%02d\xA4\xE9", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday);
    const LobbyChatLine line = LobbyState::WelcomeLine("alice", "Local", kNow);
    // 歡迎 alice 進入Local [ YYYY年MM月DD日HH時MM分SS秒 ]
    EXPECT_EQ(line.text, "\xC5\x77\xAA\xEF alice \xB6\x69\xA4\x4ALocal [ " + std::string(when) +
                             Clock() + " ]");
    EXPECT_EQ(line.colour, 0x0000FFu);
    EXPECT_TRUE(line.bold);
}

TEST(LobbyPointsLabel, MillionsOnlyBeyondThirtyTwoBits) {
    // The limit goes by size without sign: up to 4294967295 either way the number is written out,
    // beyond it whole millions, cut towards zero, so 4294967296 becomes 4294. The smallest 64-bit
    // value is included because its positive counterpart does not fit the type, and code that
    // simply negated it would overflow.
    const struct {
        std::int64_t points;
        const char* label;
    } cases[] = {
        {5000000000LL, "5000 M"},   {4294967295LL, "4294967295"},
        {4294967296LL, "4294 M"},   {0, "0"},
        {123456, "123456"},         {-1, "-1"}, // a small debt shows as itself, not "0 M"
        {-999999, "-999999"},       {-4294967295LL, "-4294967295"},
        {-5000000000LL, "-5000 M"}, {INT64_MIN, "-9223372036854 M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LobbyPointsLabel(c.points), c.label) << c.points;
}

TEST_F(LobbyStateTest, TheLastScrollRowReachesTheHighestTable) {
    // A row holds 4 tables and the screen shows 3 rows, that is 12 tables. Each begun group of 4
    // beyond 12 adds one row to scroll: 13 to 16 give 1, 17 gives 2, and 40 leaves 28 tables,
    // hence 7. With 12 or fewer the result stays 0 and never goes negative.
    const struct {
        std::uint16_t highest;
        int lastRow;
    } cases[] = {{0, 0}, {1, 0}, {11, 0}, {12, 0}, {13, 1}, {14, 1}, {16, 1}, {17, 2}, {40, 7}};
    for (const auto& c : cases) {
        sb::Lobby lobby;
        lobby.highestTable = c.highest;
        ASSERT_TRUE(Read(lobby));
        EXPECT_EQ(state.LastScrollRow(), c.lastRow) << c.highest;
    }
}

// Tables 1-8 each full of lobby users or in play, as the automatic scroll passes over them.
sb::Lobby BusyFirstRows(std::uint16_t highest, int busyTables) {
    sb::Lobby lobby;
    lobby.highestTable = highest;
    // Sixteen users are just enough for the four even tables among tables 1 to 8. With more busy
    // tables the seats would hold ids missing from this list, and the scroll would count those
    // seats as free.
    for (std::uint16_t id = 1; id <= 16; ++id)
        lobby.users.push_back({id, 1000u + id, 0, "u" + std::to_string(id)});
    for (int n = 1; n <= busyTables; ++n) {
        sb::Table table;
        table.number = static_cast<std::uint16_t>(n);
        // Odd tables count as taken because they are in play, with empty seats; even ones because
        // all four seats hold lobby users. Both reasons thus occur in every row.
        if (n % 2) {
            table.inPlay = true;
            table.seats = {0, 0, 0, 0};
        } else {
            // Gives each even table its own four users: table 2 has 1-4, table 4 has 5-8, table 6
            // has 9-12 and table 8 has 13-16.
            const auto first = static_cast<std::uint16_t>(2 * n - 3);
            table.seats = {first, static_cast<std::uint16_t>(first + 1),
                           static_cast<std::uint16_t>(first + 2),
                           static_cast<std::uint16_t>(first + 3)};
        }
        lobby.tables.push_back(table);
    }
    return lobby;
}

TEST_F(LobbyStateTest, AutoScrollFindsTheFirstRowWithAFreeTable) {
    // Row r begins at table 4r + 1, and the first row that has a free or unopened table wins. The
    // last scroll row is left out: with highest 16 it is row 1, so the free tables 5-8 are not
    // chosen and the answer falls back to 0. With highest 20 the same happens to row 2.
    const struct {
        const char* name;
        sb::Lobby lobby;
        int row;
    } cases[] = {
        {"tables 1-8 taken, 9 not open", BusyFirstRows(40, 8), 2},
        {"table 5 not open", BusyFirstRows(40, 4), 1},
        {"nothing taken", BusyFirstRows(40, 0), 0},
        {"highest 16: the last row is never chosen", BusyFirstRows(16, 4), 0},
        {"highest 12: one screen", BusyFirstRows(12, 0), 0},
        {"every row but the last taken", BusyFirstRows(20, 8), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Read(c.lobby));
        EXPECT_EQ(state.AutoScrollRow(), c.row);
    }

    // A seat held by someone who left the lobby is free to the scroll.
    sb::Lobby left = BusyFirstRows(40, 8);
    // Index 3 is table 4, and 200 is in no user list. Row 0 then has a free seat, so the answer
    // drops from 2 to 0.
    left.tables[3].seats[2] = 200; // table 4
    ASSERT_TRUE(Read(left));
    EXPECT_EQ(state.AutoScrollRow(), 0);
}

// Join results: what an accepted join fills, and each refusal's text.
TEST(LobbyJoinResult, AnAcceptedJoinFillsTheOwnSeatAndTheTableSettings) {
    // The seat records and table settings are globals that outlive a game, so remains of an
    // earlier one are planted here: a user in slot 2, a picture in slot 3, a hand in the own slot
    // 0. Accepting a join has to clear these, while the own picture type must survive.
    g_Users[2].m_wUserID = 77;
    g_Users[2].m_strName = "stale";
    const std::uint8_t picture[] = {1, 2, 3};
    g_Users[3].SetPicture(picture, sizeof picture);
    g_Users[3].m_byIconType = kIconTypeJpeg;
    g_Users[0].m_byHand[0] = 9;
    g_Users[0].m_byIconType = 4; // the own picture stays

    sb::JoinAccept join;
    join.points = -5000000000LL;
    join.idleMinutes = 4;
    join.chair = 2;
    join.master = false;
    join.table.number = 17;
    join.table.base = 300;
    join.table.tai = 150;
    join.table.mode = 3;
    join.table.password = "Pw";
    join.table.note = "\xA7\xD6\xA8\xD3"; // 快來
    // The number in the body says what comes next. It is passed through in the result, and the
    // seat and the settings must be filled alike for both values.
    for (std::uint32_t next : {kJoinNextWaitingRoom, 168u}) {
        SCOPED_TRACE(next);
        std::string body = sb::JoinAccepted(join);
        // Overwrites bytes 4 to 7 of the body, the number that follows the code.
        std::memcpy(&body[4], &next, 4);
        JoinResultBody result;
        ASSERT_TRUE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, body), result));
        EXPECT_EQ(result.code, kJoinOk);
        EXPECT_EQ(result.value, next);
        ApplyJoinAccepted(result, 42, 4242, "alice");

        const CQinvarUser& own = g_Users[0];
        EXPECT_EQ(own.m_wUserID, 42);
        EXPECT_EQ(own.m_dwAccountID, 4242u);
        EXPECT_EQ(own.m_strName, "alice");
        EXPECT_EQ(own.m_byChair, 2);
        EXPECT_EQ(own.m_byMaster, 0);
        EXPECT_EQ(own.m_llPoints, -5000000000LL);
        EXPECT_EQ(own.m_byHand[0], 0);
        EXPECT_EQ(own.m_byIconType, 4);
        EXPECT_TRUE(g_Users[2].IsEmpty());
        EXPECT_TRUE(g_Users[2].m_strName.empty());
        EXPECT_EQ(g_Users[3].PictureSize(), 0u);
        EXPECT_EQ(g_Users[3].m_byIconType, 0);

        // Minutes in the body, seconds in the settings: 4 * 60 = 240.
        EXPECT_EQ(g_TableSettings.idleLimit, 240);
        EXPECT_EQ(g_TableSettings.number, 17);
        EXPECT_EQ(g_TableSettings.base, 300u);
        EXPECT_EQ(g_TableSettings.tai, 150u);
        EXPECT_EQ(g_TableSettings.mode, 3);
        EXPECT_EQ(g_TableSettings.password, "Pw");
        EXPECT_EQ(g_TableSettings.note, "\xA7\xD6\xA8\xD3");
    }

    // The body's own bytes that the server leaves zero: seat values, state bytes, option.
    std::string body = sb::JoinAccepted(join);
    // Both values can be held exactly in a float, so comparing them with == after the copy is
    // sound.
    const float value1 = 1.5f, value2 = -2.25f;
    std::memcpy(&body[16], &value1, 4);
    std::memcpy(&body[20], &value2, 4);
    // Indices here count from the start of the body, the 33-35 in the note from the start of the
    // packet, whose header takes 8 bytes: 25 + 8 = 33.
    body[25] = 7, body[26] = 8, body[27] = 9; // state bytes at 33-35
    body[30] = 1;                             // master
    body[44] = 5;                             // option
    JoinResultBody result;
    ASSERT_TRUE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, body), result));
    ApplyJoinAccepted(result, 42, 4242, "alice");
    EXPECT_EQ(g_Users[0].m_fValue1, 1.5f);
    EXPECT_EQ(g_Users[0].m_fValue2, -2.25f);
    EXPECT_EQ(g_Users[0].m_byState[0], 7);
    EXPECT_EQ(g_Users[0].m_byState[2], 9);
    EXPECT_EQ(g_Users[0].m_byMaster, 1);
    EXPECT_EQ(g_TableSettings.option, 5);

    // An empty table text clears the password and the note.
    join.table.password.clear();
    join.table.note.clear();
    ASSERT_TRUE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, sb::JoinAccepted(join)), result));
    ApplyJoinAccepted(result, 42, 4242, "alice");
    EXPECT_TRUE(g_TableSettings.password.empty());
    EXPECT_TRUE(g_TableSettings.note.empty());
}

TEST(LobbyJoinResult, RefusalsReadTheirCodeAndNumber) {
    JoinResultBody result;
    ASSERT_TRUE(
        ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, sb::JoinRefused(12005, 8000)), result));
    EXPECT_EQ(result.code, 12005);
    EXPECT_EQ(result.value, 8000u);
    // A refusal needs only its code and number; an acceptance needs its table text's offset.
    std::string shortRefusal = sb::JoinRefused(12009).substr(0, 8);
    EXPECT_TRUE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, shortRefusal), result));
    EXPECT_FALSE(
        ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, shortRefusal.substr(0, 7)), result));
    sb::JoinAccept join;
    join.table.number = 1;
    // An acceptance has a longer minimum than a refusal: cut to 46 bytes it is refused, with 47 it
    // is read and its table text is empty.
    std::string accepted = sb::JoinAccepted(join);
    EXPECT_FALSE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, accepted.substr(0, 46)), result));
    EXPECT_TRUE(ReadJoinResult(*ReceivedPacket(NET_JOIN_RESULT, accepted.substr(0, 47)), result));
    EXPECT_TRUE(result.passwordAndNote.empty());
}

TEST(LobbyJoinResult, EachRefusalHasItsText) {
    const std::string failed = "\xA9\xEA\xBA\x70\xA1\x41\xA5\x5B\xA4\x4A\xB5\x50\xA7\xBD\xA5\xA2"
                               "\xB1\xD1"; // 抱歉，加入牌局失敗
    // Some codes begin with the same characters, 12006 and 12007 for instance, so a matching start
    // does not prove that a code got its own text. The set of texts below settles that.
    const struct {
        std::uint16_t code;
        std::string start; // the text's first characters
        bool number;       // ends with the body's number
    } cases[] = {
        {12001, "\xA5\xD8\xAB\x65", false},                                // 目前
        {12002, "\xB1\x7A\xB6\x7D", true},                                 // 您開
        {12003, "\xB9\xEF\xA4\xA3", false},                                // 對不
        {12004, "\xA9\xEA\xBA\x70\xA1\x41\xA5\xD8", false},                // 抱歉，目
        {12005, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xC2\x49", true}, // 抱歉，您的點
        {12006, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62", false},
        {12007, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62", false},
        {12008, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62\xB8\xB9\xAB\x48", true}, // 信
        {12009, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAD\xE8", false}, // 抱歉，您剛
        {12010, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62\xB8\xB9\xA4\xB9", true},
        {12011, "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62\xB8\xB9\xA4\xB9", true},
        {12014, "\xA5\x5B\xA4\x4A\xAA\xBA", false}, // 加入的
    };
    std::set<std::string> texts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The number is above 2147483647, so it would come out negative if it passed through a
        // signed 32-bit value.
        const std::string text = JoinRefusalText(c.code, 3000000000u);
        EXPECT_EQ(text.compare(0, c.start.size(), c.start), 0);
        EXPECT_NE(text, failed);
        const std::string tail = " 3000000000"; // the number as sent, never negative
        // The size is compared first because the subtraction is unsigned and would wrap round for
        // a text shorter than the tail. The check works both ways: texts marked false must not end
        // with the number.
        EXPECT_EQ(text.size() > tail.size() &&
                      text.compare(text.size() - tail.size(), tail.size(), tail) == 0,
                  c.number);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), std::size(cases)); // twelve different texts
    // 12 and 13 mean nothing more; neither does a code past 14 or below 12000.
    for (std::uint16_t code :
         std::initializer_list<std::uint16_t>{12012, 12013, 12015, 12100, 11999, 0})
        EXPECT_EQ(JoinRefusalText(code, 5), failed) << code;
    // 10: the maximum base as a number.
    EXPECT_EQ(JoinRefusalText(12010, 200),
              "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62\xB8\xB9\xA4\xB9\xB3\x5C\xB3\xCC"
              "\xA4\x6A\xA9\xB3\xA4\x77\xB8\x67\xA8\xEC\xB9\x46\xA1\x41\xB1\x7A\xAA\xBA\xB3\xCC"
              "\xA4\x6A\xA9\xB3\xAC\xB0 200");
}

TEST(LobbyTableProgress, ReadFromTheServersBody) {
    TableProgress progress;
    ASSERT_TRUE(ReadTableProgress(
        *ReceivedPacket(NET_TABLE_PROGRESS, sb::TableProgress(14, 75, 32, 6, 2)), progress));
    EXPECT_EQ(progress.table, 14);
    EXPECT_EQ(progress.percent, 75);
    EXPECT_EQ(progress.winds, 32);
    EXPECT_EQ(progress.hand, 6u);
    EXPECT_EQ(progress.round, 2u);
    // One byte of the cut body is missing from what the reader needs, and it must say so instead
    // of reading past the end.
    EXPECT_FALSE(ReadTableProgress(
        *ReceivedPacket(NET_TABLE_PROGRESS, sb::TableProgress(14, 75, 32, 6, 2).substr(0, 11)),
        progress));
}

TEST(LobbyRequests, TwelveBytesWithTheirNumbers) {
    // The whole packet is 12 bytes: an 8-byte header, then 4 of body that start with the number,
    // low byte first. Thus 0x0123 becomes 23 01 and 0xFFFB becomes FB FF. In the join request the
    // seat follows in the third byte, and unused bytes are zero.
    const struct {
        PacketPtr packet;
        std::uint16_t command;
        std::uint8_t bytes[4];
    } cases[] = {
        {PacketPtr(MakeJoinRequest(0x0123, 3)), NET_JOIN_REQ, {0x23, 0x01, 3, 0}},
        {PacketPtr(MakeTableProgressRequest(40)), NET_TABLE_PROGRESS_REQ, {40, 0, 0, 0}},
        {PacketPtr(MakeStatsRequest(0xFFFB)), NET_STATS_REQ, {0xFB, 0xFF, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(c.packet, nullptr);
        EXPECT_EQ(c.packet->Length(), 12u);
        EXPECT_EQ(c.packet->command, c.command);
        EXPECT_EQ(c.packet->useCount, 0);
        EXPECT_EQ(std::memcmp(c.packet->Bytes() + 8, c.bytes, 4), 0);
    }
}

TEST(RejoinGuard, ATableJoinedAsPlayerWaitsItsTime) {
    RejoinGuardList guard;
    // The arguments after the list are the table, whether the user was its master, the time of
    // joining and the wait in seconds. What is left is the wait less the time passed: at 1029 that
    // is 30 - 29 = 1. At 900 the sum would give 130, which is held to 30. Tables without an entry,
    // such as 7, have nothing left.
    RecordRejoinGuard(guard, 5, false, 1000, 30);
    RecordRejoinGuard(guard, 6, true, 1000, 30); // the master is never held back
    const struct {
        std::uint16_t table;
        std::time_t now;
        int left;
    } cases[] = {
        {5, 1000, 30}, {5, 1001, 29}, {5, 1029, 1}, {5, 1030, 0},
        {5, 1100, 0},  {5, 900, 30}, // the clock set back: never longer than the wait
        {6, 1000, 0},  {7, 1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RejoinSecondsLeft(guard, c.table, c.now, 30), c.left)
            << c.table << " at " << c.now;

    // A second join of the same table counts from the later join.
    RecordRejoinGuard(guard, 5, false, 1020, 30);
    // Counted from 1020, 11 seconds have passed and 19 are left; the join at 1000 alone would
    // already have given 0.
    EXPECT_EQ(RejoinSecondsLeft(guard, 5, 1031, 30), 19);
    // Entries older than the wait go with the next join.
    RecordRejoinGuard(guard, 8, false, 1050, 30); // 30 seconds old is not older than the wait
    // Recording table 8 also removes old entries. Table 5 has a single entry, of 1020, which at
    // 1050 is exactly 30 seconds old and stays. By 1200 both are past the wait and go.
    ASSERT_EQ(guard.size(), 2u);
    EXPECT_EQ(guard[0].table, 5);
    EXPECT_EQ(guard[0].joined, 1020);
    PruneRejoinGuard(guard, 1200, 30);
    EXPECT_TRUE(guard.empty());
}

// With QINVAR_WRITE_FUZZ_SEEDS set to a folder, every lobby body the server writes goes there,
// framed, as a seed of the lobby bodies' fuzz target.
TEST(LobbyFuzzSeeds, WrittenWhenAsked) {
    const char* folder = std::getenv("QINVAR_WRITE_FUZZ_SEEDS");
    // The skip macro returns from the test, so nothing below runs without a folder.
    if (!folder) GTEST_SKIP() << "QINVAR_WRITE_FUZZ_SEEDS not set";
    sb::Table table;
    table.number = 9;
    table.seats = {0, 11, 0, 12};
    table.password = "pw";
    table.note = "\xA7\xD6\xA8\xD3";
    sb::JoinAccept join;
    join.table = table;
    const std::vector<std::tuple<std::string, std::uint16_t, std::string>> seeds = {
        {"lobby_info", NET_LOBBY_INFO, sb::LobbyInfo(SampleLobby())},
        {"user_enter", NET_LOBBY_USER_ENTER, sb::UserEnter({30, 3030, 0, kBig5Name})},
        {"table_open", NET_LOBBY_TABLE_OPEN, sb::TableOpen(table, 1, 11)},
        {"seat_left", NET_LOBBY_SEAT_LEFT, sb::SeatLeft(table, 11, 1)},
        {"table_note", NET_LOBBY_TABLE_NOTE, sb::TableNote(table)},
        {"chat", NET_LOBBY_CHAT, sb::Chat(1, "A", "B\x01hi")},
        {"join_accepted", NET_JOIN_RESULT, sb::JoinAccepted(join)},
        {"user_flags", NET_LOBBY_USER_FLAGS, sb::UserFlags({{11, 1}, {12, 2}})},
        {"table_progress", NET_TABLE_PROGRESS, sb::TableProgress(9, 50, 21, 3, 1)},
    };
    // The folder must exist beforehand, as opening a file for writing does not create one. Each
    // name becomes a file name and has to differ from the others, or a later seed replaces an
    // earlier one. Binary mode keeps line-end bytes in a body unchanged.
    for (const auto& [name, command, body] : seeds)
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            << sb::Framed(command, body);
}

} // namespace
