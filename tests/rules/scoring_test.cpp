// Every pattern of the Tai table on at least one hand, and every "replaces" rule on a hand where
// both patterns would apply. Hands are written in the hand notation; the default winner sits
// south (not the dealer) in an east round and wins on a discard from no particular seat.
#include "testserver/rules/hand_notation.h"
#include "testserver/rules/tai_table.h"

#include <gtest/gtest.h>

#include <set>

using namespace rules;

namespace {

// An empty `items` with a total of 0 is a valid expectation: the hand wins but no pattern applies.
struct Case {
    const char* what;
    const char* hand;
    const char* items; // "id:tai ..." in id order
    int total;
};

// A plain hand worth nothing: an exposed chow, a pong finished on a discard (5s or 6s).
#define PLAIN "[123m] 456m 789m 234p 55s 66s win=5s"

// PLAIN is a macro so that the compiler can join it with the literal after it, which must start
// with a space to keep the tokens apart. Its 16 tiles and win=5s make 123m 456m 789m 234p 555s and
// the pair 66s. A kong stands for one set, so a hand with one lists an extra tile, and flowers are
// not counted. In the 3456p row, 6p completes the pair beside 345p, but 3p would also complete the
// hand as 33p 456p, so it is no single wait. In the 11123m row, the discarded 1m goes into 123m,
// which leaves 111m concealed.
const Case kCases[] = {
    {"nothing", PLAIN " from=W", "", 0},
    {"莊家: the dealer wins", PLAIN " seat=E from=S", "1:1", 1},
    {"莊家: the dealer pays", PLAIN " from=E", "1:1", 1},
    {"連莊: 2 per stay, with 莊家 2n+1", PLAIN " seat=E from=S streak=2", "1:1 2:4", 5},
    {"連莊 without the dealer in the payment", PLAIN " from=W streak=3", "", 0},
    {"門清", "123m 456m 999s 234p 67s 55p win=5s from=W", "3:1", 1},
    {"自摸 (the dealer pays, so 莊家 is listed)", PLAIN " by=self", "1:1 4:1", 2},
    {"門清自摸 replaces 門清 and 自摸", "123m 456m 999s 234p 67s 55p win=5s by=self", "1:1 5:3", 4},
    {"獨聽: edge", "[123m] 456m 789m 234p 12s 55p win=3s", "6:1", 1},
    {"獨聽: middle", "[123m] 456m 789m 234p 13s 55p win=2s", "6:1", 1},
    {"獨聽: pair", "[123m] 456m 789m 234p 567s E win=E", "6:1", 1},
    {"no 獨聽 on two tiles of a pair-shaped wait", "[123m] 789m 234p 567s 3456p win=6p", "", 0},
    {"圈風", "[SSS] 456m 789m 234p 55s 66s win=5s round=S seat=W from=N", "7:1", 1},
    {"門風", "[WWW] 456m 789m 234p 55s 66s win=5s seat=W from=N", "8:1", 1},
    {"圈風 and 門風 on one pong", "[SSS] 456m 789m 234p 55s 66s win=5s round=S seat=S", "7:1 8:1",
     2},
    {"三元牌", "[CCC] 456m 789m 234p 55s 66s win=5s", "9:1", 1},
    {"三元牌 twice", "[CCC] [FFF] 789m 234p 55s 66s win=5s", "9:2", 2},
    {"正花: south's are 夏 and 蘭", PLAIN " f2 f6 f1", "10:2", 2},
    {"花槓 beside its own flower", PLAIN " f1 f2 f3 f4", "10:1 11:2", 3},
    {"搶槓", PLAIN " by=robbed from=W", "12:1", 1},
    {"槓上開花", PLAIN " by=self replacement", "1:1 4:1 13:1", 3},
    {"海底撈月", PLAIN " by=self last", "1:1 4:1 14:1", 3},
    {"河底撈魚", PLAIN " last", "15:1", 1},
    {"半求人 replaces 獨聽", "[123m] [456m] [789m] [234p] [555s] 6s win=6s by=self", "1:1 4:1 16:1",
     3},
    {"全求人 replaces 獨聽", "[123m] [456m] [789m] [234p] [555s] 6s win=6s", "17:2", 2},
    {"平胡", "[123m] 456m 789m 234p 23s 55p win=1s", "18:2", 2},
    {"平胡 needs no flowers", "[123m] 456m 789m 234p 23s 55p win=1s f1", "", 0},
    {"平胡 needs no honours", "[123m] 456m 789m 234p 23s EE win=1s", "", 0},
    {"平胡 needs a two-sided wait", "[123m] 456m 789m 234p 12s 55p win=3s", "6:1", 1},
    {"平胡 needs a discard", "[123m] 456m 789m 234p 23s 55p win=1s by=self", "1:1 4:1", 2},
    {"三暗刻", "[123m] 444m 777p 999s 23p 55s win=4p", "19:2", 2},
    {"a pong finished on a discard is not concealed", "[123m] 444m 777p 234p 99s 55s win=9s", "",
     0},
    {"the same pong self-drawn is", "[123m] 444m 777p 234p 99s 55s win=9s by=self", "1:1 4:1 19:2",
     4},
    {"a concealed kong counts as concealed", "[123m] (4444m) 777p 999s 23p 55s win=4p", "19:2", 2},
    {"the discard read into a chow keeps 111 concealed", "11123m 777p 999s 456s 55p win=1m",
     "3:1 19:2", 3},
    {"四暗刻 replaces 三暗刻", "444m 777p 999s 111s 23p 55s win=4p", "3:1 20:5", 6},
    {"五暗刻 replaces 三暗刻 and 四暗刻", "444m 777p 999s 111s 555p 6s win=6s by=self",
     "1:1 5:3 6:1 21:8 22:4", 17},
    {"the fifth pong on a discard leaves 四暗刻", "444m 777p 999s 111s 55p 66s win=5p",
     "3:1 20:5 22:4", 10},
    {"碰碰胡", "[111m] [222p] 333s 777s 55s 66s win=5s", "22:4", 4},
    {"混一色", "[123m] 456m 789m NNN 55m 66m win=5m", "23:4", 4},
    {"清一色", "[123m] 456m 789m 222m 55m 66m win=5m", "24:8", 8},
    {"字一色 replaces 碰碰胡", "[EEE] WWW NNN CCC PP FF win=F", "7:1 19:2 25:16 26:4", 23},
    {"小三元 replaces 三元牌", "[CCC] [FFF] PP 123m 456m 78m win=9m", "23:4 26:4", 8},
    {"大三元 replaces 三元牌", "[CCC] [FFF] [PPP] 123m 45m 66m win=3m", "23:4 27:8", 12},
    {"小四喜 replaces 圈風 and 門風", "[EEE] [SSS] [WWW] NN 123m 45m win=6m", "23:4 28:8", 12},
    {"大四喜 replaces 圈風 and 門風", "[EEE] [SSS] [WWW] NNN 12m 55p win=3m", "6:1 29:16", 17},
    {"天胡 replaces 門清自摸, 獨聽, 槓上開花, 海底撈月",
     "123m 456m 789m 234p 567p 5s win=5s by=self seat=E first replacement last", "1:1 30:24", 25},
    {"地胡 replaces 門清自摸 and 獨聽", "123m 456m 789m 234p 567p 5s win=5s by=self first",
     "1:1 31:16", 17},
    {"地胡 does not replace 槓上開花",
     "123m 456m 789m 234p 567p 5s win=5s by=self first replacement", "1:1 13:1 31:16", 18},
    {"人胡", "123m 456m 789m 234p 567p 5s win=5s first", "3:1 6:1 32:8", 10},
    {"no 人胡 for the dealer", "123m 456m 789m 234p 567p 5s win=5s seat=E from=S first",
     "1:1 3:1 6:1", 3},
    {"八仙過海: the tiles in hand score nothing",
     "CCC FFF PPP 123m 456m E f1 f2 f3 f4 f5 f6 f7 f8 by=eight", "1:1 33:8", 9},
    {"七搶一 from a non-dealer",
     "123m 456m 789m 234p 567p E f1 f2 f3 f4 f5 f6 f7 f8 by=sevenrob from=W", "34:8", 8},
    {"七搶一 from the dealer",
     "123m 456m 789m 234p 567p E f1 f2 f3 f4 f5 f6 f7 f8 by=sevenrob from=E", "1:1 34:8", 9},
    {"地聽 with 報聽", PLAIN " readyfirst", "35:4 36:1", 5},
    {"報聽", PLAIN " ready", "36:1", 1},
};

// Writes the items in the form used by `Case::items`, in the order ScoreWin lists them, so a
// comparison checks order as well as content. Two items give "1:1 4:1" with no space at either
// end, and no items give an empty string.
std::string Items(const Score& score) {
    std::string text;
    for (const TaiItem& item : score.items)
        text +=
            (text.empty() ? "" : " ") + std::to_string(item.id) + ":" + std::to_string(item.tai);
    return text;
}

} // namespace

