// An exposed set beside a hand: chow, pong, kong from a discard, concealed kong, or a kong
// added to an own pong. A kong counts as one set; it holds four tiles.
#pragma once

#include "testserver/rules/tile.h"

#include <cstdint>
#include <vector>

namespace rules {

enum class MeldKind : std::uint8_t { kChow, kPong, kKong, kConcealedKong, kAddedKong };

struct Meld {
    MeldKind kind = MeldKind::kPong;
    Tile tile = 0;    // the lowest tile of a chow; the tile of a pong or kong
    Tile claimed = 0; // the discard taken for it; 0 for concealed and added kongs
    int from = -1;    // the seat that discarded it, -1 when nothing was claimed

    bool IsChow() const { return kind == MeldKind::kChow; }
    bool IsKong() const { return kind >= MeldKind::kKong; }
    bool IsConcealed() const { return kind == MeldKind::kConcealedKong; }
    bool IsPongOrKong() const { return kind != MeldKind::kChow; }
    int Size() const { return IsKong() ? 4 : 3; }
    std::vector<Tile> Tiles() const {
        if (IsChow()) return {tile, Tile(tile + 1), Tile(tile + 2)};
        return std::vector<Tile>(std::size_t(Size()), tile);
    }
    // The meld kind byte of the result command: 1 chow, 2 pong, 3 exposed kong, 4 concealed.
    std::uint8_t WireKind() const {
        if (IsChow()) return 1;
        if (kind == MeldKind::kPong) return 2;
        return IsConcealed() ? 4 : 3;
    }
};

} // namespace rules
