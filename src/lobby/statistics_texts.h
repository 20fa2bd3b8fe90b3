// What the statistics dialog shows: a player's counts and rates as the server reports them, and
// the twelve label texts made of them (counts "%u", rates "%.2f", and the line with the account
// name and the points).
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct StatisticsValues {
    std::uint32_t zhimo = 0, hu = 0, gun = 0, lose = 0;
    float winRate = 0, loseRate = 0;
    std::uint32_t winRound = 0, loseRound = 0, winTai = 0, loseTai = 0, round = 0;
    std::string account;
    std::int64_t points = 0;
};

// The labels in the order the dialog makes them.
enum StatisticsLabel {
    kStatZhimo,
    kStatHu,
    kStatGun,
    kStatLose,
    kStatWinRate,
    kStatLoseRate,
    kStatWinRound,
    kStatLoseRound,
    kStatWinTai,
    kStatLoseTai,
    kStatRound,
    kStatInfo,
    kStatLabelCount
};

// The label texts, indexed by StatisticsLabel. The account name loses a lead byte left without
// its trail byte at its end, which would otherwise swallow the first byte of what follows it.
std::array<std::string, kStatLabelCount> StatisticsTexts(const StatisticsValues& values);