TEST(Scoring, EveryPatternAndItsExclusions) {
    for (const Case& c : kCases) {
        NotatedHand hand;
        const std::string fault = ParseHandNotation(c.hand, hand);
        // An empty fault means the hand was parsed. ASSERT ends the whole test here, because a
        // score of a hand that failed to parse would mean nothing; the EXPECT checks below let the
        // remaining rows run.
        ASSERT_EQ(fault, "") << c.what << ": " << c.hand;
        const Score score = ScoreWin(hand.hand, hand.context);
        EXPECT_EQ(Items(score), c.items) << c.what << ": " << c.hand;
        // The total is checked on its own because ScoreWin reports it separately from the items,
        // and the two could disagree.
        EXPECT_EQ(score.total, c.total) << c.what;
    }
}

// Guards the coverage of kCases: a pattern given a new id below kTaiIdCount fails here until some
// row scores it. Ids are collected from the real scores, not from the expected texts.
TEST(Scoring, EveryPatternIdIsShown) {
    std::set<int> seen;
    for (const Case& c : kCases) {
        NotatedHand hand;
        // A hand that fails to parse is skipped because the test above already reports it.
        if (!ParseHandNotation(c.hand, hand).empty()) continue;
        for (const TaiItem& item : ScoreWin(hand.hand, hand.context).items)
            seen.insert(item.id);
    }
    // Ids start at 1 and kTaiIdCount is one past the last.
    for (int id = 1; id < kTaiIdCount; ++id)
        EXPECT_TRUE(seen.count(id)) << "pattern " << id << " has no hand";
}

