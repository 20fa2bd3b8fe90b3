// The table's seats and hand ends: who sits where after a table reset, masters, players leaving
// and joining, a new hand, the hands shown, the result, and the commands handled on arrival.
// Every server number is hostile somewhere here: counts past the arrays, ids nobody holds,
// texts without their end.
#include "body_bytes.h"
#include "table_fixture.h"

#include "lobby/friend_services_fake.h"
#include "media/dib.h"
#include "room/table_settings.h"
#include "skin/sound_effect.h"
#include "table/table_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tabletest {
namespace {

// The table with its sounds and to-be-master notices recorded.
class RecordingTable : public TestTable {
public:
    // Requests in the order they were made, as kind and path, so a test can check that nothing was
    // announced or count one particular sound.
    std::vector<std::pair<SoundKind, std::string>> sounds;
    int toBeMaster = 0;

    // Records first and then lets the base class handle the sound, so the table behaves as it does
    // without the recording.
    void PlayTableSound(SoundKind kind, const std::string& path) override {
        sounds.emplace_back(kind, path);
        TestTable::PlayTableSound(kind, path);
    }

protected:
    // Replaces running the dialog with a count. The base version is not called, so a test that
    // makes the own seat master goes on without an answer.
    void RunToBeMaster(CToBeMasterDlg&) override { ++toBeMaster; }
};

// One player as ResetBody writes it into the packet. The chair is the server's absolute number
// from 0 to 3, not the seat index used in g_Users.
struct SeatEntry {
    std::uint16_t user;
    std::uint32_t account;
    std::int64_t points;
    std::uint8_t master;
    std::uint8_t chair;
    std::string text; // name \x01 avatar code
};

// 3001: +12 master seconds, +16 table value, +20 the entries one after the other.
std::string ResetBody(const std::vector<SeatEntry>& entries, std::uint8_t seconds = 9) {
    Body body;
    body.U8(12, seconds).U32(16, 4242);
    // Offsets count from the start of the packet, and the entries begin at 20, behind the fixed
    // fields.
    std::size_t at = 20;
    for (const SeatEntry& e : entries) {
        // 23 fixed bytes, the text and its NUL. "me", the separator and "A1" make 5 characters, so
        // that entry is 23 + 5 + 1 = 29 bytes and the next one starts at 49. The length travels in
        // one byte, so a text may have at most 231 characters before the value wraps.
        const std::size_t length = 23 + e.text.size() + 1;
        body.U8(at, static_cast<std::uint8_t>(length))
            .U16(at + 2, e.user)
            .U32(at + 4, e.account)
            .S64(at + 8, e.points)
            .U8(at + 16, e.master)
            .U8(at + 17, 3)
            .U8(at + 18, 1)
            .U8(at + 19, 2)
            .U8(at + 20, 3)
            .U8(at + 22, e.chair)
            .Text(at + 23, e.text);
        // The entries have no index or padding between them: the length byte alone leads to the
        // next one, which is what the test of an overlong entry relies on.
        at += length;
    }
    return body;
}

// Index k is the user at seat k once SeatThreeOthers has run.
constexpr std::uint16_t kResultUser[4] = {kOwnUser, 11, 12, 13};

// Tests open a table with OpenRecording, fill g_Users, hand over packets with Deliver and then
// call Replay to carry out those that were queued. Commands handled on arrival make Deliver return
// false and need no Replay. The seats are global, so they outlive a table that a loop replaces.
class SeatsTest : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        g_pFriendServices = &friends;
    }
    // Undoes SetUp in reverse order. The global must not keep pointing at a member of this fixture
    // once the test is over.
    void TearDown() override {
        g_pFriendServices = nullptr;
        TableWindow::TearDown();
    }

    // Call this before using recorder, Played or the table. A second call puts a new table in
    // place of the old one, with empty recordings.
    void OpenRecording() {
        auto owned = std::make_unique<RecordingTable>();
        // Taken before the move, because owned is null afterwards. The table member owns the
        // object and recorder merely borrows it.
        recorder = owned.get();
        table = std::move(owned);
        ASSERT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        table->Show(true);
    }

    // The own seat at chair `ownChair` and users 11, 12, 13 at the chairs after it.
    std::vector<SeatEntry> FourEntries(int ownChair, std::uint8_t ownMaster = 0) {
        // The own entry goes in first, and one test depends on that to remove it. With own chair
        // 3, users 11, 12 and 13 get chairs 0, 1 and 2.
        std::vector<SeatEntry> entries;
        // The text is split into two literals because a hex escape takes every hex digit that
        // follows: written as one, the A and the 1 would become part of the escape. The same holds
        // for the B below.
        entries.push_back({kOwnUser, kOwnAccount, 5000, ownMaster, std::uint8_t(ownChair),
                           "me\x01"
                           "A1"});
        for (int k = 1; k <= 3; ++k)
            entries.push_back({std::uint16_t(10 + k), std::uint32_t(2000 + k), 100 * k, 0,
                               std::uint8_t((ownChair + k) % 4),
                               "p" + std::to_string(k) +
                                   "\x01"
                                   "B"});
        return entries;
    }

    // Sets the id, account and name and leaves the other fields of the seat as they are. The names
    // s0 to s3 differ from those in FourEntries, so a test can tell an untouched seat from one
    // filled by a packet.
    void Seat(int seat, std::uint16_t user, std::uint32_t account) {
        g_Users[seat].m_wUserID = user;
        g_Users[seat].m_dwAccountID = account;
        g_Users[seat].m_strName = "s" + std::to_string(seat);
    }

    // Users 11 to 13 with accounts 2001 to 2003 at seats 1 to 3. Seat 0 stays as the base fixture
    // set it up.
    void SeatThreeOthers() {
        for (int seat = 1; seat <= 3; ++seat)
            Seat(seat, std::uint16_t(10 + seat), std::uint32_t(2000 + seat));
    }

    bool Played(const std::string& path) const {
        return std::any_of(recorder->sounds.begin(), recorder->sounds.end(),
                           [&](const auto& s) { return s.second == path; });
    }

    // The list holds the prompt id in the high 16 bits and the seconds in the low 16, so id 2 with
    // 9 seconds would be 131072 + 9 = 131081. Both halves must match; Counting compares the id
    // alone.
    bool Countdown(std::uint16_t id, std::uint32_t seconds) const {
        const auto& c = table->Prompts().Countdowns();
        return std::find(c.begin(), c.end(), std::uint32_t(id) << 16 | seconds) != c.end();
    }

    // Play under way, then the own discard prompt (not in auto-play).
    void OpenDiscardPrompt() {
        // Both packets name the own user, and the second depends on the first having started play,
        // so their order matters.
        Deliver(3012, Body().U32(12, 1).U32(16, std::uint32_t(kOwnUser) << 16 | 5 << 8));
        Deliver(3014, Body().U16(8, 40).U16(10, kOwnUser).U8(12, 15));
        Replay();
    }

    bool Counting(std::uint16_t id) const {
        const auto& c = table->Prompts().Countdowns();
        return std::any_of(c.begin(), c.end(), [id](std::uint32_t v) { return v >> 16 == id; });
    }

    // Null until OpenRecording, and no longer valid after table.reset() until the next
    // OpenRecording.
    RecordingTable* recorder = nullptr;
    // Keeps the calls made through g_pFriendServices as text, so a test can compare the whole list
    // and also notice a call made twice.
    lobbytest::FakeFriends friends;
};

