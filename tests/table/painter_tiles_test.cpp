// Tiles and hands drawn by the table painter, read back pixel by pixel on a coded skin.
#include "coded_sheets.h"
#include "table/table_layout.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tabletest;

namespace {

// One tile code in one orientation and the box on its sheet; the large flag picks the 30 by 44 px
// tiles of the own hand.
struct SourceCase {
    int orientation;
    int tile;
    bool large;
    CRect want;
};

// The faces form a grid of nine columns and five rows, and the tens of the code choose the row.
// For 39 that is row 2, column 8, so x is 8 * 18 = 144 and y is 2 * 24 = 48. The winds fill
// columns 0 to 3 of row 3 and the dragons columns 4 to 6, which puts 53 at 6 * 18 = 108.
TEST(TileSource, EachOrientationFindsTheCellOfTheCode) {
    // The sheets of the other seats hold the same grid turned. Tile 44, row 3 and column 3, is at
    // x 3 * 24 = 72 and y (8 - 3) * 20 = 100 for orientation 1. Tile 19, row 0 and column 8, is at
    // x (8 - 8) * 18 = 0 and y (4 - 0) * 24 = 96 for orientation 2.
    const SourceCase cases[] = {
        {0, 11, true, {0, 0, 30, 44}},       {0, 39, false, {144, 48, 162, 72}},
        {0, 53, false, {108, 72, 126, 96}},  // dragons after the winds
        {0, 61, true, {210, 132, 240, 176}}, // first flowers close the fourth row
        {0, 68, false, {90, 96, 108, 120}},  // the other flowers open the fifth
        {1, 11, false, {0, 160, 24, 180}},   {1, 44, false, {72, 100, 96, 120}},
        {1, 63, false, {96, 160, 120, 180}}, {2, 19, false, {0, 96, 18, 120}},
        {2, 65, false, {108, 0, 126, 24}},   {3, 29, false, {72, 160, 96, 180}},
        {3, 62, false, {24, 160, 48, 180}},
    };
    for (const SourceCase& c : cases)
        EXPECT_EQ(
            CTablePainter::GetTileSourceRect(c.orientation, static_cast<TileCode>(c.tile), c.large),
            c.want)
            << "orientation " << c.orientation << " tile " << c.tile;
}

TEST(TileSource, InvalidCodesGiveTheBackOfTheOrientation) {
    // The small back of orientation 0 starts at x 109, one pixel off the grid of the faces, where
    // column 6 starts at 108. The number cannot be worked out from the cell size.
    const CRect backs[4] = {
        {109, 96, 127, 120}, {96, 20, 120, 40}, {36, 0, 54, 24}, {0, 120, 24, 140}};
    // The codes are taken from the gaps between the groups and from both ends: 10, 20 and 40 end
    // in 0, 45, 54 and 69 come just after the last wind, dragon and flower, and 255 is the largest
    // byte.
    for (int code : {0, 10, 20, 40, 45, 50, 54, 60, 69, 100, 111, 255}) {
        EXPECT_EQ(CTablePainter::GetTileSourceRect(0, static_cast<TileCode>(code), true),
                  CRect(180, 176, 210, 220))
            << code;
        for (int o = 0; o < 4; ++o)
            EXPECT_EQ(CTablePainter::GetTileSourceRect(o, static_cast<TileCode>(code), false),
                      backs[o])
                << "orientation " << o << " code " << code;
    }
    // A wrong orientation has no sheet and so no back either; it gives an empty box.
    EXPECT_TRUE(CTablePainter::GetTileSourceRect(4, 11, false).IsRectEmpty());
    EXPECT_TRUE(CTablePainter::GetTileSourceRect(-1, 11, false).IsRectEmpty());
}

using TilePainter = PainterFixture;

// One draw and the piece of the sheet that must be seen. The size of the piece is also the size of
// the box that the draw has to return.
struct ModeCase {
    int orientation;
    int mode;
    int sheet;
    CRect source; // what shows, at its drawn size
};

// A hand of another player holds codes without a face, so a mode that asks for a face must fall
// back to the back and still keep the height of that mode.
TEST_F(TilePainter, InvalidCodesDrawTheBackInEveryOrientationAndFaceMode) {
    const ModeCase cases[] = {
        {0, kTileBackFull, kCardDown, {180, 176, 210, 220}},
        {0, kTileStandingFull, kCardDown, {180, 176, 210, 220}}, // an own tile without a face
        {0, kTileFaceFull, kCardDown, {180, 176, 210, 220}},
        {1, kTileFace, kSmallRight, {96, 20, 120, 34}},
        {1, kTileFaceFull, kSmallRight, {96, 20, 120, 40}},
        {2, kTileFaceFull, kSmallUp, {36, 0, 54, 24}},
        {3, kTileFace, kSmallLeft, {0, 120, 24, 134}},
        {3, kTileFaceFull, kSmallLeft, {0, 120, 24, 140}},
    };
    for (int code : {0, 45, 69, 200})
        for (const ModeCase& c : cases) {
            // Clears what the case before has drawn, so that its pixels cannot pass for the new
            // tile. The box of 40 by 50 px is larger than the largest piece, 30 by 44.
            painter.RestoreBackground(200, 100, 40, 50);
            const CRect r =
                painter.DrawTile(c.orientation, 200, 100, c.mode, static_cast<TileCode>(code));
            // The returned box is the area really drawn, here 14 rows for a covered side tile and
            // 20 for a full one.
            EXPECT_EQ(r, CRect(200, 100, 200 + c.source.Width(), 100 + c.source.Height()));
            EXPECT_TRUE(Shows(200, 100, c.sheet, c.source))
                << "orientation " << c.orientation << " mode " << c.mode << " code " << code;
        }
    for (int o = 0; o < 4; ++o) {
        painter.RestoreBackground(200, 100, 40, 50);
        // The source is asked for and not written out, as its numbers are already fixed by the
        // tests of the source boxes.
        const CRect source = CTablePainter::GetTileSourceRect(o, 0, false);
        painter.DrawSmallTile(o, 200, 100, 0);
        // Each orientation has a sheet of small tiles. For orientation 0 it is not the sheet of
        // the large lying tiles that DrawTile uses.
        EXPECT_TRUE(Shows(200, 100,
                          o == 0   ? kSmallBottom
                          : o == 1 ? kSmallRight
                          : o == 2 ? kSmallUp
                                   : kSmallLeft,
                          source));
    }
    painter.RestoreBackground(200, 100, 40, 50);
    // Orientation 4 does not exist: the empty box tells the caller that nothing was drawn, and the
    // background stays as it was.
    EXPECT_TRUE(painter.DrawSmallTile(4, 200, 100, 11).IsRectEmpty());
    EXPECT_TRUE(IsBackground({200, 100, 240, 150}));
}

TEST_F(TilePainter, EveryModeDrawsItsPieceAtItsHeight) {
    // For the side seats a plain mode draws the 14 rows that the next tile leaves free, and its
    // full form draws the whole piece. Lying tiles are 20 px high there, standing ones 31 px high
    // and just 11 wide. Seats 0 and 2 lay their tiles side by side, so their plain modes draw the
    // whole height too.
    const ModeCase cases[] = {
        {0, kTileBack, kCardDown, {180, 176, 210, 220}},
        {0, kTileStanding, kCardUp, {30, 44, 60, 88}}, // 22
        {0, kTileFace, kCardDown, {30, 44, 60, 88}},
        {1, kTileBack, kSmallRight, {96, 20, 120, 34}},
        {1, kTileBackFull, kSmallRight, {96, 20, 120, 40}},
        {1, kTileStanding, kSmallRight, {119, 0, 130, 14}},
        {1, kTileStandingFull, kSmallRight, {119, 0, 130, 31}},
        {1, kTileFace, kSmallRight, {24, 140, 48, 154}},
        {1, kTileFaceFull, kSmallRight, {24, 140, 48, 160}},
        {2, kTileBack, kSmallUp, {36, 0, 54, 24}},
        {2, kTileStanding, kSmallUp, {18, 0, 36, 24}},
        {2, kTileFaceFull, kSmallUp, {126, 72, 144, 96}},
        {3, kTileBack, kSmallLeft, {0, 120, 24, 134}},
        {3, kTileStanding, kSmallLeft, {0, 141, 11, 155}},
        {3, kTileStandingFull, kSmallLeft, {0, 141, 11, 172}},
        {3, kTileFaceFull, kSmallLeft, {72, 20, 96, 40}},
    };
    for (const ModeCase& c : cases) {
        painter.RestoreBackground(200, 100, 40, 50);
        const CRect r = painter.DrawTile(c.orientation, 200, 100, c.mode, 22);
        EXPECT_EQ(r, CRect(200, 100, 200 + c.source.Width(), 100 + c.source.Height()))
            << "orientation " << c.orientation << " mode " << c.mode;
        EXPECT_TRUE(Shows(200, 100, c.sheet, c.source))
            << "orientation " << c.orientation << " mode " << c.mode;
        // Nothing may be drawn below the returned box, or a piece cut to 14 rows would spill over
        // the tile that follows.
        EXPECT_TRUE(IsBackground({200, r.bottom, 240, 150}));
    }
    EXPECT_TRUE(painter.DrawTile(4, 200, 100, kTileFaceFull, 22).IsRectEmpty());
    // Mode 6 is not known to the painter and draws nothing, just like a wrong orientation.
    EXPECT_TRUE(painter.DrawTile(0, 200, 100, 6, 22).IsRectEmpty());
}

// The choice may differ from tile to tile, so the test counts how often it falls and accepts both
// results for a single tile.
TEST_F(TilePainter, TheTumbleTurnsTheLowerPartOfAboutHalfTheTiles) {
    int turned = 0;
    const int tiles = 40;
    for (int i = 0; i < tiles; ++i) {
        painter.DrawTile(0, 100, 100, kTileStandingFull, 11, true);
        // The top rows stay; the lower 34 rows are either in place or turned over both ways.
        EXPECT_TRUE(Shows(100, 100, kCardUp, {0, 0, 30, 10}));
        const SheetPixel lowerLeft = At(100, 110);
        // Turned both ways, the lower part puts its last pixel first: (29,43) of the tile appears
        // at the left of row 10, where (0,10) would be if it were in place.
        if (lowerLeft == SheetPixel{kCardUp, 29, 43}) {
            ++turned;
            EXPECT_EQ(At(129, 143), (SheetPixel{kCardUp, 0, 10}));
        } else {
            EXPECT_TRUE(Shows(100, 110, kCardUp, {0, 10, 30, 44}));
        }
    }
    // With 40 tiles the count must lie between 9 and 31, wide enough for the choice to vary and
    // narrow enough to notice one that nearly always falls the same way.
    EXPECT_GT(turned, tiles / 5);
    EXPECT_LT(turned, tiles * 4 / 5);
    // No tumble on lying faces.
    for (int i = 0; i < 10; ++i) {
        // The flag is set here too, but a lying face must ignore it.
        painter.DrawTile(0, 100, 100, kTileFaceFull, 11, true);
        EXPECT_TRUE(Shows(100, 100, kCardDown, {0, 0, 30, 44}));
    }
}

// A seat with a pong of 11, a kong of 22 (concealed or not) and concealed tiles from slot 8.
void GiveMelds(CQinvarUser& seat, std::uint8_t kongKind, std::vector<TileCode> concealed) {
    // Meld kinds are counted from 0 while the tiles of the hand are counted from slot 1. The two
    // have to agree: the pong takes slots 1 to 3 and the kong slots 4 to 7.
    seat.m_byMeldKinds[0] = kMeldPong;
    seat.m_byMeldKinds[1] = kongKind;
    for (int s = 1; s <= 3; ++s)
        seat.m_byHand[s] = 11;
    for (int s = 4; s <= 7; ++s)
        seat.m_byHand[s] = 22;
    seat.m_byFirstConcealed = 8;
    // The last concealed slot is derived from the list: five tiles give 7 + 5 = 12. An empty list
    // would give 7, one before the first.
    seat.m_byLastConcealed = static_cast<std::uint8_t>(7 + concealed.size());
    for (std::size_t i = 0; i < concealed.size(); ++i)
        seat.m_byHand[8 + i] = concealed[i];
}

TEST_F(TilePainter, TheOwnHandShowsItsMeldsItsConcealedKongAndItsNewestTileApart) {
    // Five concealed tiles: (12 - 8) mod 3 = 1, the last is a drawn tile.
    GiveMelds(seats[0], kMeldConcealedKong, {31, 32, 33, 34, 35});
    // The true flag hides what other players may not see, but in the own hand it leaves the
    // concealed tiles and the kong's fourth tile face up.
    painter.Hands().RedrawHand(kSeatIds[0], true);
    const CRect pong = CTablePainter::GetTileSourceRect(0, 11, true);
    const CRect kong = CTablePainter::GetTileSourceRect(0, 22, true);
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(Shows(5 + 30 * n, 367, kCardDown, pong)) << n;
    // Three backs under one face: the owner sees his concealed kong.
    for (int n : {3, 5})
        EXPECT_TRUE(Shows(5 + 30 * n, 367, kCardDown, {180, 176, 210, 220})) << n;
    // The fourth tile lies on the kong's middle tile, 10 px higher, and covers it down to y 401.
    // The last 10 of its 44 rows stay in sight, which are rows 210 to 220 of the sheet.
    EXPECT_TRUE(Shows(5 + 30 * 4, 357 + 44, kCardDown, {180, 210, 210, 220})); // under the fourth
    EXPECT_TRUE(Shows(5 + 30 * 4, 357, kCardDown, kong));
    EXPECT_EQ(painter.Hands().SlotPosition(0, 7), CPoint(125, 357));
    // Concealed tiles 10 px after the melds, upright; the newest 10 px further.
    for (int i = 0; i < 4; ++i) {
        const TileCode tile = static_cast<TileCode>(31 + i);
        // The kong takes three widths and not four, so six widths come before the first concealed
        // tile: 5 + 180 + 10 = 195.
        EXPECT_TRUE(
            Shows(15 + 30 * (6 + i), 367, kCardUp, CTablePainter::GetTileSourceRect(0, tile, true)))
            << i;
    }
    // Slot 12 is the eleventh place in the row because the kong's fourth tile has none of its own:
    // 15 + 300 + 10 = 325.
    EXPECT_EQ(painter.Hands().SlotPosition(0, 12), CPoint(15 + 30 * 10 + 10, 367));
    EXPECT_TRUE(Shows(325, 367, kCardUp, CTablePainter::GetTileSourceRect(0, 35, true)));
    // Slot 11 ends at x 315, which leaves the 10 px gap that sets the drawn tile apart.
    EXPECT_TRUE(IsBackground({315, 367, 325, 411}));
    ASSERT_FALSE(host.invalidated.empty());
    // The last area reported is the whole hand, as a redraw also changes places where a tile has
    // gone.
    EXPECT_EQ(host.invalidated.back(), table_layout::kHandRect[0]);
}

TEST_F(TilePainter, OtherSeatsHideTheirConcealedKongsAndConcealedTilesUntilRevealed) {
    // The concealed tiles of the others are given as code 0, the way a player holds tiles that he
    // has not been shown.
    for (int seat = 1; seat < 4; ++seat)
        GiveMelds(seats[seat], kMeldConcealedKong, {0, 0, 0, 0});
    for (int seat = 1; seat < 4; ++seat)
        painter.Hands().RedrawHand(kSeatIds[seat], true);

    // Top seat: melds from (476,12) leftward, the kong's fourth on its middle at y 6.
    EXPECT_TRUE(Shows(476, 12, kSmallUp, CTablePainter::GetTileSourceRect(2, 11, false)));
    // The top row runs leftward in steps of 18 px. The kong's three tiles are at x 422, 404 and
    // 386, and the fourth lies on the one at 404.
    EXPECT_TRUE(Shows(476 - 18 * 3, 12, kSmallUp, {36, 0, 54, 24}));
    EXPECT_TRUE(Shows(476 - 18 * 4, 6, kSmallUp, {36, 0, 54, 24}));
    // After six places the melds end at x 368, and the concealed tiles begin 4 px further left, at
    // 364.
    EXPECT_TRUE(Shows(472 - 18 * 6, 12, kSmallUp, {18, 0, 36, 24})); // standing edges
    // Left seat: full-height tiles downward, the newest... none here (4 tiles: 7 + 4 = 11, (11-8)%3
    // = 0).
    EXPECT_TRUE(Shows(115, 25, kSmallLeft, {96, 0, 120, 14})); // covered below by the next
    EXPECT_TRUE(Shows(115, 25 + 14 * 4 - 6, kSmallLeft, {0, 120, 24, 140})); // kong fourth, a back
    EXPECT_TRUE(Shows(115, 49 + 14 * 9, kSmallLeft, {0, 141, 11, 172}));
    // Right seat: the first concealed tile stands at full height, the others show 14 px.
    EXPECT_EQ(painter.Hands().SlotPosition(1, 8), CPoint(503, 267 - 14 * 6));
    EXPECT_TRUE(Shows(503, 267 - 14 * 6, kSmallRight, {119, 0, 130, 14}));
    // Row 20 of the piece can be seen, so this tile is not cut to the 14 rows that its neighbours
    // show.
    EXPECT_EQ(At(503, 267 - 14 * 6 + 20), (SheetPixel{kSmallRight, 119, 20}));
    EXPECT_TRUE(Shows(503, 267 - 14 * 7, kSmallRight, {119, 0, 130, 14}));
    // Slot 9 stands 14 px above slot 8 and ends where slot 8 begins, so this pixel is already the
    // first row of slot 8.
    EXPECT_EQ(At(503, 267 - 14 * 7 + 14), (SheetPixel{kSmallRight, 119, 0}));

    // Revealed: faces everywhere, the kongs face up, the left seat's concealed row moved right.
    for (int seat = 1; seat < 4; ++seat)
        for (int s = 8; s <= 11; ++s)
            seats[seat].m_byHand[s] = static_cast<TileCode>(30 + s);
    // False shows the faces. The redraw must first clear the standing edges, since the left seat's
    // tiles no longer lie in the same place.
    for (int seat = 1; seat < 4; ++seat)
        painter.Hands().RedrawHand(kSeatIds[seat], false);
    EXPECT_TRUE(Shows(476 - 18 * 4, 6, kSmallUp, CTablePainter::GetTileSourceRect(2, 22, false)));
    EXPECT_TRUE(Shows(472 - 18 * 6, 12, kSmallUp, CTablePainter::GetTileSourceRect(2, 38, false)));
    EXPECT_TRUE(Shows(127, 49 + 14 * 6, kSmallLeft, {48, 140, 72, 154})); // 38, its upper part
    EXPECT_TRUE(Shows(127, 49 + 14 * 9, kSmallLeft, {24, 0, 48, 20}));    // 41, the last whole
    // Revealed, the left seat's concealed row moves from x 115 to 127. The strip between the two
    // held the standing edges and must be bare now.
    EXPECT_TRUE(IsBackground({115, 49 + 14 * 6, 127, 49 + 14 * 6 + 20}));
    const CRect right38 = CTablePainter::GetTileSourceRect(1, 38, false);
    EXPECT_TRUE(Shows(503, 267 - 14 * 6, kSmallRight, right38));
}

// A drawn tile is known by the count alone: if last minus first leaves 1 when divided by 3, the
// last tile stands apart. Slots 1 to 17 give 16 and so a gap; slots 1 to 16 give 15 and none.
TEST_F(TilePainter, AHandWithoutMeldsStartsAtTheLeftAndItsDrawnTileStandsApart) {
    // Seat 1 holding 17 tiles (one drawn): the newest 33 px above its place.
    CQinvarUser& right = seats[1];
    right.m_byFirstConcealed = 1;
    right.m_byLastConcealed = 17;
    painter.Hands().LayoutHand(1, false);
    EXPECT_EQ(painter.Hands().SlotPosition(1, 1), CPoint(503, 267));
    // The right seat counts upward from y 267: sixteen steps of 14 px and then the gap of 33.
    EXPECT_EQ(painter.Hands().SlotPosition(1, 17), CPoint(503, 267 - 14 * 16 - 33));
    seats[0].m_byFirstConcealed = 1;
    seats[0].m_byLastConcealed = 16;
    painter.Hands().LayoutHand(0, false);
    EXPECT_EQ(painter.Hands().SlotPosition(0, 1), CPoint(5, 367));
    EXPECT_EQ(painter.Hands().SlotPosition(0, 16), CPoint(5 + 30 * 15, 367));
    seats[2].m_byFirstConcealed = 1;
    seats[2].m_byLastConcealed = 17;
    painter.Hands().LayoutHand(2, false);
    // The gap differs from seat to seat; at the top it is just 4 px.
    EXPECT_EQ(painter.Hands().SlotPosition(2, 17), CPoint(472 - 18 * 16 - 4, 12));
    seats[3].m_byFirstConcealed = 1;
    seats[3].m_byLastConcealed = 17;
    // This flag runs against the one of RedrawHand: true lays the left seat out for shown faces,
    // at x 127, as RedrawHand does when its flag is false.
    painter.Hands().LayoutHand(3, true);
    EXPECT_EQ(painter.Hands().SlotPosition(3, 17), CPoint(127, 49 + 14 * 16 + 24));
    // Indexes from the server beyond the slots are kept inside them.
    seats[3].m_byLastConcealed = 200;
    // A last slot of 200 lies far beyond the hand. Both the layout and the redraw have to cut it
    // to the slots there are before they use it as an index.
    painter.Hands().LayoutHand(3, false);
    painter.Hands().RedrawHand(kSeatIds[3], true);
    // A slot that does not exist gives the empty point, so asking for its place reads nothing
    // outside the hand.
    EXPECT_EQ(painter.Hands().SlotPosition(3, 30), CPoint());
}

TEST_F(TilePainter, AKongsFourthTileLiesOnItsMiddleTileInEverySeat) {
    // Pong in slots 1-3, kong in 4-7 (the fourth in slot 7, on the tile of slot 5).
    const CPoint fourth[4] = {
        {5 + 30 * 4, 357}, {503, 300 - 14 * 4 - 6}, {476 - 18 * 4, 6}, {115, 25 + 14 * 4 - 6}};
    // Three widths for each of the two melds come first, then the seat's own gap. For seat 2 that
    // is 472 - 108 = 364, and for seat 3 it is 49 + 84 = 133.
    const CPoint firstConcealed[4] = {
        {15 + 30 * 6, 367}, {503, 267 - 14 * 6}, {472 - 18 * 6, 12}, {115, 49 + 14 * 6}};
    for (int seat = 0; seat < 4; ++seat) {
        // Three concealed tiles make last minus first equal to 2, so no drawn tile stands apart in
        // this layout.
        GiveMelds(seats[seat], kMeldExposedKong, {31, 32, 33});
        painter.Hands().LayoutHand(seat, false);
        EXPECT_EQ(painter.Hands().SlotPosition(seat, 7), fourth[seat]) << seat;
        EXPECT_EQ(painter.Hands().SlotPosition(seat, 8), firstConcealed[seat]) << seat;
    }
    // An exposed kong shows four faces to everyone.
    painter.Hands().RedrawHand(kSeatIds[2], true);
    const CRect face = CTablePainter::GetTileSourceRect(2, 22, false);
    EXPECT_TRUE(Shows(fourth[2].x, fourth[2].y, kSmallUp, face));
    EXPECT_TRUE(Shows(476 - 18 * 3, 12 + 18, kSmallUp,
                      {face.left, face.top + 18, face.right, face.bottom}));
}

TEST_F(TilePainter, UnknownUsersLeaveTheHandsAndTheirNewestTiles) {
    GiveMelds(seats[0], kMeldExposedKong, {31, 32, 33, 34, 35});
    painter.Hands().RedrawHand(kSeatIds[0], true);
    const std::unique_ptr<CImage> before(painter.Picture().Clone());
    // The redraw before has reported its areas; after this the list can be filled only by the
    // calls for unknown users.
    host.invalidated.clear();
    painter.Hands().RedrawHand(999, true);
    painter.Hands().DrawNewestTile(999, 11, kTileStandingFull);
    // User 0 belongs to no seat either and must not be taken for seat 0.
    painter.Hands().RedrawHand(0, true);
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3)
            ASSERT_EQ(painter.Picture().GetPixel(x, y), before->GetPixel(x, y)) << x << "," << y;
    EXPECT_TRUE(host.invalidated.empty());
}

