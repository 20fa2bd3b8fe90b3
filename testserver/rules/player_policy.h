// A player's decisions, as the hand engine asks for them: what to do on its turn, how to
// answer a claim offer, whether to declare ready. Computer players implement it; so do the
// scripted and random players of the tests.
#pragma once

#include "testserver/rules/claims.h"
#include "testserver/rules/hand_engine.h"

#include <cstdint>

namespace rules {

struct TurnChoice {
    enum Kind : std::uint8_t { kDiscard, kWin, kKong };
    Kind kind = kDiscard;
    Tile tile = 0; // the discard or the kong's tile
};

class PlayerPolicy {
public:
    virtual ~PlayerPolicy() = default;
    virtual TurnChoice ChooseTurn(const HandEngine& hand, int seat) = 0;
    virtual ClaimChoice ChooseClaim(const HandEngine& hand, int seat) = 0;
    virtual bool ChooseReady(const HandEngine& hand, int seat) = 0;
};

} // namespace rules