// The four rounds share one table, so each reset must also replace the seating of the round
// before. With own chair 2 the sorted entries are users 12, 13, the own one and 11, and they must
// still land at seats 2, 3, 0 and 1.
TEST_F(SeatsTest, ResetPlacesTheSeatsAroundTheOwnChairWhateverTheEntryOrder) {
    OpenRecording();
    for (int ownChair = 0; ownChair < 4; ++ownChair) {
        SCOPED_TRACE("own chair " + std::to_string(ownChair));
        std::vector<SeatEntry> entries = FourEntries(ownChair);
        // The entries come in chair order, not with the own one first.
        std::sort(entries.begin(), entries.end(),
                  [](const SeatEntry& a, const SeatEntry& b) { return a.chair < b.chair; });
        Deliver(3001, ResetBody(entries));
        Replay();
        EXPECT_EQ(g_Users[0].m_wUserID, kOwnUser);
        EXPECT_EQ(g_Users[0].m_llPoints, 5000);
        EXPECT_EQ(g_Users[0].m_strName, "me");
        EXPECT_EQ(g_Users[0].m_strAvatarCode, "A1");
        for (int seat = 1; seat <= 3; ++seat) {
            // Seat k is the player at the k-th chair after the own one.
            EXPECT_EQ(g_Users[seat].m_wUserID, 10 + seat) << "seat " << seat;
            EXPECT_EQ(g_Users[seat].m_dwAccountID, std::uint32_t(2000 + seat));
            EXPECT_EQ(g_Users[seat].m_llPoints, 100 * seat);
            EXPECT_EQ(g_Users[seat].m_strName, "p" + std::to_string(seat));
            // The stored chair is counted from the own one, not copied from the packet: with own
            // chair 2, chair 3 becomes 1 and chair 0 becomes 2.
            EXPECT_EQ(g_Users[seat].m_byChair, seat);
            EXPECT_EQ(g_Users[seat].m_byState[2], 3);
        }
        EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveNone);
        EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle) << "no master, no start countdown";
    }
}

// Pictures follow the user id, not the seat. Each of seats 1 to 3 gets a different user here, so a
// picture left behind in its old seat would show up under the wrong player.
TEST_F(SeatsTest, ResetKeepsTheStayingPlayersPicturesAndDropsTheOthers) {
    OpenRecording();
    SeatThreeOthers();
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    g_Users[2].SetPicture(jpeg, sizeof jpeg); // user 12 stays, moves to seat 1
    g_Users[3].SetPicture(jpeg, 3);           // user 13 leaves
    // The address is kept, not the contents, because equal contents could also come from a second
    // copy.
    const std::uint8_t* kept = g_Users[2].PictureBytes();
    g_Users[1].m_byStayCount = 4; // tiles and winds of the old seats go

    // Own chair 2: user 12 at chair 3 (seat 1), a newcomer 30 at chair 0, user 11 at chair 1.
    Deliver(3001, ResetBody({{12, 2002, 1, 0, 3, "p2"},
                             {30, 3000, 2, 0, 0, "new"},
                             {kOwnUser, kOwnAccount, 3, 0, 2, "me"},
                             {11, 2001, 4, 0, 1, "p1"}}));
    Replay();
    EXPECT_EQ(g_Users[1].m_wUserID, 12);
    EXPECT_EQ(g_Users[1].PictureBytes(), kept) << "the same bytes, shared, not copied";
    EXPECT_EQ(g_Users[1].PictureSize(), sizeof jpeg);
    EXPECT_EQ(g_Users[2].m_wUserID, 30);
    EXPECT_EQ(g_Users[2].PictureBytes(), nullptr);
    EXPECT_EQ(g_Users[3].m_wUserID, 11);
    // User 11 had no picture and now sits where user 13's was, so a null here shows that the old
    // seat's picture went with its player.
    EXPECT_EQ(g_Users[3].PictureBytes(), nullptr);
    EXPECT_EQ(g_Users[1].m_byStayCount, 0);
}

