// The course of a game over its hands: who deals, the dealer's stays, the wind of the round.
// The dealer stays after winning and after a drawn hand; otherwise the deal passes to the next
// seat in turn order, and when it comes back to the game's first dealer the next wind's round
// begins. Four rounds (east, south, west, north) make a game; then the players change seats.
#pragma once

#include "testserver/rules/hand_engine.h"
#include "testserver/rules/random.h"

#include <array>

namespace rules {

class GameProgress {
public:
    explicit GameProgress(int firstDealer = 0)
        : firstDealer_(firstDealer & 3), dealer_(firstDealer_) {}

    int Dealer() const { return dealer_; }
    int RoundWind() const { return roundWind_; }
    int Streak() const { return streak_; }
    // The dealer's stay count of the new-hand command: 1 for a new dealer.
    int StayCount() const { return streak_ + 1; }
    // The seat wind a seat keeps for the whole game (the first dealer's is east).
    int GameWind(int seat) const { return (seat - firstDealer_ + 4) % 4; }
    // The new-hand command's code: 10 x (round wind + 1) + (the dealer's game wind + 1).
    int HandCode() const { return 10 * (roundWind_ + 1) + GameWind(dealer_) + 1; }
    int HandsPlayed() const { return hands_; }
    bool Finished() const { return roundWind_ >= 4; }

    // A setup for the next hand with the given seed.
    HandSetup NextSetup(std::uint64_t seed, const Stakes& stakes = Stakes()) const;
    // Moves on after a hand.
    void Advance(const HandResult& result);

private:
    int firstDealer_;
    int dealer_;
    int roundWind_ = 0;
    int streak_ = 0;
    int hands_ = 0;
};

// The seating of the next game: entry p is the seat player p (by its old seat) moves to.
std::array<int, 4> ChangeSeats(Random& random);

} // namespace rules
