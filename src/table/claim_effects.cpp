// The melds of a claim or a kong, and the discards an own chow or pong forbids right after it.
#include "table/hand_ops.h"

#include "table/hand_slots.h"

namespace {

using handslots::Hand;
using handslots::kLastSlot;

int MeldSize(std::uint8_t kind) {
    return kind == kMeldExposedKong || kind == kMeldConcealedKong ? 4 : 3;
}

bool IsMeldKind(std::uint8_t kind) {
    return kind >= kMeldChow && kind <= kMeldConcealedKong;
}

// Another seat's meld: its tiles are written from the first concealed slot on, the concealed
// range starts after them and its last slot moves by `lastStep` (1 for a claimed tile, 0 for a
// concealed kong). The seat must hold enough unknown tiles for the meld.
bool MeldOtherTiles(Hand& hand, const TileCode* meld, int size, int lastStep) {
    const int first = hand.first + size;
    const int last = hand.last + lastStep;
    if (last > kLastSlot || first > last + 1) return false;
    for (int i = 0; i < size; ++i)
        hand.tiles[hand.first + i] = meld[i];
    hand.first = first;
    hand.last = last;
    return true;
}

// The own meld: `moved` concealed tiles go to the meld area in turn, then `claimed` (when not
// kNoTile) is inserted at the meld slot `insertBack` slots before the first concealed one.
bool MeldOwnTiles(Hand& hand, const TileCode* moved, int count, TileCode claimed, int insertBack) {
    for (int i = 0; i < count; ++i)
        if (!hand.MeldOwnTile(moved[i])) return false;
    if (claimed == kNoTile) return true;
    if (!hand.Insert(hand.first - insertBack, claimed)) return false;
    ++hand.first;
    return true;
}

// Stores the hand and the new meld kind when the meld could be made.
bool Finish(CQinvarUser& seat, const Hand& hand, int meld, std::uint8_t kind) {
    hand.StoreInto(seat);
    seat.m_byMeldKinds[meld] = kind;
    return true;
}

} // namespace

bool ApplyChow(CQinvarUser& seat, bool own, TileCode a, TileCode claimed, TileCode b) {
    const int meld = FirstFreeMeld(seat);
    Hand hand(seat);
    if (meld < 0 || !hand.valid) return false;
    if (own) {
        // a and b go first, the claimed tile is put between them: the meld shows a, claimed, b.
        const TileCode moved[] = {a, b};
        if (!MeldOwnTiles(hand, moved, 2, claimed, 1)) return false;
    } else {
        const TileCode tiles[] = {a, claimed, b};
        if (!MeldOtherTiles(hand, tiles, 3, 1)) return false;
    }
    return Finish(seat, hand, meld, kMeldChow);
}

bool ApplyPong(CQinvarUser& seat, bool own, TileCode tile) {
    const int meld = FirstFreeMeld(seat);
    Hand hand(seat);
    if (meld < 0 || !hand.valid || tile == kNoTile) return false;
    const TileCode tiles[] = {tile, tile, tile};
    const bool made =
        own ? MeldOwnTiles(hand, tiles, 2, tile, 0) : MeldOtherTiles(hand, tiles, 3, 1);
    if (!made) return false;
    return Finish(seat, hand, meld, kMeldPong);
}

bool ApplyKong(CQinvarUser& seat, bool own, TileCode tile, bool concealed) {
    const int meld = FirstFreeMeld(seat);
    Hand hand(seat);
    if (meld < 0 || !hand.valid || tile == kNoTile) return false;
    const TileCode tiles[] = {tile, tile, tile, tile};
    bool made;
    if (own) {
        made = concealed ? MeldOwnTiles(hand, tiles, 4, kNoTile, 0)
                         : MeldOwnTiles(hand, tiles, 3, tile, 0);
    } else {
        // A concealed kong takes four of the seat's own tiles: the last slot stays.
        made = MeldOtherTiles(hand, tiles, 4, concealed ? 0 : 1);
    }
    if (!made) return false;
    return Finish(seat, hand, meld, concealed ? kMeldConcealedKong : kMeldExposedKong);
}

bool ApplyAddedKong(CQinvarUser& seat, bool own, TileCode tile) {
    Hand hand(seat);
    if (!hand.valid || hand.Count() == 0 || tile == kNoTile) return false;
    // The melds lie from slot 1 on in the order of their kinds.
    int start = handslots::kFirstSlot;
    int pong = -1;
    for (int i = 0; i < CQinvarUser::kMeldSlots && pong < 0; ++i) {
        const std::uint8_t kind = seat.m_byMeldKinds[i];
        if (!IsMeldKind(kind)) break;
        if (kind == kMeldPong && start + 2 < hand.first && hand.tiles[start] == tile) {
            pong = i;
            break;
        }
        start += MeldSize(kind);
    }
    if (pong < 0) return false;
    // The fourth tile goes after the pong's three; the tiles from there up to the one it
    // came from move up by one. Another seat's tiles are unknown: its last one goes.
    const int from = own ? hand.Find(tile) : hand.last;
    if (from == 0) return false;
    hand.Move(from, start + 3);
    hand.tiles[start + 3] = tile;
    ++hand.first;
    return Finish(seat, hand, pong, kMeldExposedKong);
}

ChowForbidden ChowForbiddenTiles(TileCode a, TileCode claimed, TileCode b) {
    ChowForbidden forbidden;
    forbidden.first = claimed;
    // Only the numbered suits make runs.
    if (!IsValidTile(claimed) || claimed > 39) return forbidden;
    const bool atEnd = claimed - a == 2 || a - claimed == 2 || claimed - b == 2 || b - claimed == 2;
    if (!atEnd) return forbidden;
    const int value = claimed % 10;
    if (claimed > a && claimed > b && value >= 4) forbidden.second = claimed - 3;
    if (claimed < a && claimed < b && value < 7) forbidden.second = claimed + 3;
    return forbidden;
}

bool ForbiddenRuleWaived(const CQinvarUser& seat) {
    const Hand hand(seat);
    return hand.valid && hand.Count() == 2 && hand.tiles[hand.first] == hand.tiles[hand.last];
}

bool IsDiscardForbidden(const CQinvarUser& seat, int slot, const ChowForbidden& forbidden) {
    const Hand hand(seat);
    if (!hand.valid || !hand.IsConcealed(slot) || ForbiddenRuleWaived(seat)) return false;
    const TileCode tile = hand.tiles[slot];
    if (tile == kNoTile) return false;
    return tile == forbidden.first || tile == forbidden.second;
}
