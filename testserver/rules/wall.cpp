/*
 * Keeps the tiles in a fixed array and draws by moving two indices towards each other, so the
 * tiles left are those from front_ up to, but not including, back_.
 */
#include "testserver/rules/wall.h"

#include <algorithm>
#include <cassert>

namespace rules {

std::vector<Tile> Wall::FullSet() {
    std::vector<Tile> tiles;
    tiles.reserve(kSize);
    for (int k = 0; k < kKinds; ++k)
        tiles.insert(tiles.end(), 4, TileOfKind(k));
    for (int f = 0; f < kFlowers; ++f)
        tiles.push_back(Tile(kFirstFlower + f));
    return tiles;
}

bool Wall::IsFullSet(const std::vector<Tile>& tiles) {
    if (tiles.size() != kSize) return false;
    // FullSet is in ascending code order, so a sorted copy compares with it directly.
    std::vector<Tile> sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    return sorted == FullSet();
}

Wall::Wall(Random& random) {
    const std::vector<Tile> full = FullSet();
    std::copy(full.begin(), full.end(), tiles_.begin());
    // Place i may swap with itself; leaving it out of the choice would make some orders
    // impossible.
    for (int i = kSize - 1; i > 0; --i)
        std::swap(tiles_[i], tiles_[random.Below(std::uint32_t(i + 1))]);
}

Wall::Wall(const std::vector<Tile>& order) {
    assert(IsFullSet(order));
    std::copy_n(order.begin(), std::min<std::size_t>(order.size(), kSize), tiles_.begin());
}

Tile Wall::DrawFront() {
    assert(CanDraw());
    return tiles_[front_++];
}

Tile Wall::DrawBack() {
    assert(CanDraw());
    // back_ is one past the last tile, so the first draw takes tiles_[143].
    return tiles_[--back_];
}

Tile Wall::DrawBackFromDeadWall() {
    assert(Remaining() > 0);
    return tiles_[--back_];
}

std::vector<Tile> Wall::Rest() const {
    return std::vector<Tile>(tiles_.begin() + front_, tiles_.begin() + back_);
}

} // namespace rules
