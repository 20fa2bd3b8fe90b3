// Payments of won hands: one payer on a discard, three on a self-drawn win; 莊家 and 連莊 only
// between the dealer and the other side; a drawn hand moves nothing (checked in the self-play
// and hand tests).
#include "testserver/rules/hand_notation.h"
#include "testserver/rules/payments.h"

#include <gtest/gtest.h>

using namespace rules;

namespace {

Score ScoreOf(int total, int dealerTai) {
    Score s;
    s.total = total;
    s.dealerTai = dealerTai;
    return s;
}

} // namespace

TEST(Payments, Table) {
    const Stakes stakes{100, 20};
    struct Case {
        const char* what;
        Score score;
        int winner, payer, dealer;
        std::array<std::int64_t, 4> delta;
        std::array<int, 4> tai;
    };
    const Case cases[] = {
        {"discard between two non-dealers",
         ScoreOf(5, 0),
         1,
         2,
         0,
         {0, 200, -200, 0},
         {0, 0, 5, 0}},
        {"the dealer pays on a discard", ScoreOf(6, 1), 1, 0, 0, {-220, 220, 0, 0}, {6, 0, 0, 0}},
        {"the dealer wins on a discard with a streak of 2",
         ScoreOf(8, 5),
         0,
         3,
         0,
         {260, 0, 0, -260},
         {0, 0, 0, 8}},
        {"non-dealer self-drawn: the dealer pays 莊家 and 連莊, the others do not",
         ScoreOf(5, 3),
         2,
         -1,
         0,
         {-200, -140, 480, -140},
         {5, 2, 0, 2}},
        {"dealer self-drawn: everyone pays all of it",
         ScoreOf(4, 1),
         3,
         -1,
         3,
         {-180, -180, -180, 540},
         {4, 4, 4, 0}},
        {"no Tai: the base stake alone", ScoreOf(0, 0), 1, 3, 0, {0, 100, 0, -100}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Settlement s = Settle(c.score, c.winner, c.payer, c.dealer, stakes);
        EXPECT_EQ(s.delta, c.delta) << c.what;
        EXPECT_EQ(s.tai, c.tai) << c.what;
    }
}

TEST(Payments, FromAScoredHand) {
    // South self-draws while the dealer has stayed once: 莊家 1 + 連莊 2 + 自摸 1 + 正花 1.
    NotatedHand hand;
    ASSERT_EQ(ParseHandNotation("[123m] 456m 789m 234p 55s 66s win=5s by=self streak=1 f2", hand),
              "");
    const Score score = ScoreWin(hand.hand, hand.context);
    ASSERT_EQ(score.total, 5);
    const Settlement s = Settle(score, /*winner*/ 1, -1, /*dealer*/ 0, Stakes{50, 10});
    EXPECT_EQ(s.delta, (std::array<std::int64_t, 4>{-100, 240, -70, -70}));
}
