// DOS date and time (the archive's time stamps) to and from Unix times.
//
// The archive's DOS time carries no time zone; it is read and written as UTC, so a member's
// time survives a write and a read unchanged whatever the machine's zone.
#pragma once

#include <cstdint>
#include <ctime>

// Time in the low 16 bits (seconds / 2, minutes, hours), date in the high 16 bits (day,
// month 1-12, years since 1980). Out-of-range fields are carried over as the calendar does.
std::int64_t DosTimeToUnix(std::uint32_t dosTime);

// Times before 1980 become 1980-01-01 00:00:00, times after 2107 the last representable
// moment; odd seconds are rounded down.
std::uint32_t UnixToDosTime(std::int64_t unixTime);
