// The table rebuilt from the server's snapshot after a reconnect: the seats around the own one
// by wind, their tiles, the wall from the dice and the two counters, the pool, flowers and
// listen marks; the answer 1521; counts and indexes that do not fit are dropped, not copied.
// A hand replayed to a point on one table and that point's snapshot given to a second table
// leave the same seats, wall and picture, and the second table plays on from there.
#include "body_bytes.h"
#include "hand_recording.h"
#include "table_fixture.h"

#include "skin/skin_button.h"
#include "table/seat_lookup.h"
#include "table/table_layout.h"
#include "table/table_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabletest {
namespace {

constexpr std::uint16_t kComputer = 0xFFFD;

struct SeatInfo {
    std::uint32_t account = 0;
    std::uint16_t user = 0;
    std::int64_t points = 0;
    std::uint8_t iconType = 0, listening = 0, autoPlay = 0, handWind = 0, seatWind = 0;
    std::uint8_t stays = 0, master = 0;
    std::string text; // name \x01 avatar code
};

struct SeatTiles {
    std::uint16_t user = 0;
    int first = 1, last = 0;
    std::vector<std::uint8_t> melds, flowers, hand;
    // Counts as sent (-1: the lists' sizes) and the block length (-1: what the lists take).
    int meldCount = -1, flowerCount = -1, handCount = -1, length = -1;
};

struct Snapshot {
    std::uint8_t indicator = 11, front = 0, back = 143;
    std::uint8_t dice[3] = {1, 1, 1};
    std::vector<std::uint8_t> pool;
    int poolCount = -1, poolLength = -1;
    SeatInfo infos[4];
    SeatTiles tiles[4];
};

int Or(int value, std::size_t size) {
    return value >= 0 ? value : static_cast<int>(size);
}

std::string Encode(const Snapshot& s) {
    Body b;
    b.U8(12, s.indicator).U8(13, s.front).U8(14, s.back).U32(16, 77);
    for (int i = 0; i < 3; ++i)
        b.U8(20 + std::size_t(i), s.dice[i]);
    std::size_t at = 23;
    b.U8(at, std::uint8_t(Or(s.poolLength, 2 + s.pool.size())))
        .U8(at + 1, std::uint8_t(Or(s.poolCount, s.pool.size())));
    for (std::size_t i = 0; i < s.pool.size(); ++i)
        b.U8(at + 2 + i, s.pool[i]);
    at += std::uint8_t(Or(s.poolLength, 2 + s.pool.size()));
    for (const SeatInfo& info : s.infos) {
        const std::size_t length = 36 + info.text.size() + 1;
        b.U8(at, std::uint8_t(length)).U32(at + 4, info.account).U16(at + 8, info.user);
        b.S64(at + 16, info.points).U8(at + 25, info.iconType).U8(at + 26, info.listening);
        b.U8(at + 27, info.autoPlay).U8(at + 28, 5).U8(at + 29, 6).U8(at + 30, 7);
        b.U8(at + 32, info.handWind).U8(at + 33, info.seatWind).U8(at + 34, info.stays);
        b.U8(at + 35, info.master).Text(at + 36, info.text);
        at += length;
    }
    for (const SeatTiles& t : s.tiles) {
        const std::size_t items = t.melds.size() + t.flowers.size() + t.hand.size();
        const int length = Or(t.length, 9 + items);
        b.U8(at, std::uint8_t(length)).U16(at + 2, t.user).U8(at + 4, std::uint8_t(t.first));
        b.U8(at + 5, std::uint8_t(t.last)).U8(at + 6, std::uint8_t(Or(t.handCount, t.hand.size())));
        b.U8(at + 7, std::uint8_t(Or(t.flowerCount, t.flowers.size())));
        b.U8(at + 8, std::uint8_t(Or(t.meldCount, t.melds.size())));
        std::size_t item = at + 9;
        for (const auto* list : {&t.melds, &t.flowers, &t.hand})
            for (std::uint8_t v : *list)
                b.U8(item++, v);
        at += std::size_t(length);
    }
    return b.str();
}

// Four players, the own seat with seat wind 2; the blocks come in an order unlike the seats'.
Snapshot FourPlayers() {
    Snapshot s;
    s.front = 70;
    s.back = 139;
    s.dice[0] = 3;
    s.dice[1] = 4;
    s.dice[2] = 5;
    s.pool = {11, 12, 25, 31};
    s.infos[0] = {3001,
                  301,
                  1500,
                  2,
                  0,
                  0,
                  3,
                  0,
                  0,
                  0,
                  "west\x01"
                  "A1"};
    s.infos[1] = {kOwnAccount,
                  kOwnUser,
                  2500,
                  1,
                  1,
                  0,
                  1,
                  2,
                  0,
                  1,
                  "me\x01"
                  "B2"};
    s.infos[2] = {0,
                  kComputer,
                  0,
                  9,
                  0,
                  0,
                  0,
                  3,
                  1,
                  0,
                  "ignored\x01"
                  "C3"};
    s.infos[3] = {3002, 302, -40, 4, 0, 1, 2, 1, 0, 0, "south\x01"};
    // The own hand: a pong, two flowers, 13 concealed with one flagged tile (101 + 11).
    // Seat 301 lists a flower and a plain tile among its flowers: only the flower counts.
    s.tiles[0] = {301, 1, 16, {}, {62, 12}, std::vector<std::uint8_t>(16, 0)};
    s.tiles[1] = {kOwnUser, 4,
                  16,       {2},
                  {61, 65}, {15, 15, 15, 11, 112, 13, 14, 16, 17, 18, 21, 22, 23, 24, 26, 27}};
    s.tiles[2] = {kComputer, 1, 16, {}, {}, std::vector<std::uint8_t>(16, 0)};
    s.tiles[3] = {302, 1, 17, {}, {}, std::vector<std::uint8_t>(17, 0)};
    return s;
}

class Restore : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        if (HasFatalFailure()) return;
        Open();
    }
    void RunRestore(const Snapshot& s) { Deliver(NET_T_RESTORE, Encode(s)); }
    static const CQinvarUser* Seat(std::uint16_t user) {
        const int seat = SeatOfUser(g_Users, user);
        return seat >= 0 ? &g_Users[seat] : nullptr;
    }
};

