// The re-join guard: the tables the user recently joined as an ordinary player, so that a
// player who leaves a table cannot sit down at it again before the re-join wait has passed.
// A table the user opened or leads is never guarded.
#pragma once

#include "room/lobby_records.h"

#include <cstdint>
#include <ctime>
#include <vector>

using RejoinGuardList = std::vector<RejoinGuardEntry>;

// Removes every entry older than `waitSeconds`.
void PruneRejoinGuard(RejoinGuardList& list, std::time_t now, int waitSeconds);

// After an accepted join: prunes, then remembers {table, now} unless the user is the table's
// master.
void RecordRejoinGuard(RejoinGuardList& list, std::uint16_t table, bool master, std::time_t now,
                       int waitSeconds);

// The whole seconds the user must still wait before joining `table` again (the wait minus the
// age of the youngest entry for it); 0 when the table may be joined. A clock set back since
// the join counts as no time passed, so the wait never exceeds `waitSeconds`.
int RejoinSecondsLeft(const RejoinGuardList& list, std::uint16_t table, std::time_t now,
                      int waitSeconds);
