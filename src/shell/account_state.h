// The account's state as the server reports it after login (NET_ACCOUNT_INFO) and later
// (NET_ACCOUNT_REPLY code 103), and the time of the last successful login.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A date as days since 30 December 1899 (the fraction the time of day), with a status:
// 0 valid, anything else not.
struct AccountDate {
    double days = 0;
    std::int32_t status = 0;
    bool IsValid() const { return status == 0; }
};

extern std::uint32_t g_dwAccountID;
extern int g_bCommunityAllowed;
// Bit 0x200 keeps the lobby's idle countdown from running out.
extern std::uint64_t g_qwAccountFlags;
extern AccountDate g_dtAccountExpiry;
// The time of the last successful login; 0 before the first.
extern std::time_t g_tmLogin;

constexpr std::int32_t kAccountDateInvalid = 1;

// The local time as days since 30 December 1899.
AccountDate AccountDateFromTime(std::time_t time);

// A date text of the server: "YYYY-MM-DD", "YYYY/MM/DD", each optionally followed by
// " HH:MM" or " HH:MM:SS". Anything else, or a day that does not exist, gives an invalid date.
AccountDate ParseAccountDate(const std::string& text);

// Whole hours from `now` until the date, truncated toward zero (negative once past).
long HoursUntil(const AccountDate& date, std::time_t now);
// Whether the date is still to come at `now` (to the second): under an hour ahead counts,
// although HoursUntil is 0 then.
bool IsAhead(const AccountDate& date, std::time_t now);
