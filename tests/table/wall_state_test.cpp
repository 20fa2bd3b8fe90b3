// The wall: where the dice break it for every dealer side, the two ends walking round the four
// sides, the deal, the ends meeting (the last tile from either end, nothing after), and a
// restore by counters.
#include "table/wall_state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Turns a pointer into text, so that comparisons go by side and stack and a failure prints both
// readably.
std::string Name(WallPointer p) {
    return "side " + std::to_string(p.side) + " stack " + std::to_string(p.stack);
}

// Adds up the stacks one by one without using the counters, so tests can hold it against
// TilesLeft(). A full wall gives 4 sides x 18 stacks x 2 tiles = 144.
int TilesOnTheWall(const WallState& wall) {
    int tiles = 0;
    for (int side = 0; side < WallState::kSides; ++side)
        for (int stack = 1; stack <= WallState::kStacks; ++stack)
            tiles += wall.TilesInStack(side, stack);
    return tiles;
}

TEST(WallState, TheDiceBreakTheWallOnTheDealersSide) {
    struct Case {
        int dealer;
        int d1, d2, d3; // total 3, 17 or 18
        WallPointer front, back;
    };
    // The dice total counts off stacks on the dealer's side, and the front starts just past them.
    // Sides 1 and 2 are counted upwards, so total 3 gives back 3 and front 4; sides 0 and 3 are
    // counted down from 18, so it gives back 16 and front 15. A total of 18 uses up the whole
    // side, and the front moves to the next one while the back stays on the dealer's.
    const Case cases[] = {
        {0, 1, 1, 1, {0, 15}, {0, 16}}, {0, 6, 6, 5, {0, 1}, {0, 2}},
        {0, 6, 6, 6, {3, 18}, {0, 1}},  {1, 1, 1, 1, {1, 4}, {1, 3}},
        {1, 5, 6, 6, {1, 18}, {1, 17}}, {1, 6, 6, 6, {0, 18}, {1, 18}},
        {2, 1, 1, 1, {2, 4}, {2, 3}},   {2, 6, 5, 6, {2, 18}, {2, 17}},
        {2, 6, 6, 6, {1, 1}, {2, 18}},  {3, 1, 1, 1, {3, 15}, {3, 16}},
        {3, 6, 6, 5, {3, 1}, {3, 2}},   {3, 6, 6, 6, {2, 1}, {3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dealer " + std::to_string(c.dealer) + " total " +
                     std::to_string(c.d1 + c.d2 + c.d3));
        WallState wall;
        ASSERT_TRUE(wall.Break(c.dealer, c.d1, c.d2, c.d3));
        EXPECT_EQ(Name(wall.Front()), Name(c.front));
        EXPECT_EQ(Name(wall.Back()), Name(c.back));
        // The two ends are neighbours: the back end's stack is the one before the front's.
        EXPECT_EQ(Name(NextFrontStack(c.back)), Name(c.front));
        // The front counter is the number of the next tile from the front and the back counter
        // that of the next from the back, both inclusive, so the tiles left are back - front + 1 =
        // 144.
        EXPECT_EQ(wall.FrontCounter(), 0);
        EXPECT_EQ(wall.BackCounter(), 143);
        EXPECT_EQ(wall.TilesLeft(), 144);
        EXPECT_EQ(TilesOnTheWall(wall), 144);
    }
}

TEST(WallState, DiceOrSidesOutOfRangeLeaveTheWallUnbroken) {
    // Each row puts the side outside 0 to 3 or at least one die outside 1 to 6, with every die
    // position covered. A legal total does not help: 0 + 1 + 1 or 1 + 7 + 1 is still refused.
    const int bad[][4] = {{-1, 1, 1, 1}, {4, 1, 1, 1}, {0, 0, 1, 1},  {0, 1, 7, 1},
                          {1, 1, 1, 0},  {2, 6, 6, 7}, {3, -1, 6, 6}, {0, 0, 0, 0}};
    for (const auto& b : bad) {
        SCOPED_TRACE(std::to_string(b[0]) + ": " + std::to_string(b[1]) + " " +
                     std::to_string(b[2]) + " " + std::to_string(b[3]));
        WallState wall;
        wall.Reset();
        EXPECT_FALSE(wall.Break(b[0], b[1], b[2], b[3]));
        EXPECT_FALSE(wall.IsBroken());
        // Takes need a broken wall, since without a break the ends have no place; the stacks still
        // count as full.
        EXPECT_FALSE(wall.TakeFront());
        EXPECT_FALSE(wall.TakeBack());
        EXPECT_EQ(TilesOnTheWall(wall), 144);
    }
    // A broken wall stays as it was.
    WallState wall;
    ASSERT_TRUE(wall.Break(1, 2, 3, 4));
    ASSERT_TRUE(wall.TakeFront());
    EXPECT_FALSE(wall.Break(1, 2, 3, 9));
    EXPECT_EQ(wall.FrontCounter(), 1);
    EXPECT_EQ(TilesOnTheWall(wall), 143);
}

TEST(WallState, TheEndsWalkRoundEveryStackOnceEachWay) {
    struct Step {
        WallPointer from, front, back;
    };
    // Mostly corners, where both side and stack change. The front goes through sides 2, 1, 0, 3
    // and back to 2, upwards on sides 2 and 1 and downwards on 0 and 3; the back goes the opposite
    // way. The last row is a plain step within a side.
    const Step steps[] = {
        {{2, 18}, {1, 1}, {2, 17}}, {{1, 18}, {0, 18}, {1, 17}}, {{0, 1}, {3, 18}, {0, 2}},
        {{3, 1}, {2, 1}, {3, 2}},   {{1, 1}, {1, 2}, {2, 18}},   {{2, 1}, {2, 2}, {3, 1}},
        {{3, 18}, {3, 17}, {0, 1}}, {{0, 18}, {0, 17}, {1, 18}}, {{0, 9}, {0, 8}, {0, 10}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(Name(s.from));
        EXPECT_EQ(Name(NextFrontStack(s.from)), Name(s.front));
        EXPECT_EQ(Name(NextBackStack(s.from)), Name(s.back));
    }
    std::set<std::string> seen;
    WallPointer p{2, 7};
    // 72 steps are 4 sides x 18 stacks, so the walk must visit 72 different stacks and end where
    // it began. Each step also checks that the back walk undoes the front walk.
    for (int i = 0; i < 72; ++i) {
        EXPECT_EQ(Name(NextBackStack(NextFrontStack(p))), Name(p));
        seen.insert(Name(p));
        p = NextFrontStack(p);
    }
    EXPECT_EQ(seen.size(), 72u);
    EXPECT_EQ(Name(p), Name(WallPointer{2, 7}));
}

TEST(WallState, TheDealLeavesTheFrontCounterAt65) {
    WallState wall;
    ASSERT_TRUE(wall.Break(2, 3, 4, 5)); // front starts at stack 13 of side 2
    // Sixteen turns of four tiles, taken as whole stacks, then the dealer's seventeenth.
    for (int turn = 0; turn < 16; ++turn)
        for (int tile = 0; tile < 4; ++tile)
            ASSERT_TRUE(wall.TakeFront());
    WallTake take;
    ASSERT_TRUE(wall.TakeFront(&take));
    // 16 x 4 + 1 = 65 tiles taken from the front, leaving 143 - 65 + 1 = 79.
    EXPECT_EQ(wall.FrontCounter(), 65);
    EXPECT_EQ(wall.BackCounter(), 143);
    EXPECT_EQ(wall.TilesLeft(), 79);
    // 32 stacks gone: 6 of side 2 (13-18), 18 of side 1, 8 of side 0 (18 down to 11); the
    // seventeenth came from stack 10 of side 0, which keeps one tile.
    EXPECT_EQ(Name(take.stack), Name(WallPointer{0, 10}));
    EXPECT_EQ(take.tilesLeft, 1);
    // The front end stays on a half-taken stack, because its second tile is the next one to go.
    EXPECT_EQ(Name(wall.Front()), Name(WallPointer{0, 10}));
    // Looks at both edges of the emptied run: stack 12 of side 2, just before it, and stack 9 of
    // side 0, just past the half-taken one, must still be full.
    EXPECT_EQ(wall.TilesInStack(2, 12), 2);
    EXPECT_EQ(wall.TilesInStack(2, 13), 0);
    EXPECT_EQ(wall.TilesInStack(1, 9), 0);
    EXPECT_EQ(wall.TilesInStack(0, 11), 0);
    EXPECT_EQ(wall.TilesInStack(0, 9), 2);
    EXPECT_EQ(TilesOnTheWall(wall), 79);
}

TEST(WallState, EachTakeReportsTheStackItChanged) {
    WallState wall;
    ASSERT_TRUE(wall.Break(1, 6, 6, 6)); // front 18 of side 0, back 18 of side 1
    WallTake take;
    ASSERT_TRUE(wall.TakeFront(&take));
    EXPECT_EQ(Name(take.stack), "side 0 stack 18");
    EXPECT_EQ(take.tilesLeft, 1);
    ASSERT_TRUE(wall.TakeFront(&take));
    EXPECT_EQ(Name(take.stack), "side 0 stack 18");
    EXPECT_EQ(take.tilesLeft, 0);
    // The end moves on only when its stack is empty; after the first take it would still be on
    // stack 18.
    EXPECT_EQ(Name(wall.Front()), "side 0 stack 17");
    ASSERT_TRUE(wall.TakeBack(&take));
    EXPECT_EQ(Name(take.stack), "side 1 stack 18");
    EXPECT_EQ(take.tilesLeft, 1);
    EXPECT_EQ(Name(wall.Back()), "side 1 stack 18");
    ASSERT_TRUE(wall.TakeBack(&take));
    EXPECT_EQ(take.tilesLeft, 0);
    EXPECT_EQ(Name(wall.Back()), "side 1 stack 17");
    // Back takes count down, 143 to 141, and leave the front counter alone.
    EXPECT_EQ(wall.BackCounter(), 141);
}

// The two ends meet; every way of taking the last tiles empties the wall and then refuses.
TEST(WallState, TheEndsMeetAndTheLastTileGoesFromEitherEnd) {
    struct Case {
        const char* name;
        // With n = 3, takes 0, 1 and 2 come from the front and take 3 from the back, then the
        // pattern repeats.
        int backEvery; // one back take after every n front takes
        bool lastFromBack;
    };
    const Case cases[] = {
        {"alternating, last from the front", 1, false},
        {"alternating, last from the back", 1, true},
        {"mostly front, last from the front", 3, false},
        {"mostly front, last from the back", 3, true},
        {"mostly front, meeting on an odd tile", 4, false},
        {"mostly front, meeting on an odd tile, last from the back", 4, true},
    };
    for (int dealer = 0; dealer < 4; ++dealer) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", dealer " + std::to_string(dealer));
            WallState wall;
            ASSERT_TRUE(wall.Break(dealer, 2, 5, 6));
            int taken = 0;
            // Stops after 143 takes with one tile left, where both counters are equal. For n = 1
            // they meet at 72 and for n = 3 at 108, so the tile's stack mate went from the back.
            // For n = 4 there are 115 front and 28 back takes, meeting at 115, and the mate went
            // from the front.
            while (wall.TilesLeft() > 1) {
                const bool back = taken % (c.backEvery + 1) == c.backEvery;
                ASSERT_TRUE(back ? wall.TakeBack() : wall.TakeFront());
                ++taken;
                ASSERT_EQ(TilesOnTheWall(wall), 144 - taken);
            }
            WallTake take;
            ASSERT_TRUE(c.lastFromBack ? wall.TakeBack(&take) : wall.TakeFront(&take));
            EXPECT_EQ(take.tilesLeft, 0) << Name(take.stack);
            EXPECT_EQ(wall.TilesLeft(), 0);
            EXPECT_EQ(TilesOnTheWall(wall), 0);
            // The counters cross by one whichever end took the last tile: from 72 and 72, a front
            // take gives 73 and 72, a back take 72 and 71. That makes back - front + 1 zero.
            EXPECT_EQ(wall.BackCounter(), wall.FrontCounter() - 1);
            EXPECT_FALSE(wall.TakeFront());
            EXPECT_FALSE(wall.TakeBack());
            EXPECT_EQ(TilesOnTheWall(wall), 0);
        }
    }
}

