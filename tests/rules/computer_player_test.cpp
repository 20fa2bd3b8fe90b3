// The computer players' choices: the discard leaving the fewest tiles to ready and its tie
// rules, kongs only when they cost nothing, claims only when they bring the hand closer,
// always the win, never a ready declaration.
#include "stacked_wall.h"

#include "testserver/rules/computer_player.h"

#include <gtest/gtest.h>

using namespace rules;
using rules_test::StackedSetup;

namespace {

TileCounts Counts(const std::string& text) {
    return CountsOf(rules_test::Tiles(text));
}
// The at(0) makes text that names no tile throw instead of reading past an empty list; when the
// text names several tiles, the first is taken.
Tile T(const std::string& name) {
    return rules_test::Tiles(name).at(0);
}

} // namespace

TEST(ComputerPlayer, DiscardsTheTileLeavingFewestToReady) {
    struct Case {
        const char* what;
        const char* hand;
        const char* discard;
        int distance;
    };
    // Each hand has 17 tiles, room for five sets and a pair, and the distance is counted after the
    // discard. In the last case, dropping S leaves four sets and EE, one tile from ready; dropping
    // an E would leave four sets and four loose tiles, two from ready.
    const Case cases[] = {
        {"the lone tile of a ready hand", "123m 456m 789m 123p 45p 99s E", "E", 0},
        {"a lone honour before terminals", "123m 456m 123p 789p 45p E 1s 9s", "E", 1},
        {"a terminal before a middle tile", "123m 456m 123p 789p 45p 1s 5s 8s", "1s", 1},
        {"fewer neighbours first", "EEE SSS WWW NNN 45p 2s 5s 7s", "2s", 1},
        {"an honour pair is kept over a lone honour", "123m 456m 123p 789p 4p 9s EE S", "S", 1},
    };
    for (const Case& c : cases) {
        const DiscardPick pick = ChooseDiscard(Counts(c.hand), 5, TurnOptions());
        EXPECT_EQ(TileName(pick.tile), c.discard) << c.what;
        EXPECT_EQ(pick.distance, c.distance) << c.what;
    }
}

TEST(ComputerPlayer, KeepsToTheTurnsRestrictions) {
    TurnOptions forbidden;
    // The second slot is 0, meaning no tile. This is the hand from the table above that would let
    // E go, so with E barred the choice falls to the next tile in the tie order, 1s.
    forbidden.forbidden = {T("E"), 0};
    EXPECT_EQ(ChooseDiscard(Counts("123m 456m 123p 789p 45p E 1s 9s"), 5, forbidden).tile, T("1s"));
    TurnOptions locked;
    // The lone E and 9s are looser than 5m here, so picking 5m shows that the lock overrides the
    // ranking.
    locked.locked = T("5m");
    EXPECT_EQ(ChooseDiscard(Counts("123m 456m 123p 789p 45p E 5m 9s"), 5, locked).tile, T("5m"));
}

TEST(ComputerPlayer, KongsOnlyWhenItCostsNothing) {
    {
        // The kong keeps the hand one tile from ready, as the best discard would.
        HandEngine e(
            StackedSetup({"EEEE 123m 456m 789m 12p 45p", "S S S W W W N N N C C C F F F P",
                          "147s 258s 369s 147p 258p 9s", "11s 22s 33s 456p 78p 44m 66m 9m"}));
        // After the kong, four sets with 12p and 45p still lack a pair. Dropping the spare E
        // leaves EEE and the same tiles, also one from ready, so the tie goes to the kong.
        const TurnChoice choice = ComputerTurn(e, 0);
        EXPECT_EQ(choice.kind, TurnChoice::kKong);
        EXPECT_EQ(choice.tile, T("E"));
    }
    {
        // Four 1m are better as 111 and 123: the kong would leave the hand farther from ready.
        HandEngine e(
            StackedSetup({"1111m 23m 456m 789m 123p 9p E", "S S S W W W N N N C C C F F F P",
                          "147s 258s 369s 147p 258p 9s", "11s 22s 33s 456p 78p 44m 66m 5m"}));
        // Checks that the kong is on offer, so the discard below is a choice and not the lack of
        // one. Dropping E leaves 111m 123m 456m 789m 123p waiting on 9p, at distance 0; the kong
        // would strand 23m and leave distance 1.
        ASSERT_EQ(e.Turn().concealedKongs, std::vector<Tile>{T("1m")});
        const TurnChoice choice = ComputerTurn(e, 0);
        EXPECT_EQ(choice.kind, TurnChoice::kDiscard);
        EXPECT_EQ(choice.tile, T("E"));
    }
}

TEST(ComputerPlayer, ClaimsOnlyWhatBringsTheHandCloser) {
    const std::string others[2] = {"147s 258s 369s 147p 258p 9s",
                                   "3m 66m 9m 2s 3s 6s 7s 3p 6p 9p FF PP 8s"};
    struct Case {
        const char* what;
        const char* dealer;
        const char* discard;
        const char* seat1;
        ClaimAction action;
        const char* run;
    };
    // In the first case seat 1 is one tile from ready before and after the pong, as it trades its
    // pair for a set. In the second the pong goes from two to one. In the third 456p and 678p both
    // reach ready once C is dropped, and the lower run is taken.
    const Case cases[] = {
        {"a pong that leaves the hand as far", "5s EEE SSS WWW NNN 19m 19p", "5s",
         "123m 456m 789m 45p 78p 55s C", kClaimNone, ""},
        {"a pong that brings it closer", "5s EEE SSS WWW NNN 19m 19p", "5s",
         "123m 456m 789m 12p 55s E S W", kClaimPong, ""},
        {"a chow that brings it closer: the first best run", "6p EEE SSS WWW NNN 19m 19p", "6p",
         "123m 456m 789m 45p 78p 55s C", kClaimChow, "456p"},
    };
    for (const Case& c : cases) {
        HandEngine e(StackedSetup({c.dealer, c.seat1, others[0], others[1]}));
        ASSERT_TRUE(e.Discard(0, T(c.discard))) << c.what;
        ASSERT_EQ(e.Pending(), HandEngine::Step::kClaims) << c.what;
        const ClaimChoice choice = ComputerClaim(e, 1);
        EXPECT_EQ(choice.action, c.action) << c.what;
        // The run has meaning for a chow alone, so it is not compared for the other actions.
        if (c.action == kClaimChow) {
            EXPECT_EQ(TileListName(std::vector<Tile>(choice.run.begin(), choice.run.end())), c.run)
                << c.what;
        }
    }
}

TEST(ComputerPlayer, AlwaysWinsAndNeverDeclaresReady) {
    HandEngine e(StackedSetup({"5p EEE SSS WWW NNN 19m 19s", "55p 147m 258m 369m 147s 25s",
                               "123m 456m 789m 123s 46p 99s", "111p 234s 567s 789s 777p 8p"}));
    ComputerPlayer player;
    ASSERT_TRUE(e.Discard(0, T("5p")));
    EXPECT_EQ(player.ChooseClaim(e, 2).action, kClaimWin);
    // Seat 2 really is one tile from complete, with 4p and 6p around the 5p, so the refusal is the
    // player's own policy and not a hand that fails to qualify.
    EXPECT_FALSE(player.ChooseReady(e, 2));
}
