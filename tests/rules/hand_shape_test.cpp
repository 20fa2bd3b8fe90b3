// Winning-hand detection for 16-tile hands (five sets and a pair with the winning tile, melds
// counting as sets), the waiting tiles of a hand, every reading of a complete hand, and the
// wait shapes that decide 獨聽 and 平胡.
#include "testserver/rules/hand_shape.h"
#include "testserver/rules/wall.h"

#include <gtest/gtest.h>

using namespace rules;

namespace {

TileCounts Counts(const std::string& text) {
    std::vector<Tile> tiles;
    EXPECT_TRUE(ParseTileList(text, tiles)) << text;
    return CountsOf(tiles);
}

std::string Names(const std::vector<Tile>& tiles) {
    std::string text;
    for (Tile t : tiles)
        text += (text.empty() ? "" : " ") + TileName(t);
    return text;
}

struct CompleteCase {
    const char* tiles;
    int sets;
    bool complete;
    const char* why;
};

const CompleteCase kCompleteCases[] = {
    {"123m 456m 789m 123p 456p 99s", 5, true, "five chows and a pair"},
    {"111m 222p 333s EEE CCC 55m", 5, true, "five pongs and a pair"},
    {"111222333m 456p 77s", 4, true, "three pongs read as three chows or three pongs"},
    {"11123456789m 123p 555s", 5, true, "the pair at 1 before three runs"},
    {"1112345678999m 123p 5s", 5, false, "a lone tile"},
    {"112233m 445566p 789s 99s", 5, true, "double chows"},
    {"1122334455667m 9s", 4, false, "no pair"},
    {"234m 234m 234m 55m 678p 678p", 5, true, "the pair inside three equal chows"},
    {"2222333344445m 6m", 4, true, "222 234 333 456 with the pair 44"},
    {"2222333344445m 7m", 4, false, "quads beside a lone 7"},
    {"222233334444m 55m", 4, true, "quads read as chows with a pair"},
    {"123m 456m 789m 123p 45p 99s", 5, false, "16 tiles: one missing"},
    {"123m 456m 789m 123p 456p 9s 8s", 5, false, "no pair"},
    {"EEEE 123m 456m 789m 11p 23p", 5, false, "four concealed east winds are no set"},
    {"ESWNCFP 19m 19p 19s 1m", 4, false, "thirteen orphans is no pattern here"},
    {"EE", 0, true, "five melds beside a pair"},
    {"E S", 0, false, "five melds beside two odd tiles"},
    {"123m 99p", 1, true, "four melds beside a chow and a pair"},
    {"1234m 99p CC", 2, false, "a pair too many"},
    {"111m 99m", 1, true, "a pong and a pair in one suit"},
    {"11m", 1, false, "too few tiles for the sets"},
};

} // namespace

TEST(HandShape, CompleteHands) {
    for (const auto& c : kCompleteCases)
        EXPECT_EQ(IsComplete(Counts(c.tiles), c.sets), c.complete) << c.tiles << ": " << c.why;
}

TEST(HandShape, CompleteAgreesWithEveryReadingOnRandomHands) {
    // The fast check and the full enumeration are separate code; on random and on built hands
    // they must agree.
    Random random(3);
    int complete = 0;
    for (int n = 0; n < 20000; ++n) {
        TileCounts c{};
        const int sets = int(random.Below(6));
        if (n % 2) {
            Wall wall(random);
            for (int taken = 0; taken < 3 * sets + 2;) {
                const Tile t = wall.DrawFront();
                if (IsPlayingTile(t)) {
                    ++c[KindOf(t)];
                    ++taken;
                }
            }
        } else {
            // Built from random sets and a pair, at most four of a kind.
            for (int s = 0; s <= sets; ++s) {
                for (int tries = 0; tries < 20; ++tries) {
                    const int k = int(random.Below(kKinds));
                    const Tile t = TileOfKind(k);
                    const bool pair = s == sets;
                    const bool chow = !pair && IsSuited(t) && ValueOf(t) <= 7 && random.Below(2);
                    if (pair   ? c[k] + 2 > 4
                        : chow ? (c[k] == 4 || c[k + 1] == 4 || c[k + 2] == 4)
                               : c[k] + 3 > 4)
                        continue;
                    if (pair)
                        c[k] += 2;
                    else if (chow)
                        ++c[k], ++c[k + 1], ++c[k + 2];
                    else
                        c[k] += 3;
                    break;
                }
            }
        }
        const bool fast = IsComplete(c, sets);
        complete += fast;
        ASSERT_EQ(fast, !Decompositions(c, sets).empty()) << Names(TilesOf(c)) << " sets " << sets;
    }
    EXPECT_GT(complete, 5000);
}

