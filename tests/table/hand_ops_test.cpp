// The seats' tiles: sorting, moving and inserting, the discards, draws and flowers, the melds of
// every claim for the own seat (real tiles) and another seat (unknown tiles), the discards a
// chow forbids, and the refusals of numbers that do not fit the hand.
#include "table/hand_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What a test compares of a seat: its meld kinds, hand slots 1-23 and concealed range.
struct HandState {
    // Kinds as the claims below use them: 1 a chow, 2 a pong, 3 an open kong, 4 a concealed kong.
    // Chow and pong take three slots, the kongs four.
    std::vector<int> kinds;
    std::vector<int> tiles; // from slot 1 on; slots not listed are 0
    // 1 and 0 describe an empty range, as the concealed count is last - first + 1.
    int first = 1;
    int last = 0;
};

CQinvarUser MakeSeat(const HandState& state) {
    CQinvarUser seat;
    for (std::size_t i = 0; i < state.kinds.size(); ++i)
        seat.m_byMeldKinds[i] = static_cast<std::uint8_t>(state.kinds[i]);
    // Tiles begin at slot 1, and slot 0 is left alone. Nothing checks the length, so a test may
    // list at most 23 tiles.
    for (std::size_t i = 0; i < state.tiles.size(); ++i)
        seat.m_byHand[i + 1] = static_cast<std::uint8_t>(state.tiles[i]);
    seat.m_byFirstConcealed = static_cast<std::uint8_t>(state.first);
    seat.m_byLastConcealed = static_cast<std::uint8_t>(state.last);
    return seat;
}

// The seat as a text, every slot included, so that a stray write anywhere shows.
std::string Describe(const CQinvarUser& seat) {
    // Comparing texts makes a failed test print the whole seat. Flowers are not part of it and
    // need checks of their own.
    std::string text = "kinds";
    for (int kind : seat.m_byMeldKinds)
        text += " " + std::to_string(kind);
    text += " | slot0 " + std::to_string(seat.m_byHand[0]) + " |";
    for (int slot = 1; slot < CQinvarUser::kHandSlots; ++slot)
        text += " " + std::to_string(seat.m_byHand[slot]);
    text += " | first " + std::to_string(seat.m_byFirstConcealed) + " last " +
            std::to_string(seat.m_byLastConcealed);
    return text;
}

std::string Describe(const HandState& state) {
    return Describe(MakeSeat(state));
}

// 16 own tiles before a claim.
const std::vector<int> kOwn16 = {12, 13, 14, 15, 17, 21, 22, 27, 27, 27, 31, 33, 35, 41, 41, 52};
// The seventeenth tile, a 27 put unsorted at the end, gives four of a kind; kOwn16 holds three.
std::vector<int> Own17() {
    std::vector<int> tiles = kOwn16;
    tiles.push_back(27);
    return tiles;
}
// The tiles of another seat are not known, so each slot holds 0 and the number of tiles follows
// from the first and last slot alone.
const std::vector<int> kUnknown16(16, 0);
const std::vector<int> kUnknown17(17, 0);

TEST(HandOps, SortPutsTheEmptySlotsLastAndLeavesTheMeldsAlone) {
    // Slots 4 to 10 are sorted: the two zeros go behind 61 and the last slot stays 10, so an empty
    // slot still counts as part of the range.
    CQinvarUser seat = MakeSeat({{2}, {44, 44, 44, 0, 33, 11, 0, 25, 61, 11}, 4, 10});
    SortHand(seat);
    EXPECT_EQ(Describe(seat), Describe({{2}, {44, 44, 44, 11, 11, 25, 33, 61, 0, 0}, 4, 10}));

    std::uint8_t bytes[] = {9, 0, 53, 0, 12, 12, 1};
    // The end pointer is exclusive: bytes 1 to 5 are sorted, while the 9 before and the 1 after
    // them stay.
    SortTiles(bytes + 1, bytes + 6); // the ends stay
    EXPECT_EQ(std::vector<int>(bytes, bytes + 7), (std::vector<int>{9, 12, 12, 53, 0, 0, 1}));
    SortTiles(bytes + 3, bytes + 3);
    SortTiles(bytes + 5, bytes + 2); // a reversed range does nothing
    EXPECT_EQ(std::vector<int>(bytes, bytes + 7), (std::vector<int>{9, 12, 12, 53, 0, 0, 1}));

    // A range that is no range changes nothing.
    CQinvarUser broken = MakeSeat({{}, {33, 11}, 2, 30});
    // The range runs to slot 30, past slot 23, so sorting it would read and write outside the
    // hand.
    SortHand(broken);
    EXPECT_EQ(Describe(broken), Describe({{}, {33, 11}, 2, 30}));
}

