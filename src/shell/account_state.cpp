/*
 * Holds the account's process-wide state and converts dates to a count of days that can be
 * subtracted. Times of the system and texts from the server both pass through the same civil-day
 * calculation and gain the time of day as a fraction. The two queries at the end take the
 * difference in rounded seconds, so they agree on where the boundary lies.
 */
#include "shell/account_state.h"

#include <cmath>
#include <cstdio>

std::uint32_t g_dwAccountID = 0;
int g_bCommunityAllowed = 0;
std::uint64_t g_qwAccountFlags = 0;
AccountDate g_dtAccountExpiry;
std::time_t g_tmLogin = 0;

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double kEpochDays = 25569.0;

// Days from 1 January 1970 to the civil date (proleptic Gregorian).
long DaysFromCivil(int y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before. For 1 January 1970: y 1969, era 4, yoe 369, doy 306, doe 135080, and 584388
    // + 135080 - 719468 = 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted to round down.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `m` must be 1 to 12, as it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

} // namespace

AccountDate AccountDateFromTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    AccountDate date;
    // 18:00 local time on 1 January 1970 gives 25569.75.
    date.days =
        kEpochDays +
        static_cast<double>(DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) +
        (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    return date;
}

AccountDate ParseAccountDate(const std::string& text) {
    AccountDate date;
    // Invalid until every check has passed, so each early return reports failure.
    date.status = kAccountDateInvalid;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    char sep1 = 0, sep2 = 0;
    // %n is not counted in the result, hence 5; it gives the place where the time part begins.
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%n", &y, &sep1, &mo, &sep2, &d, &used) != 5)
        return date;
    if (sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return date;
    std::string rest = text.substr(static_cast<std::size_t>(used));
    if (!rest.empty()) {
        int timeUsed = 0;
        const int fields =
            std::sscanf(rest.c_str(), " %2d:%2d%n:%2d%n", &h, &mi, &timeUsed, &s, &timeUsed);
        // The seconds are optional. `timeUsed` is the end of the last complete field and must
        // reach the end of the text: " 12:30:" is 7 long but only 6 are used, so it is refused.
        if (fields < 2 || static_cast<std::size_t>(timeUsed) != rest.size()) return date;
    }
    // The month is tested before DaysInMonth uses it.
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 ||
        s > 59 || h < 0 || mi < 0 || s < 0)
        return date;
    date.days = kEpochDays + static_cast<double>(DaysFromCivil(y, mo, d)) +
                (h * 3600 + mi * 60 + s) / 86400.0;
    date.status = 0;
    return date;
}

namespace {

// Whole seconds first, so that a date exactly n hours ahead is n hours, not n - 1.
long long SecondsUntil(const AccountDate& date, std::time_t now) {
    return std::llround((date.days - AccountDateFromTime(now).days) * 86400.0);
}

} // namespace

long HoursUntil(const AccountDate& date, std::time_t now) {
    // 90 minutes ahead gives 1; 30 minutes past gives 0, not -1.
    return static_cast<long>(SecondsUntil(date, now) / 3600);
}

bool IsAhead(const AccountDate& date, std::time_t now) {
    return SecondsUntil(date, now) > 0;
}
