// What the table does to the tiles of the seat records, without drawing: clearing the hands,
// sorting, inserting and moving tiles, taking the own discard out, the drawn tile, flowers,
// and the melds of a chow, pong or kong for the own seat (real tiles) or another seat (only
// the meld tiles are real; the concealed slots hold 0 and only their count matters).
//
// Every operation checks what the server's numbers would make it do: a slot outside 1-23, a
// hand that would grow past slot 23, a sixth meld, a ninth flower, a tile the own hand does not
// hold. Such an operation changes nothing and returns false, so the seat stays as it was until
// the next full picture of the hands (the hands shown at the end, or a restore) puts it right.
#pragma once

#include "room/seat_record.h"
#include "table/tile_code.h"

#include <cstdint>

// Every seat: meld kinds, hand slots and flowers cleared, flower count 0, first = last = 1.
void ResetAllHands(CQinvarUser seats[4]);

// The concealed slots first..last ascending by code, empty slots (0) last.
void SortHand(CQinvarUser& seat);
// The same order over any byte range [begin, end).
void SortTiles(std::uint8_t* begin, std::uint8_t* end);

// Whether the hand holds a drawn tile not yet discarded: (last - first) mod 3 = 1.
bool HoldsExtraTile(const CQinvarUser& seat);
// Number of concealed slots (last - first + 1, 0 when last < first).
int ConcealedCount(const CQinvarUser& seat);

// Puts `tile` into `slot` (1-23), moving slots slot..last one up; last + 1.
bool InsertHandTile(CQinvarUser& seat, int slot, TileCode tile);
// Takes the tile out of slot `from` and puts it into slot `to`, the tiles between moving one
// slot towards `from` (both 1-23). Nothing when from = to.
bool MoveHandTile(CQinvarUser& seat, int from, int to);

// The own discard of `tile`: the remembered slot when it is a concealed slot holding the tile,
// else the first concealed slot holding it, else the last concealed slot. The tiles after it
// move down, the last slot becomes 0, last - 1. Returns the slot taken out, 0 when the hand
// has no concealed tile.
int RemoveOwnDiscard(CQinvarUser& seat, TileCode tile, int rememberedSlot);
// Another seat's discard: last - 1 (nothing when no concealed tile is left).
bool RemoveOtherDiscard(CQinvarUser& seat);
// A drawn tile: last + 1 and the tile (0 for other seats) into that slot.
bool AddDrawnTile(CQinvarUser& seat, TileCode tile);

// Adds a flower to the seat's flowers (at most 8); false when full or not a flower.
bool AddFlowerTile(CQinvarUser& seat, TileCode flower);
// The own hand after a flower was replaced: the first concealed slot from the last down that
// holds the flower gets the replacement. Returns that slot, 0 when the hand has no such flower.
int ReplaceOwnFlower(CQinvarUser& seat, TileCode flower, TileCode replacement);

// The index of the seat's first free meld kind, -1 when all five are used.
int FirstFreeMeld(const CQinvarUser& seat);

// A chow of run a, claimed, b (the claimed tile in the middle of the meld as shown).
// Own seat: a and b move from the concealed tiles into the meld area, the claimed tile is put
// between; another seat: the three tiles are written at first, first + 3, last + 1.
bool ApplyChow(CQinvarUser& seat, bool own, TileCode a, TileCode claimed, TileCode b);
// A pong of `tile`: own seat two concealed tiles and the claimed one; another seat three tiles.
bool ApplyPong(CQinvarUser& seat, bool own, TileCode tile);
// A new kong of `tile` (no concealed mark): concealed = made of four own tiles (meld kind 4),
// else on a discard (meld kind 3, one tile claimed). Another seat: four tiles, first + 4,
// last + 1 only for an exposed kong.
bool ApplyKong(CQinvarUser& seat, bool own, TileCode tile, bool concealed);
// The fourth tile added to an exposed pong of `tile`: the pong becomes an exposed kong.
bool ApplyAddedKong(CQinvarUser& seat, bool own, TileCode tile);

// The tiles the own seat may not discard right after its chow of a, claimed, b: the claimed
// tile, and when it lies at an end of the run the tile three away on the open side (the
// highest with value 4 or more: claimed - 3; the lowest with value below 7: claimed + 3).
struct ChowForbidden {
    TileCode first = kNoTile;
    TileCode second = kNoTile;
};
ChowForbidden ChowForbiddenTiles(TileCode a, TileCode claimed, TileCode b);
// Whether the rule is waived: exactly two concealed tiles left and they are equal.
bool ForbiddenRuleWaived(const CQinvarUser& seat);
// Whether the own concealed tile in `slot` may be discarded under the forbidden pair.
bool IsDiscardForbidden(const CQinvarUser& seat, int slot, const ChowForbidden& forbidden);
