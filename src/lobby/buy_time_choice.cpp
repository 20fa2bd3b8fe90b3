/*
 * Picks the first play-time offer for a balance and words each offer, without touching any
 * control.
 */
#include "lobby/buy_time_choice.h"
#include "texts/texts.h"

#include <cstdio>

namespace {

using texts::kNoBuyText;

// The price is unsigned on the wire and shown so: a price above 2147483647 never reads as a
// negative number of points.
std::string Format(const char* format, std::uint32_t price, const std::string& balance) {
    // The first call only measures. The second needs the same arguments and one extra byte for the
    // terminator, which the resize then drops.
    const int n = std::snprintf(nullptr, 0, format, static_cast<unsigned>(price), balance.c_str());
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, static_cast<unsigned>(price), balance.c_str());
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

BuyTimeChoice PreselectBuyTime(std::int64_t balance, const BuyTimePrices& prices) {
    // Prices are widened to 64 bits so that a negative balance compares as less than any of them.
    // With month 300, week 100 and hour 10, a balance of 150 fails the first test and gives
    // kBuyWeek.
    if (balance >= static_cast<std::int64_t>(prices.month)) return kBuyMonth;
    if (balance >= static_cast<std::int64_t>(prices.week)) return kBuyWeek;
    if (balance >= static_cast<std::int64_t>(prices.hour)) return kBuyHour;
    return kBuyNothing;
}

std::string BuyTimeChoiceText(int choice, const BuyTimePrices& prices, const std::string& balance) {
    switch (choice) {
    case kBuyMonth:
        return Format(texts::kBuyMonthFormat, prices.month, balance);
    case kBuyWeek:
        return Format(texts::kBuyWeekFormat, prices.week, balance);
    case kBuyHour:
        return Format(texts::kBuyHourFormat, prices.hour, balance);
    default:
        return kNoBuyText;
    }
}