TEST(WallState, ARestoreSetsTheCountersOfTheBrokenWall) {
    WallState played;
    ASSERT_TRUE(played.Break(3, 4, 4, 4));
    for (int i = 0; i < 65; ++i)
        ASSERT_TRUE(played.TakeFront());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(played.TakeBack());

    // The same dealer and dice must be given before the counters, which say how many tiles are
    // gone but not where the wall was broken. Three back takes bring 143 down to 140.
    WallState restored;
    EXPECT_FALSE(restored.TakeToCounters(65, 140)); // no break yet
    ASSERT_TRUE(restored.Break(3, 4, 4, 4));
    ASSERT_TRUE(restored.TakeToCounters(65, 140));
    EXPECT_EQ(restored.FrontCounter(), 65);
    EXPECT_EQ(restored.BackCounter(), 140);
    EXPECT_EQ(Name(restored.Front()), Name(played.Front()));
    EXPECT_EQ(Name(restored.Back()), Name(played.Back()));
    for (int side = 0; side < 4; ++side)
        for (int stack = 1; stack <= 18; ++stack)
            EXPECT_EQ(restored.TilesInStack(side, stack), played.TilesInStack(side, stack))
                << side << " " << stack;

    struct Counters {
        int front, back;
        bool ok;
    };
    // Accepted are a front of 0 to 144 and a back of -1 to 143, with the back no lower than front
    // - 1. So 70 and 69 is an empty wall, while 70 and 68 would leave -1 tiles.
    const Counters counters[] = {{0, 143, true},  {144, 143, true},  {0, -1, true},
                                 {70, 69, true},  {70, 68, false},   {-1, 143, false},
                                 {0, 144, false}, {145, 143, false}, {200, 10, false}};
    for (const Counters& c : counters) {
        SCOPED_TRACE(std::to_string(c.front) + " " + std::to_string(c.back));
        WallState wall;
        ASSERT_TRUE(wall.Break(0, 1, 2, 3));
        // Starts from counters unlike any in the table, so a refusal can be seen to change
        // nothing. Going from 10 and 100 to 0 and 143 also shows that a restore may put tiles
        // back.
        ASSERT_TRUE(wall.TakeToCounters(10, 100));
        EXPECT_EQ(wall.TakeToCounters(c.front, c.back), c.ok);
        EXPECT_EQ(wall.FrontCounter(), c.ok ? c.front : 10);
        EXPECT_EQ(wall.BackCounter(), c.ok ? c.back : 100);
        EXPECT_EQ(TilesOnTheWall(wall), wall.TilesLeft());
    }
}

TEST(WallState, StacksOutsideTheWallHoldNothing) {
    WallState wall;
    EXPECT_EQ(wall.TilesInStack(0, 1), 2); // a full wall before any break
    EXPECT_EQ(wall.TilesInStack(0, 0), 0);
    EXPECT_EQ(wall.TilesInStack(0, 19), 0);
    EXPECT_EQ(wall.TilesInStack(4, 1), 0);
    EXPECT_EQ(wall.TilesInStack(-1, 1), 0);
    // Until the break there is nothing to draw, so this is 0 even though the stacks read as full.
    EXPECT_EQ(wall.TilesLeft(), 0);
    // A pointer outside the wall comes back unchanged from either step instead of being wrapped
    // onto a real stack.
    EXPECT_EQ(Name(NextFrontStack({5, 3})), "side 5 stack 3");
    EXPECT_EQ(Name(NextBackStack({0, 0})), "side 0 stack 0");
}

} // namespace