// The own chair is the reference for all the others, so without it no seat can be worked out and
// the whole packet has to be dropped, including what follows a reset: the prompt and the call to
// the friend services.
TEST_F(SeatsTest, ResetWithoutTheOwnEntryChangesNothing) {
    OpenRecording();
    SeatThreeOthers();
    table->LeaveTable(kLeaveAfterGame);
    std::vector<SeatEntry> entries = FourEntries(1, 1);
    // Removes the own entry, which FourEntries puts first, and with it the master flag.
    entries.erase(entries.begin());
    Deliver(3001, ResetBody(entries));
    Replay();
    // The packet carries the same ids 11 to 13, so only the names show the difference: s1 would
    // have become p1.
    for (int seat = 1; seat <= 3; ++seat)
        EXPECT_EQ(g_Users[seat].m_strName, "s" + std::to_string(seat));
    EXPECT_EQ(g_Users[0].m_llPoints, 0);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_TRUE(friends.calls.empty());
}

TEST_F(SeatsTest, ResetForTheMasterStartsTheMasterCountdownAndClearsTheLeave) {
    OpenRecording();
    // A leave is asked for first, so that the kLeaveNone below proves it was cleared and not
    // merely absent.
    table->LeaveTable(kLeaveAfterGame);
    Deliver(3001, ResetBody(FourEntries(3, 1), 9));
    Replay();
    EXPECT_EQ(g_Users[0].m_byMaster, 1);
    EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveNone);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptMasterStart);
    EXPECT_TRUE(Countdown(kPromptMasterStart, 9));
    // Comparing the whole list also proves that the call is made exactly once for a reset.
    EXPECT_EQ(friends.calls, std::vector<std::string>{"close seated"});
}

TEST_F(SeatsTest, ResetEntriesThatRunPastThePacketAreNotRead) {
    OpenRecording();
    std::string body = ResetBody(FourEntries(0));
    // The last entry claims 200 bytes.
    std::size_t at = 12;
    // The string begins at packet byte 8, so the first entry, at packet byte 20, is at index 12.
    // The lengths 29, 28 and 28 lead to 41, 69 and 97, the last entry. The cast keeps a length
    // above 127 from turning negative where char is signed.
    for (int i = 0; i < 3; ++i)
        at += std::uint8_t(body[at]);
    // The entry really has 28 bytes, so a length of 200 reaches well past the end of the packet.
    body[at] = char(200);
    Deliver(3001, body);
    Replay();
    // The third entry lies before the damaged one and still counts: the walk stops at the bad
    // length without undoing the seats already placed.
    EXPECT_EQ(g_Users[2].m_wUserID, 12);
    EXPECT_EQ(g_Users[3].m_wUserID, 0) << "the cut entry seats nobody";
}