TEST_F(Restore, RebuildsSeatsByWindTilesWallAndPoolAndAnswers) {
    g_Users[1].m_wUserID = 999; // a player from before the reconnect
    RunRestore(FourPlayers());

    // Seat k holds seat wind (own + k) mod 4.
    const std::uint16_t users[4] = {kOwnUser, kComputer, 301, 302};
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(g_Users[seat].m_wUserID, users[seat]) << seat;
        EXPECT_EQ(g_Users[seat].m_bySeatWind, (2 + seat) % 4) << seat;
        EXPECT_EQ(g_Users[seat].m_byChair, seat) << seat;
    }
    EXPECT_EQ(Seat(999), nullptr);
    const CQinvarUser& own = g_Users[0];
    EXPECT_EQ(own.m_llPoints, 2500);
    EXPECT_EQ(own.m_strName, "me");
    EXPECT_EQ(own.m_strAvatarCode, "B2");
    EXPECT_EQ(own.m_byMaster, 1);
    EXPECT_EQ(own.m_nListening, 1);
    EXPECT_EQ(own.m_byHandWind, 1);
    EXPECT_EQ(own.m_byState[0], 5);
    EXPECT_EQ(own.m_byState[2], 7);
    EXPECT_EQ(own.m_byMeldKinds[0], 2);
    EXPECT_EQ(own.m_byFirstConcealed, 4);
    EXPECT_EQ(own.m_byLastConcealed, 16);
    EXPECT_EQ(own.m_byHand[5], 12); // the flagged tile
    EXPECT_EQ(own.m_byFlowerCount, 2);
    EXPECT_EQ(own.m_byFlowers[1], 61);
    EXPECT_EQ(own.m_byFlowers[2], 65);
    const CQinvarUser& computer = g_Users[1];
    EXPECT_EQ(computer.m_strName, kComputerPlayerName);
    EXPECT_EQ(computer.m_strAvatarCode, "");
    EXPECT_EQ(computer.m_byStayCount, 1);
    const CQinvarUser* south = Seat(302);
    ASSERT_NE(south, nullptr);
    EXPECT_EQ(south->m_dwAccountID, 3002u);
    EXPECT_EQ(south->m_llPoints, -40);
    EXPECT_EQ(south->m_strName, "south");
    EXPECT_EQ(south->m_nAutoPlay, 1);
    EXPECT_EQ(south->m_byLastConcealed, 17);
    EXPECT_EQ(Seat(301)->m_byFlowerCount, 1);

    const CTablePainter& painter = table->Painter();
    EXPECT_TRUE(painter.Wall().IsBroken());
    EXPECT_EQ(painter.Wall().FrontCounter(), 70);
    EXPECT_EQ(painter.Wall().BackCounter(), 139);
    ASSERT_EQ(painter.Pool().Count(), 4);
    EXPECT_EQ(painter.Pool().At(2), 25);
    EXPECT_TRUE(painter.Panels().IsRoundIndicatorShown());

    EXPECT_TRUE(table->Round().m_bGameRunning);
    EXPECT_TRUE(table->Round().m_bPlayUnderWay);
    EXPECT_FALSE(TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId).IsEnabled());
    EXPECT_TRUE(TableTestAccess::WaitBoxOpen(*table));
    ASSERT_EQ(table->sent.size(), 1u);
    EXPECT_EQ(table->sent[0].command, NET_WAIT_SEATS_ACK);
    EXPECT_EQ(table->sent[0].body, "");
}

