// The commands of a hand before the claims: the dice prompts, the seat winds, the new deal's
// hand winds, the discard and draw prompts, discards and drawn tiles; what each changes in the
// seat records, the wall and the pool, and whether it holds replay.
#include "hand_script.h"

#include "table/table_animator.h"

namespace tabletest {
namespace {

class Commands : public SeatedTable {};

// The master's dice prompt: the countdown always, the dice dialog only for a player who
// stays and decides himself.
TEST_F(Commands, RollPromptOpensTheDiceDialogOnlyWithoutLeaveOrAutoPlay) {
    struct Case {
        bool leaving, autoPlay;
        int dialogs;
    };
    for (const Case c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "leaving " << c.leaving << " auto " << c.autoPlay);
        Open();
        if (c.leaving) table->LeaveTable(kLeaveAfterGame);
        TableTestAccess::SetAutoPlayFlag(*table, c.autoPlay);
        Run(NET_T_ROLL_PROMPT, Prompt(42, kOwnUser, 10));
        EXPECT_EQ(table->diceDialogs, c.dialogs);
        EXPECT_EQ(table->Round().m_wHandSerial, 42);
        if (!c.autoPlay) {
            EXPECT_EQ(table->Prompts().Prompt(), kPromptMasterDice);
            ASSERT_EQ(table->Prompts().Countdowns().size(), 1u);
            EXPECT_EQ(table->Prompts().Countdowns()[0] >> 16, kPromptMasterDice);
        }
        table.reset();
        g_Users[0].m_nAutoPlay = 0;
    }
}

TEST_F(Commands, DicePromptsForOthersOrUnknownSeatsRelease) {
    Open();
    for (std::uint16_t command : {NET_T_ROLL_PROMPT, NET_T_ROLL_AGAIN})
        for (std::uint16_t user : {kRight, kUnknownUser}) {
            Run(command, Prompt(7, user, 10));
            EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
            EXPECT_EQ(table->Replay().QueueLength(), 0u);
        }
    EXPECT_EQ(table->diceDialogs, 0);
    EXPECT_TRUE(table->Prompts().Countdowns().empty());
}

TEST_F(Commands, RollAgainForTheOwnDealerOpensPrompt103) {
    Open();
    Run(NET_T_ROLL_AGAIN, Prompt(9, kOwnUser, 8));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDealerDice);
    EXPECT_EQ(table->Round().m_wHandSerial, 9);
    EXPECT_EQ(table->diceDialogs, 1);
}

// The winds decide the seat order: seat k holds wind (own + k) mod 4 whatever order the
// records had and whether or not the dice could be shown.
TEST_F(Commands, DiceSetsTheWindsAndArrangesTheSeats) {
    for (int badFace : {0, 3, 7}) {
        SCOPED_TRACE(badFace);
        Open();
        Body body;
        body.U16(8, 1).U16(10, kOwnUser).U8(12, 2).U8(13, std::uint8_t(badFace)).U8(14, 5);
        body.U32(24, WindValue(kOwnUser, 2))
            .U32(28, WindValue(kRight, 0))
            .U32(32, WindValue(kOpposite, 3))
            .U32(36, WindValue(kLeft, 1))
            .U8(40, 0);
        Run(NET_T_DICE, body);
        EXPECT_EQ(g_Users[0].m_wUserID, kOwnUser);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(g_Users[k].m_bySeatWind, (2 + k) % 4) << k;
        EXPECT_EQ(g_Users[1].m_wUserID, kOpposite);
        EXPECT_EQ(g_Users[2].m_wUserID, kRight);
        EXPECT_EQ(g_Users[3].m_wUserID, kLeft);
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        table.reset();
        SeatPlayers();
    }
}

TEST_F(Commands, NewDealTakesHandWindsByUserIdAndClearsTheHandState) {
    Open();
    Pool().Add(11);
    g_Users[0].m_nListening = 1;
    table->Painter().Forbidden() = ChowForbidden{15, 12};
    const int faces[3] = {1, 2, 3};
    // Out of seat order, one value for nobody, one wind out of range.
    const std::uint32_t winds[4] = {WindValue(kLeft, 3), WindValue(kUnknownUser, 0),
                                    WindValue(kOwnUser, 0), WindValue(kRight, 9)};
    Run(NET_T_NEW_DEAL, NewDeal(kOpposite, faces, winds));
    EXPECT_EQ(Pool().Count(), 0);
    EXPECT_EQ(g_Users[0].m_nListening, 0);
    EXPECT_EQ(table->Painter().Forbidden().first, 0);
    EXPECT_EQ(table->Painter().Forbidden().second, 0);
    EXPECT_EQ(g_Users[0].m_byHandWind, 0);
    EXPECT_EQ(g_Users[3].m_byHandWind, 3);
    EXPECT_EQ(g_Users[1].m_byHandWind, CQinvarUser::kUnknownWind); // wind 9 is none
    EXPECT_EQ(g_Users[2].m_byHandWind, CQinvarUser::kUnknownWind); // not named
}

