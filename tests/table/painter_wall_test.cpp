// The wall and the discard pool as the painter draws them: after every take from either end
// each stack must show exactly the tiles the wall still holds there.
#include "coded_sheets.h"
#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tabletest;

namespace {

constexpr CRect kSides[4] = {
    {171, 309, 495, 339}, {471, 44, 495, 308}, {145, 44, 469, 74}, {145, 76, 169, 340}};

class WallPainter : public PainterFixture {
protected:
    // The wall as it must look: the clean background with every stack drawn whole, in order,
    // as two tiles (the upper one 6 px above the lower one) or the lower one alone.
    std::unique_ptr<CImage> ExpectedWall(const WallState& wall) const {
        auto image = std::make_unique<CImage>(painter.CleanBackground());
        for (int side = 0; side < 4; ++side)
            for (int stack = 1; stack <= 18; ++stack) {
                const CPoint p = table_layout::WallStack(side, stack);
                const int tiles = wall.TilesInStack(side, stack);
                if (side == 1 || side == 3) {
                    if (tiles >= 1)
                        image->Blt(coded.sheets.smallRight, p.x, p.y + 6, 96, 20, 24, 20);
                    if (tiles >= 2) image->Blt(coded.sheets.smallRight, p.x, p.y, 96, 20, 24, 20);
                } else if (tiles == 2) {
                    image->Blt(coded.sheets.smallBottom, p.x, p.y, 108, 96, 18, 30);
                } else if (tiles == 1) {
                    image->Blt(coded.sheets.smallBottom, p.x, p.y + 6, 109, 96, 18, 24);
                }
            }
        return image;
    }

