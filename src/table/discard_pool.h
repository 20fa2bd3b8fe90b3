// The discard pool in the middle of the table: up to 90 tiles in rows of twelve, oldest first.
#pragma once

#include "table/tile_code.h"

#include <cstdint>

class DiscardPool {
public:
    static constexpr int kCapacity = 90;
    static constexpr int kPerRow = 12;

    // Appends a tile; returns its slot (0-89), -1 when the pool is full.
    int Add(TileCode tile);
    // Removes the newest tile; returns the slot it had, -1 when the pool is empty.
    int RemoveLast();
    void Clear();

    int Count() const { return count_; }
    TileCode At(int slot) const { return slot >= 0 && slot < count_ ? tiles_[slot] : kNoTile; }
    // Rows in use ((count - 1) div 12 + 1; 0 when empty).
    int Rows() const { return count_ == 0 ? 0 : (count_ - 1) / kPerRow + 1; }

private:
    TileCode tiles_[kCapacity] = {};
    int count_ = 0;
};
