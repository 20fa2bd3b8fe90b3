/*
 * Composes a skin's background image from solid coloured pieces and checks single pixels of the
 * result. The pieces carry a marker in their top-left pixel, so a marker in the image shows where
 * a copy begins and the piece colour shows how far it reaches. Pixels no piece covers hold the key
 * colour, and SkinRegion turns the image into a shape by leaving those out. The layout chooses
 * between eight pieces, three stacked and three side by side.
 */
#include "skin/skin_compositor.h"

#include "skin_fixtures.h"

#include <gtest/gtest.h>

namespace {

using skintest::kKey;
using skintest::kMarker;
using skintest::PieceColour;

void MakePiece(SkinPiece& piece, int cx, int cy, COLORREF colour) {
    ASSERT_TRUE(piece.bitmap.Allocate(cx, cy));
    piece.bitmap.Fill(colour);
    piece.bitmap.SetPixel(0, 0, kMarker);
    piece.width = cx;
    piece.height = cy;
}

// Eight pieces: corners 16 by 16, top and bottom edges 30 by 16, side edges 6 by 30.
struct EightPieces : ::testing::Test {
    SkinPiece pieces[8];
    SkinLayout layout;
    CImage image;

    void SetUp() override {
        // Pieces 1 to 4 are the corners: top-left, top-right, bottom-left, bottom-right. Piece 5
        // is the top edge, 6 the left, 7 the right and 8 the bottom.
        const int sizes[8][2] = {{16, 16}, {16, 16}, {16, 16}, {16, 16},
                                 {30, 16}, {6, 30},  {6, 30},  {30, 16}};
        for (int n = 1; n <= 8; ++n)
            MakePiece(pieces[n - 1], sizes[n - 1][0], sizes[n - 1][1], PieceColour(n));
    }
};

TEST_F(EightPieces, CornersAndTiledEdgesGoWhereTheTypeSays) {
    // The corners leave 132 - 32 = 100 pixels across, three copies of 30 and one cut to 10, and
    // 100 - 32 = 68 down.
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 132, 100, 0, 0, image));
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    const Probe probes[] = {
        {0, 0, kMarker},          {5, 5, PieceColour(1)},    // top-left corner
        {116, 0, kMarker},        {131, 15, PieceColour(2)}, // top-right corner
        {0, 84, kMarker},         {15, 99, PieceColour(3)},  // bottom-left corner
        {116, 84, kMarker},       {131, 99, PieceColour(4)}, // bottom-right corner
        {16, 0, kMarker},         {46, 0, kMarker},          // top edge: copies at 16, 46, 76
        {76, 0, kMarker},         {106, 0, kMarker},         // and one cut to 10 at 106
        {107, 0, PieceColour(5)}, {115, 15, PieceColour(5)},
        {0, 16, kMarker},         {5, 45, PieceColour(6)},   // left edge down from 16
        {0, 46, kMarker},         {0, 76, kMarker},          // 68 = 2 x 30 + 8
        {126, 16, kMarker},       {131, 83, PieceColour(7)}, // right edge at cx - 6
        {16, 84, kMarker},        {60, 90, PieceColour(8)},  // bottom edge at cy - 16
        {60, 50, kKey},                                      // nothing covers the middle
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(EightPieces, TilingDrawsWholeCopiesThenOneCut) {
    // An edge of 100 pixels with a 30-pixel piece: three whole copies and one of 10.
    CImage strip(120, 16);
    // The strip is 20 pixels longer than the edge, so a last copy that is not cut would show past
    // x 100.
    strip.Fill(kKey);
    TileSkinPiece(strip, pieces[4], 0, 0, 100, true);
    for (int x : {0, 30, 60, 90})
        EXPECT_EQ(strip.GetPixel(x, 0), kMarker) << x;
    EXPECT_EQ(strip.GetPixel(99, 5), PieceColour(5));
    EXPECT_EQ(strip.GetPixel(100, 5), kKey);
    // Nothing for a zero or negative length, or a piece without size.
    SkinPiece empty;
    TileSkinPiece(strip, empty, 0, 0, 100, true);
    TileSkinPiece(strip, pieces[4], 100, 0, 0, true);
    TileSkinPiece(strip, pieces[4], 100, 0, -5, true);
    EXPECT_EQ(strip.GetPixel(110, 5), kKey);
}

TEST_F(EightPieces, ClientAreaIsFilledInsideItsMargins) {
    // The rectangle's width and height are the right and bottom margins, not the size of the
    // filled area: at 300 by 200 the fill runs from x 10 to 300 - 10 - 1 = 289 and from y 30 to
    // 200 - 12 - 1 = 187.
    layout.clientArea = CRect(10, 30, 20, 42); // x 10, y 30, w 10, h 12
    layout.clientColor = RGB(250, 250, 240);
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 300, 200, 0, 0, image));
    EXPECT_EQ(image.GetPixel(10, 30), layout.clientColor);
    EXPECT_EQ(image.GetPixel(289, 187), layout.clientColor);
    EXPECT_NE(image.GetPixel(290, 187), layout.clientColor);
    EXPECT_NE(image.GetPixel(289, 188), layout.clientColor);
    EXPECT_NE(image.GetPixel(9, 30), layout.clientColor);
    EXPECT_NE(image.GetPixel(10, 29), layout.clientColor);
}

