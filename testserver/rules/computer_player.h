// The computer players: plain but sensible. Discard the tile that leaves the hand fewest tiles
// from ready (ties: a lone honour first, then terminals, then the tile with fewer tiles within
// two of it, then the lowest code); claim a pong, kong or chow only when it brings the hand
// closer to ready; kong on its own turn when that keeps the hand as close; always win; never
// declare ready. Every choice depends on the hand alone, so a seeded game replays exactly.
#pragma once

#include "testserver/rules/player_policy.h"

namespace rules {

struct DiscardPick {
    Tile tile = 0;
    int distance = 99; // tiles to ready after discarding it
};

// The best allowed discard from concealed tiles holding one tile more than a ready hand needs.
DiscardPick ChooseDiscard(const TileCounts& concealed, int sets, const TurnOptions& options);

TurnChoice ComputerTurn(const HandEngine& hand, int seat);
ClaimChoice ComputerClaim(const HandEngine& hand, int seat);

class ComputerPlayer : public PlayerPolicy {
public:
    TurnChoice ChooseTurn(const HandEngine& hand, int seat) override {
        return ComputerTurn(hand, seat);
    }
    ClaimChoice ChooseClaim(const HandEngine& hand, int seat) override {
        return ComputerClaim(hand, seat);
    }
    bool ChooseReady(const HandEngine&, int) override { return false; }
};

} // namespace rules