// A reconnect in the middle of automatic play: the Auto button shows the state the server
// restores, whatever it showed before.
TEST_F(Restore, TheAutoButtonShowsTheRestoredOwnAutoPlay) {
    CSkinButton& autoButton = TableTestAccess::Button(*table, CQinvar16Wnd::kAutoId);
    for (const std::uint8_t on : {std::uint8_t{1}, std::uint8_t{0}}) {
        SCOPED_TRACE(int(on));
        autoButton.SetCheck(on == 0);
        Snapshot s = FourPlayers();
        s.infos[1].autoPlay = on;
        RunRestore(s);
        EXPECT_EQ(g_Users[0].m_nAutoPlay, on);
        EXPECT_EQ(autoButton.GetCheck(), on != 0);
    }
}

// Every count and index is checked against the seat record and the block: a tiles block that
// does not fit leaves its seat without tiles, the others keep theirs.
TEST_F(Restore, ABadTilesBlockIsDroppedWhole) {
    struct Case {
        const char* what;
        void (*spoil)(SeatTiles&);
    } cases[] = {
        {"six melds", [](SeatTiles& t) { t.meldCount = 6; }},
        {"nine flowers", [](SeatTiles& t) { t.flowerCount = 9; }},
        {"24 hand tiles", [](SeatTiles& t) { t.handCount = 24; }},
        {"first 0", [](SeatTiles& t) { t.first = 0; }},
        {"first past last + 1", [](SeatTiles& t) { t.first = 19; }},
        {"last 24", [](SeatTiles& t) { t.last = 24; }},
        {"last 255", [](SeatTiles& t) { t.last = 255; }},
        {"lists past the block", [](SeatTiles& t) { t.length = 12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = FourPlayers();
        c.spoil(s.tiles[3]); // user 302's block
        table->sent.clear();
        RunRestore(s);
        const CQinvarUser* spoilt = Seat(302);
        ASSERT_NE(spoilt, nullptr);
        EXPECT_EQ(spoilt->m_byLastConcealed, 0);
        EXPECT_EQ(spoilt->m_byFlowerCount, 0);
        EXPECT_EQ(spoilt->m_byMeldKinds[0], 0);
        EXPECT_EQ(g_Users[0].m_byLastConcealed, 16);
        EXPECT_EQ(Seat(301)->m_byFlowerCount, 1);
        EXPECT_EQ(table->Count(NET_WAIT_SEATS_ACK), 1);
    }
}

TEST_F(Restore, HostilePoolWallAndSeatBlocksChangeNothingBeyondThem) {
    struct Case {
        const char* what;
        void (*spoil)(Snapshot&);
        int pool;        // tiles in the pool afterwards
        bool broken;     // the wall shows the dice's break
        int seatedUsers; // seats held afterwards
    } cases[] = {
        {"91 pool tiles", [](Snapshot& s) { s.poolCount = 91; }, 0, true, 4},
        {"pool count past its block", [](Snapshot& s) { s.poolLength = 4; }, 0, true, 4},
        {"a die 0", [](Snapshot& s) { s.dice[1] = 0; }, 4, false, 4},
        {"a die 7", [](Snapshot& s) { s.dice[2] = 7; }, 4, false, 4},
        {"counters crossed", [](Snapshot& s) { s.front = 140, s.back = 100; }, 4, false, 4},
        // Four other players: the one that finds no free seat is dropped.
        {"a fourth other player",
         [](Snapshot& s) {
             s.infos[1].user = 303;
             s.infos[1].account = 3003;
         },
         4, true, 4},
        // The same player twice takes one seat.
        {"a player twice", [](Snapshot& s) { s.infos[0] = s.infos[3]; }, 4, true, 3},
        // A tiles block for nobody at the table is skipped.
        {"tiles of a stranger", [](Snapshot& s) { s.tiles[0].user = 4444; }, 4, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = FourPlayers();
        c.spoil(s);
        table->sent.clear();
        RunRestore(s);
        const CTablePainter& painter = table->Painter();
        EXPECT_EQ(painter.Pool().Count(), c.pool);
        EXPECT_EQ(painter.Wall().IsBroken(), c.broken);
        if (!c.broken) {
            EXPECT_EQ(painter.Wall().TilesLeft(), 0);
        }
        int seated = 0;
        for (const CQinvarUser& user : g_Users)
            seated += !user.IsEmpty();
        EXPECT_EQ(seated, c.seatedUsers);
        EXPECT_EQ(g_Users[0].m_wUserID, kOwnUser);
        EXPECT_EQ(Seat(4444), nullptr);
        EXPECT_EQ(table->Count(NET_WAIT_SEATS_ACK), 1);
    }
}

// ---- A replayed hand against its snapshot ----

std::uint16_t U16At(const std::string& packet, std::size_t offset) {
    return std::uint16_t(std::uint8_t(packet[offset]) | std::uint8_t(packet[offset + 1]) << 8);
}

// What the server's snapshot holds, taken from a table that replayed the hand so far.
Snapshot SnapshotOf(CQinvar16Wnd& table, const std::uint8_t dice[3]) {
    Snapshot s;
    const CTablePainter& painter = table.Painter();
    s.front = std::uint8_t(painter.Wall().FrontCounter());
    s.back = std::uint8_t(painter.Wall().BackCounter());
    for (int i = 0; i < 3; ++i)
        s.dice[i] = dice[i];
    for (int i = 0; i < painter.Pool().Count(); ++i)
        s.pool.push_back(painter.Pool().At(i));
    for (int seat = 0; seat < 4; ++seat) {
        const CQinvarUser& u = g_Users[seat];
        s.infos[seat] = {u.m_dwAccountID,
                         u.m_wUserID,
                         u.m_llPoints,
                         u.m_byIconType,
                         std::uint8_t(u.m_nListening),
                         std::uint8_t(u.m_nAutoPlay),
                         u.m_byHandWind,
                         u.m_bySeatWind,
                         u.m_byStayCount,
                         u.m_byMaster,
                         u.m_strName + "\x01" + u.m_strAvatarCode};
        SeatTiles& t = s.tiles[seat];
        t.user = u.m_wUserID;
        t.first = u.m_byFirstConcealed;
        t.last = u.m_byLastConcealed;
        for (int m = 0; m < CQinvarUser::kMeldSlots && u.m_byMeldKinds[m]; ++m)
            t.melds.push_back(u.m_byMeldKinds[m]);
        for (int f = 1; f <= u.m_byFlowerCount; ++f)
            t.flowers.push_back(u.m_byFlowers[f]);
        for (int slot = 1; slot <= u.m_byLastConcealed; ++slot)
            t.hand.push_back(u.m_byHand[slot]);
    }
    return s;
}

// The picture's drawn parts: where it differs from its own clean background, and with what.
// The round indicator, the last discard, the turn mark and the countdown are not in a
// snapshot and are left out.
int DrawnDifferences(const CTablePainter& a, const CTablePainter& b) {
    std::vector<CRect> skipped = {table_layout::kRoundIndicator, table_layout::kCountdownBox};
    for (int seat = 0; seat < 4; ++seat) {
        const CPoint at = table_layout::kLastDiscardPos[seat];
        skipped.emplace_back(at.x, at.y, at.x + table_layout::kLastDiscardWidth,
                             at.y + table_layout::kLastDiscardHeight);
        skipped.push_back(table_layout::kTurnMark[seat]);
    }
    int differences = 0;
    for (int y = 0; y < table_layout::kHeight; ++y)
        for (int x = 0; x < table_layout::kWidth; ++x) {
            bool skip = false;
            for (const CRect& r : skipped)
                skip = skip || r.PtInRect(CPoint(x, y));
            if (skip) continue;
            const COLORREF pa = a.Picture().GetPixel(x, y), pb = b.Picture().GetPixel(x, y);
            const bool drawnA = pa != a.CleanBackground()->GetPixel(x, y);
            const bool drawnB = pb != b.CleanBackground()->GetPixel(x, y);
            differences += drawnA != drawnB || (drawnA && pa != pb);
        }
    return differences;
}

TEST_F(Restore, AReplayedHandAndItsSnapshotAgreeAndPlayGoesOn) {
    table.reset();
    const HandRecording recording = RecordOneHand(3);
    ASSERT_TRUE(recording.complete);
    g_wUserID = recording.ownUser;
    g_Users[0].m_wUserID = recording.ownUser;
    g_Users[0].m_dwAccountID = recording.ownAccount;
    Open();
    TableTestAccess::SetAutoPlayFlag(*table, true);

    // The hand up to the own seat's last discard prompt.
    std::size_t stop = 0;
    std::uint8_t dice[3] = {0, 0, 0};
    for (std::size_t i = 0; i < recording.packets.size(); ++i) {
        const std::string& p = recording.packets[i];
        if (U16At(p, 4) == 3014 && U16At(p, 10) == recording.ownUser) stop = i;
    }
    ASSERT_GT(stop, 0u);
    for (std::size_t i = 0; i < stop; ++i) {
        const std::string& p = recording.packets[i];
        if (U16At(p, 4) == 3011 && U16At(p, 10) == recording.ownUser)
            for (int d = 0; d < 3; ++d)
                dice[d] = std::uint8_t(p[12 + std::size_t(d)]);
        Deliver(U16At(p, 4), p.substr(8));
        ASSERT_TRUE(ReplayToIdle(*table));
    }
    TableTestAccess::SetAutoPlayFlag(*table, false);
    table->Painter().Panels().DrawSeatPanel(0); // as the button does: the auto-play badge goes
    const Snapshot snapshot = SnapshotOf(*table, dice);
    CQinvarUser replayed[4];
    std::copy(std::begin(g_Users), std::end(g_Users), replayed);
    std::unique_ptr<TestTable> first = std::move(table);
    first->Show(false);

    // The second table as a reconnect finds it: only the own seat known.
    for (int seat = 1; seat < 4; ++seat)
        g_Users[seat] = CQinvarUser();
    g_Users[0].ResetTiles();
    g_Users[0].m_nAutoPlay = 0;
    Open();
    Deliver(NET_T_RESTORE, Encode(snapshot));

    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        const CQinvarUser& a = replayed[seat];
        const CQinvarUser& b = g_Users[seat];
        EXPECT_EQ(b.m_wUserID, a.m_wUserID);
        EXPECT_EQ(b.m_bySeatWind, a.m_bySeatWind);
        EXPECT_EQ(b.m_byFirstConcealed, a.m_byFirstConcealed);
        EXPECT_EQ(b.m_byLastConcealed, a.m_byLastConcealed);
        EXPECT_EQ(b.m_byFlowerCount, a.m_byFlowerCount);
        EXPECT_TRUE(std::equal(std::begin(a.m_byHand), std::end(a.m_byHand), b.m_byHand));
        EXPECT_TRUE(
            std::equal(std::begin(a.m_byMeldKinds), std::end(a.m_byMeldKinds), b.m_byMeldKinds));
    }
    EXPECT_EQ(table->Painter().Wall().FrontCounter(), first->Painter().Wall().FrontCounter());
    EXPECT_EQ(table->Painter().Wall().BackCounter(), first->Painter().Wall().BackCounter());
    EXPECT_EQ(table->Painter().Wall().Front(), first->Painter().Wall().Front());
    EXPECT_EQ(table->Painter().Wall().Back(), first->Painter().Wall().Back());
    for (int side = 0; side < WallState::kSides; ++side)
        for (int stack = 1; stack <= WallState::kStacks; ++stack)
            EXPECT_EQ(table->Painter().Wall().TilesInStack(side, stack),
                      first->Painter().Wall().TilesInStack(side, stack))
                << "side " << side << " stack " << stack;
    EXPECT_EQ(DrawnDifferences(first->Painter(), table->Painter()), 0);
    ASSERT_EQ(table->sent.size(), 1u);
    EXPECT_EQ(table->sent[0].command, NET_WAIT_SEATS_ACK);
    first.reset();

    // The prompt that is due follows, and the own discard goes out.
    const std::string& prompt = recording.packets[stop];
    Deliver(3014, prompt.substr(8));
    Replay();
    ASSERT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_TRUE(TableTestAccess::Prompts(*table).PickDiscard(0, 0));
    EXPECT_EQ(table->Count(3015), 1);
}

} // namespace
} // namespace tabletest
