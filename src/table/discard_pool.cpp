/*
 * Works as a stack in a fixed array: slots below count_ are in use, and a removed tile's slot
 * returns to kNoTile.
 */
#include "table/discard_pool.h"

#include <algorithm>
#include <iterator>

int DiscardPool::Add(TileCode tile) {
    if (count_ >= kCapacity) return -1;
    tiles_[count_] = tile;
    return count_++;
}

int DiscardPool::RemoveLast() {
    if (count_ == 0) return -1;
    --count_;
    tiles_[count_] = kNoTile;
    return count_;
}

void DiscardPool::Clear() {
    std::fill(std::begin(tiles_), std::end(tiles_), kNoTile);
    count_ = 0;
}