// The packet names an account, and the flag is rewritten for all four seats, so the two flags set
// at the start must both give way to the single named seat.
TEST_F(SeatsTest, MasterFlagMovesToTheNamedSeatOnly) {
    OpenRecording();
    SeatThreeOthers();
    g_Users[0].m_byMaster = 1;
    g_Users[3].m_byMaster = 1; // a stale flag elsewhere
    struct Case {
        std::uint32_t account;
        // The cases run on the same table, so the notices are running totals: the second case adds
        // one because the own seat gains the flag, and the last two add none.
        int masterSeat; // -1 none
        int notices;
    } cases[] = {{2002, 2, 0}, {kOwnAccount, 0, 1}, {9999, -1, 1}, {0, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("account " + std::to_string(c.account));
        Deliver(3042, Body().U32(8, c.account));
        Replay();
        for (int seat = 0; seat < 4; ++seat)
            EXPECT_EQ(g_Users[seat].m_byMaster, seat == c.masterSeat ? 1 : 0) << "seat " << seat;
        EXPECT_EQ(recorder->toBeMaster, c.notices);
    }
}

// The packet names the leaving user at 12 and the id of the computer taking over at 14. Everything
// personal must go with the player, so the seat is first given a picture, the master flag and
// points.
TEST_F(SeatsTest, PlayerLeavingBecomesAComputerAndUnknownIdsChangeNothing) {
    OpenRecording();
    SeatThreeOthers();
    const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a'};
    g_Users[2].SetPicture(gif, sizeof gif);
    g_Users[2].m_byMaster = 1;
    g_Users[2].m_llPoints = 777;

    Deliver(3046, Body().U16(12, 55).U16(14, 0xFFFD));       // nobody holds 55
    Deliver(3046, Body().U16(12, kOwnUser).U16(14, 0xFFFE)); // the own seat stays the user's
    Replay();
    EXPECT_EQ(g_Users[0].m_wUserID, kOwnUser);
    // Both packets before this were refused, and a refused one must not announce a departure
    // either.
    EXPECT_TRUE(recorder->sounds.empty());

    Deliver(3046, Body().U16(12, 12).U16(14, 0xFFFD));
    Replay();
    const CQinvarUser& seat = g_Users[2];
    EXPECT_EQ(seat.m_wUserID, 0xFFFD);
    EXPECT_EQ(seat.m_dwAccountID, 0u);
    EXPECT_EQ(seat.m_strName, kComputerPlayerName);
    EXPECT_EQ(seat.m_llPoints, 0);
    EXPECT_EQ(seat.m_byMaster, 0);
    EXPECT_EQ(seat.PictureBytes(), nullptr);
    // One departure gives one sound, and the two refused packets have left none waiting.
    EXPECT_EQ(recorder->sounds.size(), 1u);
}

TEST_F(SeatsTest, PlayerLeavingWhileTheResultShowsIsNotAnnounced) {
    OpenRecording();
    SeatThreeOthers();
    TableTestAccess::SetResultShowing(*table, true);
    Deliver(3046, Body().U16(12, 11).U16(14, 0xFFFC));
    Replay();
    EXPECT_EQ(g_Users[1].m_wUserID, 0xFFFC);
    // Other sounds may play; just the one for a departing user is ruled out, while the seat itself
    // has already changed.
    for (const auto& s : recorder->sounds)
        EXPECT_NE(s.second, table->Sounds().userExit);
}

TEST_F(SeatsTest, SeatChangesWhileTheResultShowsLeaveTheBoardAlone) {
    // Each command changes a seat whose panel lies under the board; the panel waits for the
    // board to go.
    struct Case {
        const char* what;
        std::uint16_t command;
        Body body;
    };
    const Case cases[] = {
        {"another seat's auto-play", 3031, Body().U16(10, 12).U8(12, 1)},
        {"a player leaves", 3046, Body().U16(12, 11).U16(14, 0xFFFC)},
        {"a player takes a computer's seat", 3047,
         Body().U32(12, 4077).U16(16, 77).U16(18, 0xFFFE).S64(24, 99).Text(37, "late\x01")},
        {"the master moves to another seat", 3042, Body().U32(8, 2002)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table for every case, and the seats are filled again because the case before
        // changed the global ones. Seat 3 is a computer, so the joining player has an id to
        // replace.
        OpenRecording();
        SeatThreeOthers();
        Seat(3, 0xFFFE, 0);
        TableTestAccess::SetResultShowing(*table, true);
        // A copy of the pixels as they are now. A reference to the painter's picture would be
        // compared with itself below and could not differ.
        const CImage before(&table->Painter().Picture());
        Deliver(c.command, c.body);
        Replay();
        // Counted over the whole picture and checked once, so a failure reports one number instead
        // of a line for every pixel.
        int changed = 0;
        for (int y = 0; y < before.GetHeight(); ++y)
            for (int x = 0; x < before.GetWidth(); ++x)
                changed += table->Painter().Picture().GetPixel(x, y) != before.GetPixel(x, y);
        EXPECT_EQ(changed, 0);
    }
    // The last case moved the master flag to seat 2, so the command was carried out and not just
    // ignored while the board was up.
    EXPECT_EQ(g_Users[2].m_byMaster, 1);
}

TEST_F(SeatsTest, PlayerJoinsOnlyTheSeatOfThatComputer) {
    OpenRecording();
    Seat(1, 11, 2001);
    Seat(2, 0xFFFD, 0);
    Seat(3, 0xFFFE, 0);
    // The account is 4000 plus the user id, so it can be traced back to the packet: user 42
    // arrives with account 4042. The id being replaced stands at 18, the new player's at 16.
    const auto join = [](std::uint16_t replaced, std::uint16_t user) {
        return Body()
            .U32(12, 4000 + user)
            .U16(16, user)
            .U16(18, replaced)
            .S64(24, 123456)
            .U8(32, 252)
            .U8(33, 7)
            .U8(34, 8)
            .U8(35, 9)
            .Text(37, "newbie\x01"
                      "CODE");
    };
    Deliver(3047, join(0xFFFC, 40)); // no seat holds that computer
    Deliver(3047, join(11, 41));     // a person's id is no computer's
    Replay();
    EXPECT_EQ(g_Users[1].m_wUserID, 11);
    EXPECT_EQ(g_Users[2].m_wUserID, 0xFFFD);
    EXPECT_EQ(g_Users[3].m_wUserID, 0xFFFE);
    EXPECT_TRUE(friends.calls.empty());

    Deliver(3047, join(0xFFFE, 42));
    Replay();
    const CQinvarUser& seat = g_Users[3];
    EXPECT_EQ(seat.m_wUserID, 42);
    EXPECT_EQ(seat.m_dwAccountID, 4042u);
    EXPECT_EQ(seat.m_llPoints, 123456);
    EXPECT_EQ(seat.m_byIconType, 252);
    EXPECT_EQ(seat.m_byState[0], 7);
    EXPECT_EQ(seat.m_byState[2], 9);
    EXPECT_EQ(seat.m_strName, "newbie");
    EXPECT_EQ(seat.m_strAvatarCode, "CODE");
    // The other computer keeps its seat: the exact id decides, not the first seat that happens to
    // hold a computer.
    EXPECT_EQ(g_Users[2].m_wUserID, 0xFFFD);
    EXPECT_EQ(friends.calls, std::vector<std::string>{"close seated"});
}

TEST_F(SeatsTest, NewHandGivesTheDealerTheStayCountAndRepeatsOnlyFromTwo) {
    // Turned on so that the setting cannot be what silences the sound for a repeated hand.
    g_SoundSettings.on[kSoundAssist] = 1;
    for (int stay : {1, 2}) {
        SCOPED_TRACE("stay " + std::to_string(stay));
        OpenRecording();
        for (int seat = 0; seat < 4; ++seat) {
            // The seats get winds 1, 2, 3 and 0, so seat 2 alone has wind 3. In the packet that
            // dealer is the 4 of 24, as the digit counts the winds from one.
            g_Users[seat].m_bySeatWind = std::uint8_t((seat + 1) % 4);
            g_Users[seat].m_byHandWind = 2;
        }
        // Round 2 (south), the dealer's seat wind 3 (north): seat 2.
        Deliver(3050, Body().U16(12, 24).U8(14, std::uint8_t(stay)));
        Replay();
        for (int seat = 0; seat < 4; ++seat) {
            EXPECT_EQ(g_Users[seat].m_byHandWind, CQinvarUser::kUnknownWind);
            EXPECT_EQ(g_Users[seat].m_byStayCount, seat == 2 ? stay : 0) << "seat " << seat;
        }
        // The repeat is recognised by its two pauses, 800 and 750; both must occur for a stay of
        // 2, and they must not both occur for a stay of 1.
        const auto& p = table->pauses;
        const bool repeated = std::find(p.begin(), p.end(), 800u) != p.end() &&
                              std::find(p.begin(), p.end(), 750u) != p.end();
        EXPECT_EQ(repeated, stay == 2);
        EXPECT_EQ(Played(SkinSoundPath("LianZhuang")) && repeated, stay == 2);
        EXPECT_FALSE(table->IsResultShowing());
        // The pauses and sounds are recorded in the table, so the next stay count must start with
        // a new one.
        table.reset();
    }
}

TEST_F(SeatsTest, HandsShownTakeAtMostTheHandsSlotsAndStopAtAnUnknownUser) {
    OpenRecording();
    SeatThreeOthers();
    // A marker in the seat behind the unknown user. It is still 19 at the end if that entry was
    // not applied.
    g_Users[3].m_byHand[5] = 19;
    // Two wall tiles, then: the own hand with t = 200, seat 1 with a pong and a concealed
    // kong, an unknown user, then seat 3 (never reached).
    Body body;
    // Two wall tiles at 13 and 14 put the first hand at 15. Each hand then gives its user at +0,
    // its number of tiles at +2 and its own length at +3, with the tiles from +9 on.
    body.U8(12, 2).U8(13, 11).U8(14, 12);
    std::size_t at = 15;
    body.U16(at, kOwnUser).U8(at + 2, 200).U8(at + 3, 8 + 200);
    // Odd places carry 111 and even ones 21. The hand must show 11 and 21, so the added 100 is a
    // mark and not part of the tile.
    for (int k = 1; k <= 200; ++k)
        body.U8(at + 8 + std::size_t(k), std::uint8_t(k % 2 ? 111 : 21));
    at += 8 + 200;
    body.U16(at, 11).U8(at + 2, 9).U8(at + 3, 8 + 9 + 1).U8(at + 4, 2).U8(at + 5, 4);
    // Three 31 form the pong and four marked 45 the kong. They fill slots 1 to 7, so the two tiles
    // left, 12 and 13, are the concealed part at slots 8 and 9. Slots count from 1, hence the k -
    // 1 below.
    const std::uint8_t seat1[] = {31, 31, 31, 145, 145, 145, 145, 112, 113};
    for (int k = 1; k <= 9; ++k)
        body.U8(at + 8 + std::size_t(k), seat1[k - 1]);
    at += 8 + 9 + 1;
    body.U16(at, 99).U8(at + 2, 1).U8(at + 3, 10).U8(at + 9, 11);
    at += 10;
    body.U16(at, 13).U8(at + 2, 1).U8(at + 3, 10).U8(at + 9, 11);
    Deliver(3036, body);
    Replay();

    for (int slot = 1; slot <= 23; ++slot)
        EXPECT_EQ(g_Users[0].m_byHand[slot], slot % 2 ? 11 : 21) << "slot " << slot;
    // The packet claims 200 tiles, but slot 23 is the last one filled, and the end of the
    // concealed part is limited along with the tiles.
    EXPECT_EQ(g_Users[0].m_byLastConcealed, 23);
    EXPECT_EQ(g_Users[1].m_byMeldKinds[0], kMeldPong);
    EXPECT_EQ(g_Users[1].m_byMeldKinds[1], kMeldConcealedKong);
    EXPECT_EQ(g_Users[1].m_byHand[4], 45) << "the concealed mark is taken off";
    EXPECT_EQ(g_Users[1].m_byFirstConcealed, 8);
    EXPECT_EQ(g_Users[1].m_byLastConcealed, 9);
    EXPECT_EQ(g_Users[3].m_byHand[5], 19) << "the walk ended at the unknown user";
    // The hands stay shown: replay holds under the six-second countdown.
    EXPECT_EQ(table->Prompts().Prompt(), kPromptHandsShown);
    EXPECT_TRUE(Countdown(kPromptHandsShown, 6));
    EXPECT_GT(table->Replay().Hold(), 0);
    EXPECT_FALSE(table->Round().m_bPlayUnderWay);
}

TEST_F(SeatsTest, ResultStopsAtAnUnknownFirstEntryAndBoundsItsText) {
    OpenRecording();
    SeatThreeOthers();
    g_Users[0].m_llPoints = 500;
    g_Users[1].m_llPoints = 600;
    // The four entries of 32 bytes start at 96 and so end at 224.
    Body body(224 + 2);
    body.U16(8, 321).U8(12, 12);
    // The text field runs from 62 to 96, which is 34 bytes. The entries are written afterwards and
    // cover most of the excess, so the text must end at 34 characters even though no NUL stops it.
    body.Bytes(62, std::string(40, 'x')); // no NUL before the seat entries
    body.U32(96, 99).U8(100, 1).S64(112, 1);
    // These entries name seated users and would set their points to 1. The unknown user in front
    // of them must keep them from being read.
    for (std::size_t k = 1; k < 4; ++k)
        body.U32(96 + 32 * k, kResultUser[k]).U8(100 + 32 * k, 3).S64(112 + 32 * k, 1);
    Deliver(3037, body);
    Replay();
    EXPECT_EQ(g_Users[0].m_llPoints, 500);
    EXPECT_EQ(g_Users[1].m_llPoints, 600);
    EXPECT_EQ(table->Round().m_strResultText, std::string(34, 'x'));
    EXPECT_EQ(table->Round().m_wHandSerial, 321);
    EXPECT_FALSE(table->Round().m_bGameRunning);
    // The game is counted and the board shown even though no entry could be used.
    EXPECT_EQ(table->Round().m_nGames, 1);
    EXPECT_TRUE(table->IsResultShowing());
    EXPECT_TRUE(Countdown(kPromptContinue, 12));
}

TEST_F(SeatsTest, ResultStoresTheWinnersAndPayersPointsAndAThirdOfTheCountdownInAutoPlay) {
    OpenRecording();
    SeatThreeOthers();
    Seat(3, 0xFFFF, 0);
    g_Users[2].m_llPoints = 77;
    TableTestAccess::SetAutoPlayFlag(*table, true);
    Body body(224);
    body.U8(12, 10).Text(62, "hand");
    // Kinds 1, 3 and 4 store the points they carry, and kind 0 does not: seat 2 is sent 3000 and
    // keeps its 77.
    const std::uint8_t kinds[4] = {1, 3, 0, 4};
    const std::uint16_t users[4] = {kOwnUser, 11, 12, 0xFFFF};
    for (std::size_t k = 0; k < 4; ++k)
        body.U32(96 + 32 * k, users[k])
            .U8(100 + 32 * k, kinds[k])
            .S64(112 + 32 * k, 1000 * (std::int64_t(k) + 1));
    Deliver(3037, body);
    Replay();
    for (int seat : {0, 1, 3})
        EXPECT_EQ(g_Users[seat].m_llPoints, 1000 * (seat + 1)) << "seat " << seat;
    EXPECT_EQ(g_Users[2].m_llPoints, 77) << "neither won nor paid";
    EXPECT_EQ(g_Users[3].m_byContinue, 1) << "a computer is ready at once";
    EXPECT_EQ(g_Users[1].m_byContinue, 0);
    EXPECT_EQ(table->Round().m_strResultText, "hand");
    // The packet says 10 seconds, and in auto-play a third is used, 10 / 3 = 3 in whole numbers.
    EXPECT_TRUE(Countdown(kPromptContinue, 3));
}

TEST_F(SeatsTest, TableNoteComesNoteFirstAndIsCutToItsBuffers) {
    OpenRecording();
    // The settings are global and carry over between cases, so the second one also shows that a
    // text without a separator clears the earlier password.
    struct Case {
        std::string text, note, password;
    } cases[] = {
        {"hello\x01secret", "hello", "secret"},
        {"only note", "only note", ""},
        {std::string(300, 'n') + "\x01" + std::string(100, 'p'), std::string(127, 'n'),
         std::string(31, 'p')},
    };
    for (const Case& c : cases) {
        // False means the command was handled on arrival, so the settings can be checked without a
        // Replay.
        EXPECT_FALSE(Deliver(3041, Body().Text(8, c.text)));
        EXPECT_EQ(g_TableSettings.note, c.note);
        EXPECT_EQ(g_TableSettings.password, c.password);
    }
    // Without its NUL the text ends with the packet.
    std::string unterminated = Body().Text(8, "abc\x01xy");
    // Takes off the NUL that Text put at the end, which leaves the y as the packet's last byte.
    unterminated.pop_back();
    Deliver(3041, unterminated);
    EXPECT_EQ(g_TableSettings.password, "xy");
}

TEST_F(SeatsTest, KickedEitherWayLeavesWithoutALeaveRequest) {
    for (const std::uint8_t reason : {std::uint8_t{0}, std::uint8_t{3}}) {
        SCOPED_TRACE("reason " + std::to_string(reason));
        OpenRecording();
        Deliver(2253, Body().U8(8, reason));
        Replay();
        // An ASSERT, because the checks below index the first box.
        ASSERT_EQ(table->boxes.size(), 1u);
        EXPECT_EQ(table->boxes[0].first, "\xB0\x54\xAE\xA7");
        // rfind with start 0 can match at the very beginning only, so this compares the opening
        // bytes of the message, which differ with the reason.
        EXPECT_EQ(
            table->boxes[0].second.rfind(reason == 0 ? "\xAE\xE0\xAA\xF8" : "\xA9\xEA\xBA\x70", 0),
            0u);
        EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveKicked);
        EXPECT_EQ(table->Count(1518), 0);
        table.reset();
    }
}

TEST_F(SeatsTest, ChangeOfSeatsGivesTheMasterFiveSeconds) {
    for (const std::uint8_t master : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE("master " + std::to_string(master));
        OpenRecording();
        g_Users[0].m_byMaster = master;
        // A tile left over from the old hand, to show that the change of seats clears the hands.
        g_Users[1].m_byHand[1] = 11;
        Deliver(3044, "");
        Replay();
        EXPECT_EQ(table->boxes.size(), 1u);
        EXPECT_EQ(g_Users[1].m_byHand[1], 0);
        EXPECT_EQ(table->Prompts().Prompt(), master ? kPromptMasterStart : kPromptIdle);
        // For a player who is not the master, the countdown must be absent and not just hidden
        // behind another prompt.
        EXPECT_EQ(Countdown(kPromptMasterStart, 5), master == 1);
        table.reset();
    }
}

TEST_F(SeatsTest, DrawnGameEndsTheGameAndCountsIt) {
    OpenRecording();
    for (const std::uint8_t reason : {std::uint8_t{6}, std::uint8_t{2}, std::uint8_t{9}}) {
        // Each packet is replayed before the next, so three reasons mean three ended games and
        // three pauses of 2000.
        Deliver(3035, Body().U8(14, reason));
        Replay();
    }
    EXPECT_FALSE(table->Round().m_bGameRunning);
    EXPECT_EQ(table->Round().m_nGames, 3);
    EXPECT_EQ(std::count(table->pauses.begin(), table->pauses.end(), 2000u), 3);
    // Earlier reasons may have played something, so the list is emptied before the unknown one is
    // tried alone.
    recorder->sounds.clear();
    Deliver(3035, Body().U8(14, 9));
    Replay();
    EXPECT_TRUE(recorder->sounds.empty()) << "an unknown reason announces nothing";
    EXPECT_EQ(table->Round().m_nGames, 4);
}

TEST_F(SeatsTest, SeatBytesStopAtTheFirstUnknownUser) {
    OpenRecording();
    SeatThreeOthers();
    // Four users from 12 on, then their four bytes from 20 on in the same order. User 99 in third
    // place ends the walk, so the byte for user 11 at 23 has no effect although it is 1.
    Deliver(3039, Body()
                      .U16(12, 12)
                      .U16(14, kOwnUser)
                      .U16(16, 99)
                      .U16(18, 11)
                      .U8(20, 1)
                      .U8(21, 1)
                      .U8(22, 1)
                      .U8(23, 1));
    Replay();
    EXPECT_EQ(g_Users[2].m_byContinue, 1);
    EXPECT_EQ(g_Users[0].m_byContinue, 1);
    EXPECT_EQ(g_Users[1].m_byContinue, 0);
}

TEST_F(SeatsTest, ImmediateAnswersBoundTheirReadsAndLeaveTheOwnAutoPlay) {
    OpenRecording();
    SeatThreeOthers();
    TableTestAccess::SetAutoPlayFlag(*table, false);
    EXPECT_FALSE(Deliver(3031, Body().U16(10, 12).U8(12, 1)));
    // The own auto-play is not the server's to switch: this packet is accepted without an effect
    // on seat 0.
    EXPECT_FALSE(Deliver(3031, Body().U16(10, kOwnUser).U8(12, 1)));
    EXPECT_FALSE(Deliver(3031, Body().U16(10, 13))); // the state byte missing reads 0
    EXPECT_EQ(g_Users[2].m_nAutoPlay, 1);
    EXPECT_EQ(g_Users[0].m_nAutoPlay, 0);
    EXPECT_EQ(g_Users[3].m_nAutoPlay, 0);

    // A pass answer for another user, or with the packet cut short, changes no prompt.
    EXPECT_FALSE(Deliver(3024, Body().U16(10, 12).U8(12, 1)));
    EXPECT_FALSE(Deliver(3025, Body().U16(10, kOwnUser)));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);

    // The packet ends right after the value at 16, so the comparison it is meant for cannot be
    // made and no leave may follow from it.
    EXPECT_FALSE(Deliver(3051, Body().S64(16, -5))); // the required value cut off
    EXPECT_EQ(table->Round().m_nLeaveMode, kLeaveNone);
}

