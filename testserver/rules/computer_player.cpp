/*
 * Chooses moves by comparing how many tiles the hand is from ready after each option.
 * ChooseDiscard is the core: a turn uses it for the discard and as the bar for kongs, and a claim
 * uses it to judge the hand left by a pong or chow. The hand engine is only read, and nothing is
 * kept between calls.
 */
#include "testserver/rules/computer_player.h"

#include "testserver/rules/ready_distance.h"

#include <tuple>

namespace rules {

namespace {

// Lower goes first among discards that leave the hand equally far from ready.
std::tuple<int, int, int> TieKey(const TileCounts& c, int k) {
    const Tile t = TileOfKind(k);
    // A single honour yields {0, 0, k} and goes before every suited tile; a pair yields {2, 1, k}
    // and ranks among the inner suited tiles.
    if (IsHonour(t)) return {c[k] == 1 ? 0 : 2, c[k] - 1, k};
    int near = c[k] - 1;
    const int v = ValueOf(t);
    // Holding v + d to 1..9 keeps the index inside the suit. One 5 beside one 4 and two 6s gives
    // near = 0 + 1 + 2 = 3.
    for (int d = -2; d <= 2; ++d)
        if (d && v + d >= 1 && v + d <= 9) near += c[k + d];
    return {IsTerminal(t) ? 1 : 2, near, k};
}

TileCounts Without(TileCounts c, Tile t, int n) {
    c[KindOf(t)] -= std::uint8_t(n);
    return c;
}

} // namespace

DiscardPick ChooseDiscard(const TileCounts& concealed, int sets, const TurnOptions& options) {
    const ReadyDistance distance(concealed, sets);
    DiscardPick best;
    std::tuple<int, int, int> bestKey{};
    for (int k = 0; k < kKinds; ++k) {
        const Tile t = TileOfKind(k);
        if (!concealed[k] || !DiscardAllowed(options, concealed, t)) continue;
        const int d = distance.Distance(k);
        const auto key = TieKey(concealed, k);
        // The first allowed tile is taken whatever its distance, so the result keeps tile 0 only
        // when no discard is allowed.
        if (!best.tile || d < best.distance || (d == best.distance && key < bestKey)) {
            best = {t, d};
            bestKey = key;
        }
    }
    return best;
}

TurnChoice ComputerTurn(const HandEngine& hand, int seat) {
    const TurnOptions& options = hand.Turn();
    if (options.canWin) return {TurnChoice::kWin, 0};
    const SeatState& s = hand.Seat(seat);
    const int sets = s.SetsToMake();
    const DiscardPick pick = ChooseDiscard(s.concealed, sets, options);
    // A kong costs nothing when the hand stays as close to ready, and brings a tile more.
    for (Tile t : options.concealedKongs)
        if (TilesToReady(Without(s.concealed, t, 4), sets - 1) <= pick.distance)
            return {TurnChoice::kKong, t};
    for (Tile t : options.addedKongs)
        if (TilesToReady(Without(s.concealed, t, 1), sets) <= pick.distance)
            return {TurnChoice::kKong, t};
    return {TurnChoice::kDiscard, pick.tile};
}

ClaimChoice ComputerClaim(const HandEngine& hand, int seat) {
    const ClaimOffer& offer = hand.Offer(seat);
    ClaimChoice choice;
    if (offer.mask & kClaimWin) {
        choice.action = kClaimWin;
        return choice;
    }
    const SeatState& s = hand.Seat(seat);
    const int sets = s.SetsToMake();
    const Tile t = hand.ClaimTile();
    // Starts at the distance of passing and falls with each claim chosen, so a later claim must be
    // strictly better. On a tie the kong stands before the pong, the pong before a chow, and the
    // lower run before the higher.
    int best = TilesToReady(s.concealed, sets);
    if (offer.mask & kClaimKong) {
        const int d = TilesToReady(Without(s.concealed, t, 3), sets - 1);
        if (d < best) {
            best = d;
            choice.action = kClaimKong;
        }
    }
    if (offer.mask & kClaimPong) {
        // A pong is followed by a discard, so the hand is measured after its best one with the
        // claimed tile forbidden.
        TurnOptions after;
        after.forbidden = {t, 0};
        const int d = ChooseDiscard(Without(s.concealed, t, 2), sets - 1, after).distance;
        if (d < best) {
            best = d;
            choice.action = kClaimPong;
        }
    }
    for (int i = 0; i < offer.chowCount; ++i) {
        const auto& run = offer.chows[i];
        TileCounts rest = s.concealed;
        for (Tile x : run)
            if (x != t) --rest[KindOf(x)];
        TurnOptions after;
        after.forbidden = ForbiddenAfterChow(run, t);
        const int d = ChooseDiscard(rest, sets - 1, after).distance;
        if (d < best) {
            best = d;
            choice.action = kClaimChow;
            choice.run = run;
        }
    }
    return choice;
}

} // namespace rules
