// The hand as a state machine, driven step by step on stacked walls: the deal and its flowers,
// flower wins, claim eligibility and priority, the three kinds of kong and robbing one, ready
// declarations and their lock, the drawn hand, the first-go-round patterns, and refused
// answers.
#include "stacked_wall.h"

#include "testserver/rules/tai_table.h"

#include <gtest/gtest.h>

using namespace rules;
using rules_test::StackedSetup;

namespace {

using Step = HandEngine::Step;

// A default-built choice carries no action, which the engine takes as a pass.
ClaimChoice Pass() {
    return {};
}
// Serves the claims that need nothing but the action: pong, kong and win. A chow must also name
// its run, so it has its own helper below.
ClaimChoice Act(std::uint8_t action) {
    ClaimChoice c;
    c.action = action;
    return c;
}
// The text must name exactly three tiles, because they are copied straight into the three-tile
// run. They go lowest first, the order in which the offers list their runs.
ClaimChoice Chow(const std::string& run) {
    ClaimChoice c;
    c.action = kClaimChow;
    const auto tiles = rules_test::Tiles(run);
    std::copy(tiles.begin(), tiles.end(), c.run.begin());
    return c;
}
Tile T(const std::string& name) {
    return rules_test::Tiles(name).at(0);
}

// Declines ready offers and passes every claim until someone must draw or act.
void PassPending(HandEngine& e) {
    // One answer can open another step: a declined ready offer may lead to claims on the same
    // discard. The loop therefore looks at the pending step again after each round of answers.
    while (true) {
        if (e.Pending() == Step::kReady) {
            ASSERT_TRUE(e.AnswerReady(e.Actor(), false));
        } else if (e.Pending() == Step::kClaims) {
            for (int seat = 0; seat < 4; ++seat) {
                // The discarder and seats with nothing offered already count as answered, and the
                // engine refuses a second answer, so passing for them would fail the assertion.
                if (!e.Answered(seat)) {
                    ASSERT_TRUE(e.Claim(seat, Pass()));
                }
            }
        } else {
            // What is left is a draw, a turn or the end of the hand, none of which a pass can
            // answer.
            return;
        }
    }
}

// Plays one uneventful turn: the seat draws, lets t go, and whatever the discard opens is
// declined. The seat must be the one due to draw, and t may be the drawn tile or one already held.
// A failed ASSERT returns from this helper alone, so the calling test carries on after it.
void DrawDiscard(HandEngine& e, int seat, Tile t) {
    ASSERT_EQ(e.Pending(), Step::kDraw);
    ASSERT_EQ(e.Actor(), seat);
    ASSERT_TRUE(e.Draw(seat));
    ASSERT_TRUE(e.Discard(seat, t)) << TileName(t);
    PassPending(e);
}

std::vector<EventKind> Kinds(const HandEngine& e) {
    std::vector<EventKind> kinds;
    for (const Event& ev : e.Events())
        kinds.push_back(ev.kind);
    return kinds;
}

// Looks at the ids alone, so a test can check that a pattern was scored without fixing how much it
// is worth.
bool HasItem(const Score& s, int id) {
    for (const TaiItem& item : s.items)
        if (item.id == id) return true;
    return false;
}

// Seat 2 waits on 5p (4-6 middle); seat 1 can pong 5p; the dealer holds one 5p.
const std::array<std::string, 4> kFivePHands = {
    "5p EEE SSS WWW NNN 19m 19s",
    "55p 147m 258m 369m 147s 25s",
    "123m 456m 789m 123s 46p 99s",
    "111p 234s 567s 789s 777p 8p",
};

} // namespace

TEST(HandEngine, DealsSixteenEachAndSeventeenToTheDealer) {
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        HandSetup setup;
        setup.seed = seed;
        // Moves the dealer round the table with the seed, so nothing below can pass just because
        // seat 0 deals.
        setup.dealer = int(seed % 4);
        HandEngine e(setup);
        ASSERT_EQ(e.CheckInvariants(), "") << seed;
        const auto& events = e.Events();
        ASSERT_GE(events.size(), 5u);
        // The first four events are the deals, dealer first and then round the table. With dealer
        // 2 the order of seats is 2, 3, 0, 1, and the 17 tiles go to the first of them.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(events[std::size_t(i)].kind, EventKind::kDealt);
            EXPECT_EQ(events[std::size_t(i)].seat, (setup.dealer + i) % 4);
            EXPECT_EQ(events[std::size_t(i)].tiles.size(), i == 0 ? 17u : 16u);
        }
        for (int d : e.Dice())
            EXPECT_TRUE(d >= 1 && d <= 6);
        if (e.Pending() == Step::kOver) continue; // flowers ended it
        EXPECT_EQ(events.back().kind, EventKind::kDealDone);
        EXPECT_EQ(e.Pending(), Step::kTurn);
        EXPECT_EQ(e.Actor(), setup.dealer);
        // The dealer's seventeenth tile belongs to the deal and is not reported as drawn, so code
        // that wants to throw the drawn tile needs another choice on this first turn.
        EXPECT_EQ(e.Drawn(), 0);
        EXPECT_EQ(e.HandWind(setup.dealer), 0);
        EXPECT_EQ(e.HandWind((setup.dealer + 1) % 4), 1);
        int flowers = 0;
        for (int seat = 0; seat < 4; ++seat)
            flowers += int(e.Seat(seat).flowers.size());
        // Each flower set aside costs one tile from the back, chained ones included, so the two
        // counts agree. The front gives up the deal alone: 17 + 3 * 16 = 65.
        EXPECT_EQ(e.GetWall().BackTaken(), flowers);
        EXPECT_EQ(e.GetWall().FrontTaken(), 65);
    }
}

