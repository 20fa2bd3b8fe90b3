// The deal and the flowers: a whole scripted hand from the new hand through the deal, its
// flower replacement and a few turns to a claim; the wall break for every dealer seat; the
// flowers of the deal and of play, bounded by what the packet and the seat can hold.
#include "hand_script.h"

#include "table/table_layout.h"

#include <algorithm>

namespace tabletest {
namespace {

class Deal : public SeatedTable {
protected:
    int Count(std::uint32_t ms) const {
        return int(std::count(table->pauses.begin(), table->pauses.end(), ms));
    }
    // The hand winds with `dealer` (a seat) as the dealer, and the new deal dealt.
    void DealWith(int dealer, const int faces[3], const std::vector<TileCode>& ownTiles) {
        std::uint32_t winds[4];
        for (int seat = 0; seat < 4; ++seat)
            winds[seat] = WindValue(g_Users[seat].m_wUserID, (seat - dealer + 4) % 4);
        g_Users[dealer].m_byStayCount = 1;
        Run(NET_T_NEW_DEAL, NewDeal(g_Users[dealer].m_wUserID, faces, winds));
        Run(NET_T_DEAL, ::tabletest::Deal(kOwnUser, faces, ownTiles));
    }
    static std::vector<TileCode> Own() { return Slots(0, 1, g_Users[0].m_byLastConcealed); }
};

const std::vector<TileCode> kOwnDeal = {36, 11, 62, 12, 13, 33, 14, 21, 22,
                                        23, 33, 41, 42, 51, 61, 35, 0};

// A hand as the server plays it: the new hand, the dealer's dice, the deal and its flowers,
// two turns of the others and the own pong of a discard.
TEST_F(Deal, ScriptedHandKeepsTheModelInStepWithTheServer) {
    Open();
    Run(NET_T_NEW_HAND,
        Body().U16(8, 1).U16(12, 12).U8(14, 1)); // dealer: seat wind 1, on the right
    Run(NET_T_ROLL_AGAIN, Prompt(2, kRight, 10));
    const int faces[3] = {3, 4, 5};
    const std::uint32_t winds[4] = {WindValue(kRight, 0), WindValue(kOpposite, 1),
                                    WindValue(kLeft, 2), WindValue(kOwnUser, 3)};
    Run(NET_T_NEW_DEAL, NewDeal(kRight, faces, winds));
    Run(NET_T_DEAL, ::tabletest::Deal(kOwnUser, faces, kOwnDeal));
    EXPECT_TRUE(table->Round().m_bGameRunning);
    EXPECT_EQ(Wall().FrontCounter(), 65);
    EXPECT_EQ(g_Users[1].m_byLastConcealed, 17);
    for (int seat : {0, 2, 3})
        EXPECT_EQ(g_Users[seat].m_byLastConcealed, 16) << seat;

    Run(NET_T_DEAL_FLOWERS,
        DealFlowers({DealFlowerEntry(kRight, 1, 0), DealFlowerEntry(kRight, 63, 0),
                     DealFlowerEntry(kOwnUser, 61, 15), DealFlowerEntry(kOwnUser, 62, 16),
                     DealFlowerEntry(kRight, 5, 0)}));
    EXPECT_EQ(Own(), (std::vector<TileCode>{11, 12, 13, 14, 15, 16, 21, 22, 23, 33, 33, 35, 36, 41,
                                            42, 51}));
    EXPECT_EQ(g_Users[0].m_byFlowerCount, 2);
    EXPECT_EQ(g_Users[0].m_byFlowers[1], 61);
    EXPECT_EQ(g_Users[0].m_byFlowers[2], 62);
    EXPECT_EQ(g_Users[1].m_byFlowerCount, 1);
    EXPECT_EQ(Wall().BackCounter(), 140);
    EXPECT_TRUE(table->Round().m_bPlayUnderWay);
    EXPECT_EQ(table->Painter().Panels().TurnSeat(), 1);

    Run(NET_T_DISCARD_PROMPT, Prompt(3, kRight, 10));
    Run(NET_T_DISCARD_SHOW, Discard(kRight, 25));
    Run(NET_T_DRAW_PROMPT, Prompt(4, kOpposite, 10));
    Run(NET_T_TILE_DRAWN, Drawn(kOpposite, 0, true));
    Run(NET_T_DISCARD_SHOW, Discard(kOpposite, 33));
    EXPECT_EQ(Wall().FrontCounter(), 66);
    EXPECT_EQ(Pool().Count(), 2);
    EXPECT_EQ(g_Users[1].m_byLastConcealed, 16);
    EXPECT_EQ(g_Users[2].m_byLastConcealed, 16);

    // The offer to pong the discard, answered on the action bar.
    Run(NET_T_CLAIM_OPTIONS, Body(Prompt(6, kOwnUser, 10)).U8(13, kClaimPong).U8(14, 1).U8(15, 2));
    ASSERT_EQ(table->bars.size(), 1u);
    EXPECT_EQ(table->bars[0].mask, kClaimPong);
    EXPECT_GT(table->Replay().Hold(), 0);
    table->barChoice = kClaimPong;
    table->barOpen = false;
    table->OnPopupResult(CQinvar16Wnd::kActionBarTemplate, NET_T_CLAIM_OPTIONS);
    ASSERT_EQ(table->sent.size(), 1u);
    EXPECT_EQ(table->sent[0].command, NET_T_CLAIM_REPLY);
    EXPECT_EQ(table->sent[0].body.substr(0, 4), std::string("\x06\x00\x4D\x00", 4));
    EXPECT_EQ(table->sent[0].body[6], kClaimPong);

    Run(NET_T_ACTION, Action(kOwnUser, kOpposite, kClaimPong, 33));
    EXPECT_EQ(Pool().Count(), 1);
    EXPECT_EQ(g_Users[0].m_byMeldKinds[0], kMeldPong);
    EXPECT_EQ(g_Users[0].m_byFirstConcealed, 4);
    EXPECT_EQ(Slots(0, 1, 3), (std::vector<TileCode>{33, 33, 33}));
    EXPECT_EQ(table->Replay().QueueLength(), 0u);

    Run(NET_T_DISCARD_PROMPT, Prompt(5, kOwnUser, 10));
    EXPECT_EQ(table->Prompts().Prompt(), kPromptDiscard);
    EXPECT_TRUE(table->Round().m_bMayDiscard);
    EXPECT_EQ(table->sent.size(), 1u);
}

// Every dealer seat, and the dice totals at both ends of the wall side: sixty-four tiles in
// turns of four and the dealer's seventeenth.
TEST_F(Deal, DealGivesSixteenTilesEachAndTheDealerASeventeenth) {
    const int lowest[3] = {1, 1, 1}, highest[3] = {6, 6, 6};
    for (int dealer = 0; dealer < 4; ++dealer)
        for (const int* faces : {lowest, highest}) {
            SCOPED_TRACE(testing::Message() << "dealer " << dealer << " total " << faces[0] * 3);
            Open();
            std::vector<TileCode> tiles(kOwnDeal.begin(), kOwnDeal.end());
            if (dealer == 0) tiles[16] = 43;
            DealWith(dealer, faces, tiles);
            EXPECT_TRUE(Wall().IsBroken());
            EXPECT_EQ(Wall().FrontCounter(), 65);
            EXPECT_EQ(Wall().BackCounter(), 143);
            for (int seat = 0; seat < 4; ++seat) {
                EXPECT_EQ(g_Users[seat].m_byFirstConcealed, 1);
                EXPECT_EQ(g_Users[seat].m_byLastConcealed, seat == dealer ? 17 : 16) << seat;
            }
            std::sort(tiles.begin(), tiles.begin() + (dealer == 0 ? 17 : 16));
            tiles.resize(dealer == 0 ? 17 : 16);
            EXPECT_EQ(Own(), tiles);
            EXPECT_EQ(Count(88), 16);
            EXPECT_GE(Count(500), 2);
            table.reset();
            for (CQinvarUser& user : g_Users)
                user.ResetTiles();
            SeatPlayers();
        }
}

// What the deal leaves on the table: every hand as play shows it (the own one sorted and
// standing, the others' backs), and a tile in every slot where the clean table showed before.
TEST_F(Deal, DealtHandsAreDrawnAsInPlay) {
    Open();
    const int faces[3] = {2, 2, 2};
    DealWith(2, faces, kOwnDeal);
    const CImage* clean = table->Painter().CleanBackground();
    ASSERT_NE(clean, nullptr);
    const auto covered = [&](int seat, int slot) {
        const CPoint p = table->Painter().Hands().SlotPosition(seat, slot);
        const int x = p.x + (seat == 0 ? 15 : 6), y = p.y + (seat == 0 ? 22 : 6);
        return TableAt(x, y) != clean->GetPixel(x, y);
    };
    for (int slot = 1; slot <= 16; ++slot)
        EXPECT_TRUE(covered(0, slot)) << "own slot " << slot;
    for (int seat = 1; seat < 4; ++seat) {
        EXPECT_TRUE(covered(seat, 1)) << "seat " << seat;
        EXPECT_TRUE(covered(seat, g_Users[seat].m_byLastConcealed)) << "seat " << seat;
    }

    std::unique_ptr<CImage> dealt(table->GetTablePicture().Clone());
    for (const CQinvarUser& user : g_Users)
        table->Painter().Hands().RedrawHand(user.m_wUserID, true);
    for (int seat = 0; seat < 4; ++seat) {
        const CRect& r = table_layout::kHandRect[seat];
        int differing = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                differing += dealt->GetPixel(x, y) != TableAt(x, y);
        EXPECT_EQ(differing, 0) << "seat " << seat;
    }
}

TEST_F(Deal, DealWithImpossibleDiceIsNotShown) {
    for (int bad : {0, 7, 255}) {
        SCOPED_TRACE(bad);
        Open();
        const int faces[3] = {3, bad, 4};
        DealWith(1, faces, kOwnDeal);
        EXPECT_TRUE(table->Round().m_bGameRunning);
        EXPECT_FALSE(Wall().IsBroken());
        EXPECT_EQ(Wall().FrontCounter(), 0);
        EXPECT_EQ(g_Users[0].m_byHand[1], 0);
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        table.reset();
    }
}

// The table closed in the middle of the deal: the deal stops where it was and touches
// nothing more, neither the wall nor the hands.
TEST_F(Deal, DealStopsWhenTheTableGoesDuringAPause) {
    Open();
    int frontWhenGone = -1;
    table->duringPause = [&] {
        if (frontWhenGone < 0 && Wall().FrontCounter() >= 12) {
            frontWhenGone = Wall().FrontCounter();
            table->Destroy();
        }
    };
    const int faces[3] = {2, 3, 4};
    DealWith(0, faces, kOwnDeal);
    ASSERT_EQ(frontWhenGone, 12);
    EXPECT_FALSE(TableTestAccess::Alive(*table));
    EXPECT_EQ(Wall().FrontCounter(), 12);
    EXPECT_EQ(g_Users[0].m_byHand[1], 0);
    EXPECT_EQ(g_Users[3].m_byLastConcealed, 1); // its first turn never came
}

// The deal's flower entries one at a time, and entries the packet or the seat cannot hold.
TEST_F(Deal, DealFlowersReplaceOnlyWhatThePacketAndTheSeatHold) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> entries;
        long count;
        int ownFlowers, backTaken;
        std::vector<TileCode> ownHand;
    };
    const Case cases[] = {
        {"own flower replaced", {DealFlowerEntry(kOwnUser, 61, 15)}, -1, 1, 1, {11, 15, 22}},
        {"flower not in the hand", {DealFlowerEntry(kOwnUser, 64, 15)}, -1, 1, 1, {11, 22, 61}},
        {"spoken steps only",
         {DealFlowerEntry(kOwnUser, 1, 0), DealFlowerEntry(kOwnUser, 5, 0)},
         -1,
         0,
         0,
         {11, 22, 61}},
        {"count past the packet", {DealFlowerEntry(kOwnUser, 61, 15)}, 1000, 1, 1, {11, 15, 22}},
        {"count beyond the entries",
         {DealFlowerEntry(kOwnUser, 61, 15)},
         0xFFFFFFFF,
         1,
         1,
         {11, 15, 22}},
        {"no flower code", {DealFlowerEntry(kOwnUser, 15, 16)}, -1, 0, 0, {11, 22, 61}},
        {"unknown user", {DealFlowerEntry(kUnknownUser, 61, 15)}, -1, 0, 0, {11, 22, 61}},
        {"no replacement tile", {DealFlowerEntry(kOwnUser, 61, 99)}, -1, 1, 1, {11, 22, 61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        BreakWall();
        SetHand(0, {}, {11, 22, 61});
        Run(NET_T_DEAL_FLOWERS, DealFlowers(c.entries, c.count));
        EXPECT_EQ(g_Users[0].m_byFlowerCount, c.ownFlowers);
        EXPECT_EQ(Wall().BackCounter(), 143 - c.backTaken);
        EXPECT_EQ(Own(), c.ownHand);
        EXPECT_TRUE(table->Round().m_bPlayUnderWay);
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        table.reset();
        g_Users[0].ResetTiles();
    }
}

// A flower drawn in play: 3013 takes the replacements from the back and leaves the hand; the
// following 3023 brings the tile. The wall's counters then equal the server's.
TEST_F(Deal, FlowerInPlayThenTheDrawnTileKeepTheWallCountersRight) {
    Open();
    BreakWall();
    SetHand(2, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SetHand(0, {}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27});

    // Another seat draws a flower whose replacement is a flower again.
    Run(NET_T_FLOWER, Flowers(kOpposite, {61 << 8 | 62, 62 << 8 | 0}));
    EXPECT_EQ(g_Users[2].m_byFlowerCount, 2);
    EXPECT_EQ(g_Users[2].m_byLastConcealed, 16);
    Run(NET_T_TILE_DRAWN, Drawn(kOpposite, 0, true));
    EXPECT_EQ(g_Users[2].m_byLastConcealed, 17);
    EXPECT_EQ(Wall().FrontCounter(), 1);
    EXPECT_EQ(Wall().BackCounter(), 141);

    // The own seat: the server's draw (3022), the flower, then the tile that stays.
    Run(NET_T_REDRAW, Body().U16(8, 1).U16(10, kOwnUser));
    Run(NET_T_FLOWER, Flowers(kOwnUser, {63 << 8 | 31}));
    EXPECT_EQ(g_Users[0].m_byLastConcealed, 16);
    Run(NET_T_TILE_DRAWN, Drawn(kOwnUser, 31, true));
    EXPECT_EQ(g_Users[0].m_byLastConcealed, 17);
    EXPECT_EQ(g_Users[0].m_byHand[17], 31);
    EXPECT_EQ(g_Users[0].m_byFlowers[1], 63);
    EXPECT_EQ(Wall().FrontCounter(), 2);
    EXPECT_EQ(Wall().BackCounter(), 140);
}

TEST_F(Deal, FlowersBeyondWhatASeatCanHoldAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> entries;
        long count;
        int flowersBefore, flowersAfter, backTaken;
    };
    std::vector<std::uint16_t> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(std::uint16_t((61 + i % 8) << 8));
    const Case cases[] = {
        {"twenty entries", twenty, -1, 0, 0, 0},
        {"count beyond the entries", {61 << 8, 62 << 8}, 5, 0, 2, 2},
        {"a ninth flower", {61 << 8}, -1, 8, 8, 0},
        {"no flower", {35 << 8 | 36}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        BreakWall();
        SetHand(1, {}, {0, 0, 0, 0});
        for (int i = 0; i < c.flowersBefore; ++i)
            AddFlowerTile(g_Users[1], TileCode(61 + i));
        Run(NET_T_FLOWER, Flowers(kRight, c.entries, c.count));
        EXPECT_EQ(g_Users[1].m_byFlowerCount, c.flowersAfter);
        EXPECT_EQ(Wall().BackCounter(), 143 - c.backTaken);
        EXPECT_EQ(g_Users[1].m_byLastConcealed, 4);
        EXPECT_EQ(table->Replay().QueueLength(), 0u);
        table.reset();
        g_Users[1].ResetTiles();
    }
}

// The drag of an own tile, only while the hand is arranged by hand: dropped before another
// tile it moves there; dropped outside the hand it stays.
TEST_F(Deal, DraggedTileMovesBeforeTheSlotItIsDroppedOn) {
    struct Case {
        const char* name;
        bool arrange;
        int toSlot; // 0: outside the hand
        std::vector<TileCode> after;
    };
    const Case cases[] = {
        {"onto slot 2", true, 2, {11, 15, 12, 13, 14}},
        {"outside the hand", true, 0, {11, 12, 13, 14, 15}},
        {"not arranged by hand", false, 2, {11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetHand(0, {}, {11, 12, 13, 14, 15});
        table->Painter().Hands().LayoutHand(0, false);
        TableTestAccess::SetArrangeCard(*table, c.arrange);
        const CRect from = table->Painter().Hands().SlotRect(0, 5);
        const CPoint start(from.left + 15, from.top + 22);
        TableTestAccess::StartDrag(*table, 5, start);
        EXPECT_EQ(table->Overlays().Empty(), !c.arrange);
        const CRect to = table->Painter().Hands().SlotRect(0, 2);
        const CPoint target = c.toSlot ? CPoint(to.left + 15, to.top + 22) : CPoint(300, 200);
        TableTestAccess::DragTo(*table, target);
        EXPECT_EQ(TableTestAccess::DropSlot(*table), c.arrange && c.toSlot ? c.toSlot : -1);
        TableTestAccess::Drop(*table);
        EXPECT_TRUE(table->Overlays().Empty());
        EXPECT_EQ(TableTestAccess::DropSlot(*table), -1);
        EXPECT_EQ(Own(), c.after);
        table.reset();
    }
}

} // namespace
} // namespace tabletest
