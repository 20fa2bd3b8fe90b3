// Who deals next, the dealer's stays, the wind of the round, the end of a game after four
// rounds, and the new-hand command's code.
#include "testserver/rules/game_progress.h"

#include <gtest/gtest.h>

#include <set>

using namespace rules;

namespace {

HandResult Won(int winner) {
    HandResult r;
    r.won = true;
    r.winner = winner;
    return r;
}

HandResult Drawn() {
    return HandResult();
}

} // namespace

TEST(GameProgress, DealerStaysOnAWinOrADrawnHandOtherwiseTheDealPasses) {
    GameProgress g(2);
    EXPECT_EQ(g.Dealer(), 2);
    EXPECT_EQ(g.StayCount(), 1);
    EXPECT_EQ(g.HandCode(), 11); // east round, the first dealer's game wind is east
    g.Advance(Won(2));
    EXPECT_EQ(g.Dealer(), 2);
    EXPECT_EQ(g.Streak(), 1);
    EXPECT_EQ(g.StayCount(), 2);
    g.Advance(Drawn());
    EXPECT_EQ(g.Streak(), 2);
    const HandSetup setup = g.NextSetup(5);
    EXPECT_EQ(setup.dealer, 2);
    EXPECT_EQ(setup.streak, 2);
    EXPECT_EQ(setup.seed, 5u);
    g.Advance(Won(0));
    EXPECT_EQ(g.Dealer(), 3);
    EXPECT_EQ(g.Streak(), 0);
    EXPECT_EQ(g.HandCode(), 12); // the second seat deals: its game wind is south
    EXPECT_EQ(g.RoundWind(), 0);
}

TEST(GameProgress, FourRoundsMakeAGame) {
    GameProgress g(1);
    std::vector<int> codes;
    while (!g.Finished()) {
        codes.push_back(g.HandCode());
        g.Advance(Won((g.Dealer() + 1) % 4));
    }
    const std::vector<int> expected = {11, 12, 13, 14, 21, 22, 23, 24,
                                       31, 32, 33, 34, 41, 42, 43, 44};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(g.HandsPlayed(), 16);
    g.Advance(Won(0));
    EXPECT_EQ(g.HandsPlayed(), 16); // nothing moves after the end
}

TEST(GameProgress, ARoundEndsOnlyWhenTheDealComesBackToTheFirstDealer) {
    GameProgress g(0);
    g.Advance(Won(1));  // dealer 1
    g.Advance(Drawn()); // stays
    g.Advance(Won(1));  // stays
    g.Advance(Won(3));  // dealer 2
    g.Advance(Won(3));  // dealer 3
    EXPECT_EQ(g.RoundWind(), 0);
    g.Advance(Won(0)); // back to seat 0: the south round
    EXPECT_EQ(g.Dealer(), 0);
    EXPECT_EQ(g.RoundWind(), 1);
    EXPECT_EQ(g.HandCode(), 21);
}

TEST(GameProgress, SeatChangesArePermutationsAndSeeded) {
    Random a(9), b(9);
    std::set<std::array<int, 4>> seen;
    for (int i = 0; i < 200; ++i) {
        const auto seats = ChangeSeats(a);
        EXPECT_EQ(seats, ChangeSeats(b));
        std::array<int, 4> sorted = seats;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::array<int, 4>{0, 1, 2, 3}));
        seen.insert(seats);
    }
    EXPECT_EQ(seen.size(), 24u);
}