TEST(HandEngine, DealFlowersAreReplacedFromTheBackDealerFirstChained) {
    HandEngine e(
        StackedSetup({"f1 123m 456m 789m 123p 456p E", "f3 123m 456m 789m 123p 456p",
                      "123s 456s 789s 789p 1s 2s 3s 4s", "S S S W W W N N N C C C F F F P"},
                     "", "f2 9m 9p 8s"));
    ASSERT_EQ(e.CheckInvariants(), "");
    std::vector<std::tuple<int, Tile, Tile>> replaced;
    for (const Event& ev : e.Events())
        if (ev.kind == EventKind::kDealFlower)
            replaced.emplace_back(ev.seat, ev.tile, ev.replacement);
    // The codes 61, 62 and 63 are f1, f2 and f3. The dealer's f1 draws f2, itself a flower, which
    // draws 9m; seat 1's f3 is replaced after that chain is finished and gets 9p.
    const std::vector<std::tuple<int, Tile, Tile>> expected = {
        {0, 61, 62}, {0, 62, T("9m")}, {1, 63, T("9p")}};
    EXPECT_EQ(replaced, expected);
    EXPECT_EQ(e.Seat(0).flowers, (std::vector<Tile>{61, 62}));
    EXPECT_EQ(e.Seat(1).flowers, (std::vector<Tile>{63}));
    EXPECT_EQ(e.GetWall().BackTaken(), 3);
    // Flowers set aside are not part of the hand size, so the dealer is back at 17 once both are
    // replaced.
    EXPECT_EQ(e.Seat(0).HandSize(), 17);
}

TEST(HandEngine, EightFlowersOnTheDealWinAtOnce) {
    HandEngine e(StackedSetup({"f1 f2 f3 f4 f5 f6 f7 f8 123m 456m 789m",
                               "123p 456p 789p 123s 456s E", "S S S W W W N N N C C C F F F P",
                               "789s 1m 2m 3m 4m 5m 6m 7m 8m 9m 1p 2p 3p 4p"},
                              "", "11s 22s 33s 44s 55s 66s 77s 88s"));
    // The hand is over as soon as the engine is built: this win is applied by the engine and waits
    // for no answer from the seat.
    ASSERT_EQ(e.Pending(), Step::kOver);
    ASSERT_EQ(e.CheckInvariants(), "");
    const HandResult& r = e.Result();
    ASSERT_TRUE(r.won);
    EXPECT_EQ(r.kind, WinKind::kEightFlowers);
    EXPECT_EQ(r.winner, 0);
    EXPECT_EQ(e.Events().back().kind, EventKind::kWon);
    // No single seat supplied the winning tile, so from is -1 and the three other seats share the
    // payment, as the deltas below show.
    EXPECT_EQ(e.Events().back().from, -1);
    EXPECT_TRUE(HasItem(r.score, kTaiEightFlowers));
    EXPECT_TRUE(HasItem(r.score, kTaiDealer));
    for (int seat = 1; seat < 4; ++seat)
        EXPECT_LT(r.settlement.delta[std::size_t(seat)], 0);
}

TEST(HandEngine, SevenFlowersRobTheEighth) {
    // Seat 1 sets seven flowers aside on the deal; seat 2 draws the eighth on its first draw.
    HandEngine e(StackedSetup({"EEE SSS WWW NNN CCC PP", "f1 f2 f3 f4 f5 f6 f7 123m 456m 789m",
                               "123p 456p 789p 123s 456s 9m", "789s 11m 22m 33m 44m 55m 666m"},
                              "8p f8", "1s 2s 3s 4s 5s 6s 7s"));
    ASSERT_EQ(e.Pending(), Step::kTurn);
    ASSERT_EQ(e.Seat(1).flowers.size(), 7u);
    // Seat 1 sits between the dealer and the seat that is to meet the eighth flower, so two plain
    // turns are played first. The front is stacked as 8p for seat 1, then f8 for seat 2.
    ASSERT_TRUE(e.Discard(0, T("P")));
    PassPending(e);
    DrawDiscard(e, 1, T("8p"));
    ASSERT_EQ(e.Pending(), Step::kDraw);
    ASSERT_TRUE(e.Draw(2));
    ASSERT_EQ(e.Pending(), Step::kOver);
    ASSERT_EQ(e.CheckInvariants(), "");
    const HandResult& r = e.Result();
    EXPECT_EQ(r.kind, WinKind::kSevenRobOne);
    EXPECT_EQ(r.winner, 1);
    EXPECT_EQ(r.from, 2);
    // The robbed flower changes owner: it joins the winner's seven and leaves nothing in front of
    // the seat that drew it.
    EXPECT_EQ(e.Seat(1).flowers.size(), 8u);
    EXPECT_EQ(e.Seat(2).flowers.size(), 0u);
    EXPECT_EQ(e.Events().back().from, 2);
    // The robbed flower was replaced before the win, as every client shows it.
    const Event& flower = e.Events()[e.Events().size() - 2];
    EXPECT_EQ(flower.kind, EventKind::kFlower);
    // Seat 1's seven flowers used up the seven tiles named for the back, so which tile comes here
    // is not fixed by the test; it is enough that there is one.
    EXPECT_NE(flower.replacement, 0);
    EXPECT_EQ(e.Seat(2).HandSize(), 17);
    EXPECT_TRUE(HasItem(r.score, kTaiSevenRobOne));
    EXPECT_FALSE(HasItem(r.score, kTaiDealer)); // neither side of the payment is the dealer
    EXPECT_LT(r.settlement.delta[2], 0);
    // The robbed seat pays alone, so the dealer and seat 3 neither gain nor lose.
    EXPECT_EQ(r.settlement.delta[0], 0);
    EXPECT_EQ(r.settlement.delta[3], 0);
}