TEST_F(EightPieces, ColourReplacementOnlyWithBothColoursSet) {
    layout.replaceFrom = PieceColour(1);
    layout.replaceTo = RGB(9, 9, 9);
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 100, 100, 0, 0, image));
    EXPECT_EQ(image.GetPixel(5, 5), RGB(9, 9, 9));
    layout.replaceTo = SkinLayout::kNoReplace;
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 100, 100, 0, 0, image));
    // The piece's own colour is back, so the first composition changed the image and not the
    // piece.
    EXPECT_EQ(image.GetPixel(5, 5), PieceColour(1));
}

TEST_F(EightPieces, RegionHoldsEveryPixelButTheKey) {
    pieces[0].bitmap.SetPixel(3, 3, kKey);
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 132, 100, 0, 0, image));
    const platform::Region region = SkinRegion(image, kKey);
    std::int64_t opaque = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const bool inside = image.GetPixel(x, y) != kKey;
            opaque += inside;
            EXPECT_EQ(region.Contains(x, y), inside) << x << "," << y;
        }
    }
    // Equal areas also rule out region pixels outside the image, which the loop above does not ask
    // about.
    EXPECT_EQ(region.Area(), opaque);
    EXPECT_FALSE(region.Contains(3, 3));
}

TEST(SkinCompose, ThreePieceTypes) {
    SkinPiece pieces[8];
    MakePiece(pieces[0], 200, 20, PieceColour(1));
    MakePiece(pieces[1], 180, 10, PieceColour(2));
    MakePiece(pieces[2], 210, 20, PieceColour(3));
    SkinLayout layout;
    layout.skinType = 2;
    CImage image;
    // Type 2 stacks three pieces. Top and bottom take 20 rows each, and the middle piece of 10
    // rows is repeated six times over rows 20 to 79.
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 210, 100, 0, 0, image));
    EXPECT_EQ(image.GetPixel(199, 19), PieceColour(1));
    EXPECT_EQ(image.GetPixel(205, 10), kKey);  // the top piece is 200 wide
    EXPECT_EQ(image.GetPixel(0, 20), kMarker); // middle tiled down from 20
    EXPECT_EQ(image.GetPixel(0, 30), kMarker);
    EXPECT_EQ(image.GetPixel(179, 79), PieceColour(2));
    EXPECT_EQ(image.GetPixel(209, 99), PieceColour(3)); // bottom at cy - 20

    layout.skinType = 3;
    SkinPiece across[8];
    MakePiece(across[0], 20, 50, PieceColour(1));
    MakePiece(across[1], 10, 40, PieceColour(2));
    MakePiece(across[2], 20, 50, PieceColour(3));
    // Type 3 sets them side by side: 20 columns at each end and the 10-wide middle repeated from
    // 20 to 79. The middle is 40 high in an image of 50, so its rows 40 to 49 stay key.
    ASSERT_TRUE(ComposeSkinImage(layout, across, 100, 50, 0, 0, image));
    EXPECT_EQ(image.GetPixel(20, 0), kMarker);
    EXPECT_EQ(image.GetPixel(79, 39), PieceColour(2));
    EXPECT_EQ(image.GetPixel(50, 45), kKey);
    EXPECT_EQ(image.GetPixel(80, 0), kMarker);
}

TEST(SkinCompose, SizesThatCannotBeComposed) {
    SkinPiece pieces[8];
    SkinLayout layout;
    CImage image;
    EXPECT_FALSE(ComposeSkinImage(layout, pieces, 0, 10, 0, 0, image));
    EXPECT_FALSE(ComposeSkinImage(layout, pieces, 10, -1, 0, 0, image));
    // 2^20 by 2^20 is 2^40 pixels, a count that does not fit in 32 bits.
    EXPECT_FALSE(ComposeSkinImage(layout, pieces, 1 << 20, 1 << 20, 0, 0, image));
    // Pieces without pixels draw nothing: the image stays the key.
    ASSERT_TRUE(ComposeSkinImage(layout, pieces, 10, 10, 0, 0, image));
    EXPECT_EQ(image.GetPixel(0, 0), kKey);
}

} // namespace