// The painter remembers one newest tile for the whole table, not one for each seat. Drawing the
// next one first gives back the background under the last, so two can never be seen together.
TEST_F(TilePainter, TheNewestTileIsClearedBeforeAnotherIsDrawn) {
    seats[1].m_byFirstConcealed = 1;
    seats[1].m_byLastConcealed = 17;
    painter.Hands().LayoutHand(1, false);
    painter.Hands().DrawNewestTile(kSeatIds[1], 0, kTileStandingFull);
    const CPoint newest = painter.Hands().SlotPosition(1, 17);
    EXPECT_TRUE(Shows(newest.x, newest.y, kSmallRight, {119, 0, 130, 31}));
    seats[2].m_byFirstConcealed = 1;
    seats[2].m_byLastConcealed = 17;
    painter.Hands().LayoutHand(2, false);
    painter.Hands().DrawNewestTile(kSeatIds[2], 0, kTileStandingFull);
    // The tile belonged to seat 1, but the draw for seat 2 has cleared it.
    EXPECT_TRUE(IsBackground({newest.x, newest.y, newest.x + 11, newest.y + 31}));
    painter.Hands().ClearNewestTile();
    const CPoint top = painter.Hands().SlotPosition(2, 17);
    EXPECT_TRUE(IsBackground({top.x, top.y, top.x + 18, top.y + 24}));
}

