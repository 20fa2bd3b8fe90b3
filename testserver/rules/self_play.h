// Whole games without a network: four players (computer players, or the tests' own) answer
// every decision of the hand engine, hand after hand, with the dealer, rounds and seats moving
// on as in a real game. The tests check every step of thousands of hands this way; the
// benchmark counts hands per second.
#pragma once

#include "testserver/rules/player_policy.h"
#include "testserver/rules/tai_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace rules {

// Answers the pending decision of `hand` through the player of the seat(s) concerned. False
// when the hand is over or a player's answer was refused.
bool PlayStep(HandEngine& hand, const std::array<PlayerPolicy*, 4>& players);

struct SelfPlayOptions {
    std::uint64_t seed = 0;
    int games = 1;     // whole games of four rounds
    long maxHands = 0; // stop after this many hands; 0: play the games out
    bool checkEveryStep = false;
    Stakes stakes;
};

struct SelfPlayStats {
    long games = 0, hands = 0, steps = 0;
    long drawn = 0, selfDrawn = 0, onDiscard = 0, robbedKong = 0, eightFlowers = 0, sevenRobOne = 0;
    long chows = 0, pongs = 0, kongs = 0, readies = 0;
    std::array<long, kTaiIdCount> patterns{}; // hands in which each pattern counted
    std::array<std::int64_t, 4> points{};     // per player (players change seats)
    std::uint64_t digest = 0;                 // of every event and result, for replays
    std::string error; // the first refused answer or broken invariant; empty: none
};

// `players` are indexed by player; they start in seats 0-3 and change seats after each game.
SelfPlayStats RunSelfPlay(const SelfPlayOptions& options,
                          const std::array<PlayerPolicy*, 4>& players);

} // namespace rules
