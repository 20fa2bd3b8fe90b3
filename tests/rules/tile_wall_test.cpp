// Tile codes and their text notation, the 144-tile wall with its seeded shuffle, its dead wall
// of 16 and replacements from the back, and the rules' own random numbers.
#include "testserver/rules/wall.h"

#include <gtest/gtest.h>

#include <set>

using namespace rules;

TEST(Tiles, Notation) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<Tile> tiles;
    };
    // A code is ten times the group plus the rank: 5s is 35 and 9p is 29. A bare pair of digits is
    // read as a code, so 41 passes, while 10 and 70 name no tile.
    const Case cases[] = {
        {"123m", true, {11, 12, 13}},
        {"99p", true, {29, 29}},
        {"5s", true, {35}},
        {"ESWN", true, {41, 42, 43, 44}},
        {"CFP", true, {51, 52, 53}},
        {"f1", true, {61}},
        {"f8", true, {68}},
        {"41", true, {41}},
        {"68", true, {68}},
        {"0m", false, {}},
        {"12x", false, {}},
        {"1", false, {}},
        {"123", false, {}},
        {"f9", false, {}},
        {"70", false, {}},
        {"10", false, {}},
        {"Ex", false, {}},
        {"m", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<Tile> tiles;
        EXPECT_EQ(ParseTiles(c.text, tiles), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(tiles, c.tiles) << c.text;
        }
    }
    std::vector<Tile> list;
    // Blanks and tabs of any number separate the groups; the name written back has single spaces.
    EXPECT_TRUE(ParseTileList(" 12m  EE\tf2 ", list));
    EXPECT_EQ(TileListName(list), "12m EE f2");
    EXPECT_FALSE(ParseTileList("12m bad", list));
}

TEST(Tiles, EveryTileNamesItselfAndKindsAreDense) {
    for (Tile t : Wall::FullSet()) {
        std::vector<Tile> back;
        ASSERT_TRUE(ParseTiles(TileName(t), back)) << int(t);
        EXPECT_EQ(back, std::vector<Tile>{t});
    }
    // The two functions must be inverses over 0 to kKinds - 1, without gaps.
    for (int k = 0; k < kKinds; ++k)
        EXPECT_EQ(KindOf(TileOfKind(k)), k);
    // Codes between the groups have no kind, and neither do the flowers 61 and 68, though they are
    // real tiles.
    for (Tile t : std::initializer_list<Tile>{0, 10, 20, 30, 40, 45, 50, 54, 61, 68, 70})
        EXPECT_EQ(KindOf(Tile(t)), -1) << int(t);
    EXPECT_TRUE(IsTerminal(19));
    EXPECT_FALSE(IsTerminal(41));
    // Winds count from 0, so 3 is the fourth one, 41 + 3.
    EXPECT_EQ(WindTile(3), 44);
}

TEST(Wall, HoldsTheFullSetInASeededOrder) {
    const auto full = Wall::FullSet();
    ASSERT_EQ(full.size(), 144u);
    EXPECT_TRUE(Wall::IsFullSet(full));
    auto missing = full;
    missing.pop_back();
    EXPECT_FALSE(Wall::IsFullSet(missing));
    // The size stays 144 here, so only a check of the tiles themselves can notice the duplicate.
    auto doubled = full;
    doubled[0] = doubled[143];
    EXPECT_FALSE(Wall::IsFullSet(doubled));

    // Equal seeds in separate generators must give equal walls; the other seed must give another
    // order.
    Random a(1), b(1), c(2);
    const Wall wa(a), wb(b), wc(c);
    EXPECT_EQ(wa.Rest(), wb.Rest());
    EXPECT_NE(wa.Rest(), wc.Rest());
    EXPECT_TRUE(Wall::IsFullSet(wa.Rest()));
}

TEST(Wall, FrontDrawsBackReplacementsAndTheDeadWall) {
    std::vector<Tile> order = Wall::FullSet();
    Wall wall(order);
    EXPECT_EQ(wall.DrawFront(), order[0]);
    EXPECT_EQ(wall.DrawBack(), order[143]);
    EXPECT_EQ(wall.DrawBack(), order[142]);
    EXPECT_EQ(wall.FrontTaken(), 1);
    EXPECT_EQ(wall.BackTaken(), 2);
    EXPECT_EQ(wall.Rest().front(), order[1]);
    EXPECT_EQ(wall.Rest().back(), order[141]);
    // Front draws stop at the 16 tiles of the dead wall. The two replacements already taken from
    // the back leave fewer front draws, not a smaller dead wall: 144 - 16 - 2 = 126.
    while (wall.CanDraw())
        wall.DrawFront();
    EXPECT_EQ(wall.Remaining(), Wall::kDeadWall);
    EXPECT_EQ(wall.Drawable(), 0);
    EXPECT_EQ(wall.FrontTaken(), 144 - 16 - 2);
}

// Six values over 6000 draws average 1000 each, so the floor of 800 leaves room for chance, and
// the fixed seed makes the outcome repeatable.
TEST(Random, BoundsAndDerivedSeeds) {
    Random r(5);
    std::array<int, 6> seen{};
    for (int i = 0; i < 6000; ++i) {
        const auto x = r.Below(6);
        ASSERT_LT(x, 6u);
        ++seen[x];
    }
    for (int n : seen)
        EXPECT_GT(n, 800);
    // A set drops duplicates, so a size of 1000 means that no two hand numbers share a seed.
    std::set<std::uint64_t> seeds;
    for (std::uint64_t n = 0; n < 1000; ++n)
        seeds.insert(Random::Derive(7, n));
    EXPECT_EQ(seeds.size(), 1000u);
    EXPECT_NE(Random::Derive(7, 0), Random::Derive(8, 0));
}
