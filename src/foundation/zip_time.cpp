/*
 * Converts between packed DOS stamps and Unix seconds by way of a day count from 1970-01-01. Both
 * directions share DaysFromCivil, and CivilFromDays undoes it. The day arithmetic starts its years
 * in March, so a leap day falls at the end of a year.
 */
#include "foundation/zip_time.h"

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count to the year before. For 2000-03-01 the era is 5 and the day of
    // era 0, giving 5 * 146097 - 719468 = 11017.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Inverse of DaysFromCivil; the last line adds the year back for January and February.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

} // namespace

std::int64_t DosTimeToUnix(std::uint32_t dosTime) {
    const unsigned seconds = (dosTime & 0x1F) * 2;
    const unsigned minutes = (dosTime >> 5) & 0x3F;
    const unsigned hours = (dosTime >> 11) & 0x1F;
    const unsigned day = (dosTime >> 16) & 0x1F;
    const unsigned month = (dosTime >> 21) & 0x0F;
    const std::int64_t year = 1980 + ((dosTime >> 25) & 0x7F);
    // Month 0 or 13-15 and day 0 are carried over (month 0 is December of the year before).
    const std::int64_t monthIndex = year * 12 + static_cast<std::int64_t>(month) - 1;
    // The day is added outside the call, in signed 64-bit arithmetic, so day 0 steps back instead
    // of wrapping. A stamp of 0 becomes 1979-11-30.
    const std::int64_t days =
        DaysFromCivil(monthIndex / 12, static_cast<unsigned>(monthIndex % 12) + 1, 1) + day - 1;
    return days * 86400 + hours * 3600 + minutes * 60 + seconds;
}

std::uint32_t UnixToDosTime(std::int64_t unixTime) {
    const std::int64_t first = DaysFromCivil(1980, 1, 1) * 86400;
    const std::int64_t last = DaysFromCivil(2107, 12, 31) * 86400 + 86399;
    // Clamping comes first: it keeps year - 1980 within its 7 bits and the divisions below free of
    // negative values.
    if (unixTime < first) unixTime = first;
    if (unixTime > last) unixTime = last;
    std::int64_t days = unixTime / 86400;
    const std::int64_t secondsOfDay = unixTime % 86400;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    // 1980-01-01 packs to (0 << 9) | (1 << 5) | 1 = 0x21, so midnight of that day is 0x00210000.
    const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) | (month << 5) | day;
    const std::uint32_t time =
        static_cast<std::uint32_t>(((secondsOfDay / 3600) << 11) |
                                   (((secondsOfDay / 60) % 60) << 5) | ((secondsOfDay % 60) / 2));
    return (date << 16) | time;
}