TEST(HandEngine, SevenFlowersRobTheEighthOnTheDeal) {
    // Every deal flower is replaced first; then seat 1's seven rob seat 2's one.
    HandEngine e(StackedSetup({"EEE SSS WWW NNN CCC PP", "f1 f2 f3 f4 f5 f6 f7 123m 456m 789m",
                               "f8 123p 456p 789p 123s 456s", "789s 11m 22m 33m 44m 55m 666m"},
                              "", "1s 2s 3s 4s 5s 6s 7s 8s"));
    ASSERT_EQ(e.Pending(), Step::kOver);
    ASSERT_EQ(e.CheckInvariants(), "");
    const auto& events = e.Events();
    ASSERT_EQ(events.back().kind, EventKind::kWon);
    // The deal is closed before the win is announced. A robbing checked during the replacements
    // would put the win ahead of kDealDone.
    EXPECT_EQ(events[events.size() - 2].kind, EventKind::kDealDone);
    for (const Event& ev : events) {
        if (ev.kind == EventKind::kDealFlower) {
            EXPECT_NE(ev.replacement, 0);
        }
    }
    EXPECT_EQ(e.Result().kind, WinKind::kSevenRobOne);
    EXPECT_EQ(e.Result().winner, 1);
    EXPECT_EQ(e.Result().from, 2);
    // Seat 2 drew no tile of its own, so replacing f8 brings it back to the 16 it was dealt,
    // unlike the case above where the robbed seat holds 17.
    EXPECT_EQ(e.Seat(2).HandSize(), 16);
    EXPECT_EQ(e.Seat(0).HandSize(), 17);
}

TEST(HandEngine, EightFlowersOnAKongReplacement) {
    // The dealer's concealed kong draws the eighth flower from the back.
    HandEngine e(
        StackedSetup({"f1 f2 f3 f4 f5 f6 f7 EEEE 123m 456m", "S S S W W W N N N C C C F F F P",
                      "147s 258s 369s 147p 258p 9s", "11s 22s 33s 456p 78p 44m 66m 9m"},
                     "", "1p 2p 3p 4p 5p 6p 7p f8"));
    ASSERT_EQ(e.Pending(), Step::kTurn);
    // The first seven back tiles, 1p to 7p, went to the dealer's flowers on the deal, so the next
    // one, f8, is what this kong draws.
    ASSERT_TRUE(e.Kong(0, T("E")));
    ASSERT_EQ(e.Pending(), Step::kOver);
    EXPECT_EQ(e.Result().kind, WinKind::kEightFlowers);
    EXPECT_EQ(e.CheckInvariants(), "");
    // The eighth flower still had its replacement (the wall's back, as the clients take it).
    const Event& flower = e.Events()[e.Events().size() - 2];
    EXPECT_EQ(flower.kind, EventKind::kFlower);
    EXPECT_NE(flower.replacement, 0);
    EXPECT_EQ(e.Seat(0).HandSize(), 17);
}

TEST(HandEngine, ClaimOffersOnADiscard) {
    HandEngine e(StackedSetup(kFivePHands));
    ASSERT_TRUE(e.Discard(0, T("5p")));
    ASSERT_EQ(e.Pending(), Step::kClaims);
    EXPECT_EQ(e.Offer(1).mask, kClaimPong); // no chow: seat 1 holds no 4p/6p pair of a run
    EXPECT_EQ(e.Offer(2).mask, kClaimWin);
    EXPECT_EQ(e.Offer(3).mask, 0);
    // A seat with no offer counts as answered from the start, so the claim step does not wait for
    // it.
    EXPECT_TRUE(e.Answered(3));
    EXPECT_EQ(e.ClaimTile(), T("5p"));
    EXPECT_EQ(e.ClaimFrom(), 0);
}

