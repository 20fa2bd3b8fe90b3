// The computer players' measure: tiles still to exchange before a hand is ready. Checked on
// hands worked out by hand, against a plain search that uses no tables, and against the
// definition itself (a breadth-first search over exchanges) on small hands.
#include "testserver/rules/hand_shape.h"
#include "testserver/rules/ready_distance.h"
#include "testserver/rules/wall.h"

#include <gtest/gtest.h>

#include <set>

using namespace rules;

namespace {

TileCounts Counts(const std::string& text) {
    std::vector<Tile> tiles;
    EXPECT_TRUE(ParseTileList(text, tiles)) << text;
    return CountsOf(tiles);
}

// The same measure by brute force over the whole hand: the most of 2 x sets + partial sets
// (at most `sets` blocks) + a pair, over every way to take blocks from the lowest tile.
int Search(TileCounts& c, int k, int sets, int blocks, int partials, bool pair, int best) {
    while (k < kKinds && !c[k])
        ++k;
    if (k == kKinds) return std::max(best, 2 * sets + partials + int(pair));
    const Tile t = TileOfKind(k);
    const bool room = sets + partials < blocks;
    const bool runs = IsSuited(t);
    const int v = ValueOf(t);
    auto take = [&](std::initializer_list<int> kinds, int dSets, int dPartials, bool asPair) {
        for (int x : kinds)
            --c[x];
        best = Search(c, k, sets + dSets, blocks, partials + dPartials, pair || asPair, best);
        for (int x : kinds)
            ++c[x];
    };
    if (room && c[k] >= 3) take({k, k, k}, 1, 0, false);
    if (room && runs && v <= 7 && c[k + 1] && c[k + 2]) take({k, k + 1, k + 2}, 1, 0, false);
    if (!pair && c[k] >= 2) take({k, k}, 0, 0, true);
    if (room && c[k] >= 2) take({k, k}, 0, 1, false);
    if (room && runs && v <= 8 && c[k + 1]) take({k, k + 1}, 0, 1, false);
    if (room && runs && v <= 7 && c[k + 2]) take({k, k + 2}, 0, 1, false);
    take({k}, 0, 0, false);
    return best;
}

int Reference(TileCounts c, int sets) {
    return 2 * sets - Search(c, 0, 0, sets, 0, false, 0);
}

TileCounts RandomHand(Random& random, int tiles) {
    Wall wall(random);
    TileCounts c{};
    for (int n = 0; n < tiles;) {
        const Tile t = wall.DrawFront();
        if (IsPlayingTile(t)) {
            ++c[KindOf(t)];
            ++n;
        }
    }
    return c;
}

bool ReadyByDefinition(const TileCounts& c, int sets) {
    for (int k = 0; k < kKinds; ++k) {
        if (c[k] == 4) continue;
        TileCounts more = c;
        ++more[k];
        if (IsComplete(more, sets)) return true;
    }
    return false;
}

// Exchanges (one tile out, one in, never a fifth of a kind) needed to reach ready; capped.
int ExchangesToReady(const TileCounts& start, int sets, int cap) {
    std::set<TileCounts> level{start};
    for (int depth = 0; depth <= cap; ++depth) {
        std::set<TileCounts> next;
        for (const TileCounts& c : level) {
            if (ReadyByDefinition(c, sets)) return depth;
            for (int out = 0; out < kKinds; ++out) {
                if (!c[out]) continue;
                for (int in = 0; in < kKinds; ++in) {
                    if (in == out || c[in] == 4) continue;
                    TileCounts n = c;
                    --n[out];
                    ++n[in];
                    next.insert(n);
                }
            }
        }
        level.swap(next);
    }
    return cap + 1;
}

} // namespace

TEST(ReadyDistance, HandsWorkedOutByHand) {
    struct Case {
        const char* tiles;
        int sets;
        int distance;
    };
    const Case cases[] = {
        {"123m 456m 789m 123p 456p 99s", 5, -1}, // complete
        {"123m 456m 789m 123p 45p 99s", 5, 0},   // waits on 3p 6p
        {"123m 456m 789m 123p 45p 99s E", 5, 0}, // ready after throwing E
        {"123m 456m 789m 123p 4p 9s E S", 5, 2}, // four sets and four lone tiles
        {"123m 456m 789m 12p 4p 9s E S", 5, 3},
        {"1112345678999m", 4, 0},         // nine gates
        {"159m 159p 159s ESWNCFP", 4, 8}, // nothing fits together
        {"EE", 0, -1},
        {"E", 0, 0},
        {"E S", 0, 0}, // throw either, wait on the other for the pair
        {"1m 5m 9m E", 1, 2},
        {"1m 3m 9m E", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TilesToReady(Counts(c.tiles), c.sets), c.distance) << c.tiles;
}

TEST(ReadyDistance, AgreesWithAPlainSearch) {
    Random random(17);
    for (int n = 0; n < 3000; ++n) {
        const int sets = int(random.Below(6));
        const int tiles = 3 * sets + 1 + int(random.Below(2));
        const TileCounts c = RandomHand(random, tiles);
        ASSERT_EQ(TilesToReady(c, sets), Reference(c, sets)) << TileListName(TilesOf(c));
    }
}

TEST(ReadyDistance, MatchesTheDefinitionOnSmallHands) {
    Random random(23);
    for (int n = 0; n < 300; ++n) {
        const int sets = 1 + int(random.Below(2));
        const TileCounts c = RandomHand(random, 3 * sets + 1);
        const int byDefinition = ExchangesToReady(c, sets, sets == 1 ? 2 : 1);
        const int measured = TilesToReady(c, sets);
        if (byDefinition > (sets == 1 ? 2 : 1)) {
            ASSERT_GT(measured, sets == 1 ? 2 : 1) << TileListName(TilesOf(c));
        } else {
            ASSERT_EQ(measured, byDefinition) << TileListName(TilesOf(c));
        }
    }
}

TEST(ReadyDistance, ZeroMeansWaitingAndMinusOneMeansComplete) {
    Random random(5);
    int ready = 0, complete = 0;
    for (int n = 0; n < 5000; ++n) {
        const int sets = int(random.Below(3));
        const TileCounts c16 = RandomHand(random, 3 * sets + 1);
        const bool isReady = ReadyByDefinition(c16, sets);
        ready += isReady;
        // A ready hand measures 0 (a 0 may also wait only on a tile the hand holds four of).
        if (isReady) {
            ASSERT_EQ(TilesToReady(c16, sets), 0) << TileListName(TilesOf(c16));
        }
        const TileCounts c17 = RandomHand(random, 3 * sets + 2);
        const bool isComplete = IsComplete(c17, sets);
        complete += isComplete;
        ASSERT_EQ(TilesToReady(c17, sets) == -1, isComplete) << TileListName(TilesOf(c17));
    }
    EXPECT_GT(ready, 100);
    EXPECT_GT(complete, 20);
}

TEST(ReadyDistance, OneGroupChangedAtATime) {
    const TileCounts c = Counts("123m 456m 789m 12p 4p 9s E CC");
    const ReadyDistance d(c, 5);
    for (int out = 0; out < kKinds; ++out) {
        if (!c[out]) continue;
        TileCounts less = c;
        --less[out];
        EXPECT_EQ(d.Distance(out), TilesToReady(less, 5));
        for (int in = 0; in < kKinds; ++in) {
            if (less[in] == 4) continue;
            TileCounts swapped = less;
            ++swapped[in];
            EXPECT_EQ(d.Distance(out, in), TilesToReady(swapped, 5));
        }
    }
}
