// What each seat may claim on a discard, which answers fit an offer, which claim stands, and
// which tiles may not go right after a chow.
#include "testserver/rules/claims.h"

#include <gtest/gtest.h>

using namespace rules;

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A mistyped hand is
// therefore reported with its text while the test goes on.
TileCounts Counts(const std::string& text) {
    std::vector<Tile> tiles;
    EXPECT_TRUE(ParseTileList(text, tiles)) << text;
    return CountsOf(tiles);
}

// at(0) throws if the name gives no tile, where a plain index would read past the end of an empty
// list.
Tile T(const std::string& name) {
    std::vector<Tile> tiles;
    EXPECT_TRUE(ParseTiles(name, tiles));
    return tiles.at(0);
}

// Only the first chowCount entries of the array belong to the offer. They are joined in the order
// offered, so the expected texts fix that order as well as the runs.
std::string Runs(const ClaimOffer& offer) {
    std::string text;
    for (int i = 0; i < offer.chowCount; ++i)
        text += (text.empty() ? "" : " ") +
                TileListName(std::vector<Tile>(offer.chows[i].begin(), offer.chows[i].end()));
    return text;
}

} // namespace

TEST(Claims, Eligibility) {
    // `sets` is how many sets the hand still has to make. Five sets and a pair are 17 tiles, so 16
    // in hand plus the discard can win; with no sets left, one tile plus the discard makes the
    // pair.
    struct Case {
        const char* what;
        const char* hand; // 16 tiles with five sets to make, unless `sets` says otherwise
        int sets;
        const char* discard;
        bool next, ready, canDraw;
        std::uint8_t mask;
        const char* runs;
    };
    // In the first row 3m completes 1-2, 2-4 and 4-5, and the 3m already held adds no further run.
    // In the plain win, 5p fills 4-6 and 99s is the pair. With 44p instead, 4p makes a triplet, so
    // win and pong are both offered until the hand is ready or no draw remains.
    const Case cases[] = {
        {"chow from the previous player, every run", "12m 45m 3m 6m 147p 258p 369p S", 5, "3m",
         true, false, true, kClaimChow, "123m 234m 345m"},
        {"no chow from any other seat", "12m 45m 3m 6m 147p 258p 369p S", 5, "3m", false, false,
         true, 0, ""},
        {"no chow of honours", "EE 12m 45m 6m 147p 258p 369p", 5, "S", true, false, true, 0, ""},
        {"a pong from a pair, from any seat", "33m 789m 147s 258s 369s 57p", 5, "3m", false, false,
         true, kClaimPong, ""},
        {"pong and kong from three", "555s 789m 147s 28s 36s 57p 9p", 5, "5s", false, false, true,
         kClaimPong | kClaimKong, ""},
        {"a win", "123m 456m 789m 123s 46p 99s", 5, "5p", false, false, true, kClaimWin, ""},
        {"a win and a pong on the same tile", "123m 456m 789m 123s 44p 99s", 5, "4p", true, false,
         true, kClaimWin | kClaimPong, ""},
        {"a ready hand may only win", "123m 456m 789m 123s 44p 99s", 5, "4p", true, true, true,
         kClaimWin, ""},
        {"nothing but a win on the last discard", "123m 456m 789m 123s 44p 99s", 5, "4p", true,
         false, false, kClaimWin, ""},
        {"chow at the ends of a suit", "89m 12p 147s 258s 369s E S W", 5, "7m", true, false, true,
         kClaimChow, "789m"},
        {"four melds: a win on the pair", "E", 0, "E", true, false, true, kClaimWin, ""},
    };
    for (const Case& c : cases) {
        const ClaimOffer offer =
            OfferFor(Counts(c.hand), c.sets, c.ready, T(c.discard), c.next, c.canDraw);
        EXPECT_EQ(offer.mask, c.mask) << c.what;
        EXPECT_EQ(Runs(offer), c.runs) << c.what;
    }
}

// The first hand holds 4-6 and wins on 5p. The second holds 1-2, which only 3p would complete, so
// it gets no offer at all.
TEST(Claims, RobbingAnAddedKongOffersOnlyTheWin) {
    EXPECT_EQ(RobOfferFor(Counts("123m 456m 789m 123s 46p 99s"), 5, T("5p")).mask, kClaimWin);
    EXPECT_EQ(RobOfferFor(Counts("123m 456m 789m 123s 12p 99s"), 5, T("5p")).mask, 0);
}

