// The monthly game log: one line per finished hand in "Games_<yyyymm>.Log" in the program
// folder, an ini file whose [Record] holds Count and the keys 1 to Count. Written only when the
// program-data store's [Record] Games is not 0.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct WinningHand;

// The file of the month of `local` in `folder` (which ends with its separator).
std::string GameLogPath(const std::string& folder, const std::tm& local);
// "[time], text, (flowers) hand": both lists as two-digit codes joined by ",", each ending at
// its first 0.
std::string GameLogLine(const std::tm& local, const std::string& text, const WinningHand& hand);
// Appends the hand's line to the month's log at `local` when the store asks for it. The entry
// is written before Count, so a failed write never leaves Count naming a missing line. False
// when nothing was written.
bool AppendGameLog(const std::string& folder, const std::tm& local, const std::string& text,
                   const WinningHand& hand);
