#include "lobby/buy_time_choice.h"

#include <cstdio>

namespace {

// "使用30天(一個月)來付費<br>[<font color=red>費用: %u點</font>]<br>剩餘點數 : %s"
constexpr char kMonthFormat[] =
    "\xA8\xCF\xA5\xCE"
    "30\xA4\xD1(\xA4\x40\xAD\xD3\xA4\xEB)\xA8\xD3\xA5\x49\xB6\x4F<br>[<font "
    "color=red>\xB6\x4F\xA5\xCE: %u\xC2\x49</font>]<br>\xB3\xD1\xBE\x6C\xC2\x49\xBC\xC6 : %s";
// "使用7天(一週)來付費<br>[<font color=red>費用: %u點</font>]<br>剩餘點數 : %s"
constexpr char kWeekFormat[] =
    "\xA8\xCF\xA5\xCE"
    "7\xA4\xD1(\xA4\x40\xB6\x67)\xA8\xD3\xA5\x49\xB6\x4F<br>[<font "
    "color=red>\xB6\x4F\xA5\xCE: %u\xC2\x49</font>]<br>\xB3\xD1\xBE\x6C\xC2\x49\xBC\xC6 : %s";
// "使用12小時來付費<br>[<font color=red>費用: %u點</font>]<br>剩餘點數 : %s"
constexpr char kHourFormat[] =
    "\xA8\xCF\xA5\xCE"
    "12\xA4\x70\xAE\xC9\xA8\xD3\xA5\x49\xB6\x4F<br>[<font "
    "color=red>\xB6\x4F\xA5\xCE: %u\xC2\x49</font>]<br>\xB3\xD1\xBE\x6C\xC2\x49\xBC\xC6 : %s";
// "暫時不付費"
constexpr char kNoBuyText[] = "\xBC\xC8\xAE\xC9\xA4\xA3\xA5\x49\xB6\x4F";

// The price is unsigned on the wire and shown so: a price above 2147483647 never reads as a
// negative number of points.
std::string Format(const char* format, std::uint32_t price, const std::string& balance) {
    const int n = std::snprintf(nullptr, 0, format, static_cast<unsigned>(price), balance.c_str());
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, static_cast<unsigned>(price), balance.c_str());
    text.resize(static_cast<std::size_t>(n));
    return text;
}

} // namespace

BuyTimeChoice PreselectBuyTime(std::int64_t balance, const BuyTimePrices& prices) {
    if (balance >= static_cast<std::int64_t>(prices.month)) return kBuyMonth;
    if (balance >= static_cast<std::int64_t>(prices.week)) return kBuyWeek;
    if (balance >= static_cast<std::int64_t>(prices.hour)) return kBuyHour;
    return kBuyNothing;
}

std::string BuyTimeChoiceText(int choice, const BuyTimePrices& prices, const std::string& balance) {
    switch (choice) {
    case kBuyMonth:
        return Format(kMonthFormat, prices.month, balance);
    case kBuyWeek:
        return Format(kWeekFormat, prices.week, balance);
    case kBuyHour:
        return Format(kHourFormat, prices.hour, balance);
    default:
        return kNoBuyText;
    }
}