TEST_F(Commands, NewDealFromAnUnknownRollerLeavesTheHandWinds) {
    Open();
    const int faces[3] = {1, 2, 3};
    const std::uint32_t winds[4] = {WindValue(kOwnUser, 0), WindValue(kRight, 1),
                                    WindValue(kOpposite, 2), WindValue(kLeft, 3)};
    Run(NET_T_NEW_DEAL, NewDeal(kUnknownUser, faces, winds));
    for (const CQinvarUser& user : g_Users)
        EXPECT_EQ(user.m_byHandWind, CQinvarUser::kUnknownWind);
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
}

TEST_F(Commands, DiscardPromptHoldsOnlyForTheOwnSeat) {
    Open();
    Run(NET_T_DISCARD_PROMPT, Prompt(5, kRight, 10));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_FALSE(table->Round().m_bMayDiscard);
    EXPECT_EQ(table->Painter().Panels().TurnSeat(), 1);

    SetHand(0, {}, {11, 12, 13, 14, 15});
    Run(NET_T_DISCARD_PROMPT, Prompt(6, kOwnUser, 10));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_TRUE(table->Round().m_bMayDiscard);
    EXPECT_EQ(table->Round().m_wHandSerial, 6);
    EXPECT_FALSE(table->Round().m_bNoMorePass);
    EXPECT_EQ(table->Painter().Panels().TurnSeat(), 0);
}

// In auto-play the countdown acts at once; the prompt is over before the handler goes on, so
// the handler must not open the discard for a prompt that no longer exists.
TEST_F(Commands, DiscardPromptInAutoPlayLeavesNoDiscardOpen) {
    Open();
    SetHand(0, {}, {11, 12, 13, 14, 15});
    TableTestAccess::SetAutoPlayFlag(*table, true);
    // The server's discard for the own seat, already waiting: replay goes on to it.
    Deliver(NET_T_DISCARD_PROMPT, Prompt(6, kOwnUser, 10));
    Run(NET_T_DISCARD_SHOW2, Discard(kOwnUser, 15));
    EXPECT_EQ(Pool().Count(), 1);
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
    EXPECT_EQ(table->Count(NET_T_AUTO_ACT), 1);
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_FALSE(table->Round().m_bMayDiscard);
    EXPECT_FALSE(TableTestAccess::Button(*table, CQinvar16Wnd::kTipsId).IsEnabled());
}

TEST_F(Commands, OwnDiscardTakesOutTheFirstMatchingTile) {
    struct Case {
        std::uint16_t command;
        TileCode tile;
        std::vector<TileCode> hand; // after
    };
    const Case cases[] = {
        {NET_T_DISCARD_SHOW, 12, {11, 12, 13, 24}},      // the first 12 of two
        {NET_T_DISCARD_SHOW, 24, {11, 12, 12, 13}},      // the newest
        {NET_T_DISCARD_SHOW, 35, {11, 12, 12, 13}},      // not held: the newest goes
        {NET_T_DISCARD_SHOW2, 12, {11, 12, 12, 13, 24}}, // the hand stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.tile));
        Open();
        SetHand(0, {}, {11, 12, 12, 13, 24});
        Run(c.command, Discard(kOwnUser, c.tile));
        EXPECT_EQ(Slots(0, 1, g_Users[0].m_byLastConcealed), c.hand);
        EXPECT_EQ(Pool().Count(), 1);
        EXPECT_EQ(Pool().At(0), c.tile);
        EXPECT_EQ(table->Painter().Discards().LastDiscardUser(), kOwnUser);
        EXPECT_EQ(table->Painter().Discards().LastDiscardTile(), c.tile);
        EXPECT_EQ(TableTestAccess::DiscardSlot(*table), 0);
        table.reset();
    }
}