TEST_F(SeatsTest, PassAnswersEndOnlyThePromptTheyAnswer) {
    struct Case {
        std::uint16_t command;
        std::uint16_t user;
        std::uint8_t answer;
        std::uint16_t prompt; // afterwards
        // Answer 1 ends the prompt, 0 returns to the discard prompt, and 2 does the same but also
        // blocks further passes. An answer for somebody else, or to the other kind of request,
        // leaves the pass prompt waiting.
        bool noMorePass;
    } cases[] = {
        {3024, kOwnUser, 1, kPromptIdle, false},
        {3024, kOwnUser, 2, kPromptDiscard, true},
        {3024, kOwnUser, 0, kPromptDiscard, false},
        {3024, 12, 1, kPromptDiscardPass, false}, // not the answer to the own request
        // The draw prompt's answer cannot end the discard prompt.
        {3025, kOwnUser, 1, kPromptDiscardPass, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " answer " + std::to_string(c.answer) + " user " +
                     std::to_string(c.user));
        OpenRecording();
        SeatThreeOthers();
        // The own discard prompt, then a pass asked for by a right click.
        OpenDiscardPrompt();
        ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
        // The click has to hit bare table, so the loop first makes sure that the point lies in
        // none of the four seat panels.
        const CPoint centre(320, 200);
        for (int seat = 0; seat < 4; ++seat)
            ASSERT_FALSE(table->Painter().Panels().PanelRect(seat).PtInRect(centre));
        table->OnMouse({platform::MouseAction::Down, platform::MouseButton::Right, centre});
        ASSERT_EQ(table->Count(3029), 1);
        ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscardPass);
        // Taken while the request is pending, so the comparison below shows whether the answer
        // itself let the replay go on.
        const std::int32_t hold = table->Replay().Hold();

        EXPECT_FALSE(Deliver(c.command, Body().U16(10, c.user).U8(12, c.answer)));
        EXPECT_EQ(table->Prompts().Prompt(), c.prompt);
        EXPECT_EQ(table->Round().m_bNoMorePass, c.noMorePass);
        EXPECT_EQ(table->Replay().Hold() < hold, c.prompt == kPromptIdle)
            << "only the accepted pass releases";
        // The discard countdown keeps running while the pass is pending and after a refusal; an
        // accepted pass alone takes it away.
        EXPECT_EQ(Counting(kPromptDiscard), c.prompt != kPromptIdle);
        table.reset();
    }
}