    ::testing::AssertionResult WallMatches(const WallState& wall) const {
        const std::unique_ptr<CImage> want = ExpectedWall(wall);
        for (int side = 0; side < 4; ++side) {
            const CRect& r = kSides[side];
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (painter.Picture().GetPixel(x, y) != want->GetPixel(x, y))
                        return ::testing::AssertionFailure()
                               << "side " << side << " differs at (" << x << "," << y
                               << "): " << At(x, y) << ", front " << wall.FrontCounter() << " back "
                               << wall.BackCounter();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(WallPainter, TheFullWallHasEveryStackOfEverySide) {
    painter.DrawWall();
    EXPECT_TRUE(WallMatches(painter.Wall()));
    EXPECT_TRUE(Shows(171, 309, kSmallBottom, {108, 96, 126, 126}));       // side 0, stack 1
    EXPECT_TRUE(Shows(471, 44 + 14 * 17, kSmallRight, {96, 20, 120, 40})); // side 1, stack 18
    EXPECT_EQ(At(145, 76 + 14 * 17 + 20 + 5), (SheetPixel{kSmallRight, 96, 20 + 19}));
    EXPECT_EQ(host.invalidated.size(), 4u);
}

struct BreakCase {
    int dealer, d1, d2, d3;
};

// The deal's takes, then both ends in turn until they meet; every take is checked.
TEST_F(WallPainter, EveryTakeFromEitherEndLeavesTheWallMinusTheTakenTiles) {
    const BreakCase cases[] = {
        {0, 1, 1, 1}, {1, 6, 6, 6}, {2, 3, 4, 5}, {3, 6, 6, 6}, {1, 2, 2, 1}};
    for (const BreakCase& c : cases) {
        SCOPED_TRACE("dealer " + std::to_string(c.dealer) + " dice " +
                     std::to_string(c.d1 + c.d2 + c.d3));
        painter.DrawWall();
        ASSERT_TRUE(painter.Wall().Break(c.dealer, c.d1, c.d2, c.d3));
        for (int turn = 0; turn < 16; ++turn) {
            painter.TakeWallFront(2, false);
            if (painter.Wall().FrontCounter() % 4 != 0) painter.TakeWallFront(2, false);
        }
        painter.TakeWallFront(1, false);
        ASSERT_TRUE(WallMatches(painter.Wall()));
        for (int i = 0; painter.Wall().TilesLeft() > 0; ++i) {
            host.invalidated.clear();
            if (i % 3 == 0)
                painter.TakeWallBack(true);
            else
                painter.TakeWallFront(1, true);
            ASSERT_TRUE(WallMatches(painter.Wall())) << "take " << i;
            ASSERT_EQ(host.invalidated.size(), 1u);
        }
        // The ends have met: nothing more is taken or drawn.
        host.invalidated.clear();
        painter.TakeWallFront(2, true);
        painter.TakeWallBack(true);
        EXPECT_TRUE(host.invalidated.empty());
        EXPECT_TRUE(WallMatches(painter.Wall()));
    }
}

TEST_F(WallPainter, TheLastTileCanBeTakenFromEitherEnd) {
    for (bool fromBack : {false, true}) {
        painter.DrawWall();
        ASSERT_TRUE(painter.Wall().Break(1, 2, 3, 4));
        painter.TakeWallFront(143, false);
        ASSERT_EQ(painter.Wall().TilesLeft(), 1);
        const WallPointer last = painter.Wall().Front();
        if (fromBack)
            painter.TakeWallBack(false);
        else
            painter.TakeWallFront(1, false);
        EXPECT_EQ(painter.Wall().TilesLeft(), 0);
        EXPECT_EQ(painter.Wall().TilesInStack(last.side, last.stack), 0);
        EXPECT_TRUE(WallMatches(painter.Wall()));
        for (const CRect& side : kSides)
            EXPECT_TRUE(IsBackground(side));
    }
}

// The left seat's laid-down tiles reach into the left wall side; putting the hand back up must
// leave neither a strip of them there nor a cut in the wall.
TEST_F(WallPainter, TheLeftHandLaidDownAndPutBackUpLeavesTheWallWhole) {
    CQinvarUser& left = seats[3];
    for (int slot = 1; slot <= 16; ++slot)
        left.m_byHand[slot] = 0;
    left.m_byFirstConcealed = 1;
    left.m_byLastConcealed = 16;
    painter.DrawWall();
    ASSERT_TRUE(painter.Wall().Break(2, 3, 4, 5));
    painter.TakeWallFront(30, false);
    painter.TakeWallBack(false);
    painter.Hands().RedrawHand(left.m_wUserID, false);
    painter.Hands().RedrawHand(left.m_wUserID, true);
    EXPECT_TRUE(WallMatches(painter.Wall()));
    // A new hand's full wall is a full wall kept: drawn over the hand's area again as full.
    painter.DrawWall();
    EXPECT_EQ(painter.Wall().TilesLeft(), 0);
    EXPECT_EQ(painter.Wall().TilesInStack(3, 10), 2);
    painter.Hands().RedrawHand(left.m_wUserID, true);
    EXPECT_TRUE(WallMatches(painter.Wall()));
}

TEST_F(WallPainter, ARestoredWallLooksLikeTheOnePlayedToTheSameCounters) {
    painter.DrawWall();
    ASSERT_TRUE(painter.SetWall(3, 5, 5, 6, 70, 120));
    EXPECT_EQ(painter.Wall().FrontCounter(), 70);
    EXPECT_EQ(painter.Wall().BackCounter(), 120);
    EXPECT_TRUE(WallMatches(painter.Wall()));
    // Dice the wall cannot be broken by leave it as it was.
    EXPECT_FALSE(painter.SetWall(3, 0, 5, 6, 0, 143));
    EXPECT_FALSE(painter.SetWall(4, 1, 5, 6, 0, 143));
    EXPECT_EQ(painter.Wall().FrontCounter(), 70);
    EXPECT_TRUE(WallMatches(painter.Wall()));
}

TEST_F(WallPainter, PoolRowsOfTwelveOverlapAndTheNewestComesOffCleanly) {
    for (int k = 0; k < 13; ++k)
        painter.Discards().AddToDiscardPool(static_cast<TileCode>(11 + k % 9));
    // Slot 12 opens row 1, 18 px below slot 0, covering its lower 6 rows.
    const CRect tile19 = CTablePainter::GetTileSourceRect(0, 19, false);
    const CRect tile14 = CTablePainter::GetTileSourceRect(0, 14, false);
    EXPECT_TRUE(Shows(212, 130, kSmallBottom, tile14));
    EXPECT_TRUE(Shows(212, 112, kSmallBottom, {0, 0, 18, 18}));
    EXPECT_TRUE(Shows(212 + 18 * 8, 112, kSmallBottom, tile19));
    EXPECT_TRUE(IsBackground({230, 136, 248, 154}));

    // Off again: the tile above gets its lower edge back, the rest is background.
    painter.Discards().RemoveLastDiscard();
    EXPECT_EQ(painter.Pool().Count(), 12);
    EXPECT_TRUE(Shows(212, 112, kSmallBottom, {0, 0, 18, 18}));
    EXPECT_TRUE(Shows(212, 130, kSmallBottom, {144, 96, 162, 102}));
    EXPECT_TRUE(IsBackground({212, 136, 230, 154}));
    // In the first row the whole place is restored.
    painter.Discards().RemoveLastDiscard();
    EXPECT_TRUE(IsBackground({212 + 18 * 11, 112, 212 + 18 * 12, 136}));
    for (int k = 0; k < 11; ++k)
        painter.Discards().RemoveLastDiscard();
    EXPECT_TRUE(IsBackground({212, 112, 428, 136}));
    host.invalidated.clear();
    painter.Discards().RemoveLastDiscard(); // empty: nothing
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(WallPainter, TheFullPoolTakesNinetyTilesAndNoMore) {
    for (int k = 0; k < 91; ++k)
        painter.Discards().AddToDiscardPool(static_cast<TileCode>(31 + k % 9));
    EXPECT_EQ(painter.Pool().Count(), 90);
    // Slot 89: row 7, column 5; nothing in column 6 of row 7.
    EXPECT_TRUE(
        Shows(212 + 18 * 5, 112 + 18 * 7, kSmallBottom,
              CTablePainter::GetTileSourceRect(0, static_cast<TileCode>(31 + 89 % 9), false)));
    EXPECT_TRUE(IsBackground({212 + 18 * 6, 112 + 18 * 7 + 6, 428, 112 + 18 * 7 + 24}));
}

TEST_F(WallPainter, TheWallsRestLiesBelowThePoolTakenFromTheFront) {
    painter.DrawWall();
    ASSERT_TRUE(painter.Wall().Break(0, 2, 2, 2));
    painter.TakeWallFront(100, false);
    for (int k = 0; k < 25; ++k)
        painter.Discards().AddToDiscardPool(11); // three rows
    TileCode rest[14];
    for (int i = 0; i < 14; ++i)
        rest[i] = static_cast<TileCode>(21 + i % 9);
    host.pauses.clear();
    painter.LayOutWallRest(rest, 14);
    EXPECT_EQ(painter.Wall().FrontCounter(), 114);
    EXPECT_EQ(host.pauses, std::vector<std::uint32_t>(14, 15u));
    EXPECT_TRUE(Shows(212, 123 + 18 * 3, kSmallBottom, {0, 24, 18, 42})); // 21, covered below
    EXPECT_TRUE(Shows(212 + 18, 123 + 18 * 4, kSmallBottom,
                      CTablePainter::GetTileSourceRect(0, rest[13], false)));
    EXPECT_TRUE(WallMatches(painter.Wall()));

    // The table gone during a pause: nothing further is taken or drawn.
    host.goneAfterPause = true;
    painter.LayOutWallRest(rest, 14);
    EXPECT_EQ(painter.Wall().FrontCounter(), 115);
    // A count beyond the wall is cut at the table's lower edge.
    host.goneAfterPause = false;
    TileCode many[255] = {};
    painter.LayOutWallRest(many, 255);
    EXPECT_TRUE(IsBackground(table_layout::kChatStrip));
}

} // namespace