TEST_F(TilePainter, DealtRangesAreBacksWithTheSideSeatsEndTilesAtFullHeight) {
    for (int seat = 0; seat < 4; ++seat) {
        seats[seat].m_byFirstConcealed = 1;
        seats[seat].m_byLastConcealed = 4;
        painter.Hands().LayoutHand(seat, false);
        // The range starts at the given slot and runs to the last concealed one. With four tiles
        // no drawn tile is set apart.
        painter.Hands().DrawHandRange(seat, 1);
    }
    EXPECT_TRUE(Shows(5 + 30 * 3, 367, kCardDown, {180, 176, 210, 220}));
    // The right seat's row goes upward and each tile lies over the one above it, so slot 1, the
    // lowest, is whole.
    EXPECT_TRUE(Shows(503, 267, kSmallRight, {96, 20, 120, 40}));      // slot 1 full
    EXPECT_TRUE(Shows(503, 267 - 14, kSmallRight, {96, 20, 120, 34})); // slot 2 overlapped
    // The left seat's row goes downward and each tile is covered by the next, so here it is the
    // last slot that must be whole.
    EXPECT_TRUE(Shows(115, 49, kSmallLeft, {0, 120, 24, 134}));
    EXPECT_TRUE(Shows(115, 49 + 14 * 2, kSmallLeft, {0, 120, 24, 134}));
    // The left seat's last at full height.
    EXPECT_TRUE(Shows(115, 49 + 14 * 3, kSmallLeft, {0, 120, 24, 140}));
    // Five slots hold a drawn tile: it stands 24 px apart.
    seats[3].m_byLastConcealed = 5;
    painter.Hands().LayoutHand(3, false);
    // Only slot 5 is drawn this time. The gap may not be filled, because slots 1 to 4 are already
    // in the picture.
    painter.Hands().DrawHandRange(3, 5);
    EXPECT_TRUE(Shows(115, 49 + 14 * 4 + 24, kSmallLeft, {0, 120, 24, 140}));
    // Without the gap the tile would end 20 px below y 105, at 125. It starts at 129, and the four
    // rows between must be background.
    EXPECT_TRUE(IsBackground({115, 49 + 14 * 4 + 20, 139, 49 + 14 * 4 + 24}));
}

