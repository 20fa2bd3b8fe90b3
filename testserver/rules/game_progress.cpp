/*
 * Carries the deal, the streak and the round wind from hand to hand, and draws the seating for a
 * new game. NextSetup only reads that state; Advance moves it, once per result.
 */
#include "testserver/rules/game_progress.h"

#include <utility>

namespace rules {

HandSetup GameProgress::NextSetup(std::uint64_t seed, const Stakes& stakes) const {
    HandSetup setup;
    setup.seed = seed;
    setup.dealer = dealer_;
    setup.roundWind = roundWind_ & 3;
    setup.streak = streak_;
    setup.stakes = stakes;
    return setup;
}

void GameProgress::Advance(const HandResult& result) {
    if (Finished()) return;
    ++hands_;
    if (!result.won || result.winner == dealer_) {
        ++streak_;
        return;
    }
    streak_ = 0;
    dealer_ = (dealer_ + 1) % 4;
    // With first dealer 2 the deal passes 2, 3, 0, 1, and the wind changes on reaching 2 again.
    if (dealer_ == firstDealer_) ++roundWind_;
}

std::array<int, 4> ChangeSeats(Random& random) {
    std::array<int, 4> seats{0, 1, 2, 3};
    for (int i = 3; i > 0; --i)
        std::swap(seats[i], seats[random.Below(std::uint32_t(i + 1))]);
    return seats;
}

} // namespace rules
