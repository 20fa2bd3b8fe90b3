// The offers to the own seat and every seat's claim, kong, ready declaration and win: the
// melds each makes of the seat's hand, what leaves the pool, the tiles an own chow forbids, the
// wins' shaking and their prompt, and claims the hand cannot take.
#include "hand_script.h"

#include "table/table_animator.h"

namespace tabletest {
namespace {

// Plays one server command at a time into a table and reads the result from the state around it. A
// test seats the hands with SetHand, lays discards in the pool, runs the command and then looks at
// g_Users, the pool, the painter, the replay, or the recorded bars, sends and shakes. Tests that
// loop over cases open a fresh table for each; g_Users outlives the table, so hands and flags set
// there are cleared before the next case. Held tells whether the command left the replay waiting.
class Claims : public SeatedTable {
protected:
    // The table with no action bar to open.
    class NoBarTable : public TestTable {
    protected:
        // Refusing here sends the table down the path it takes when a bar cannot be opened.
        bool OpenActionBar(int, std::uint8_t, int) override { return false; }
    };
    void OpenWithoutBar() {
        table = std::make_unique<NoBarTable>();
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(table->CreateScreen(main, CRect(14, 60, 654, 540), 1100));
        table->Show(true);
    }
    bool Held() const { return table->Replay().Hold() > 0; }
};

struct MeldCase {
    const char* name;
    int seat;
    std::initializer_list<std::uint8_t> meldsBefore;
    std::initializer_list<TileCode> handBefore;
    // The command's three data bytes. A chow names its tiles with the claimed one in d2. A kong
    // names its tile in d1, with 100 added when concealed; d2 is 1 when it is added to a pong and
    // d3 is 2 when it takes a discard.
    std::uint8_t d1, d2, d3;
    std::uint8_t action;
    std::vector<std::uint8_t> meldsAfter;
    // The first and last slot of the concealed tiles. Slots count from 1 and melds stand before
    // them, three slots for a chow or pong and four for a kong.
    int first, last;
    std::vector<TileCode> slotsAfter; // from slot 1
    int poolTaken;
};

TEST_F(Claims, EveryMeldOfTheOwnSeatAndOfAnother) {
    // The tiles of another seat are not known, so they are held as 0 and a claim can use them for
    // whatever it names.
    const std::initializer_list<TileCode> unknown5 = {0, 0, 0, 0, 0};
    // In the kong added to a pong, slots 1 to 3 are the chow, 4 to 6 the pong, and 31 and 22 stand
    // concealed in 7 and 8. The fourth 22 moves to slot 7 and 31 to slot 8, so the concealed part
    // is 8 to 8. That tile came from the hand, so the pool loses nothing.
    const MeldCase cases[] = {
        {"own chow, claimed lowest",
         0,
         {},
         {14, 15, 18, 19},
         14,
         13,
         15,
         kClaimChow,
         {1},
         4,
         5,
         {14, 13, 15, 18, 19},
         1},
        {"own chow, claimed highest",
         0,
         {},
         {13, 14, 18, 19},
         13,
         15,
         14,
         kClaimChow,
         {1},
         4,
         5,
         {13, 15, 14, 18, 19},
         1},
        {"own pong",
         0,
         {},
         {22, 22, 31, 32},
         22,
         0,
         0,
         kClaimPong,
         {2},
         4,
         5,
         {22, 22, 22, 31, 32},
         1},
        {"own kong on a discard",
         0,
         {},
         {22, 22, 22, 31},
         22,
         0,
         2,
         kClaimKong,
         {3},
         5,
         5,
         {22, 22, 22, 22, 31},
         1},
        {"own concealed kong",
         0,
         {},
         {22, 22, 22, 22, 31},
         122,
         0,
         0,
         kClaimKong,
         {4},
         5,
         5,
         {22, 22, 22, 22, 31},
         0},
        {"own kong added to a pong after a chow",
         0,
         {1, 2},
         {13, 15, 14, 22, 22, 22, 31, 22},
         22,
         1,
         0,
         kClaimKong,
         {1, 3},
         8,
         8,
         {13, 15, 14, 22, 22, 22, 22, 31},
         0},
        {"other chow", 1, {}, unknown5, 13, 15, 14, kClaimChow, {1}, 4, 6, {13, 15, 14}, 1},
        {"other pong", 1, {}, unknown5, 22, 0, 0, kClaimPong, {2}, 4, 6, {22, 22, 22}, 1},
        {"other kong on a discard",
         1,
         {},
         unknown5,
         22,
         0,
         2,
         kClaimKong,
         {3},
         5,
         6,
         {22, 22, 22, 22},
         1},
        // Four of its own tiles: the concealed count drops by four before the replacement.
        {"other concealed kong",
         1,
         {},
         unknown5,
         122,
         0,
         0,
         kClaimKong,
         {4},
         5,
         5,
         {22, 22, 22, 22},
         0},
        // 100 is the concealed mark on no tile: no kong at all, never an exposed "tile 100".
        {"kong of the bare concealed mark",
         0,
         {},
         {22, 22, 22, 22, 31},
         100,
         0,
         2,
         kClaimKong,
         {0},
         1,
         5,
         {22, 22, 22, 22, 31},
         0},
    };
    for (const MeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetHand(c.seat, c.meldsBefore, c.handBefore);
        // The pool starts with two tiles, so a claim that takes too many shows as well as one that
        // takes none. A concealed code is no pool tile, and 11 stands in for it.
        Pool().Add(31);
        Pool().Add(c.d1 < 100 ? c.d1 : 11);
        // Commands name a player by user id, while the hands are kept by seat.
        const std::uint16_t user = g_Users[c.seat].m_wUserID;
        Run(NET_T_ACTION, Action(user, kOpposite, c.action, c.d1, c.d2, c.d3));
        const CQinvarUser& seat = g_Users[c.seat];
        // Compares as many meld places as the case lists, and below as many slots; the unknown
        // tiles of another seat beyond them are left out.
        std::vector<std::uint8_t> melds(seat.m_byMeldKinds,
                                        seat.m_byMeldKinds + c.meldsAfter.size());
        EXPECT_EQ(melds, c.meldsAfter);
        EXPECT_EQ(seat.m_byFirstConcealed, c.first);
        EXPECT_EQ(seat.m_byLastConcealed, c.last);
        EXPECT_EQ(Slots(c.seat, 1, int(c.slotsAfter.size())), c.slotsAfter);
        EXPECT_EQ(Pool().Count(), 2 - c.poolTaken);
        // A meld must not leave the replay held or commands in its queue, or the next one would
        // not be played.
        EXPECT_FALSE(Held());
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        table.reset();
        for (CQinvarUser& u : g_Users)
            u.ResetTiles();
    }
}

TEST_F(Claims, OwnChowForbidsTheClaimedTileAndTheOneThreeAway) {
    struct Case {
        TileCode a, claimed, b;
        TileCode first, second;
    };
    // With 13 and 14 in hand, 12 would have completed a run as well as the claimed 15, so both are
    // barred. The second tile has to stay in the suit: 17 + 3 and 23 - 3 both give 20, which is no
    // tile, so 0 stands for none.
    const Case cases[] = {
        {13, 15, 14, 15, 12}, // 3-4-5 claiming 5
        {14, 13, 15, 13, 16}, // 3-4-5 claiming 3
        {18, 17, 19, 17, 0},  // 7-8-9 claiming 7: value 7 is not below 7
        {14, 15, 16, 15, 0},  // 4-5-6 claiming 5: the middle
        {21, 23, 22, 23, 0},  // 1-2-3 claiming 3: value 3 is below 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.a) << "-" << int(c.claimed) << "-" << int(c.b));
        Open();
        // The two tiles that go with the claimed one, and two that have no part in the run.
        SetHand(0, {}, {c.a, c.b, 41, 42});
        Pool().Add(c.claimed);
        Run(NET_T_ACTION, Action(kOwnUser, kLeft, kClaimChow, c.a, c.claimed, c.b));
        EXPECT_EQ(g_Users[0].m_byMeldKinds[0], kMeldChow);
        EXPECT_EQ(table->Painter().Forbidden().first, c.first);
        EXPECT_EQ(table->Painter().Forbidden().second, c.second);
        table.reset();
        g_Users[0].ResetTiles();
    }
}

TEST_F(Claims, OwnPongForbidsItsTileAndAnotherSeatsChowForbidsNothing) {
    Open();
    SetHand(0, {}, {22, 22, 31, 32});
    SetHand(1, {}, {0, 0, 0, 0, 0});
    Pool().Add(22);
    Run(NET_T_ACTION, Action(kOwnUser, kLeft, kClaimPong, 22));
    EXPECT_EQ(table->Painter().Forbidden().first, 22);
    EXPECT_EQ(table->Painter().Forbidden().second, 0);
    // Clears what the pong left, as otherwise its 22 would still be there after the other seat's
    // chow and hide whether that chow forbade anything.
    table->Painter().Forbidden() = ChowForbidden{};
    Pool().Add(15);
    Run(NET_T_ACTION, Action(kRight, kOwnUser, kClaimChow, 13, 15, 14));
    EXPECT_EQ(table->Painter().Forbidden().first, 0);
}

// Claims the hand cannot take change nothing: not the pool, the hand or the melds.
TEST_F(Claims, ImpossibleClaimsChangeNothing) {
    struct Case {
        const char* name;
        std::uint16_t user;
        std::uint8_t action, d1, d2, d3;
    };
    // The usual hand is 22, 22, 31, 32. It could make a pong of 22, so the unknown user and the
    // empty action are refused for what they are and not for want of tiles; it has no 13 or 14 for
    // the chow and no pong to add 31 to.
    const Case cases[] = {
        {"a sixth meld", kOwnUser, kClaimPong, 22, 0, 0},
        {"an unknown user", kUnknownUser, kClaimPong, 22, 0, 0},
        {"no action", kOwnUser, kClaimNone, 22, 0, 0},
        {"a chow of tiles the hand lacks", kOwnUser, kClaimChow, 13, 15, 14},
        {"a chow of no tiles", kOwnUser, kClaimChow, 0, 0, 0},
        {"a pong of no tile", kOwnUser, kClaimPong, 0, 0, 0},
        {"a kong added to no pong", kOwnUser, kClaimKong, 31, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // Five chows fill slots 1 to 15 and all five meld places, with 22, 22, 31 behind them. The
        // pair for the pong is there, so what is missing is a place to put it.
        if (std::string(c.name) == "a sixth meld")
            SetHand(0, {1, 1, 1, 1, 1},
                    {11, 12, 13, 11, 12, 13, 11, 12, 13, 11, 12, 13, 11, 12, 13, 22, 22, 31});
        else
            SetHand(0, {}, {22, 22, 31, 32});
        // A copy of the whole seat, taken before the command, gives the values to compare with.
        const CQinvarUser before = g_Users[0];
        Pool().Add(22);
        table->Painter().Discards().ShowLastDiscard(kLeft, 22);
        Run(NET_T_ACTION, Action(c.user, kLeft, c.action, c.d1, c.d2, c.d3));
        EXPECT_EQ(Pool().Count(), 1);
        // Slots 1 to 23, well past the last tile, so a tile written behind the hand is noticed
        // too.
        EXPECT_EQ(Slots(0, 1, 23),
                  std::vector<TileCode>(before.m_byHand + 1, before.m_byHand + 24));
        EXPECT_EQ(g_Users[0].m_byFirstConcealed, before.m_byFirstConcealed);
        EXPECT_EQ(g_Users[0].m_byLastConcealed, before.m_byLastConcealed);
        EXPECT_EQ(std::vector<std::uint8_t>(g_Users[0].m_byMeldKinds, g_Users[0].m_byMeldKinds + 5),
                  std::vector<std::uint8_t>(before.m_byMeldKinds, before.m_byMeldKinds + 5));
        // With no action in the command, the discard on show must also stay where it was.
        if (c.action == kClaimNone) {
            EXPECT_EQ(table->Painter().Discards().LastDiscardUser(), kLeft);
        }
        EXPECT_FALSE(Held());
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        table.reset();
        g_Users[0].ResetTiles();
    }
}

TEST_F(Claims, OwnReadyDeclarationShowsTheLastDiscardAgain) {
    Open();
    table->Painter().Discards().ShowLastDiscard(kLeft, 25);
    Run(NET_T_ACTION, Action(kOwnUser, 0, kClaimListen));
    EXPECT_EQ(g_Users[0].m_nListening, 1);
    EXPECT_EQ(table->Painter().Discards().LastDiscardUser(), kLeft);
    EXPECT_EQ(table->Painter().Discards().LastDiscardTile(), 25);
    EXPECT_FALSE(Held());

    // Cleared so that the next declaration, made by another seat, would be seen if it set the own
    // flag.
    g_Users[0].m_nListening = 0;
    Run(NET_T_ACTION, Action(kRight, 0, kClaimListen));
    EXPECT_EQ(g_Users[0].m_nListening, 0);
    EXPECT_FALSE(Held());
}

// Wins hold replay for the one-second win prompt; the main window shakes when the own
// discard lost (gently) or another seat won by itself (harder).
TEST_F(Claims, WinsHoldForTheirPromptAndShakeAsTheyConcernTheOwnSeat) {
    struct Case {
        const char* name;
        std::uint16_t user, other;
        std::uint8_t action;
        unsigned amplitude; // 0: no shake
    };
    // In a rob, the second user is the one who loses the flower. The own flower robbed gives no
    // shake, unlike the own discard lost; a rob between two other seats shakes like a self-drawn
    // win.
    const Case cases[] = {
        {"win on the own discard", kRight, kOwnUser, kClaimWinOnDiscard, 5},
        {"win on another's discard", kRight, kLeft, kClaimWinOnDiscard, 0},
        {"own win on a discard", kOwnUser, kRight, kClaimWinOnDiscard, 0},
        {"own self-drawn", kOwnUser, 0, kClaimSelfDrawn, 0},
        {"another's self-drawn", kRight, 0, kClaimSelfDrawn, 10},
        {"own eight flowers", kOwnUser, 0, kClaimEightFlowers, 0},
        {"another's eight flowers", kLeft, 0, kClaimEightFlowers, 10},
        {"the own flower robbed", kRight, kOwnUser, kClaimSevenRobOne, 0},
        {"another's flower robbed", kRight, kLeft, kClaimSevenRobOne, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // The host outlives each table, so shakes of the case before would be counted here.
        host.shakes.clear();
        Run(NET_T_ACTION, Action(c.user, c.other, c.action, 25));
        // The prompt is still up when Run returns, and the replay stays held for as long as it is.
        EXPECT_EQ(table->Prompts().Prompt(), kPromptWinShown);
        EXPECT_TRUE(Held());
        if (c.amplitude == 0) {
            EXPECT_TRUE(host.shakes.empty());
        } else {
            ASSERT_EQ(host.shakes.size(), 1u);
            EXPECT_EQ(host.shakes[0], std::make_pair(1000u, c.amplitude));
        }
        table.reset();
    }
}

TEST_F(Claims, WinOnADiscardTakesTheTileIntoTheWinnersHand) {
    Open();
    // Four unknown tiles fill slots 1 to 4, so the winning tile goes to slot 5 and the pool is
    // left empty.
    SetHand(1, {}, {0, 0, 0, 0});
    Pool().Add(25);
    Run(NET_T_ACTION, Action(kRight, kLeft, kClaimWinOnDiscard, 25));
    EXPECT_EQ(g_Users[1].m_byLastConcealed, 5);
    EXPECT_EQ(Pool().Count(), 0);
}

TEST_F(Claims, OffersOpenTheActionBarForTheOwnSeat) {
    Open();
    // The prompt carries the hand serial, the user and the seconds: 11 ends up in m_wHandSerial
    // and 8 in the bar. The replay is held while the offer is open.
    Run(NET_T_LISTEN_OFFER, Prompt(11, kOwnUser, 8));
    ASSERT_EQ(table->bars.size(), 1u);
    EXPECT_EQ(table->bars[0].seconds, 8);
    EXPECT_EQ(table->bars[0].mask, kClaimListen);
    EXPECT_EQ(table->bars[0].context, NET_T_LISTEN_OFFER);
    EXPECT_EQ(table->Round().m_wHandSerial, 11);
    EXPECT_TRUE(Held());
    table.reset();

    Open();
    // The offered actions are the byte at packet offset 13, and the bar gets them unchanged as its
    // mask. A ready offer has the one action, kClaimListen.
    Run(NET_T_CLAIM_OPTIONS, Body(Prompt(12, kOwnUser, 9)).U8(13, 0x06).U8(14, 1).U8(15, 2));
    ASSERT_EQ(table->bars.size(), 1u);
    EXPECT_EQ(table->bars[0].mask, 0x06);
    EXPECT_EQ(table->bars[0].context, NET_T_CLAIM_OPTIONS);
    EXPECT_EQ(table->Round().m_wHandSerial, 12);
    EXPECT_TRUE(Held());
}

// In auto-play an offer to the own seat is answered at once and nothing opens; an offer for
// another seat is none of the own seat's business, auto-play or not.
TEST_F(Claims, OffersInAutoPlayAreAnsweredForTheOwnSeatOnly) {
    for (std::uint16_t command : {NET_T_LISTEN_OFFER, NET_T_CLAIM_OPTIONS}) {
        SCOPED_TRACE(command);
        Open();
        TableTestAccess::SetAutoPlayFlag(*table, true);
        // The other seat's offer comes first, with auto-play already on, so an answer given for
        // the wrong seat would be seen in the empty list of sends.
        Run(command, Prompt(0x1234, kRight, 8));
        EXPECT_TRUE(table->sent.empty());
        Run(command, Prompt(0x1234, kOwnUser, 8));
        ASSERT_EQ(table->sent.size(), 1u);
        EXPECT_EQ(table->sent[0].command, NET_T_AUTO_ACT);
        // The serial 0x1234 goes out low byte first. The length is given because the text ends in
        // a zero byte, which would otherwise cut it short.
        EXPECT_EQ(table->sent[0].body.substr(0, 4), std::string("\x34\x12\x4D\x00", 4));
        EXPECT_TRUE(table->bars.empty());
        EXPECT_FALSE(Held());
        table.reset();
        // The flag is kept with the user and not the table, so it would carry over into the next
        // case.
        g_Users[0].m_nAutoPlay = 0;
    }
}

TEST_F(Claims, OfferWithoutAnActionBarIsDeclinedAtOnce) {
    struct Case {
        std::uint16_t offer, reply;
        std::size_t answerAt; // in the body from offset 8
    };
    // The two replies keep the answer at different places, body byte 4 and body byte 6, which are
    // packet offsets 12 and 14.
    for (const Case c : {Case{NET_T_LISTEN_OFFER, NET_T_LISTEN_REPLY, 4},
                         Case{NET_T_CLAIM_OPTIONS, NET_T_CLAIM_REPLY, 6}}) {
        SCOPED_TRACE(c.offer);
        OpenWithoutBar();
        // The same body serves both offers; the byte at 13 is the action mask of the claim offer.
        Run(c.offer, Body(Prompt(21, kOwnUser, 8)).U8(13, 0x02));
        ASSERT_EQ(table->sent.size(), 1u);
        EXPECT_EQ(table->sent[0].command, c.reply);
        // Checks the length first, as the bytes below are read by index.
        ASSERT_GT(table->sent[0].body.size(), c.answerAt);
        EXPECT_EQ(table->sent[0].body[0], 21);
        // The reply repeats the offer's serial, 21, and answers 0 for declined. With no bar to
        // wait for, the replay must not stay held, or the hand would stop here.
        EXPECT_EQ(table->sent[0].body[c.answerAt], 0);
        EXPECT_FALSE(Held());
        table.reset();
    }
}

} // namespace
} // namespace tabletest