// An own hand in which slots 2, 3 and 4 hold forbidden tiles, 15 twice and 18 once, with a tile
// that is allowed on either side.
class ForbiddenShading : public PainterFixture {
protected:
    void SetUp() override {
        // The base has to set up the painter and the seats before the hand below is filled in.
        PainterFixture::SetUp();
        CQinvarUser& own = seats[0];
        own.m_byFirstConcealed = 1;
        own.m_byLastConcealed = 5;
        const TileCode tiles[] = {12, 15, 15, 18, 29};
        for (int i = 0; i < 5; ++i)
            own.m_byHand[1 + i] = tiles[i];
        painter.Forbidden() = {15, 18};
    }
    // True if the slot does not show its plain upright face. A tile that is missing or covered
    // counts as shaded too, so it fits only tiles that lie free.
    bool Shaded(int slot) const {
        const CPoint p = painter.Hands().SlotPosition(0, slot);
        const TileCode tile = seats[0].m_byHand[slot];
        const CRect face = CTablePainter::GetTileSourceRect(0, tile, true);
        return !Shows(p.x, p.y, kCardUp, face);
    }
};

TEST_F(ForbiddenShading, ForbiddenTilesAreGreyedAndTheOthersKept) {
    painter.Hands().RedrawHand(kSeatIds[0], true);
    const bool want[] = {false, true, true, true, false};
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(Shaded(slot), want[slot - 1]) << slot;
    // Greyed 30 % towards 0x808080: a channel below 0x80 rises, never past it.
    const CPoint p = painter.Hands().SlotPosition(0, 2);
    const COLORREF shaded = painter.Picture().GetPixel(p.x + 1, p.y + 1);
    // Tile 15 is column 4 of the first row, which starts at x 4 * 30 = 120 on the sheet; this is
    // the same pixel without the shade.
    const COLORREF plain = SheetColour(kCardUp, 120 + 1, 0 + 1);
    // A value v becomes about v + 0.3 * (0x80 - v): 28 would rise to 58. Shading twice would lift
    // it further, which the comparisons below would notice.
    EXPECT_GT(GetRValue(shaded), GetRValue(plain));
    EXPECT_LE(GetRValue(shaded), 0x80);
    // Lifting and lowering a forbidden tile keeps it shaded exactly once.
    const COLORREF before = painter.Picture().GetPixel(p.x + 5, p.y + 5);
    painter.Hands().LiftHandTile(2);
    EXPECT_TRUE(Shaded(1) == false);
    // The tile has moved up by 10 px, so the pixel that was at row 5 is now at row -5 and must
    // have kept its colour.
    EXPECT_EQ(painter.Picture().GetPixel(p.x + 5, p.y - 5), before);
    painter.Hands().LowerHandTile(2);
    EXPECT_EQ(painter.Picture().GetPixel(p.x + 5, p.y + 5), before);
    EXPECT_TRUE(IsBackground({p.x, p.y - 10, p.x + 30, p.y}));
}

