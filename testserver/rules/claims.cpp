/*
 * Works out what a seat may do with a discarded or added tile, checks an answer against that
 * offer, and ranks the answers of all seats. Nothing is stored here: the caller keeps the offers
 * and choices between the steps.
 */
#include "testserver/rules/claims.h"

#include "testserver/rules/hand_shape.h"

namespace rules {

namespace {

bool Wins(const TileCounts& concealed, int sets, Tile t) {
    TileCounts c = concealed;
    ++c[KindOf(t)];
    return IsComplete(c, sets);
}

} // namespace

ClaimOffer OfferFor(const TileCounts& concealed, int sets, bool ready, Tile discard, bool next,
                    bool canDraw) {
    ClaimOffer offer;
    const int k = KindOf(discard);
    if (k < 0) return offer;
    if (Wins(concealed, sets, discard)) offer.mask |= kClaimWin;
    // With no set left to make, only the win remains.
    if (ready || !canDraw || sets == 0) return offer;
    if (concealed[k] >= 2) offer.mask |= kClaimPong;
    if (concealed[k] == 3) offer.mask |= kClaimKong;
    if (!next || !IsSuited(discard)) return offer;
    const int v = ValueOf(discard);
    // Tries each run that can hold the discard: for a 2 the low ends 1 and 2, for a 9 only 7. The
    // discard's own place needs no copy in hand.
    for (int low = v - 2; low <= v; ++low) {
        if (low < 1 || low + 2 > 9) continue;
        bool present = true;
        for (int i = 0; i < 3; ++i) {
            const int kind = k - v + low + i;
            present &= low + i == v || concealed[kind] > 0;
        }
        if (!present) continue;
        auto& run = offer.chows[offer.chowCount++];
        for (int i = 0; i < 3; ++i)
            run[i] = Tile(discard - v + low + i);
    }
    if (offer.chowCount) offer.mask |= kClaimChow;
    return offer;
}

ClaimOffer RobOfferFor(const TileCounts& concealed, int sets, Tile added) {
    ClaimOffer offer;
    if (Wins(concealed, sets, added)) offer.mask = kClaimWin;
    return offer;
}

bool Accepts(const ClaimOffer& offer, const ClaimChoice& choice) {
    switch (choice.action) {
    case kClaimNone:
        return true;
    case kClaimPong:
    case kClaimKong:
    case kClaimWin:
        return offer.mask & choice.action;
    case kClaimChow:
        for (int i = 0; i < offer.chowCount; ++i)
            if (offer.chows[i] == choice.run) return true;
        return false;
    default:
        return false;
    }
}

std::array<Tile, 2> ForbiddenAfterChow(const std::array<Tile, 3>& run, Tile claimed) {
    std::array<Tile, 2> forbidden{claimed, 0};
    // Taking 6 into 4-5-6 also forbids 3. A 3 ending 1-2-3 has no tile three below it in the suit.
    if (claimed == run[2] && ValueOf(claimed) >= 4)
        forbidden[1] = Tile(claimed - 3);
    else if (claimed == run[0] && ValueOf(claimed) < 7)
        forbidden[1] = Tile(claimed + 3);
    return forbidden;
}

int ResolveClaims(const std::array<ClaimChoice, 4>& choices, int discarder) {
    // The action is the outer loop, so a win by the last seat in turn order beats a pong by the
    // first. Starting at 1 skips the discarder.
    for (std::uint8_t action : {kClaimWin, kClaimKong, kClaimPong, kClaimChow})
        for (int i = 1; i < 4; ++i) {
            const int seat = (discarder + i) % 4;
            if (choices[seat].action == action) return seat;
        }
    return -1;
}

} // namespace rules
