// Whole games without a network: every step of thousands of hands keeps all 144 tiles and the
// hand sizes right, each win reads back through the hand notation to the same score, payments
// balance, and a seed replays exactly.
#include "testserver/rules/computer_player.h"
#include "testserver/rules/game_progress.h"
#include "testserver/rules/hand_notation.h"
#include "testserver/rules/self_play.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace rules;

namespace {

// Picks any allowed answer at random, so that kongs of every kind, robbed kongs, ready
// declarations and passed wins all happen; what it picks is always legal.
class RandomPlayer : public PlayerPolicy {
public:
    // The seed fixes the whole run of choices, as long as the same questions come in the same
    // order.
    explicit RandomPlayer(std::uint64_t seed) : random_(seed) {}

    // Below(n) gives 0 to n - 1, so a possible win is taken three times in four and passed
    // otherwise. After a passed win a kong is declared half the time, and what is left ends in a
    // discard.
    TurnChoice ChooseTurn(const HandEngine& hand, int seat) override {
        const TurnOptions& o = hand.Turn();
        if (o.canWin && random_.Below(4)) return {TurnChoice::kWin, 0};
        // Both kinds of kong go into one list, so one draw picks among them evenly: with one
        // concealed and two added, each has a chance of one in three.
        std::vector<Tile> kongs = o.concealedKongs;
        kongs.insert(kongs.end(), o.addedKongs.begin(), o.addedKongs.end());
        if (!kongs.empty() && random_.Below(2))
            return {TurnChoice::kKong, kongs[random_.Below(std::uint32_t(kongs.size()))]};
        // The pick below indexes this list, so at least one concealed tile must pass
        // DiscardAllowed.
        std::vector<Tile> allowed;
        for (Tile t : hand.Concealed(seat))
            if (DiscardAllowed(o, hand.Seat(seat).concealed, t)) allowed.push_back(t);
        return {TurnChoice::kDiscard, allowed[random_.Below(std::uint32_t(allowed.size()))]};
    }

    // The claims are tried from win down to chow, each with its own draw, and a failed draw falls
    // through to the next. With pong and chow on offer, pong comes up half the time, chow a
    // quarter, and a quarter of the answers stay at the default choice.
    ClaimChoice ChooseClaim(const HandEngine& hand, int seat) override {
        const ClaimOffer& offer = hand.Offer(seat);
        ClaimChoice choice;
        if ((offer.mask & kClaimWin) && random_.Below(4))
            choice.action = kClaimWin;
        else if ((offer.mask & kClaimKong) && random_.Below(2))
            choice.action = kClaimKong;
        else if ((offer.mask & kClaimPong) && random_.Below(2))
            choice.action = kClaimPong;
        else if ((offer.mask & kClaimChow) && random_.Below(2)) {
            choice.action = kClaimChow;
            // Only the first chowCount entries of chows are drawn from.
            choice.run = offer.chows[random_.Below(std::uint32_t(offer.chowCount))];
        }
        return choice;
    }

    bool ChooseReady(const HandEngine&, int) override { return random_.Below(2); }

private:
    // One stream serves all three methods and runs on from hand to hand, so an added or dropped
    // draw anywhere changes every later choice.
    Random random_;
};

// Plays hands of the given players one by one, checking every step and every result.
struct CheckedRun {
    // A win counts as a round trip once its notation has been parsed and scored again.
    long hands = 0, wins = 0, roundTrips = 0;
    // Stays empty while all is well; otherwise it carries the seed and hand number needed to find
    // the failing hand again.
    std::string error;
};

// Stops at the first hand with an error and returns the counts reached by then, so callers check
// both the error and the number of hands.
CheckedRun PlayChecked(std::uint64_t seed, long hands,
                       const std::array<PlayerPolicy*, 4>& players) {
    CheckedRun run;
    GameProgress progress;
    for (long n = 0; n < hands && run.error.empty(); ++n) {
        // A finished game is replaced before the next setup is asked for. The argument cycles
        // through 0 to 3 with the hand number: a game starting at hand 18 gets 2.
        if (progress.Finished()) progress = GameProgress(int(n % 4));
        // Each hand has a seed derived from its number, so its random numbers do not depend on how
        // many the earlier hands used.
        HandEngine hand(progress.NextSetup(Random::Derive(seed, std::uint64_t(n))));
        const std::string where =
            " (seed " + std::to_string(seed) + ", hand " + std::to_string(n) + ")";
        // The invariants are checked before the test for the end, so the final state of a hand is
        // checked too.
        while (run.error.empty()) {
            const std::string fault = hand.CheckInvariants();
            if (!fault.empty())
                run.error = fault + where;
            else if (hand.Pending() == HandEngine::Step::kOver)
                break;
            else if (!PlayStep(hand, players))
                run.error = "refused answer" + where;
        }
        // After a fault the hand may be unfinished, so its result is neither read nor counted.
        if (!run.error.empty()) break;
        const HandResult& r = hand.Result();
        ++run.hands;
        // This comes before the branch on a win because drawn hands move the game on as well.
        progress.Advance(r);
        if (!r.won) {
            if (r.settlement.delta != std::array<std::int64_t, 4>{})
                run.error = "a drawn hand moved points" + where;
            continue;
        }
        ++run.wins;
        const auto& delta = r.settlement.delta;
        // The four changes must add up to zero and the winner must gain, as in +30, -10, -10, -10.
        // The 64-bit start value keeps the sum in 64 bits.
        if (std::accumulate(delta.begin(), delta.end(), std::int64_t(0)) != 0 ||
            delta[r.winner] <= 0)
            run.error = "payments do not balance" + where;
        // The result's own hand, written out and read back, scores the same.
        const std::string text = FormatHandNotation(r.hand, r.context);
        NotatedHand back;
        const std::string fault = ParseHandNotation(text, back);
        if (!fault.empty()) {
            run.error = fault + ": " + text + where;
            break;
        }
        // The score is worked out from the parsed hand and context alone, so a detail lost in the
        // text can show up as another total or another number of items.
        const Score again = ScoreWin(back.hand, back.context);
        if (again.total != r.score.total || again.items.size() != r.score.items.size())
            run.error = "notation changes the score: " + text + where;
        ++run.roundTrips;
    }
    return run;
}

} // namespace