TEST_F(SeatsTest, TipsPointAtTheTileOnlyDuringTheDiscardPrompt) {
    OpenRecording();
    SeatThreeOthers();
    g_Users[0].m_byFirstConcealed = 1;
    g_Users[0].m_byLastConcealed = 2;
    g_Users[0].m_byHand[1] = 15;
    g_Users[0].m_byHand[2] = 27;
    // Matches both the kind and the path, so sounds played while the discard prompt opens do not
    // count as tips.
    const auto notified = [&] {
        return std::count(recorder->sounds.begin(), recorder->sounds.end(),
                          std::make_pair(kSoundEffect, table->Sounds().notify));
    };
    EXPECT_FALSE(Deliver(3033, Body().U8(12, 27)));
    EXPECT_EQ(notified(), 0) << "no prompt, no tip";
    OpenDiscardPrompt();
    ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_FALSE(Deliver(3033, Body().U8(12, 27)));
    EXPECT_EQ(notified(), 1);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard) << "the tip answers nothing";
}

TEST_F(SeatsTest, AnAcceptedPassArrivingLateLeavesTheContinuePromptAlone) {
    OpenRecording();
    // Opens the result with a 20-second continue prompt. The own entry is the only one filled in,
    // and its kind is 0.
    Deliver(3037, Body(224).U16(8, 9).U8(12, 20).U32(96, kOwnUser));
    Replay();
    ASSERT_EQ(table->Prompts().Prompt(), kPromptContinue);
    const std::int32_t hold = table->Replay().Hold();
    // Answer 1 is the accepting one, sent for both kinds of pass. By now neither prompt is open,
    // so neither answer may release the hold that belongs to the result.
    for (const std::uint16_t command : {std::uint16_t{3024}, std::uint16_t{3025}})
        EXPECT_FALSE(Deliver(command, Body().U16(10, kOwnUser).U8(12, 1)));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptContinue);
    EXPECT_EQ(table->Replay().Hold(), hold);
    EXPECT_TRUE(Countdown(kPromptContinue, 20));
}