TEST_F(Commands, AnotherSeatsDiscardShortensItsHand) {
    Open();
    SetHand(1, {}, {0, 0, 0, 0, 0});
    table->Painter().Forbidden() = ChowForbidden{15, 12};
    Run(NET_T_DISCARD_SHOW, Discard(kRight, 33));
    EXPECT_EQ(g_Users[1].m_byLastConcealed, 4);
    EXPECT_EQ(Pool().Count(), 1);
    EXPECT_EQ(table->Painter().Forbidden().first, 0);
}

TEST_F(Commands, DiscardOfAnUnknownSeatOrNoTileChangesNothing) {
    Open();
    SetHand(1, {}, {0, 0, 0, 0, 0});
    for (const Body& body :
         {Discard(kUnknownUser, 12), Discard(kRight, 0), Discard(kRight, 70), Discard(kRight, 112)})
        Run(NET_T_DISCARD_SHOW, body);
    EXPECT_EQ(Pool().Count(), 0);
    EXPECT_EQ(g_Users[1].m_byLastConcealed, 5);
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
}

TEST_F(Commands, DrawPromptHoldsOnlyForTheOwnSeat) {
    Open();
    Run(NET_T_DRAW_PROMPT, Prompt(3, kOpposite, 10));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptIdle);
    EXPECT_FALSE(TableTestAccess::Animator(*table).IsPromptMarkShown());
    Run(NET_T_DRAW_PROMPT, Prompt(4, kOwnUser, 10));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDraw);
    EXPECT_EQ(table->Round().m_wHandSerial, 4);
    EXPECT_TRUE(TableTestAccess::Animator(*table).IsPromptMarkShown());
}

// The wall's two ends as each drawn tile takes them: the own ordinary draw left the wall at
// the click (or 3022), every other draw here.
TEST_F(Commands, DrawnTilesTakeTheWallEndTheyCameFrom) {
    struct Case {
        const char* name;
        std::uint16_t user;
        TileCode tile;
        bool front;
        int frontTaken, backTaken;
        int seat;
        TileCode newest;
    };
    const Case cases[] = {
        {"own ordinary", kOwnUser, 27, true, 0, 0, 0, 27},
        {"own replacement", kOwnUser, 27, false, 0, 1, 0, 27},
        {"other ordinary", kLeft, 27, true, 1, 0, 3, 0},
        {"other replacement", kLeft, 27, false, 0, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        BreakWall();
        SetHand(0, {}, {11, 12, 13, 14});
        SetHand(3, {}, {0, 0, 0, 0});
        Run(NET_T_TILE_DRAWN, Drawn(c.user, c.tile, c.front));
        EXPECT_EQ(Wall().FrontCounter(), c.frontTaken);
        EXPECT_EQ(Wall().BackCounter(), 143 - c.backTaken);
        EXPECT_EQ(g_Users[c.seat].m_byLastConcealed, 5);
        EXPECT_EQ(g_Users[c.seat].m_byHand[5], c.newest);
        table.reset();
    }
}

TEST_F(Commands, DrawnTileThatDoesNotFitChangesNothing) {
    Open();
    BreakWall();
    // A hand already reaching slot 23, an unknown seat, an own tile that is none.
    g_Users[3].m_byFirstConcealed = 1;
    g_Users[3].m_byLastConcealed = 23;
    SetHand(0, {}, {11, 12, 13, 14});
    Run(NET_T_TILE_DRAWN, Drawn(kLeft, 0, true));
    Run(NET_T_TILE_DRAWN, Drawn(kLeft, 0, false));
    Run(NET_T_TILE_DRAWN, Drawn(kUnknownUser, 0, true));
    Run(NET_T_TILE_DRAWN, Drawn(kOwnUser, 0, false));
    Run(NET_T_TILE_DRAWN, Drawn(kOwnUser, 99, false));
    EXPECT_EQ(g_Users[3].m_byLastConcealed, 23);
    EXPECT_EQ(g_Users[0].m_byLastConcealed, 4);
    EXPECT_EQ(Wall().FrontCounter(), 0);
    EXPECT_EQ(Wall().BackCounter(), 143);
    EXPECT_EQ(table->Replay().QueueLength(), 0u);
}

TEST_F(Commands, RedrawForTheOwnSeatTakesTheFrontTile) {
    Open();
    BreakWall();
    Run(NET_T_REDRAW, Body().U16(8, 1).U16(10, kRight));
    EXPECT_EQ(Wall().FrontCounter(), 0);
    Run(NET_T_REDRAW, Body().U16(8, 1).U16(10, kOwnUser));
    EXPECT_EQ(Wall().FrontCounter(), 1);
    EXPECT_EQ(table->Painter().Panels().TurnSeat(), 0);
}

} // namespace
} // namespace tabletest
