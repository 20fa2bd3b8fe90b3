// Who pays whom for a won hand. The payer gives the winner the base stake plus Tai x the Tai
// value; on a self-drawn win (and eight flowers) each of the three others pays. 莊家 and 連莊
// count only in a payment between the dealer and someone else. A drawn hand moves nothing.
#pragma once

#include "testserver/rules/scoring.h"

#include <array>
#include <cstdint>

namespace rules {

struct Stakes {
    std::int64_t base = 100;  // 底
    std::int64_t perTai = 20; // 台
};

struct Settlement {
    std::array<std::int64_t, 4> delta{}; // per seat: + for the winner, - for the payers
    std::array<int, 4> tai{};            // the Tai each payer pays for; 0 for the others
};

// `payer` is the seat that pays alone, or -1 when the three other seats pay.
Settlement Settle(const Score& score, int winner, int payer, int dealer, const Stakes& stakes);

} // namespace rules
