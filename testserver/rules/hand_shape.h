// The shape of a hand's concealed tiles: whether they complete it (the sets still to make and
// one pair), which tiles it waits for, every way to read a complete hand as sets and a pair,
// and how the winning tile finished its set (edge, middle, pair, two-sided or pong wait).
// `sets` is always 5 minus the melds beside the hand.
#pragma once

#include "testserver/rules/tile.h"

#include <array>
#include <vector>

namespace rules {

// True when the tiles are exactly `sets` sets (chows or pongs) and one pair (never with more
// than four of a kind).
bool IsComplete(const TileCounts& concealed, int sets);

// The tiles that would complete a hand of 3 x sets + 1 concealed tiles, in code order. Kinds
// of which `held` (the hand with its melds) already has all four cannot come and are left out.
std::vector<Tile> WaitingTiles(const TileCounts& concealed, int sets, const TileCounts& held);

struct Block {
    enum Kind : std::uint8_t { kChow, kPong, kPair };
    Kind kind = kPair;
    Tile tile = 0; // the lowest tile of a chow
    bool Holds(Tile t) const { return kind == kChow ? (t >= tile && t <= tile + 2) : t == tile; }
};

// One reading of a complete hand: the sets, then the pair last.
struct Decomposition {
    std::array<Block, 6> blocks{};
    int count = 0;
};

// Every reading of complete concealed tiles (none when they are not complete).
std::vector<Decomposition> Decompositions(const TileCounts& concealed, int sets);

enum class WaitShape : std::uint8_t { kTwoSided, kEdge, kMiddle, kPair, kPong };

// How `winning` finished `block` (which holds it): 4-5 + 3 or 6 is two-sided, 1-2 + 3 and
// 8-9 + 7 are edge waits, 4-6 + 5 a middle wait, a pair a pair wait, a pong a pong wait.
WaitShape ShapeOf(const Block& block, Tile winning);

} // namespace rules
