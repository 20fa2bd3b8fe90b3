/*
 * Splits a win into what each payer owes; a negative `payer` makes all three others pay.
 */
#include "testserver/rules/payments.h"

namespace rules {

Settlement Settle(const Score& score, int winner, int payer, int dealer, const Stakes& stakes) {
    Settlement s;
    for (int seat = 0; seat < 4; ++seat) {
        if (seat == winner || (payer >= 0 && seat != payer)) continue;
        // The dealer's tai count only between the dealer and another seat: with total 10 and
        // dealerTai 3, a winning non-dealer gets 10 from the dealer, 7 from others.
        const bool withDealer = winner == dealer || seat == dealer;
        const int tai = score.total - (withDealer ? 0 : score.dealerTai);
        const std::int64_t amount = stakes.base + std::int64_t(tai) * stakes.perTai;
        s.tai[seat] = tai;
        s.delta[seat] -= amount;
        s.delta[winner] += amount;
    }
    return s;
}

} // namespace rules
