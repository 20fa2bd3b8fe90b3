/*
 * Changes the tiles, flowers and melds a seat holds. Functions that shift tiles or move the ends
 * of the concealed range work on a handslots::Hand built from the seat and store it back only once
 * the change is made, so a refused change leaves the seat as it was. Sorting and flower
 * replacement keep the range and write the seat's slots directly.
 */
#include "table/hand_ops.h"

#include "table/hand_slots.h"

#include <algorithm>
#include <iterator>

namespace {

using handslots::kLastSlot;

// The sort key: empty slots after every tile.
unsigned SortKey(std::uint8_t code) {
    // 0x100 is above any 8-bit code, so empty slots go last.
    return code == kNoTile ? 0x100u : code;
}

} // namespace

void ResetAllHands(CQinvarUser seats[4]) {
    for (int i = 0; i < 4; ++i) {
        CQinvarUser& seat = seats[i];
        // Every hand slot, the last one included: a tile left there would show in the next hand.
        std::fill(std::begin(seat.m_byHand), std::end(seat.m_byHand), kNoTile);
        std::fill(std::begin(seat.m_byFlowers), std::end(seat.m_byFlowers), kNoTile);
        std::fill(std::begin(seat.m_byMeldKinds), std::end(seat.m_byMeldKinds), kMeldNone);
        seat.m_byFlowerCount = 0;
        seat.m_byFirstConcealed = 1;
        seat.m_byLastConcealed = 1;
    }
}

void SortTiles(std::uint8_t* begin, std::uint8_t* end) {
    if (!begin || !end || end <= begin) return;
    std::sort(begin, end, [](std::uint8_t a, std::uint8_t b) { return SortKey(a) < SortKey(b); });
}

void SortHand(CQinvarUser& seat) {
    handslots::Hand hand(seat);
    if (!hand.valid || hand.Count() == 0) return;
    // hand.last is itself a tile's slot, while SortTiles takes an end past the last one, hence the
    // + 1.
    SortTiles(seat.m_byHand + hand.first, seat.m_byHand + hand.last + 1);
}

bool HoldsExtraTile(const CQinvarUser& seat) {
    const int span = int(seat.m_byLastConcealed) - int(seat.m_byFirstConcealed);
    // The span is one less than the count, so this is true for 2, 5, 8, 11 or 14 tiles: 14 gives
    // span 13, and 13 % 3 is 1.
    return span >= 0 && span % 3 == 1;
}

int ConcealedCount(const CQinvarUser& seat) {
    const int count = int(seat.m_byLastConcealed) - int(seat.m_byFirstConcealed) + 1;
    return count > 0 ? count : 0;
}

bool InsertHandTile(CQinvarUser& seat, int slot, TileCode tile) {
    handslots::Hand hand(seat);
    if (!hand.Insert(slot, tile)) return false;
    hand.StoreInto(seat);
    return true;
}

bool MoveHandTile(CQinvarUser& seat, int from, int to) {
    handslots::Hand hand(seat);
    if (!hand.Move(from, to)) return false;
    hand.StoreInto(seat);
    return true;
}

int RemoveOwnDiscard(CQinvarUser& seat, TileCode tile, int rememberedSlot) {
    handslots::Hand hand(seat);
    if (!hand.valid || hand.Count() == 0) return 0;
    int slot = rememberedSlot;
    // The remembered slot counts only while it is concealed and still holds this tile; otherwise
    // the tile is searched for.
    if (!hand.IsConcealed(slot) || hand.tiles[slot] != tile) slot = hand.Find(tile);
    // Find gives 0 when the tile is not there; the last tile then goes instead, so the hand still
    // gets one shorter.
    if (slot == 0) slot = hand.last;
    hand.TakeOut(slot);
    hand.StoreInto(seat);
    return slot;
}

bool RemoveOtherDiscard(CQinvarUser& seat) {
    handslots::Hand hand(seat);
    if (!hand.valid || hand.Count() == 0) return false;
    hand.TakeOut(hand.last);
    hand.StoreInto(seat);
    return true;
}

bool AddDrawnTile(CQinvarUser& seat, TileCode tile) {
    handslots::Hand hand(seat);
    if (!hand.valid || hand.last >= kLastSlot) return false;
    hand.tiles[++hand.last] = tile;
    hand.StoreInto(seat);
    return true;
}

bool AddFlowerTile(CQinvarUser& seat, TileCode flower) {
    // Flower slots 1-8; slot 0 stays unused.
    if (!IsFlowerTile(flower)) return false;
    // Slot 0 is never filled, so one less than the array size fits.
    if (seat.m_byFlowerCount >= CQinvarUser::kFlowerSlots - 1) return false;
    seat.m_byFlowers[++seat.m_byFlowerCount] = flower;
    return true;
}

int ReplaceOwnFlower(CQinvarUser& seat, TileCode flower, TileCode replacement) {
    handslots::Hand hand(seat);
    if (!hand.valid || flower == kNoTile) return 0;
    // Searched from the end, so of two equal flowers the later one is replaced. A result of 0
    // means none was found.
    for (int slot = hand.last; slot >= hand.first; --slot) {
        if (seat.m_byHand[slot] != flower) continue;
        seat.m_byHand[slot] = replacement;
        return slot;
    }
    return 0;
}

// Meld indexes start at 0, so "none free" is -1, unlike the hand functions that return 0 for no
// slot.
int FirstFreeMeld(const CQinvarUser& seat) {
    for (int i = 0; i < CQinvarUser::kMeldSlots; ++i)
        if (seat.m_byMeldKinds[i] == kMeldNone) return i;
    return -1;
}
