// Claims on a discard: what a seat may claim (chow only from the previous player's discard,
// pong, kong, win), whether an answer fits the offer, and which answer stands when several
// seats claim (a win first, the first winner in turn order after the discarder; then a pong
// or kong; then a chow). The action values are those of the table commands.
#pragma once

#include "testserver/rules/tile.h"

#include <array>
#include <cstdint>

namespace rules {

enum ClaimAction : std::uint8_t {
    kClaimNone = 0,
    kClaimChow = 1,
    kClaimPong = 2,
    kClaimKong = 4,
    kClaimListen = 8,
    kClaimWin = 16,
    kClaimSelfDrawn = 32,
    kClaimEightFlowers = 71,
    kClaimSevenRobOne = 72,
};

struct ClaimOffer {
    std::uint8_t mask = 0; // kClaimChow | kClaimPong | kClaimKong | kClaimWin bits
    int chowCount = 0;
    std::array<std::array<Tile, 3>, 3> chows{}; // runs holding the discard, lowest run first
};

struct ClaimChoice {
    std::uint8_t action = kClaimNone;
    std::array<Tile, 3> run{}; // the chosen run of a chow, as offered
};

// What a seat holding `concealed` (with `sets` sets still to make) may do with `discard`.
// `next`: the seat plays right after the discarder (chow allowed). `canDraw`: a tile can still
// be drawn; on the last discard only a win may be claimed. A seat that declared ready may only
// win.
ClaimOffer OfferFor(const TileCounts& concealed, int sets, bool ready, Tile discard, bool next,
                    bool canDraw);
// Robbing a kong: only the win, for a hand the added tile completes.
ClaimOffer RobOfferFor(const TileCounts& concealed, int sets, Tile added);

// True when the choice is a pass or one of the offered actions (for a chow, an offered run).
bool Accepts(const ClaimOffer& offer, const ClaimChoice& choice);

// The tiles that may not be discarded right after claiming `claimed` into `run` (lowest tile
// first): the claimed tile, and the tile three away on the open side when the claimed tile
// ends the run (3-4-5 on 5 forbids 5 and 2; 7-8-9 on 7 forbids only 7); 0 = none.
std::array<Tile, 2> ForbiddenAfterChow(const std::array<Tile, 3>& run, Tile claimed);

// The seat whose claim stands, -1 when every seat passed. Choices are indexed by seat; the
// discarder's own entry is ignored.
int ResolveClaims(const std::array<ClaimChoice, 4>& choices, int discarder);

} // namespace rules
