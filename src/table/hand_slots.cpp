/*
 * Edits a copy of a seat's tiles and its concealed range, in which melds fill the slots before
 * first. An operation builds a Hand, applies its steps and calls StoreInto once all have
 * succeeded. Find and Insert refuse an invalid range, while Move and TakeOut leave that check to
 * the caller.
 */
#include "table/hand_slots.h"

#include <algorithm>
#include <iterator>

namespace handslots {

Hand::Hand(const CQinvarUser& seat) : first(seat.m_byFirstConcealed), last(seat.m_byLastConcealed) {
    std::copy(std::begin(seat.m_byHand), std::end(seat.m_byHand), tiles);
    // first = last + 1 is accepted as an empty hand.
    valid = first >= kFirstSlot && last <= kLastSlot && first <= last + 1;
}

void Hand::StoreInto(CQinvarUser& seat) const {
    std::copy(std::begin(tiles), std::end(tiles), seat.m_byHand);
    seat.m_byFirstConcealed = static_cast<std::uint8_t>(first);
    seat.m_byLastConcealed = static_cast<std::uint8_t>(last);
}

int Hand::Find(TileCode tile) const {
    if (!valid) return 0;
    for (int slot = first; slot <= last; ++slot)
        if (tiles[slot] == tile) return slot;
    return 0;
}

bool Hand::Insert(int slot, TileCode tile) {
    if (!valid || slot < kFirstSlot || slot > kLastSlot) return false;
    if (slot > last + 1 || last >= kLastSlot) return false;
    for (int i = last; i >= slot; --i)
        tiles[i + 1] = tiles[i];
    tiles[slot] = tile;
    ++last;
    return true;
}

bool Hand::Move(int from, int to) {
    if (from < kFirstSlot || from > kLastSlot || to < kFirstSlot || to > kLastSlot) return false;
    const std::uint8_t tile = tiles[from];
    if (to < from) {
        for (int i = from; i > to; --i)
            tiles[i] = tiles[i - 1];
    } else {
        for (int i = from; i < to; ++i)
            tiles[i] = tiles[i + 1];
    }
    tiles[to] = tile;
    return true;
}

void Hand::TakeOut(int slot) {
    // Unchecked: slot must lie in first..last.
    for (int i = slot; i < last; ++i)
        tiles[i] = tiles[i + 1];
    tiles[last] = kNoTile;
    --last;
}

bool Hand::MeldOwnTile(TileCode tile) {
    const int slot = Find(tile);
    if (slot == 0) return false;
    // The tiles in between keep their order: melding 7 from 3 5 7 in slots 1-3 gives 7 3 5, with
    // first now 2.
    Move(slot, first);
    ++first;
    return true;
}

} // namespace handslots