TEST(HandOps, MoveShiftsTheTilesBetween) {
    struct Case {
        int from, to;
        bool ok;
        std::vector<int> tiles;
    };
    // The moved tile is lifted out and the ones between close up by one: 5 to 2 puts 15 in slot 2
    // and pushes 12, 13 and 14 up. A move onto itself succeeds. Slots 0, 24 and -1 are refused
    // with the hand unchanged.
    const Case cases[] = {
        {5, 2, true, {11, 15, 12, 13, 14, 16}},   {2, 5, true, {11, 13, 14, 15, 12, 16}},
        {1, 6, true, {12, 13, 14, 15, 16, 11}},   {3, 3, true, {11, 12, 13, 14, 15, 16}},
        {0, 2, false, {11, 12, 13, 14, 15, 16}},  {5, 24, false, {11, 12, 13, 14, 15, 16}},
        {-1, 3, false, {11, 12, 13, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        CQinvarUser seat = MakeSeat({{}, {11, 12, 13, 14, 15, 16}, 1, 6});
        EXPECT_EQ(MoveHandTile(seat, c.from, c.to), c.ok);
        EXPECT_EQ(Describe(seat), Describe({{}, c.tiles, 1, 6}));
    }
}

TEST(HandOps, InsertTakesOnlySlotsInsideTheHand) {
    struct Case {
        int slot;
        HandState before;
        bool ok;
        HandState after;
    };
    const HandState three = {{}, {11, 12, 13}, 1, 3};
    std::vector<int> full(23, 11);
    // An insert may go anywhere from slot 1 to one past the last tile and raises the last slot by
    // 1. Slot 5 with three tiles would leave a hole in slot 4, and a full hand has no slot for the
    // tile pushed up.
    const Case cases[] = {
        {1, three, true, {{}, {19, 11, 12, 13}, 1, 4}},
        {2, three, true, {{}, {11, 19, 12, 13}, 1, 4}},
        {4, three, true, {{}, {11, 12, 13, 19}, 1, 4}}, // just after the last
        {5, three, false, three},                       // a gap after the last
        {0, three, false, three},
        {24, three, false, three},
        {23, {{}, full, 1, 23}, false, {{}, full, 1, 23}}, // slot 23 used: nothing past it
        {1, {{}, full, 1, 23}, false, {{}, full, 1, 23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CQinvarUser seat = MakeSeat(c.before);
        EXPECT_EQ(InsertHandTile(seat, c.slot, 19), c.ok);
        EXPECT_EQ(Describe(seat), Describe(c.after));
    }
}

TEST(HandOps, OwnDiscardTakesTheRightSlotAndNeverWraps) {
    // Slots 1 to 3 are a chow and 4 to 8 hold 11, 12, 13, 12, 14. Tile 12 is concealed twice, in
    // slots 5 and 7, so the result shows whether the remembered slot was used.
    const HandState hand = {{1}, {12, 13, 14, 11, 12, 13, 12, 14}, 4, 8};
    struct Case {
        const char* name;
        HandState before;
        TileCode tile;
        int remembered;
        int slot;
        HandState after;
    };
    // The remembered slot counts when it is concealed and holds the tile; otherwise the lowest
    // concealed slot with the tile goes, here 5. A tile that is not held takes the last slot, so
    // the number of tiles still drops by one. With no concealed tile the answer is 0 and nothing
    // changes. A record never dealt has first and last at 0, which subtraction would count as one
    // tile, but slot 0 is no hand slot.
    const Case cases[] = {
        {"remembered slot", hand, 12, 7, 7, {{1}, {12, 13, 14, 11, 12, 13, 14}, 4, 7}},
        {"no remembered slot", hand, 12, 0, 5, {{1}, {12, 13, 14, 11, 13, 12, 14}, 4, 7}},
        {"remembered slot holds another tile",
         hand,
         12,
         6,
         5,
         {{1}, {12, 13, 14, 11, 13, 12, 14}, 4, 7}},
        {"remembered slot is a meld slot",
         hand,
         12,
         1,
         5,
         {{1}, {12, 13, 14, 11, 13, 12, 14}, 4, 7}},
        {"remembered slot past the hand",
         hand,
         12,
         30,
         5,
         {{1}, {12, 13, 14, 11, 13, 12, 14}, 4, 7}},
        {"tile not held: the last slot", hand, 44, 0, 8, {{1}, {12, 13, 14, 11, 12, 13, 12}, 4, 7}},
        {"last tile of the hand", {{}, {33}, 1, 1}, 33, 0, 1, {{}, {}, 1, 0}},
        {"no concealed tile", {{1}, {12, 13, 14}, 4, 3}, 12, 0, 0, {{1}, {12, 13, 14}, 4, 3}},
        {"empty fresh record", {{}, {}, 1, 0}, 12, 0, 0, {{}, {}, 1, 0}},
        {"record never dealt", {{}, {}, 0, 0}, 12, 0, 0, {{}, {}, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQinvarUser seat = MakeSeat(c.before);
        EXPECT_EQ(RemoveOwnDiscard(seat, c.tile, c.remembered), c.slot);
        EXPECT_EQ(Describe(seat), Describe(c.after));
    }
}

TEST(HandOps, OtherDiscardAndDrawsStayInsideTheHand) {
    CQinvarUser seat = MakeSeat({{}, {}, 1, 1});
    EXPECT_TRUE(RemoveOtherDiscard(seat));
    EXPECT_EQ(seat.m_byLastConcealed, 0);
    // The last slot is a byte without sign, so one more step down from 0 would give 255.
    EXPECT_FALSE(RemoveOtherDiscard(seat)); // no wrap below first
    EXPECT_EQ(seat.m_byLastConcealed, 0);

    // Five kongs fill slots 1 to 20, so the range starting at 21 is empty from the outset.
    CQinvarUser melded = MakeSeat({{3, 3, 3, 3, 3}, std::vector<int>(20, 27), 21, 20});
    EXPECT_FALSE(RemoveOtherDiscard(melded));
    EXPECT_EQ(melded.m_byLastConcealed, 20);

    CQinvarUser own = MakeSeat({{}, {11, 12}, 1, 2});
    EXPECT_TRUE(AddDrawnTile(own, 35));
    EXPECT_EQ(Describe(own), Describe({{}, {11, 12, 35}, 1, 3}));

    // Draws without discards: slot 23 is the last one filled, then nothing more.
    CQinvarUser other = MakeSeat({{}, {}, 1, 16});
    // From 16, seven draws reach slot 23; an eighth is refused whether the tile is unknown or
    // known.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(AddDrawnTile(other, 0));
    EXPECT_EQ(other.m_byLastConcealed, 23);
    EXPECT_FALSE(AddDrawnTile(other, 0));
    EXPECT_FALSE(AddDrawnTile(other, 11));
    EXPECT_EQ(other.m_byLastConcealed, 23);
}

TEST(HandOps, FlowersFillSlotsOneToEightOnly) {
    CQinvarUser seat;
    seat.ResetTiles();
    // Flower codes are 61 to 68. A refused code must not use up a slot, otherwise the eight real
    // flowers below would not all fit.
    EXPECT_FALSE(AddFlowerTile(seat, 41));
    EXPECT_FALSE(AddFlowerTile(seat, 0));
    EXPECT_FALSE(AddFlowerTile(seat, 69));
    for (TileCode flower = 61; flower <= 68; ++flower)
        EXPECT_TRUE(AddFlowerTile(seat, flower));
    EXPECT_FALSE(AddFlowerTile(seat, 61)); // a ninth
    EXPECT_EQ(seat.m_byFlowerCount, 8);
    EXPECT_EQ(std::vector<int>(seat.m_byFlowers, seat.m_byFlowers + 9),
              (std::vector<int>{0, 61, 62, 63, 64, 65, 66, 67, 68}));

    // Counting on from 200 would write to slot 201, far outside slots 1 to 8, so the count has to
    // be checked before it serves as an index.
    seat.m_byFlowerCount = 200; // a count no record should hold
    EXPECT_FALSE(AddFlowerTile(seat, 61));
}

TEST(HandOps, ReplacedFlowerIsSearchedFromTheNewestTileDown) {
    // The concealed slots 4 to 7 hold 63, 11, 63, 12. The search runs down from 7 and hits slot 6,
    // then slot 4 once 6 is replaced. The pong of 63 in slots 1 to 3 is out of reach, so the third
    // call answers 0.
    CQinvarUser seat = MakeSeat({{2}, {63, 63, 63, 63, 11, 63, 12}, 4, 7});
    EXPECT_EQ(ReplaceOwnFlower(seat, 63, 29), 6);
    EXPECT_EQ(ReplaceOwnFlower(seat, 63, 28), 4);
    EXPECT_EQ(ReplaceOwnFlower(seat, 63, 27), 0); // only meld slots hold it now
    EXPECT_EQ(ReplaceOwnFlower(seat, 64, 27), 0);
    EXPECT_EQ(Describe(seat), Describe({{2}, {63, 63, 63, 28, 11, 29, 12}, 4, 7}));
}

TEST(HandOps, CountsOfTheConcealedRange) {
    struct Case {
        int first, last, count;
        bool extra;
    };
    // The count is last - first + 1, but 0 rather than -3 for 5 to 1. There is an extra tile when
    // the count leaves 2 on division by 3: 17, 14 and 2 do, 16, 13 and 1 do not. A chow or pong
    // takes a 17-tile turn to 14, which keeps the remainder.
    const Case cases[] = {{1, 16, 16, false}, {1, 17, 17, true}, {4, 17, 14, true},
                          {4, 16, 13, false}, {16, 17, 2, true}, {16, 16, 1, false},
                          {17, 16, 0, false}, {5, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        const CQinvarUser seat = MakeSeat({{}, {}, c.first, c.last});
        EXPECT_EQ(ConcealedCount(seat), c.count);
        EXPECT_EQ(HoldsExtraTile(seat), c.extra);
    }
}

TEST(HandOps, ResetClearsEverySlotOfEverySeat) {
    CQinvarUser seats[4];
    for (CQinvarUser& seat : seats) {
        seat = MakeSeat({{1, 2, 3, 4, 4}, std::vector<int>(23, 19), 19, 23});
        // Set by hand, because MakeSeat does not touch slot 0 or the flowers.
        seat.m_byHand[0] = 5;
        seat.m_byFlowers[8] = 68;
        seat.m_byFlowerCount = 8;
    }
    ResetAllHands(seats);
    for (const CQinvarUser& seat : seats) {
        // A reset seat has the range 1 to 1 with a 0 in slot 1, not the empty range 1 to 0.
        EXPECT_EQ(Describe(seat), Describe({{}, {}, 1, 1}));
        EXPECT_EQ(seat.m_byFlowerCount, 0);
        for (int flower : seat.m_byFlowers)
            EXPECT_EQ(flower, 0);
    }
}

// One claim on a seat: the seat before, the operation, and the seat after (unchanged when the
// operation is refused).
struct ClaimCase {
    const char* name;
    HandState before;
    std::function<bool(CQinvarUser&)> apply;
    bool ok;
    HandState after;
};

void RunClaims(const std::vector<ClaimCase>& cases) {
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQinvarUser seat = MakeSeat(c.before);
        EXPECT_EQ(c.apply(seat), c.ok);
        // Comparing a refused claim with the seat before it catches an operation that moves some
        // tiles and then gives up.
        EXPECT_EQ(Describe(seat), Describe(c.ok ? c.after : c.before));
    }
}

TEST(HandOps, OwnClaimsMoveTheTilesIntoTheMeldArea) {
    // Melds fill the slots from 1 upwards and the concealed tiles follow, so each claim moves the
    // first concealed slot up by three or four.
    const HandState own16 = {{}, kOwn16, 1, 16};
    // A chow is written in the order of the arguments, with the claimed tile in the middle
    // whatever its rank: claiming 11 with 12 and 13 gives 12, 11, 13. The hand gives up the other
    // two, so 16 tiles become 3 in the meld and 14 concealed, slots 4 to 17. A kong on a discard
    // takes three from the hand and leaves 13, slots 5 to 17. A concealed kong adds no tile, so
    // the last slot stays 17.
    RunClaims({
        {"chow, claimed tile in the middle of the run",
         own16,
         [](CQinvarUser& s) { return ApplyChow(s, true, 12, 13, 14); },
         true,
         {{1}, {12, 13, 14, 13, 15, 17, 21, 22, 27, 27, 27, 31, 33, 35, 41, 41, 52}, 4, 17}},
        {"chow, claimed tile the lowest",
         own16,
         [](CQinvarUser& s) { return ApplyChow(s, true, 12, 11, 13); },
         true,
         {{1}, {12, 11, 13, 14, 15, 17, 21, 22, 27, 27, 27, 31, 33, 35, 41, 41, 52}, 4, 17}},
        {"chow, claimed tile the highest",
         own16,
         [](CQinvarUser& s) { return ApplyChow(s, true, 14, 16, 15); },
         true,
         {{1}, {14, 16, 15, 12, 13, 17, 21, 22, 27, 27, 27, 31, 33, 35, 41, 41, 52}, 4, 17}},
        {"pong",
         own16,
         [](CQinvarUser& s) { return ApplyPong(s, true, 41); },
         true,
         {{2}, {41, 41, 41, 12, 13, 14, 15, 17, 21, 22, 27, 27, 27, 31, 33, 35, 52}, 4, 17}},
        {"kong on a discard",
         own16,
         [](CQinvarUser& s) { return ApplyKong(s, true, 27, false); },
         true,
         {{3}, {27, 27, 27, 27, 12, 13, 14, 15, 17, 21, 22, 31, 33, 35, 41, 41, 52}, 5, 17}},
        {"concealed kong",
         {{}, Own17(), 1, 17},
         [](CQinvarUser& s) { return ApplyKong(s, true, 27, true); },
         true,
         {{4}, {27, 27, 27, 27, 12, 13, 14, 15, 17, 21, 22, 31, 33, 35, 41, 41, 52}, 5, 17}},
        {"second meld after a chow",
         {{1}, {12, 13, 14, 13, 15, 17, 21, 22, 27, 27, 27, 31, 33, 35}, 4, 14},
         [](CQinvarUser& s) { return ApplyPong(s, true, 27); },
         true,
         {{1, 2}, {12, 13, 14, 27, 27, 27, 13, 15, 17, 21, 22, 27, 31, 33, 35}, 7, 15}},
        // The hand and the server disagree: nothing is half done.
        {"chow, second tile not held",
         own16,
         [](CQinvarUser& s) { return ApplyChow(s, true, 12, 13, 19); },
         false,
         {}},
        {"pong, only one tile held",
         own16,
         [](CQinvarUser& s) { return ApplyPong(s, true, 52); },
         false,
         {}},
        {"pong, tile only in a meld",
         {{2}, {41, 41, 41, 12, 13, 14, 15, 17, 21, 22, 27, 31, 33, 35, 52}, 4, 15},
         [](CQinvarUser& s) { return ApplyPong(s, true, 41); },
         false,
         {}},
        {"concealed kong, three held",
         own16,
         [](CQinvarUser& s) { return ApplyKong(s, true, 27, true); },
         false,
         {}},
        {"sixth meld",
         {{1, 1, 1, 1, 1},
          {11, 12, 13, 11, 12, 13, 11, 12, 13, 11, 12, 13, 11, 12, 13, 44, 44},
          16,
          17},
         [](CQinvarUser& s) { return ApplyPong(s, true, 44); },
         false,
         {}},
        {"no concealed range",
         {{}, {}, 0, 0},
         [](CQinvarUser& s) { return ApplyPong(s, true, 11); },
         false,
         {}},
    });
}

TEST(HandOps, OtherSeatClaimsWriteOnlyTheMeldTiles) {
    // With unknown tiles there is nothing to look up, so a claim is checked against the number of
    // concealed slots instead of their content.
    const HandState other16 = {{}, kUnknown16, 1, 16};
    // A chow or pong uses up two unknown tiles and a concealed kong four, so one slot is too few
    // for the pong and three are too few for the kong. With the last slot at 23 the claimed tile
    // would need slot 24, and the chow is refused. A sixth meld is refused although two unknown
    // tiles are left. After two melds of three the new one starts at slot 7.
    RunClaims({
        {"chow",
         other16,
         [](CQinvarUser& s) { return ApplyChow(s, false, 23, 24, 25); },
         true,
         {{1}, {23, 24, 25}, 4, 17}},
        {"pong",
         other16,
         [](CQinvarUser& s) { return ApplyPong(s, false, 51); },
         true,
         {{2}, {51, 51, 51}, 4, 17}},
        {"kong on a discard",
         other16,
         [](CQinvarUser& s) { return ApplyKong(s, false, 33, false); },
         true,
         {{3}, {33, 33, 33, 33}, 5, 17}},
        // The kong's four tiles were the seat's own: its count drops by four before the
        // replacement draw.
        {"concealed kong keeps the last slot",
         {{}, kUnknown17, 1, 17},
         [](CQinvarUser& s) { return ApplyKong(s, false, 33, true); },
         true,
         {{4}, {33, 33, 33, 33}, 5, 17}},
        {"meld after two melds",
         {{2, 1}, {51, 51, 51, 23, 24, 25}, 7, 16},
         [](CQinvarUser& s) { return ApplyPong(s, false, 44); },
         true,
         {{2, 1, 2}, {51, 51, 51, 23, 24, 25, 44, 44, 44}, 10, 17}},
        // Numbers from the server that do not fit: refused, not written past the hand.
        {"hand already reaching slot 23",
         {{1, 3}, {23, 24, 25, 33, 33, 33, 33}, 8, 23},
         [](CQinvarUser& s) { return ApplyChow(s, false, 23, 24, 25); },
         false,
         {}},
        {"one unknown tile left for a pong",
         {{1, 1, 1, 1}, std::vector<int>(12, 11), 13, 13},
         [](CQinvarUser& s) { return ApplyPong(s, false, 44); },
         false,
         {}},
        {"three unknown tiles for a concealed kong",
         {{1, 1, 1}, std::vector<int>(9, 11), 10, 12},
         [](CQinvarUser& s) { return ApplyKong(s, false, 44, true); },
         false,
         {}},
        {"sixth meld",
         {{2, 2, 2, 2, 2}, {11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15}, 16, 17},
         [](CQinvarUser& s) { return ApplyChow(s, false, 23, 24, 25); },
         false,
         {}},
    });
}

TEST(HandOps, AddedKongFindsThePongAmongTheMelds) {
    // The pong's start comes from adding up the melds before it: after a kong and a pong it is 4 +
    // 3 + 1 = slot 8, and the fourth tile goes to slot 11. That tile was already counted in the
    // hand, so the last slot stays and a hand reaching slot 23 is no obstacle. A chow from 27 or a
    // kong of 27 does not count as the pong. In the last case two pongs need six slots, but the
    // concealed tiles start at slot 4, so the second is no meld.
    RunClaims({
        // The pong lies after a chow: it starts at slot 4, the fourth tile goes to slot 7.
        {"own, pong after a chow",
         {{1, 2}, {12, 13, 14, 27, 27, 27, 15, 17, 21, 27, 31, 33, 35, 41, 41, 52, 53}, 7, 17},
         [](CQinvarUser& s) { return ApplyAddedKong(s, true, 27); },
         true,
         {{1, 3}, {12, 13, 14, 27, 27, 27, 27, 15, 17, 21, 31, 33, 35, 41, 41, 52, 53}, 8, 17}},
        {"own, the newest tile",
         {{2}, {27, 27, 27, 15, 17, 21, 31, 33, 35, 41, 41, 52, 53, 27}, 4, 14},
         [](CQinvarUser& s) { return ApplyAddedKong(s, true, 27); },
         true,
         {{3}, {27, 27, 27, 27, 15, 17, 21, 31, 33, 35, 41, 41, 52, 53}, 5, 14}},
        {"other, pong after a chow",
         {{1, 2}, {12, 13, 14, 27, 27, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7, 17},
         [](CQinvarUser& s) { return ApplyAddedKong(s, false, 27); },
         true,
         {{1, 3}, {12, 13, 14, 27, 27, 27, 27}, 8, 17}},
        // A meld after the pong moves up with the concealed slots.
        {"other, pong before a chow",
         {{2, 1}, {27, 27, 27, 12, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7, 17},
         [](CQinvarUser& s) { return ApplyAddedKong(s, false, 27); },
         true,
         {{3, 1}, {27, 27, 27, 27, 12, 13, 14}, 8, 17}},
        {"other, second pong after a kong",
         {{3, 2, 2}, {11, 11, 11, 11, 41, 41, 41, 27, 27, 27}, 11, 17},
         [](CQinvarUser& s) { return ApplyAddedKong(s, false, 27); },
         true,
         {{3, 2, 3}, {11, 11, 11, 11, 41, 41, 41, 27, 27, 27, 27}, 12, 17}},
        {"other, reaching slot 23",
         {{2, 2, 2}, {11, 11, 11, 12, 12, 12, 13, 13, 13}, 10, 23},
         [](CQinvarUser& s) { return ApplyAddedKong(s, false, 13); },
         true,
         {{2, 2, 3}, {11, 11, 11, 12, 12, 12, 13, 13, 13, 13}, 11, 23}},
        {"no pong of the tile",
         {{1, 2}, {27, 28, 29, 41, 41, 41, 27, 11}, 7, 8},
         [](CQinvarUser& s) { return ApplyAddedKong(s, true, 27); },
         false,
         {}},
        {"a kong of the tile is no pong",
         {{3}, {27, 27, 27, 27, 27, 11}, 5, 6},
         [](CQinvarUser& s) { return ApplyAddedKong(s, true, 27); },
         false,
         {}},
        {"own, fourth tile not held",
         {{2}, {27, 27, 27, 15, 17}, 4, 5},
         [](CQinvarUser& s) { return ApplyAddedKong(s, true, 27); },
         false,
         {}},
        {"other, no unknown tile left",
         {{2}, {27, 27, 27}, 4, 3},
         [](CQinvarUser& s) { return ApplyAddedKong(s, false, 27); },
         false,
         {}},
        // Meld kinds that claim more slots than the meld area has.
        {"pong kind beyond the meld area",
         {{2, 2}, {11, 11, 11, 27, 27, 27, 0}, 4, 7},
         [](CQinvarUser& s) { return ApplyAddedKong(s, false, 27); },
         false,
         {}},
    });
}

TEST(HandOps, ChowForbidsTheClaimedTileAndTheOneThreeAwayOnTheOpenSide) {
    struct Case {
        TileCode a, claimed, b;
        TileCode first, second;
    };
    // The last digit is the value, and the tile three away must stay in the suit: 17 + 3 and 23 -
    // 3 are both 20, which is no tile. When 13 and 14 claim 15, the tile 12 would have made a run
    // with the same two, so it is forbidden along with 15. A claim in the middle of the run has no
    // such second tile, and 0 stands for none.
    const Case cases[] = {
        {13, 15, 14, 15, 12}, // 3-4-5 claiming 5
        {18, 17, 19, 17, 0},  // 7-8-9 claiming 7: value 7 is not below 7
        {14, 15, 16, 15, 0},  // 4-5-6 claiming 5: not at an end
        {12, 11, 13, 11, 14}, // 1-2-3 claiming 1
        {21, 23, 22, 23, 0},  // 1-2-3 claiming 3: nothing below 1
        {37, 36, 38, 36, 39}, // 6-7-8 claiming 6
        {27, 29, 28, 29, 26}, // 7-8-9 claiming 9
        {22, 24, 23, 24, 21}, // 2-3-4 claiming 4: value 4 is enough
        {41, 41, 41, 41, 0},  // no run at all
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.claimed) + " " +
                     std::to_string(c.b));
        const ChowForbidden forbidden = ChowForbiddenTiles(c.a, c.claimed, c.b);
        EXPECT_EQ(forbidden.first, c.first);
        EXPECT_EQ(forbidden.second, c.second);
    }
}

TEST(HandOps, ForbiddenDiscardsAndTheWaivedRule) {
    const ChowForbidden forbidden = ChowForbiddenTiles(13, 15, 14); // 15 and 12
    const CQinvarUser seat = MakeSeat({{1}, {13, 15, 14, 12, 15, 16, 19}, 4, 7});
    EXPECT_FALSE(ForbiddenRuleWaived(seat));
    struct Case {
        int slot;
        bool forbidden;
    };
    // Slot 2 holds a 15 but lies in the meld; slots 8, 0 and -3 are outside the concealed range 4
    // to 7. For these the answer is simply false.
    const Case cases[] = {{4, true},  {5, true},  {6, false}, {7, false},
                          {2, false}, {8, false}, {0, false}, {-3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(IsDiscardForbidden(seat, c.slot, forbidden), c.forbidden);
    }

    // Two equal tiles left: either may go.
    const CQinvarUser pair =
        MakeSeat({{1, 1, 1, 1, 1},
                  {13, 15, 14, 11, 12, 13, 21, 22, 23, 31, 32, 33, 27, 28, 29, 15, 15},
                  16,
                  17});
    // Both remaining tiles are the forbidden 15, so the rule would leave no discard at all. The
    // waiver needs exactly two concealed tiles that are equal.
    EXPECT_TRUE(ForbiddenRuleWaived(pair));
    EXPECT_FALSE(IsDiscardForbidden(pair, 16, forbidden));
    EXPECT_FALSE(IsDiscardForbidden(pair, 17, forbidden));
    // Two different tiles left: the rule holds.
    CQinvarUser twoDifferent = pair;
    twoDifferent.m_byHand[17] = 19;
    EXPECT_FALSE(ForbiddenRuleWaived(twoDifferent));
    EXPECT_TRUE(IsDiscardForbidden(twoDifferent, 16, forbidden));
    // Three tiles, two of them equal: the rule holds.
    const CQinvarUser three = MakeSeat({{}, {15, 15, 19}, 1, 3});
    // The 19 can still be discarded, so the pair of 15 stays forbidden.
    EXPECT_FALSE(ForbiddenRuleWaived(three));
    EXPECT_TRUE(IsDiscardForbidden(three, 2, forbidden));
    // No forbidden tiles: nothing is forbidden, empty slots included.
    EXPECT_FALSE(IsDiscardForbidden(MakeSeat({{}, {0, 15}, 1, 2}), 1, ChowForbidden{}));
}

} // namespace
