// A player's statistics from the games the server runs, read from each settled hand's points:
// the winner gains, the payers lose, and each payer's loss is the table's base plus its Tai
// times the value of one Tai. Three payers mean a self-drawn win (or all eight flowers), one
// payer the player whose discard (or robbed kong, or eighth flower) was won on.
#pragma once

#include "testserver/lobby_packets.h"

#include <array>
#include <cstdint>

// One settled hand, by seat.
struct HandTally {
    int winner = -1; // -1: drawn, nobody paid
    int payers = 0;
    std::array<std::int64_t, 4> change{};
    std::array<std::uint32_t, 4> tai{}; // the Tai each payer paid for; the hand's for the winner
};

// One table's game: the seats' points at its last settlement.
class GameTally {
public:
    GameTally() = default;
    GameTally(const std::array<std::int64_t, 4>& points, std::int64_t base, std::int64_t perTai)
        : points_(points), base_(base), perTai_(perTai) {}

    // The hand that brought the seats to `points`.
    HandTally Settle(const std::array<std::int64_t, 4>& points);

private:
    std::array<std::int64_t, 4> points_{};
    std::int64_t base_ = 0;
    std::int64_t perTai_ = 1;
};

// Adds the seat's part in the hand to its player's statistics.
void CountHand(ServerPlayerStats& stats, int seat, const HandTally& hand);
