// How far concealed tiles are from a ready hand: the number of tiles that must still be
// exchanged before the hand waits for a winning tile (0 = ready, -1 = complete). The computer
// players choose every discard and claim by it, so it is fast: each suit and the honours are
// read from a table of the best ways to split them into sets, partial sets and a pair, filled
// the first time a pattern of counts is met and shared by all threads afterwards.
#pragma once

#include "testserver/rules/tile.h"

#include <cstdint>

namespace rules {

// The distance of 3 x sets + 1 or 3 x sets + 2 concealed tiles (at most four of a kind),
// `sets` = 5 minus the melds.
int TilesToReady(const TileCounts& concealed, int sets);

// The same, split so that a caller trying many discards from one hand recomputes only the
// group a discard changes: Groups() reads the four groups once, Distance() combines them.
class ReadyDistance {
public:
    ReadyDistance(const TileCounts& concealed, int sets);
    // The distance with one tile of kind `without` taken out (-1: none taken out) and one of
    // kind `with` put in (-1: none).
    int Distance(int without = -1, int with = -1) const;

private:
    std::uint32_t index_[4];
    int sets_;
};

} // namespace rules