TEST(HandEngine, AWinBeatsAPongAndTheFirstWinnerAfterTheDiscarderTakesIt) {
    // Seats 2 and 3 both win on 5p; seat 1 pongs it.
    const std::array<std::string, 4> hands = {
        "5p EEE SSS WWW NNN 19m 19s",
        "55p 147m 258m 369m 147s 25s",
        "123m 456m 789m 123s 46p 99s",
        "111p 234s 567s 789s 777p 5p",
    };
    {
        HandEngine e(StackedSetup(hands));
        ASSERT_TRUE(e.Discard(0, T("5p")));
        // The answers come in the wrong order on purpose. Seat 3's win is first in time, but
        // claims are held until each seat with an offer has answered, and the seat order from the
        // discarder then decides.
        ASSERT_TRUE(e.Claim(3, Act(kClaimWin)));
        ASSERT_TRUE(e.Claim(1, Act(kClaimPong)));
        ASSERT_EQ(e.Pending(), Step::kClaims); // seat 2 has not answered yet
        ASSERT_TRUE(e.Claim(2, Act(kClaimWin)));
        ASSERT_EQ(e.Pending(), Step::kOver);
        EXPECT_EQ(e.Result().winner, 2);
        EXPECT_EQ(e.Result().from, 0);
        EXPECT_EQ(e.CheckInvariants(), "");
        // The claimed tile is added to the 16 the winner held.
        EXPECT_EQ(e.Seat(2).HandSize(), 17);
        EXPECT_TRUE(HasItem(e.Result().score, kTaiDealer)); // the dealer pays
        EXPECT_LT(e.Result().settlement.delta[0], 0);
    }
    {
        HandEngine e(StackedSetup(hands));
        ASSERT_TRUE(e.Discard(0, T("5p")));
        ASSERT_TRUE(e.Claim(1, Act(kClaimPong)));
        ASSERT_TRUE(e.Claim(2, Pass()));
        // With seat 2 out, the win of seat 3 still goes before the pong that seat 1 asked for
        // earlier.
        ASSERT_TRUE(e.Claim(3, Act(kClaimWin)));
        EXPECT_EQ(e.Result().winner, 3);
    }
    {
        HandEngine e(StackedSetup(hands));
        ASSERT_TRUE(e.Discard(0, T("5p")));
        ASSERT_TRUE(e.Claim(1, Act(kClaimPong)));
        ASSERT_TRUE(e.Claim(2, Pass()));
        ASSERT_TRUE(e.Claim(3, Pass()));
        // A pong leads straight to a turn with no draw, since the claimed tile already makes the
        // seat's seventeenth. Play jumps to the claiming seat.
        ASSERT_EQ(e.Pending(), Step::kTurn);
        EXPECT_EQ(e.Actor(), 1);
        EXPECT_EQ(e.Seat(1).melds.size(), 1u);
        EXPECT_EQ(e.Seat(1).melds[0].kind, MeldKind::kPong);
        EXPECT_EQ(e.Seat(1).melds[0].from, 0);
        // The claimed tile moves from the discard pool into the meld; left in both it would be
        // counted twice.
        EXPECT_TRUE(e.Pool().empty());
        // The tile just ponged may not be thrown straight back. Nor can this turn declare a win or
        // a concealed kong, since no tile was drawn.
        EXPECT_EQ(e.Turn().forbidden[0], T("5p"));
        EXPECT_FALSE(e.Turn().canWin);
        EXPECT_TRUE(e.Turn().concealedKongs.empty());
        EXPECT_EQ(e.CheckInvariants(), "");
        EXPECT_EQ(Kinds(e).back(), EventKind::kPong);
    }
}

TEST(HandEngine, WinnersAreOrderedFromTheDiscarderOnward) {
    // Calls the resolver directly, without offers or a hand, so the seat order is tested on its
    // own. From discarder 3 the order begins 0, 1, which is why seat 1 wins there although seat
    // 3's entry also says win.
    std::array<ClaimChoice, 4> choices{};
    choices[1].action = kClaimWin;
    choices[3].action = kClaimWin;
    EXPECT_EQ(ResolveClaims(choices, 2), 3); // after seat 2 come 3, 0, 1
    EXPECT_EQ(ResolveClaims(choices, 0), 1);
    EXPECT_EQ(ResolveClaims(choices, 3), 1);
}

namespace {

// The dealer discards 3m: seat 1 (next) may chow 123, 234 or 345; seat 2 may pong.
const std::array<std::string, 4> kThreeMHands = {
    "3m EEE SSS WWW NNN 19p 19s",
    "12m 45m 3m 6m 147p 258p 369p S",
    "33m 789m 147s 258s 369s 57p",
    "N 123p 456p 789p 234s 567s",
};

} // namespace

TEST(HandEngine, ChowOnlyFromThePreviousPlayerAndPongBeatsIt) {
    HandEngine e(StackedSetup(kThreeMHands));
    ASSERT_TRUE(e.Discard(0, T("3m")));
    ASSERT_EQ(e.Pending(), Step::kClaims);
    EXPECT_EQ(e.Offer(1).mask, kClaimChow);
    ASSERT_EQ(e.Offer(1).chowCount, 3);
    // The codes 11 to 15 are 1m to 5m, so 3m is 13. The runs are offered by their lowest tile:
    // 123, 234, 345, with the discard as the last, middle and first tile in turn.
    EXPECT_EQ(e.Offer(1).chows[0], (std::array<Tile, 3>{11, 12, 13}));
    EXPECT_EQ(e.Offer(1).chows[1], (std::array<Tile, 3>{12, 13, 14}));
    EXPECT_EQ(e.Offer(1).chows[2], (std::array<Tile, 3>{13, 14, 15}));
    EXPECT_EQ(e.Offer(2).mask, kClaimPong);
    // A refused claim does not use up the seat's answer, so seat 1 can still make its valid chow
    // below.
    EXPECT_FALSE(e.Claim(1, Chow("135m"))); // not an offered run
    EXPECT_FALSE(e.Claim(1, Act(kClaimPong)));
    ASSERT_TRUE(e.Claim(1, Chow("345m")));
    ASSERT_TRUE(e.Claim(2, Act(kClaimPong)));
    ASSERT_EQ(e.Pending(), Step::kTurn);
    // Seat 1 answered first and is next in turn, yet the pong of seat 2 takes the tile.
    EXPECT_EQ(e.Actor(), 2);
    EXPECT_EQ(e.CheckInvariants(), "");
}

TEST(HandEngine, AfterAChowTheSameRunMayNotBeRemadeByTheDiscard) {
    HandEngine e(StackedSetup(kThreeMHands));
    ASSERT_TRUE(e.Discard(0, T("3m")));
    // Seat 2 has to give up its pong, or the chow could not take effect.
    ASSERT_TRUE(e.Claim(2, Pass()));
    ASSERT_TRUE(e.Claim(1, Chow("345m")));
    ASSERT_EQ(e.Pending(), Step::kTurn);
    ASSERT_EQ(e.Actor(), 1);
    // 13 is the claimed 3m and 16 is 6m. Seat 1 used 4m and 5m from its hand for 345m; throwing 6m
    // would merely swap 456m for 345m. It still holds a 3m and a 6m of its own, so the refusals
    // below come from this rule and not from missing tiles.
    EXPECT_EQ(e.Turn().forbidden, (std::array<Tile, 2>{13, 16}));
    const Event& chow = e.Events().back();
    EXPECT_EQ(chow.kind, EventKind::kChow);
    // The event names the claimed tile apart from the run, since the run by itself does not tell
    // which of its three tiles came from the discard.
    EXPECT_EQ(chow.tile, 13);
    EXPECT_EQ(chow.run, (std::array<Tile, 3>{13, 14, 15}));
    EXPECT_EQ(chow.from, 0);
    EXPECT_FALSE(e.Discard(1, T("3m")));
    EXPECT_FALSE(e.Discard(1, T("6m")));
    EXPECT_TRUE(e.Discard(1, T("S")));
}