TEST_F(ForbiddenShading, NoShadingInAutoPlayOrWithOnlyAPairLeft) {
    // In auto play the player does not choose the tile himself, and the same hand is drawn without
    // any shade.
    host.ownAutoPlay = true;
    painter.Hands().RedrawHand(kSeatIds[0], true);
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_FALSE(Shaded(slot)) << slot;
    host.ownAutoPlay = false;
    seats[0].m_byFirstConcealed = 2;
    // With just the pair left, both tiles forbidden, neither is greyed.
    seats[0].m_byLastConcealed = 3; // 15, 15
    painter.Hands().RedrawHand(kSeatIds[0], true);
    EXPECT_FALSE(Shaded(2));
    EXPECT_FALSE(Shaded(3));
    // A third tile brings the shade back, so the exception holds for two tiles and not for a short
    // hand in general.
    seats[0].m_byLastConcealed = 4; // 15, 15, 18
    painter.Hands().RedrawHand(kSeatIds[0], true);
    EXPECT_TRUE(Shaded(2));
}

TEST_F(TilePainter, ALiftedTileStandsTenPixelsHigherWithThePointerBesideIt) {
    seats[0].m_byFirstConcealed = 1;
    seats[0].m_byLastConcealed = 4;
    for (int s = 1; s <= 4; ++s)
        seats[0].m_byHand[s] = static_cast<TileCode>(10 + s);
    painter.Hands().RedrawHand(kSeatIds[0], true);
    const CPoint p = painter.Hands().SlotPosition(0, 2);
    painter.Hands().LiftHandTile(2);
    // The pointer (keyed over it) starts 19 px into the tile.
    EXPECT_TRUE(Shows(p.x, p.y - 10, kCardUp, {30, 0, 49, 44}));
    // Lifting has to clear the 10 rows that the tile leaves at its foot. Only 19 columns are
    // checked, as the pointer covers the rest.
    EXPECT_TRUE(IsBackground({p.x, p.y + 34, p.x + 19, p.y + 44}));
    EXPECT_EQ(At(p.x + 19, p.y + 1), (SheetPixel{kStuff, 57, 114}));
    // The pointer reaches over the tiles to the right, so lowering must draw those again too and
    // not just the tile itself.
    painter.Hands().LowerHandTile(2);
    for (int s = 2; s <= 4; ++s) {
        const CPoint q = painter.Hands().SlotPosition(0, s);
        EXPECT_TRUE(Shows(q.x, q.y, kCardUp,
                          CTablePainter::GetTileSourceRect(0, static_cast<TileCode>(10 + s), true)))
            << s;
    }
    // The rows above the hand, where the lifted tile and the pointer were, must be background
    // again.
    EXPECT_TRUE(IsBackground({p.x, p.y - 10, p.x + 64, p.y}));
    EXPECT_TRUE(IsBackground({p.x + 90, p.y, p.x + 64 + 30, p.y + 48})); // beyond the last tile
    // Slots outside the concealed range are left alone.
    const std::unique_ptr<CImage> before(painter.Picture().Clone());
    // The concealed range is 1 to 4. Slot 0 lies before it, slots 5 and 9 lie after it, and a tile
    // drawn there would stand on the bare table.
    painter.Hands().LiftHandTile(0);
    painter.Hands().LiftHandTile(5);
    painter.Hands().LowerHandTile(9);
    for (int x = 0; x < 640; x += 2)
        for (int y = 340; y < 416; y += 2)
            ASSERT_EQ(painter.Picture().GetPixel(x, y), before->GetPixel(x, y));
}