TEST(Claims, AnswersMustFitTheOffer) {
    ClaimOffer offer;
    offer.mask = kClaimChow | kClaimPong;
    offer.chowCount = 1;
    // Within a suit the tile numbers are consecutive, so 12, 13, 14 is a 2-3-4 run.
    offer.chows[0] = {12, 13, 14};
    auto choice = [](std::uint8_t action, std::array<Tile, 3> run = {}) {
        ClaimChoice c;
        c.action = action;
        c.run = run;
        return c;
    };
    EXPECT_TRUE(Accepts(offer, choice(kClaimNone)));
    EXPECT_TRUE(Accepts(offer, choice(kClaimPong)));
    EXPECT_TRUE(Accepts(offer, choice(kClaimChow, {12, 13, 14})));
    // A proper run, but not one that was offered. The answer's tiles must match an offered run,
    // not merely form one.
    EXPECT_FALSE(Accepts(offer, choice(kClaimChow, {13, 14, 15})));
    EXPECT_FALSE(Accepts(offer, choice(kClaimKong)));
    EXPECT_FALSE(Accepts(offer, choice(kClaimWin)));
    EXPECT_FALSE(Accepts(offer, choice(kClaimListen)));
    EXPECT_FALSE(Accepts(offer, choice(kClaimSelfDrawn)));
    // Both bits are in the offer, yet an answer must name exactly one claim, so testing the bits
    // against the mask alone would not be enough.
    EXPECT_FALSE(Accepts(offer, choice(kClaimPong | kClaimChow)));
}

// Actions are indexed by seat, and the result is a seat number or -1 when no claim stands. Equal
// wins go to the seat reached first after the discarder: with discarder 2 the order is 3, 0, 1, so
// seat 3 comes before seat 0.
TEST(Claims, Priority) {
    struct Case {
        const char* what;
        std::array<std::uint8_t, 4> actions;
        int discarder;
        int stands;
    };
    const Case cases[] = {
        {"nobody", {0, 0, 0, 0}, 0, -1},
        {"a chow alone", {0, kClaimChow, 0, 0}, 0, 1},
        {"a pong beats a chow", {0, kClaimChow, kClaimPong, 0}, 0, 2},
        {"a kong beats a chow", {0, kClaimChow, 0, kClaimKong}, 0, 3},
        {"a win beats a pong", {0, 0, kClaimPong, kClaimWin}, 0, 3},
        {"the first winner after the discarder", {0, 0, kClaimWin, kClaimWin}, 0, 2},
        {"turn order wraps round", {kClaimWin, 0, 0, kClaimWin}, 2, 3},
        {"turn order wraps round (2)", {kClaimWin, kClaimWin, 0, 0}, 3, 0},
        {"the discarder's own entry counts for nothing", {kClaimWin, 0, 0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        std::array<ClaimChoice, 4> choices{};
        for (int s = 0; s < 4; ++s)
            choices[std::size_t(s)].action = c.actions[std::size_t(s)];
        EXPECT_EQ(ResolveClaims(choices, c.discarder), c.stands) << c.what;
    }
}

// The claimed tile is forbidden, and so is the one at the far end that the same two held tiles
// could also have completed. Holding 3-4 and claiming 5 rules out 2 as well. A middle tile has no
// such partner, nor does one that would fall outside the suit.
TEST(Claims, TilesForbiddenAfterAChow) {
    struct Case {
        std::array<Tile, 3> run;
        Tile claimed;
        std::array<Tile, 2> forbidden;
    };
    // Arrays are compared whole, so order counts: the claimed tile comes first, then the far one,
    // with 0 meaning there is none.
    const Case cases[] = {
        {{13, 14, 15}, 15, {15, 12}}, // 3-4-5 on 5: 5 and 2
        {{17, 18, 19}, 17, {17, 0}},  // 7-8-9 on 7: 7 only
        {{14, 15, 16}, 15, {15, 0}},  // 4-5-6 on 5: 5 only
        {{11, 12, 13}, 11, {11, 14}}, // 1-2-3 on 1: 1 and 4
        {{11, 12, 13}, 13, {13, 0}},  // 1-2-3 on 3: nothing below 1
        {{26, 27, 28}, 26, {26, 29}}, {{26, 27, 28}, 28, {28, 25}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForbiddenAfterChow(c.run, c.claimed), c.forbidden) << int(c.claimed);
}