TEST(HandEngine, ConcealedKongDrawsFromTheBack) {
    HandEngine e(StackedSetup({"EEEE SSS WWW NNN 19p 19s", "12m 45m 3m 6m 147p 258p 369p C",
                               "33m 789m 147s 258s 369s 57p", "3m 123p 456p 789p 234s 567s"},
                              "", "8m"));
    // The triplets SSS, WWW and NNN are not listed: a concealed kong needs four of the tile in
    // hand.
    ASSERT_EQ(e.Turn().concealedKongs, std::vector<Tile>{T("E")});
    ASSERT_TRUE(e.Kong(0, T("E")));
    // The kong goes straight on to the dealer's turn, with the replacement already drawn and no
    // claim step in between.
    ASSERT_EQ(e.Pending(), Step::kTurn);
    EXPECT_EQ(e.Actor(), 0);
    EXPECT_EQ(e.Drawn(), T("8m"));
    ASSERT_EQ(e.Seat(0).melds.size(), 1u);
    EXPECT_EQ(e.Seat(0).melds[0].kind, MeldKind::kConcealedKong);
    const auto& events = e.Events();
    EXPECT_EQ(events[events.size() - 2].kind, EventKind::kKong);
    EXPECT_EQ(events[events.size() - 2].meld, MeldKind::kConcealedKong);
    EXPECT_EQ(events.back().kind, EventKind::kDrawn);
    EXPECT_TRUE(events.back().back);
    EXPECT_EQ(e.CheckInvariants(), "");
    // A kong counts as three tiles in the hand size: 17 - 4 + 1 = 14 concealed, plus 3 for the
    // meld. That keeps the size at 17 whatever the number of kongs.
    EXPECT_EQ(e.Seat(0).HandSize(), 17);
}

TEST(HandEngine, KongOnADiscard) {
    HandEngine e(StackedSetup({"5s EEE SSS WWW NNN 19m 19p", "12m 45m 3m 6m 147p 258p 369p C",
                               "555s 789m 147s 28s 36s 57p 9p", "3m 123p 456p 789p 234s 67s 8s"},
                              "", "8m"));
    ASSERT_TRUE(e.Discard(0, T("5s")));
    // The mask is a set of bits, and three 5s in hand allow a pong as well as a kong. Seat 2 may
    // do so from across the table, as neither claim depends on being next.
    ASSERT_EQ(e.Offer(2).mask, kClaimPong | kClaimKong);
    // Accepts either state of seat 3: if it was offered something it passes here, and if not it
    // already counts as answered.
    ASSERT_TRUE(e.Claim(3, Pass()) || e.Answered(3));
    ASSERT_TRUE(e.Claim(2, Act(kClaimKong)));
    ASSERT_EQ(e.Pending(), Step::kTurn);
    EXPECT_EQ(e.Actor(), 2);
    EXPECT_EQ(e.Drawn(), T("8m"));
    EXPECT_EQ(e.Seat(2).melds[0].kind, MeldKind::kKong);
    EXPECT_EQ(e.Seat(2).melds[0].from, 0);
    EXPECT_EQ(e.CheckInvariants(), "");
}

TEST(HandEngine, AddedKongCanBeRobbed) {
    // Seat 1 pongs the dealer's 5p, later draws the fourth and adds it; seat 2 waits on 5p.
    auto play = [](HandEngine& e) {
        EXPECT_TRUE(e.Discard(0, T("5p")));
        // Seat 2 could win on this 5p and must pass first, or the pong that the rest of the play
        // builds on would never happen.
        EXPECT_TRUE(e.Claim(2, Pass()));
        EXPECT_TRUE(e.Claim(1, Act(kClaimPong)));
        EXPECT_TRUE(e.Discard(1, T("1m")));
        PassPending(e);
        // The front is stacked C C C 5p. Seats 2, 3 and 0 each throw the C they draw, so the next
        // draw is seat 1's and brings the fourth 5p.
        DrawDiscard(e, 2, T("C"));
        DrawDiscard(e, 3, T("C"));
        DrawDiscard(e, 0, T("C"));
        ASSERT_TRUE(e.Draw(1));
        ASSERT_EQ(e.Turn().addedKongs, std::vector<Tile>{T("5p")});
        ASSERT_TRUE(e.Kong(1, T("5p")));
    };
    // Both blocks replay the same wall and the same moves up to the added kong, so they differ in
    // nothing but seat 2's answer.
    const auto setup = StackedSetup(kFivePHands, "C C C 5p", "7m");
    {
        HandEngine e(setup);
        play(e);
        // Adding the tile does not finish the kong. The engine first opens a claim step in which
        // the tile can be taken for a win and nothing else.
        ASSERT_EQ(e.Pending(), Step::kClaims);
        EXPECT_TRUE(e.RobbingKong());
        EXPECT_EQ(e.Offer(2).mask, kClaimWin);
        EXPECT_EQ(e.CheckInvariants(), "");
        ASSERT_TRUE(e.Claim(2, Act(kClaimWin)));
        ASSERT_EQ(e.Pending(), Step::kOver);
        const HandResult& r = e.Result();
        EXPECT_EQ(r.kind, WinKind::kRobbedKong);
        EXPECT_EQ(r.winner, 2);
        EXPECT_EQ(r.from, 1);
        EXPECT_TRUE(HasItem(r.score, kTaiRobbingKong));
        // The robbed tile goes to the winner, so the meld stays the pong it was. Seat 1, who tried
        // to add the tile, pays alone.
        EXPECT_EQ(e.Seat(1).melds[0].kind, MeldKind::kPong);
        EXPECT_LT(r.settlement.delta[1], 0);
        EXPECT_EQ(r.settlement.delta[0], 0);
        EXPECT_EQ(e.CheckInvariants(), "");
    }
    {
        HandEngine e(setup);
        play(e);
        ASSERT_TRUE(e.Claim(2, Pass()));
        // Once nobody robs it, the pong turns into an added kong and seat 1 gets its replacement,
        // 7m, from the back of the wall.
        ASSERT_EQ(e.Pending(), Step::kTurn);
        EXPECT_EQ(e.Actor(), 1);
        EXPECT_EQ(e.Drawn(), T("7m"));
        EXPECT_EQ(e.Seat(1).melds[0].kind, MeldKind::kAddedKong);
        EXPECT_EQ(e.Seat(1).melds[0].WireKind(), 3);
        EXPECT_EQ(e.CheckInvariants(), "");
    }
}

