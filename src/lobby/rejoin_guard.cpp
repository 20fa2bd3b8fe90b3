/*
 * Keeps a list of table joins with their times and works out how long a table stays closed to the
 * user. RecordRejoinGuard prunes before it adds, so that old entries do not pile up.
 */
#include "lobby/rejoin_guard.h"

#include <algorithm>

namespace {

// Whole seconds since the join; never negative.
std::int64_t AgeOf(const RejoinGuardEntry& entry, std::time_t now) {
    const std::int64_t age = static_cast<std::int64_t>(now) - entry.joined;
    return age < 0 ? 0 : age;
}

} // namespace

void PruneRejoinGuard(RejoinGuardList& list, std::time_t now, int waitSeconds) {
    // An entry exactly waitSeconds old stays in the list, yet RejoinSecondsLeft counts it as 0.
    list.erase(std::remove_if(
                   list.begin(), list.end(),
                   [&](const RejoinGuardEntry& entry) { return AgeOf(entry, now) > waitSeconds; }),
               list.end());
}

void RecordRejoinGuard(RejoinGuardList& list, std::uint16_t table, bool master, std::time_t now,
                       int waitSeconds) {
    PruneRejoinGuard(list, now, waitSeconds);
    if (!master) list.push_back(RejoinGuardEntry{table, now});
}

int RejoinSecondsLeft(const RejoinGuardList& list, std::uint16_t table, std::time_t now,
                      int waitSeconds) {
    std::int64_t left = 0;
    // Joins of one table can repeat; with a wait of 60 and ages 50 and 20 the result is 40, not
    // 10.
    for (const RejoinGuardEntry& entry : list) {
        if (entry.table != table) continue;
        const std::int64_t age = AgeOf(entry, now);
        if (age < waitSeconds) left = std::max<std::int64_t>(left, waitSeconds - age);
    }
    return static_cast<int>(left);
}