// Type 252 brings a text at 16, and type 253 a picture whose size is at 14 and whose bytes start
// at 16. Deliver returns true only for the account that no seat has yet.
TEST_F(SeatsTest, PlayerIconGoesToTheSeatOfThatAccountWithinThePacket) {
    OpenRecording();
    SeatThreeOthers();
    // Unknown account: kept for later.
    EXPECT_TRUE(Deliver(2252, Body().U32(8, 5555).U8(12, 252).Text(16, "X")));
    // The avatar code of seat 2.
    EXPECT_FALSE(Deliver(2252, Body().U32(8, 2002).U8(12, 252).Text(16, "AV")));
    EXPECT_EQ(g_Users[2].m_byIconType, 252);
    EXPECT_EQ(g_Users[2].m_strAvatarCode, "AV");
    // A picture size beyond the packet: nothing taken, nothing read past it.
    g_Users[3].m_byIconType = 5;
    // 60000 bytes are claimed and two are there. The size is checked before anything is stored, so
    // even the icon type keeps its old 5.
    EXPECT_FALSE(
        Deliver(2252, Body().U32(8, 2003).U8(12, 253).U16(14, 60000).Bytes(16, "\xFF\xD8")));
    EXPECT_EQ(g_Users[3].m_byIconType, 5);
    // Bytes that are no picture are not kept.
    EXPECT_FALSE(Deliver(2252, Body().U32(8, 2001).U8(12, 253).U16(14, 4).Bytes(16, "junk")));
    // Here the size fits, so the type is taken over while the four bytes are dropped, unlike the
    // oversized picture above, which changes neither.
    EXPECT_EQ(g_Users[1].m_byIconType, 253);
    EXPECT_EQ(g_Users[1].PictureBytes(), nullptr);
}

} // namespace
} // namespace tabletest