TEST_F(TilePainter, ThePointerBesideTheNewestTileStaysOffTheBoxesOnItsRight) {
    seats[0].m_byFirstConcealed = 1;
    seats[0].m_byLastConcealed = 17;
    for (int s = 1; s <= 17; ++s)
        seats[0].m_byHand[s] = 11;
    painter.Hands().RedrawHand(kSeatIds[0], true);
    // What others draw right of the hand: the dice total box and the prompt icon.
    painter.Picture().FillRect(541, 346, 99, 70, RGB(1, 2, 3));
    const CPoint newest = painter.Hands().SlotPosition(0, 17);
    // The seventeenth tile is a drawn one: 5 + 30 * 16 + 10 = 495. It ends at x 525, which leaves
    // 16 px before the boxes.
    ASSERT_EQ(newest, CPoint(495, 367));
    painter.Hands().LiftHandTile(17);
    EXPECT_EQ(At(newest.x + 19, newest.y + 1), (SheetPixel{kStuff, 57, 114}));
    // Lowering gives back the background under the pointer. If that area went past x 541, it would
    // erase what others have drawn there, so it has to be cut.
    painter.Hands().LowerHandTile(17);
    for (int y = 346; y < 416; ++y)
        for (int x = 541; x < 640; ++x)
            ASSERT_EQ(painter.Picture().GetPixel(x, y), RGB(1, 2, 3));
    // The strip between the tile and the boxes did hold the pointer and must be cleared
    // completely.
    EXPECT_TRUE(IsBackground({525, 357, 541, 416}));
}

TEST_F(TilePainter, TheTileRowAndTheDrawSlot) {
    // The row takes its codes as they are given, and the 0 among them is shown as a back, not left
    // out.
    const TileCode row[6] = {11, 22, 33, 44, 0, 68};
    painter.Hands().ShowTileRow(row);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(
            Shows(230 + 30 * i, 350, kCardDown, CTablePainter::GetTileSourceRect(0, row[i], true)))
            << i;

    seats[0].m_byFirstConcealed = 1;
    seats[0].m_byLastConcealed = 3;
    painter.Hands().LayoutHand(0, false);
    // Shows a back in the slot after the last concealed tile, waits a moment and then tells
    // whether the table is still there.
    EXPECT_TRUE(painter.Hands().ShowDrawSlot());
    // Slot 4 had no place yet: 40 px after slot 3.
    EXPECT_TRUE(Shows(5 + 60 + 40, 367, kCardDown, {180, 176, 210, 220}));
    ASSERT_EQ(host.pauses.size(), 1u);
    EXPECT_EQ(host.pauses[0], 100u);
    host.goneAfterPause = true;
    // The table goes during the pause, and false keeps the caller from drawing on it afterwards.
    EXPECT_FALSE(painter.Hands().ShowDrawSlot());
}

} // namespace
