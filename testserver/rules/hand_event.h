// What happened in a hand, one record per step, in order: what the server turns into table
// commands (deal, deal flowers, draws, flowers, discards, ready declarations, chows, pongs,
// kongs, the win or the drawn hand).
#pragma once

#include "testserver/rules/meld.h"
#include "testserver/rules/scoring.h"
#include "testserver/rules/tile.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rules {

enum class EventKind : std::uint8_t {
    kDealt,      // seat; tiles: its 16 (the dealer's 17) dealt tiles in order, flowers included
    kDealFlower, // seat; tile: a flower set aside after the deal; replacement: its tile
    kDealDone,   // the deal and its flower replacements are over
    kDrawn,      // seat; tile: drawn from the front, or from the back (back) after a kong
    kFlower,     // seat; tile: a flower set aside during play; replacement: from the back
    kDiscarded,  // seat; tile
    kReady,      // seat declared ready (聽)
    kChow,       // seat; from; tile: the claimed discard; run: the three tiles, lowest first
    kPong,       // seat; from; tile
    kKong,       // seat; from (-1 for own tiles); tile; meld: kKong, kConcealedKong, kAddedKong
    kWon,        // seat; from (the payer of a one-payer win, else -1); tile (0 for flowers); win
    kExhausted,  // only the dead wall is left: the hand is drawn (流局)
};

struct Event {
    EventKind kind = EventKind::kDealDone;
    std::int8_t seat = -1;
    std::int8_t from = -1;
    Tile tile = 0;
    // kDealFlower/kFlower: the replacement drawn from the back; every flower has one, also the
    // one that wins by the flowers (kWon follows its replacement's kFlower) and the one that
    // was the last drawable tile (replaced from the dead wall; kExhausted follows). Flowers of
    // the deal are all replaced before they can win (kWon follows kDealDone).
    Tile replacement = 0;
    bool back = false;
    MeldKind meld = MeldKind::kPong;
    WinKind win = WinKind::kDiscard;
    std::array<Tile, 3> run{};
    std::vector<Tile> tiles;
};

} // namespace rules
