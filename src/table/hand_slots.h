// A working copy of one seat's hand slots and concealed range. The hand operations change the
// copy step by step and store it back only when every step was possible, so a refused step
// (a slot beyond 23, a tile the hand does not hold) leaves the seat as it was.
#pragma once

#include "room/seat_record.h"
#include "table/tile_code.h"

#include <cstdint>

namespace handslots {

constexpr int kFirstSlot = 1;
constexpr int kLastSlot = CQinvarUser::kHandSlots - 1; // 23

struct Hand {
    explicit Hand(const CQinvarUser& seat);
    void StoreInto(CQinvarUser& seat) const;

    int Count() const { return last - first + 1; }
    bool IsConcealed(int slot) const { return slot >= first && slot <= last; }
    // The first concealed slot holding `tile`, 0 when none does.
    int Find(TileCode tile) const;
    // Puts `tile` into `slot`, slots slot..last one up, last + 1. The slot lies in 1..last + 1.
    bool Insert(int slot, TileCode tile);
    // The tile of `from` into `to`, the tiles between one slot towards `from` (both 1-23).
    bool Move(int from, int to);
    // Takes the concealed tile of `slot` out: the later ones move down, last - 1.
    void TakeOut(int slot);
    // Moves the first concealed slot holding `tile` to the first concealed slot and makes it a
    // meld slot (first + 1); false when no concealed slot holds it.
    bool MeldOwnTile(TileCode tile);

    std::uint8_t tiles[CQinvarUser::kHandSlots] = {};
    int first = 0;
    int last = 0;
    // The record's range was one the operations can work on: 1 <= first <= last + 1 <= 24.
    bool valid = false;
};

} // namespace handslots