TEST(HandEngine, ReadyDeclarationLocksTheHand) {
    // Seat 2 is ready from the deal; it draws E, lets it go and declares.
    HandEngine e(StackedSetup(kFivePHands, "C E C 2s 3s 6s"));
    ASSERT_TRUE(e.Discard(0, T("N")));
    PassPending(e);
    DrawDiscard(e, 1, T("C"));
    ASSERT_TRUE(e.Draw(2));
    ASSERT_TRUE(e.Discard(2, T("E")));
    // The offer comes after the discard and before anyone may claim that discard, so it has to be
    // answered before play can go on.
    ASSERT_EQ(e.Pending(), Step::kReady);
    ASSERT_EQ(e.Actor(), 2);
    ASSERT_TRUE(e.AnswerReady(2, true));
    EXPECT_TRUE(e.Seat(2).ready);
    // This was seat 2's first discard, which is what sets readyFirst apart from a plain ready.
    EXPECT_TRUE(e.Seat(2).readyFirst);
    EXPECT_EQ(e.Waits(2), std::vector<Tile>{T("5p")});
    PassPending(e);
    // The dealer's 9s would give seat 2 a pong; a ready hand may only win.
    DrawDiscard(e, 3, T("C"));
    ASSERT_TRUE(e.Draw(0));
    ASSERT_TRUE(e.Discard(0, T("9s")));
    // Seat 2 holds 99s, but with its pong withheld no seat has an offer, so the engine skips the
    // claim step and goes straight to the next draw.
    ASSERT_EQ(e.Pending(), Step::kDraw);
    EXPECT_FALSE(e.Offer(2).mask & kClaimPong);
    PassPending(e);
    DrawDiscard(e, 1, T("1m"));
    ASSERT_TRUE(e.Draw(2));
    const Tile drawn = e.Drawn();
    ASSERT_EQ(drawn, T("6s"));
    // The front gave the dealer 2s, seat 1 3s and now seat 2 6s. It does not complete the hand, so
    // it is the one tile that may go; 1m is in the hand and is still refused.
    EXPECT_EQ(e.Turn().locked, drawn);
    EXPECT_TRUE(e.Turn().concealedKongs.empty() && e.Turn().addedKongs.empty());
    EXPECT_FALSE(e.Discard(2, T("1m")));
    EXPECT_TRUE(e.Discard(2, drawn));
}

TEST(HandEngine, ReadyAndFirstGoRoundPatternsReachTheScore) {
    // Seat 2 declares with its first discard, then wins on the dealer's 5p.
    HandEngine e(StackedSetup(kFivePHands, "C E 2s", ""));
    // The dealer throws N and keeps its 5p, so seat 2 has time to declare before its winning tile
    // appears.
    ASSERT_TRUE(e.Discard(0, T("N")));
    PassPending(e);
    DrawDiscard(e, 1, T("C"));
    ASSERT_TRUE(e.Draw(2));
    ASSERT_TRUE(e.Discard(2, T("E")));
    ASSERT_TRUE(e.AnswerReady(2, true));
    PassPending(e);
    DrawDiscard(e, 3, T("2s"));
    ASSERT_TRUE(e.Draw(0));
    ASSERT_TRUE(e.Discard(0, T("5p")));
    // Seat 1 holds 55p and is offered the pong, so the win is not settled until it has answered
    // too.
    ASSERT_TRUE(e.Claim(1, Pass()));
    ASSERT_TRUE(e.Claim(2, Act(kClaimWin)));
    ASSERT_EQ(e.Pending(), Step::kOver);
    const Score& s = e.Result().score;
    EXPECT_TRUE(HasItem(s, kTaiEarlyReady));
    EXPECT_TRUE(HasItem(s, kTaiReady));
    EXPECT_TRUE(HasItem(s, kTaiConcealed));
    // Seat 2 has 4p and 6p, so 5p alone completes the run.
    EXPECT_TRUE(HasItem(s, kTaiSingleWait));
    EXPECT_FALSE(HasItem(s, kTaiHuman)); // seat 2 had drawn already
}

