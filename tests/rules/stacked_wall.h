// Walls stacked for scripted hands: the tiles each seat is dealt (dealer = seat 0), the tiles
// drawn from the front after the deal, and the replacements taken from the back; every other
// tile fills the middle, with the flowers among them at the very middle so that a script never
// meets one it did not place.
#pragma once

#include "testserver/rules/hand_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace rules_test {

inline std::vector<rules::Tile> Tiles(const std::string& text) {
    std::vector<rules::Tile> tiles;
    EXPECT_TRUE(rules::ParseTileList(text, tiles)) << text;
    return tiles;
}

// hands[0] holds the dealer's 17 tiles, hands[1..3] 16 each, in the order they are dealt.
inline std::vector<rules::Tile> StackWall(const std::array<std::string, 4>& hands,
                                          const std::string& front = "",
                                          const std::string& back = "") {
    std::vector<rules::Tile> order(rules::Wall::kSize, 0);
    std::array<std::vector<rules::Tile>, 4> dealt;
    for (int seat = 0; seat < 4; ++seat) {
        dealt[seat] = Tiles(hands[seat]);
        EXPECT_EQ(dealt[seat].size(), seat == 0 ? 17u : 16u) << "seat " << seat;
        dealt[seat].resize(seat == 0 ? 17 : 16);
    }
    for (int turn = 0; turn < 4; ++turn)
        for (int seat = 0; seat < 4; ++seat)
            for (int n = 0; n < 4; ++n)
                order[std::size_t(16 * turn + 4 * seat + n)] =
                    dealt[seat][std::size_t(4 * turn + n)];
    order[64] = dealt[0][16];
    const auto frontTiles = Tiles(front);
    for (std::size_t i = 0; i < frontTiles.size(); ++i)
        order[65 + i] = frontTiles[i];
    const auto backTiles = Tiles(back);
    for (std::size_t i = 0; i < backTiles.size(); ++i)
        order[rules::Wall::kSize - 1 - i] = backTiles[i];

    std::vector<rules::Tile> rest = rules::Wall::FullSet();
    for (rules::Tile t : order) {
        if (!t) continue;
        const auto it = std::find(rest.begin(), rest.end(), t);
        EXPECT_NE(it, rest.end()) << "too many of " << rules::TileName(t);
        if (it != rest.end()) rest.erase(it);
    }
    std::vector<rules::Tile> filler, flowers;
    for (rules::Tile t : rest)
        (rules::IsFlower(t) ? flowers : filler).push_back(t);
    filler.insert(filler.begin() + long(filler.size() / 2), flowers.begin(), flowers.end());
    std::size_t next = 0;
    for (rules::Tile& t : order)
        if (!t && next < filler.size()) t = filler[next++];
    EXPECT_TRUE(rules::Wall::IsFullSet(order));
    return order;
}

inline rules::HandSetup StackedSetup(const std::array<std::string, 4>& hands,
                                     const std::string& front = "", const std::string& back = "") {
    rules::HandSetup setup;
    setup.wall = StackWall(hands, front, back);
    return setup;
}

} // namespace rules_test