TEST(HandShape, WaitingTiles) {
    struct Case {
        const char* tiles;
        int sets;
        const char* held; // melds' tiles, for the four-of-a-kind limit
        const char* waits;
    };
    const Case cases[] = {
        {"123m 456m 789m 123p 45p 99s", 5, "", "3p 6p"},
        {"123m 456m 789m 123p 46p 99s", 5, "", "5p"},
        {"123m 456m 789m 123p 12p 99s", 5, "", "3p"},
        {"123m 456m 789m 123p 456p 9s", 5, "", "9s"},
        {"123m 456m 789m 123p 44p 99s", 5, "", "4p 9s"},
        {"1112345678999m 55p 3s", 5, "", ""},
        {"2345m 456p 789p 123s 789s", 5, "", "2m 5m"},
        {"1112345678999m", 4, "", "1m 2m 3m 4m 5m 6m 7m 8m 9m"},
        {"E", 0, "", "E"},
        {"1m 2m", 0, "", ""},
        {"3334m 567p 789p 123s 999s", 5, "", "2m 4m 5m"},
    };
    for (const auto& c : cases) {
        TileCounts held = Counts(c.tiles);
        const TileCounts melds = Counts(c.held);
        for (int k = 0; k < kKinds; ++k)
            held[k] = std::uint8_t(held[k] + melds[k]);
        EXPECT_EQ(Names(WaitingTiles(Counts(c.tiles), c.sets, held)), c.waits) << c.tiles;
    }
}

TEST(HandShape, FourOfAKindHeldIsNoWait) {
    // Waiting on 9s for a pair while the hand already shows three 9s in a pong: the fourth is
    // still out there. With all four held (pong plus the single), nothing completes.
    const TileCounts concealed = Counts("123m 456m 789m 123p 9s");
    TileCounts held = concealed;
    held[KindOf(39)] += 3;
    EXPECT_EQ(Names(WaitingTiles(concealed, 4, held)), "");
    held[KindOf(39)] -= 1;
    EXPECT_EQ(Names(WaitingTiles(concealed, 4, held)), "9s");
}

TEST(HandShape, EveryReadingOfAHand) {
    struct Case {
        const char* tiles;
        int sets;
        std::size_t readings;
    };
    const Case cases[] = {
        {"111222333m 456p 77s", 4, 2}, // three pongs, or three chows
        {"123m 456m 789m 123p 456p 99s", 5, 1},
        {"11223344m", 2, 2}, // 123 123 + 44, or 11 + 234 234
        {"123m 456m 789m 123p 45p 99s", 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decompositions(Counts(c.tiles), c.sets).size(), c.readings) << c.tiles;
    // Each reading lists the sets first and the pair last.
    for (const auto& d : Decompositions(Counts("111222333m 456p 77s"), 4)) {
        ASSERT_EQ(d.count, 5);
        EXPECT_EQ(d.blocks[4].kind, Block::kPair);
        EXPECT_EQ(d.blocks[4].tile, 37);
    }
}

TEST(HandShape, WaitShapes) {
    struct Case {
        Block block;
        Tile winning;
        WaitShape shape;
    };
    const Case cases[] = {
        {{Block::kChow, 14}, 14, WaitShape::kTwoSided}, // 5-6 waiting on 4
        {{Block::kChow, 14}, 16, WaitShape::kTwoSided}, // 4-5 waiting on 6
        {{Block::kChow, 11}, 13, WaitShape::kEdge},     // 1-2 waiting on 3
        {{Block::kChow, 11}, 11, WaitShape::kTwoSided}, // 2-3 waiting on 1 (or 4)
        {{Block::kChow, 17}, 17, WaitShape::kEdge},     // 8-9 waiting on 7
        {{Block::kChow, 17}, 19, WaitShape::kTwoSided}, // 7-8 waiting on 9 (or 6)
        {{Block::kChow, 14}, 15, WaitShape::kMiddle},   // 4-6 waiting on 5
        {{Block::kPair, 41}, 41, WaitShape::kPair},     {{Block::kPong, 25}, 25, WaitShape::kPong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeOf(c.block, c.winning), c.shape)
            << int(c.block.tile) << " " << int(c.winning);
}