TEST(HandEngine, HumanWinOnTheDealersFirstDiscard) {
    HandEngine e(StackedSetup(kFivePHands));
    ASSERT_TRUE(e.Discard(0, T("5p")));
    ASSERT_TRUE(e.Claim(1, Pass()));
    ASSERT_TRUE(e.Claim(2, Act(kClaimWin)));
    // No one has claimed or made a kong yet and seat 2 has not drawn, so the first go-round still
    // stands.
    EXPECT_TRUE(e.Result().context.firstGoRound);
    EXPECT_TRUE(HasItem(e.Result().score, kTaiHuman));
}

TEST(HandEngine, HeavenlyWinOnTheDeal) {
    HandEngine e(StackedSetup({"123m 456m 789m 123p 456p 99s", "EEE SSS WWW NNN 1s 2s 3s 4s",
                               "CCC FFF PPP 789p 7s 8s 5s 6s", "147s 258s 369s 147m 258m 9m"}));
    // The 17 dealt tiles are already five sets and a pair, so the win is on offer although nothing
    // was drawn.
    ASSERT_TRUE(e.Turn().canWin);
    ASSERT_TRUE(e.SelfDrawn(0));
    const Score& s = e.Result().score;
    EXPECT_TRUE(HasItem(s, kTaiHeavenly));
    // The heavenly win replaces the concealed self-drawn item; scoring both would count the same
    // fact twice.
    EXPECT_FALSE(HasItem(s, kTaiConcealedSelfDrawn));
    EXPECT_EQ(e.CheckInvariants(), "");
    for (int seat = 1; seat < 4; ++seat)
        EXPECT_LT(e.Result().settlement.delta[std::size_t(seat)], 0);
}

TEST(HandEngine, EarthlyWinOnTheFirstDraw) {
    HandEngine e(StackedSetup({"EEE SSS WWW NNN 1s 2s 3s 4s C", "123m 456m 789m 123p 45p 99s",
                               "CC FFF PPP 789p 7s 8s 5s 6s E", "147s 258s 369s 147m 258m 9m"},
                              "6p"));
    ASSERT_TRUE(e.Discard(0, T("C")));
    // Seat 2 holds CC and can pong the dealer's C. That has to be passed, or seat 1 would lose its
    // first draw and with it the pattern.
    PassPending(e);
    ASSERT_TRUE(e.Draw(1));
    ASSERT_TRUE(e.Turn().canWin);
    ASSERT_TRUE(e.SelfDrawn(1));
    const Score& s = e.Result().score;
    EXPECT_TRUE(HasItem(s, kTaiEarthly));
    EXPECT_TRUE(HasItem(s, kTaiDealer)); // the dealer pays on a self-drawn win
    EXPECT_EQ(e.Result().tile, T("6p"));
}

TEST(HandEngine, KongReplacementWinIsKongBloom) {
    HandEngine e(StackedSetup({"EEEE 123m 456m 789m 1p 2p 3p 9p", "S S S W W W N N N C C C F F F P",
                               "147s 258s 369s 147p 258p 9s", "11s 22s 33s 456p 78p 44m 66m 9m"},
                              "", "9p"));
    // The kong leaves 123m 456m 789m 123p and a lone 9p, so the 9p stacked at the back completes
    // the pair.
    ASSERT_TRUE(e.Kong(0, T("E")));
    ASSERT_TRUE(e.Turn().canWin);
    ASSERT_TRUE(e.SelfDrawn(0));
    EXPECT_TRUE(HasItem(e.Result().score, kTaiKongBloom));
    EXPECT_FALSE(e.Result().context.firstGoRound); // the kong ended the first go-round
}

TEST(HandEngine, TheDeadWallIsNeverDrawnAndTheLastDiscardOnlyWins) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        HandSetup setup;
        setup.seed = seed;
        HandEngine e(setup);
        while (e.Pending() != Step::kOver) {
            ASSERT_EQ(e.CheckInvariants(), "");
            switch (e.Pending()) {
            case Step::kDraw:
                ASSERT_TRUE(e.Draw(e.Actor()));
                break;
            case Step::kTurn: {
                const int seat = e.Actor();
                // Throws the drawn tile whenever there is one. The dealer's first turn has none,
                // as its tiles came with the deal, so the last concealed tile goes instead.
                const Tile t = e.Drawn() ? e.Drawn() : e.Concealed(seat).back();
                ASSERT_TRUE(e.Discard(seat, t));
                break;
            }
            case Step::kReady:
                ASSERT_TRUE(e.AnswerReady(e.Actor(), false));
                break;
            case Step::kClaims:
                for (int seat = 0; seat < 4; ++seat) {
                    // When no tile can be drawn any more, a pong, chow or kong would lead to a
                    // hand that cannot go on, so the offers may hold nothing but a win.
                    if (!e.GetWall().CanDraw()) {
                        EXPECT_EQ(e.Offer(seat).mask & ~kClaimWin, 0);
                    }
                    if (!e.Answered(seat)) {
                        ASSERT_TRUE(e.Claim(seat, Pass()));
                    }
                }
                break;
            case Step::kOver:
                break;
            }
        }
        if (e.Result().won) continue; // eight flowers or seven robbing one on the way
        EXPECT_EQ(e.Events().back().kind, EventKind::kExhausted);
        // Only the replacements of a last tile that was a flower come from the dead wall.
        int deadWallDraws = 0;
        // Walks back from the event before kExhausted and counts the unbroken row of flowers
        // there. A last tile that is a flower may draw another, and each one takes a further tile
        // from the dead wall, which the sum below adds back.
        for (auto ev = e.Events().rbegin() + 1;
             ev != e.Events().rend() && ev->kind == EventKind::kFlower; ++ev)
            ++deadWallDraws;
        EXPECT_EQ(e.GetWall().Remaining() + deadWallDraws, Wall::kDeadWall);
        // A drawn hand moves no points between the seats.
        EXPECT_EQ(e.Result().settlement.delta, (std::array<std::int64_t, 4>{}));
        EXPECT_EQ(e.CheckInvariants(), "");
    }
}

