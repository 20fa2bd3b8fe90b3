// The choices of a play-time offer: which one the dialog selects first for a balance, and the
// text that describes each.
#pragma once

#include <cstdint>
#include <string>

enum BuyTimeChoice { kBuyNothing = 0, kBuyMonth = 1, kBuyWeek = 2, kBuyHour = 3 };

struct BuyTimePrices {
    std::uint32_t month = 0, week = 0, hour = 0;
};

// The dearest choice the balance covers (at least its price), else kBuyNothing.
BuyTimeChoice PreselectBuyTime(std::int64_t balance, const BuyTimePrices& prices);

// The plain (HTML) text of a choice: the period, its price and the balance text; "暫時不付費"
// for kBuyNothing and for anything that is no choice.
std::string BuyTimeChoiceText(int choice, const BuyTimePrices& prices, const std::string& balance);
