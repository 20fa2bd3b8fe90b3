/*
 * Compares the seats' points at two settlements to find a hand's winner, payers and Tai, then adds
 * one seat's part to its running counters. Settle must see the settlements in order, because it
 * measures against the points kept from the call before.
 */
#include "testserver/player_statistics.h"

#include <algorithm>

HandTally GameTally::Settle(const std::array<std::int64_t, 4>& points) {
    HandTally hand;
    for (std::size_t seat = 0; seat < 4; ++seat) {
        const std::int64_t change = points[seat] - points_[seat];
        hand.change[seat] = change;
        if (change > 0) hand.winner = static_cast<int>(seat);
        if (change >= 0) continue;
        ++hand.payers;
        // With base 100 and 50 per Tai, a loss of 250 gives (250 - 100) / 50 = 3. A loss below the
        // base is clamped to 0.
        const std::int64_t tai = perTai_ > 0 ? (-change - base_) / perTai_ : 0;
        hand.tai[seat] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(tai, 0, UINT32_MAX));
    }
    points_ = points;
    // The winner won the hand's Tai: the most any payer paid for (the dealer's extra Tai is
    // paid by the dealer's side only).
    if (hand.winner >= 0)
        hand.tai[static_cast<std::size_t>(hand.winner)] =
            *std::max_element(hand.tai.begin(), hand.tai.end());
    return hand;
}

void CountHand(ServerPlayerStats& stats, int seat, const HandTally& hand) {
    const auto at = static_cast<std::size_t>(seat);
    ++stats.rounds;
    if (seat == hand.winner) {
        ++stats.hu;
        if (hand.payers == 3) ++stats.zimo;
        stats.winTai += hand.tai[at];
        return;
    }
    // A seat whose points did not fall counts the round and nothing more.
    if (hand.change[at] >= 0) return;
    ++stats.lose;
    if (hand.payers == 1) ++stats.gun;
    stats.loseTai += hand.tai[at];
}