// The last tile that may be drawn is a flower: its replacement still comes (from the dead
// wall), so every client that takes a back tile for the flower shown keeps the same wall; then
// the hand is drawn with the drawer holding 17.
TEST(HandEngine, ALastDrawnFlowerIsReplacedFromTheDeadWallAndTheHandIsDrawn) {
    const std::array<std::string, 4> hands = {
        "111m 222m 333m 444m 555m 66m", "111p 222p 333p 444p 555p 6p",
        "111s 222s 333s 444s 555s 6s", "EEE SSS WWW NNN CCC P"};
    std::vector<Tile> rest = Wall::FullSet();
    // Takes out one copy for each tile held, so the other copies stay available for the wall. The
    // hands must not use more copies than the full set has, since the result of find is erased
    // unchecked.
    for (const std::string& hand : hands)
        for (Tile t : rules_test::Tiles(hand))
            rest.erase(std::find(rest.begin(), rest.end(), t));
    // With the flowers gone from the rest, the f1 put at the end of the front is the first one
    // anyone meets, and no earlier replacement disturbs the count.
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](Tile t) { return IsFlower(t); }),
               rest.end());
    // 63 tiles may be drawn after the deal: 62 plain ones, then the flower.
    const int drawable = Wall::kSize - 65 - Wall::kDeadWall;
    std::string front;
    for (int i = 0; i < drawable - 1; ++i)
        front += TileName(rest[std::size_t(i)]) + " ";
    front += "f1";
    // The 62 front tiles use indexes 0 to 61, so index 62 is the first plain tile not yet placed
    // and the stacked wall does not name the same copy twice.
    const Tile replacement = rest[std::size_t(drawable - 1)];
    HandEngine e(StackedSetup(hands, front, TileName(replacement)));
    int draws = 0;
    while (e.Pending() != Step::kOver) {
        ASSERT_EQ(e.CheckInvariants(), "");
        if (e.Pending() == Step::kDraw) {
            ASSERT_TRUE(e.Draw(e.Actor()));
            // Counts draws by the seats, not tiles taken: the replacement of f1 comes inside the
            // last draw and adds nothing here.
            ++draws;
        } else if (e.Pending() == Step::kTurn) {
            const int seat = e.Actor();
            ASSERT_TRUE(e.Discard(seat, e.Drawn() ? e.Drawn() : e.Concealed(seat).back()));
        } else {
            PassPending(e);
        }
    }
    EXPECT_EQ(draws, drawable);
    const auto& events = e.Events();
    ASSERT_GE(events.size(), 3u);
    const Event& flower = events[events.size() - 2];
    EXPECT_EQ(events.back().kind, EventKind::kExhausted);
    ASSERT_EQ(flower.kind, EventKind::kFlower);
    EXPECT_EQ(flower.tile, T("f1"));
    EXPECT_EQ(flower.replacement, replacement);
    // The last three events are the draw, the flower with its replacement and the end. The drawer
    // gets no turn to discard, which is why it is left with 17 tiles.
    EXPECT_EQ(events[events.size() - 3].kind, EventKind::kDrawn);
    EXPECT_EQ(e.GetWall().Remaining(), Wall::kDeadWall - 1);
    EXPECT_FALSE(e.Result().won);
    EXPECT_EQ(e.Seat(flower.seat).HandSize(), 17);
    EXPECT_EQ(e.CheckInvariants(), "");
}

TEST(HandEngine, RefusedAnswersChangeNothing) {
    HandEngine e(StackedSetup(kFivePHands));
    // Refusals are reported by returning false. Comparing the event count and the pending step
    // afterwards shows that none of the refused calls left a trace.
    const std::size_t events = e.Events().size();
    EXPECT_FALSE(e.Draw(0));             // the dealer has its 17 tiles already
    EXPECT_FALSE(e.Discard(1, T("5p"))); // not seat 1's turn
    EXPECT_FALSE(e.Discard(0, T("9p"))); // not in the hand
    EXPECT_FALSE(e.Discard(0, 0));
    EXPECT_FALSE(e.SelfDrawn(0));             // not complete
    EXPECT_FALSE(e.Kong(0, T("E")));          // three only
    EXPECT_FALSE(e.AnswerReady(0, true));     // nothing offered
    EXPECT_FALSE(e.Claim(2, Act(kClaimWin))); // no discard to claim
    EXPECT_EQ(e.Events().size(), events);
    EXPECT_EQ(e.Pending(), Step::kTurn);
    // Opens a claim step so that refusals can be checked there as well; seat 1 is offered a pong
    // and seat 2 a win.
    ASSERT_TRUE(e.Discard(0, T("5p")));
    EXPECT_FALSE(e.Claim(3, Act(kClaimWin))); // offered nothing, already counted as answered
    EXPECT_FALSE(e.Claim(1, Act(kClaimWin))); // offered a pong only
    EXPECT_FALSE(e.Claim(0, Pass()));         // the discarder
    // The refused win did not count as seat 1's answer, so its pass is still accepted, and after
    // that even the pong it was offered is too late.
    ASSERT_TRUE(e.Claim(1, Pass()));
    EXPECT_FALSE(e.Claim(1, Act(kClaimPong))); // answered already
    EXPECT_EQ(e.CheckInvariants(), "");
}
