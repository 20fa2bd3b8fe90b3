// The error log: "Error.log" in the program folder, an ini file whose section "Error" holds
// one key per entry, the local time "%Y-%m-%d %H:%M:%S", with the message as its value.
#pragma once

#include <string>

// Adds an entry; any thread. Line breaks in the message become blanks, so the log stays a
// valid ini file. Entries of the same second are kept apart: the second one's key gets " #2",
// the third's " #3", and so on. Failures are not reported. A flood is bounded: past 100
// entries in one second the rest of that second's are dropped, and a log grown past 1 MiB is
// moved aside to "Error.old.log" before the next second's first entry.
void WriteErrorLog(const std::string& message);

// The current local time as "%Y-%m-%d %H:%M:%S": an entry's key, and the time the program
// records its starts with.
std::string LocalTimeText();