TEST(Scoring, BothFlowerSets) {
    // Eight flowers in one hand end it at once, so two whole sets only score as 八仙過海; one
    // whole set with three of the other is the most a won hand can show.
    NotatedHand hand;
    ASSERT_EQ(ParseHandNotation(PLAIN " f1 f2 f3 f4 f5 f6 f7", hand), "");
    const Score score = ScoreWin(hand.hand, hand.context);
    // For the south winner f2 and f6 are the two own flowers, giving 10:2. The set f1 to f4 is
    // whole and gives 11:2, while f5 to f7 lack f8 and add nothing.
    EXPECT_EQ(Items(score), "10:2 11:2");
}

TEST(Scoring, DealerTaiIsKeptApart) {
    NotatedHand hand;
    ASSERT_EQ(ParseHandNotation(PLAIN " by=self streak=1 f2", hand), "");
    const Score score = ScoreWin(hand.hand, hand.context);
    EXPECT_EQ(Items(score), "1:1 2:2 4:1 10:1");
    EXPECT_EQ(score.total, 5);
    // The dealer's part is 1 for the dealer and 2 x 1 for the streak, so 3 of the total of 5.
    // Settle needs it apart: on this self-drawn win the dealer owes all 5 Tai and the other two
    // payers owe 5 - 3 = 2.
    EXPECT_EQ(score.dealerTai, 3);
}

TEST(Scoring, TheTableHoldsEveryIdOnceInOrder) {
    const auto& table = TaiTable();
    // Ids run from 1 to kTaiIdCount - 1, so the table has one row fewer than kTaiIdCount, and the
    // row at index i must hold id i + 1. A row inserted or moved without renumbering fails in the
    // loop.
    ASSERT_EQ(int(table.size()), kTaiIdCount - 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, int(i) + 1);
        EXPECT_GT(table[i].tai, 0);
        // The size is in bytes, not characters: the four-character name checked at the end of this
        // test takes eight.
        EXPECT_GT(std::string(table[i].name).size(), 2u);
        // A 0 is accepted in `replaces` although no pattern has that id, so it can replace
        // nothing. A pattern may not list itself.
        for (int r : table[i].replaces)
            EXPECT_TRUE(r >= 0 && r < kTaiIdCount && r != table[i].id);
    }
    // Looks a pattern up by its named constant, which ties the constant to the right row; the loop
    // above checks only positions. STREQ compares the text, not the pointers.
    EXPECT_STREQ(TaiPatternOf(kTaiConcealedSelfDrawn).name, "\xaa\xf9\xb2\x4d\xa6\xdb\xba\x4e");
}

TEST(Scoring, HandsThatAreNoWin) {
    // Each fault is matched word for word, so rewording a message in the parser means changing it
    // here too. Most rows break one rule and keep the others. The 13 orphans have 16 + 1 = 17
    // tiles, so they pass the count and fail on shape. The [555m] 55m 456m row would form five
    // sets and a pair, but it holds six 5m. Bare 1111m is four loose tiles, not a kong. With
    // from=S the payer is the default south winner.
    const struct {
        const char* hand;
        const char* fault;
    } cases[] = {
        {"ESWNCFP 19m 19p 19s 123m win=1m", "not a winning hand"}, // 13 orphans is no pattern
        {"123m 456m 789m 234p 567p win=5s", "a hand of other than 17 tiles with the winning tile"},
        {"123m 456m 789m 234p 567p 5s", "no winning tile"},
        {"123m 456m 789m 234p 567p 5s win=6s", "not a winning hand"},
        {"1111m 456m 789m 234p 56p 5s win=5s", "not a winning hand"},
        {"[1245m] 456m 789m 234p 56p 5s win=5s", "bad meld [1245m]"},
        {"123m 456m 789m 234p 567p E f1 f2 f3 f4 f5 f6 f7 by=eight",
         "a flower win without all eight flowers"},
        {"[555m] 55m 456m 789m 234p 56s win=4s", "more than four of a tile"},
        {"123m 456m 789m 234p 567p 5s win=5s f1 f1", "a flower twice"},
        {PLAIN " by=self from=W", "a paying wind on a win everyone pays for"},
        {PLAIN " from=S", "the winner pays"},
        {PLAIN " seat=X", "bad seat wind X"},
        {PLAIN " bogus", "bad token bogus"},
    };
    for (const auto& c : cases) {
        NotatedHand hand;
        // Only the returned fault is checked, and nothing is read from `hand` after a failed
        // parse.
        EXPECT_EQ(ParseHandNotation(c.hand, hand), c.fault) << c.hand;
    }
}
