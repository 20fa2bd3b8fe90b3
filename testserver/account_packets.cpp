/*
 * Packs the account packets' bodies field by field through BodyWriter and turns day-number dates
 * into text. The three typed reply builders encode their payload and hand it to AccountReplyBody,
 * which puts the shared code and display time in front. The Zeros calls fill gaps that keep later
 * fields at their fixed offsets.
 */
#include "testserver/account_packets.h"

#include "net/body_values.h"
#include "testserver/body_writer.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr long long kSecondsPerDay = 86400;

// The civil date of a day counted from 1 March of year 0 (Howard Hinnant's algorithm): no
// time zone, no library limits on the year.
void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
    // The argument counts from 1 January 1970. This moves the origin to 1 March of year 0, so that
    // a leap day falls at the end of a counted year.
    days += 719468;
    // An era is 400 years. The adjustment makes the division round down before the origin: -1
    // gives era -1, not 0.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March: dayOfYear 306 gives shifted 10, so day 1 of month 1, and the year
    // below goes up by one.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    month = shifted < 10 ? shifted + 3 : shifted - 9;
    year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2);
}

} // namespace

std::string AccountInfoBody(std::uint32_t accountId, bool community, std::uint64_t flags,
                            double expiry, std::int32_t expiryStatus) {
    BodyWriter body;
    body.U32(accountId).U8(community ? 1 : 0).Zeros(3);
    body.U64(flags).F64(expiry).U32(static_cast<std::uint32_t>(expiryStatus));
    return body.Take();
}

std::string AccountReplyBody(std::uint8_t code, std::uint32_t displayMs, std::string_view payload) {
    BodyWriter body;
    body.U8(code).Zeros(3).U32(displayMs).Bytes(payload);
    return body.Take();
}

std::string AccountReplyText(std::uint8_t code, std::uint32_t displayMs, std::string_view text) {
    return AccountReplyBody(code, displayMs, BodyWriter().Text(text).Body());
}

// The cast keeps the bit pattern, so a balance of -1 goes out as 64 set bits and reads back as -1
// in an s64.
std::string AccountReplyPoints(std::uint32_t displayMs, std::int64_t points) {
    return AccountReplyBody(kQueryPoints, displayMs,
                            BodyWriter().U64(static_cast<std::uint64_t>(points)).Body());
}

std::string AccountReplyScore(std::uint32_t displayMs, std::int32_t first, std::int32_t second) {
    BodyWriter payload;
    payload.U32(static_cast<std::uint32_t>(first)).U32(static_cast<std::uint32_t>(second));
    return AccountReplyBody(kQueryScore, displayMs, payload.Body());
}

std::string BuyTimeOfferBody(const std::uint32_t (&prices)[3], std::int64_t balance, bool leave) {
    BodyWriter body;
    body.U32(prices[0]).U32(prices[1]).U32(prices[2]).Zeros(4);
    body.U64(static_cast<std::uint64_t>(balance)).U8(leave ? 1 : 0);
    return body.Take();
}

std::string ExpiryDateText(double days) {
    // Day 0 is 30 December 1899, 25569 days before 1 January 1970.
    const auto seconds = static_cast<long long>(std::floor(days * kSecondsPerDay + 0.5));
    const long long whole =
        (seconds >= 0 ? seconds : seconds - kSecondsPerDay + 1) / kSecondsPerDay;
    const long long rest = seconds - whole * kSecondsPerDay;
    long long year = 0;
    unsigned month = 0, day = 0;
    // For 43831.5, whole is 43831 and rest 43200; day 18262 since 1970 prints as 2020/01/01
    // 12:00:00.
    CivilFromDays(whole - 25569, year, month, day);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld/%02u/%02u %02d:%02d:%02d", year, month, day,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return text;
}