TEST(SelfPlay, ComputerPlayersKeepEveryStepLegal) {
    ComputerPlayer computer;
    const std::array<PlayerPolicy*, 4> players{&computer, &computer, &computer, &computer};
    for (std::uint64_t seed : {1u, 2u, 3u, 20260101u}) {
        const CheckedRun run = PlayChecked(seed, 1000, players);
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(run.hands, 1000);
        EXPECT_GT(run.wins, 500) << "computer players should finish most hands";
        // Equality shows that no win skipped the notation check.
        EXPECT_EQ(run.roundTrips, run.wins);
    }
}

TEST(SelfPlay, RandomPlayersReachEveryPathLegally) {
    RandomPlayer a(11), b(12), c(13), d(14);
    const std::array<PlayerPolicy*, 4> players{&a, &b, &c, &d};
    const CheckedRun run = PlayChecked(77, 3000, players);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.hands, 3000);
}

TEST(SelfPlay, MixedTablesCoverKongsRobbingAndReadyHands) {
    ComputerPlayer computer;
    RandomPlayer r1(5), r2(6);
    SelfPlayOptions options;
    options.seed = 99;
    options.games = 40;
    options.checkEveryStep = true;
    const SelfPlayStats stats = RunSelfPlay(options, {&computer, &r1, &computer, &r2});
    EXPECT_EQ(stats.error, "");
    EXPECT_EQ(stats.games, 40);
    // A full game takes at least 16 hands, so 40 games give 640 or more.
    EXPECT_GE(stats.hands, 40 * 16);
    EXPECT_GT(stats.kongs, 0);
    EXPECT_GT(stats.readies, 0);
    EXPECT_GT(stats.chows, 0);
    EXPECT_GT(stats.pongs, 0);
    EXPECT_GT(stats.drawn, 0);
    EXPECT_EQ(std::accumulate(stats.points.begin(), stats.points.end(), std::int64_t(0)), 0);
}

// Both runs share one ComputerPlayer, so this also fails if the player carries something over that
// changes its later choices.
TEST(SelfPlay, SameSeedSameGameOtherSeedOtherGame) {
    ComputerPlayer computer;
    const std::array<PlayerPolicy*, 4> players{&computer, &computer, &computer, &computer};
    SelfPlayOptions options;
    options.seed = 4242;
    options.games = 3;
    const SelfPlayStats first = RunSelfPlay(options, players);
    const SelfPlayStats second = RunSelfPlay(options, players);
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.hands, second.hands);
    EXPECT_EQ(first.points, second.points);
    options.seed = 4243;
    EXPECT_NE(RunSelfPlay(options, players).digest, first.digest);
}

// Seven hands are fewer than the 16 a game needs, so the limit falls inside the first game and no
// game counts as finished.
TEST(SelfPlay, MaxHandsStopsEarly) {
    ComputerPlayer computer;
    SelfPlayOptions options;
    options.seed = 8;
    options.games = 5;
    options.maxHands = 7;
    const SelfPlayStats stats = RunSelfPlay(options, {&computer, &computer, &computer, &computer});
    EXPECT_EQ(stats.hands, 7);
    EXPECT_EQ(stats.games, 0);
}
