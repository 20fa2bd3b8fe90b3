// The stock icon picker's strip on a synthetic icon sheet whose cells are numbered colours:
// which cell each thumbnail shows, where the background and the hover frame are, which points
// hit which thumbnail, the slider's range and the selection the picker opens with.
#include "media/image_resample.h"
#include "profile/icon_strip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

COLORREF CellColour(int cell) {
    return RGB(static_cast<std::uint8_t>(10 + cell * 7), static_cast<std::uint8_t>(200 - cell * 5),
               static_cast<std::uint8_t>(cell * 3));
}

// The colour a solid cell of that number has once shrunk to a thumbnail (the resampler's
// rounding may darken it by a step).
COLORREF ShrunkColour(int cell) {
    CImage solid(100, 100);
    solid.Fill(CellColour(cell));
    const std::unique_ptr<CImage> thumb(CreateResized(solid, kThumbSize, kThumbSize));
    return thumb ? thumb->GetPixel(kThumbSize / 2, kThumbSize / 2) : CLR_NO_COLOR;
}

COLORREF ThumbColour(int cell) {
    static const std::vector<COLORREF> colours = [] {
        std::vector<COLORREF> all;
        for (int k = 0; k < 40; ++k)
            all.push_back(ShrunkColour(k));
        return all;
    }();
    return colours.at(static_cast<std::size_t>(cell));
}

// `cells` solid 100 by 100 cells side by side.
std::unique_ptr<CImage> NumberedSheet(int cells) {
    auto sheet = std::make_unique<CImage>(100 * cells, 100);
    for (int k = 0; k < cells; ++k)
        sheet->FillRect(100 * k, 0, 100, 100, CellColour(k));
    return sheet;
}

constexpr int kStripWidth = 364, kStripHeight = 53;

// What a strip pixel must be: the hover frame, a thumbnail's cell colour, or the background.
COLORREF Expected(int x, int y, int offset, int iconCount, int hover) {
    const int visible = VisibleThumbs(offset, iconCount);
    if (hover >= 0 && hover < visible) {
        const CRect outer = HoverFrameRect(hover);
        const CRect inner(outer.left + kHoverFrameWidth, outer.top + kHoverFrameWidth,
                          outer.right - kHoverFrameWidth, outer.bottom - kHoverFrameWidth);
        if (outer.PtInRect({x, y}) && !inner.PtInRect({x, y})) return kHoverFrameColour;
    }
    for (int i = 0; i < visible; ++i)
        if (ThumbRect(i).PtInRect({x, y})) return ThumbColour(offset + i);
    return kStripBackColour;
}

int Mismatches(const CDib& strip, int offset, int iconCount, int hover) {
    int wrong = 0;
    for (int y = 0; y < strip.GetHeight(); ++y)
        for (int x = 0; x < strip.GetWidth(); ++x)
            wrong += strip.GetPixel(x, y) != Expected(x, y, offset, iconCount, hover);
    return wrong;
}

TEST(IconStrip, ThumbnailsShowTheirCellsOnTheBackgroundWithTheHoverFrame) {
    const std::unique_ptr<CImage> sheet = NumberedSheet(29); // 20 stock icons and 9 placeholders
    struct Case {
        int offset, iconCount, hover;
    } cases[] = {
        {0, 20, -1},
        {13, 20, -1},
        {13, 20, 6},
        {5, 20, 0},
        {0, 20, 3},
        // Fewer stock icons than thumbnails: the placeholders after them are not shown, and
        // no frame goes round a thumbnail without an icon.
        {0, 3, -1},
        {0, 3, 2},
        {0, 3, 5},
    };
    for (const Case& c : cases) {
        CImage strip(kStripWidth, kStripHeight);
        DrawIconStrip(strip, sheet.get(), c.offset, c.iconCount, c.hover);
        EXPECT_EQ(Mismatches(strip, c.offset, c.iconCount, c.hover), 0)
            << c.offset << " " << c.iconCount << " " << c.hover;
    }
    // The last icons at offset 13 are 13..19: thumbnail 6's centre is cell 19.
    CImage strip(kStripWidth, kStripHeight);
    DrawIconStrip(strip, sheet.get(), 13, 20, -1);
    EXPECT_EQ(strip.GetPixel(6 * 52 + 24, 26), ThumbColour(19));
    EXPECT_EQ(strip.GetPixel(24, 26), ThumbColour(13));
}

TEST(IconStrip, WithoutASheetOrPastItOnlyTheBackgroundShows) {
    const std::unique_ptr<CImage> sheet = NumberedSheet(5);
    CImage strip(kStripWidth, kStripHeight);
    DrawIconStrip(strip, nullptr, 0, 20, 2);
    int other = 0;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            other += strip.GetPixel(x, y) != kStripBackColour &&
                     strip.GetPixel(x, y) != kHoverFrameColour;
    EXPECT_EQ(other, 0);
    // A count larger than the sheet: the cells past its end are left as background.
    DrawIconStrip(strip, sheet.get(), 0, 20, -1);
    EXPECT_EQ(strip.GetPixel(4 * 52 + 24, 26), ThumbColour(4));
    EXPECT_EQ(strip.GetPixel(5 * 52 + 24, 26), kStripBackColour);
}

TEST(IconStrip, HitAreasAndTheGapsBetweenThem) {
    struct Case {
        CPoint point;
        int offset, iconCount;
        int thumb;
    } cases[] = {
        {{2, 2}, 0, 20, 0},
        {{1, 2}, 0, 20, -1},
        {{50, 50}, 0, 20, 0},
        {{51, 20}, 0, 20, -1},
        {{53, 20}, 0, 20, -1},
        {{54, 20}, 0, 20, 1},
        {{20, 1}, 0, 20, -1},
        {{20, 51}, 0, 20, -1},
        {{6 * 52 + 2, 2}, 0, 20, 6},
        {{6 * 52 + 50, 50}, 13, 20, 6},
        {{363, 20}, 0, 20, -1},
        // Only thumbnails that show a stock icon are hit.
        {{2 * 52 + 20, 20}, 0, 3, 2},
        {{3 * 52 + 20, 20}, 0, 3, -1},
        {{20, 20}, -1, 20, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitThumb(c.point, c.offset, c.iconCount), c.thumb)
            << c.point.x << "," << c.point.y << " offset " << c.offset;
}

TEST(IconStrip, TheSliderRunsOverTheIconsTheStripCannotShowAtOnce) {
    struct Case {
        int iconCount, last;
    } cases[] = {{20, 13}, {24, 17}, {8, 1}, {7, 0}, {6, 0}, {0, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LastStripOffset(c.iconCount), c.last) << c.iconCount;
    EXPECT_EQ(VisibleThumbs(13, 20), 7);
    EXPECT_EQ(VisibleThumbs(17, 20), 3);
    EXPECT_EQ(VisibleThumbs(20, 20), 0);
}

TEST(IconStrip, AnOpeningSelectionOutsideTheStockIconsBecomesARandomOne) {
    const auto fortyFive = [] { return 45; };
    struct Case {
        int given, iconCount, opened;
    } cases[] = {
        {0, 20, 0},
        {19, 20, 19},
        {3, 20, 3},
        {20, 20, 5}, // the count itself names a placeholder, not a stock icon
        {-1, 20, 5},
        {252, 20, 5},
        {253, 20, 5},
        {254, 20, 5},
        {101, 20, 5},
        // With no stock icons there is nothing to choose from: the selection stays.
        {252, 0, 252},
        {-1, 0, -1},
        {3, -1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpeningSelection(c.given, c.iconCount, fortyFive), c.opened)
            << c.given << " of " << c.iconCount;
    for (int given : {-5, 20, 252})
        EXPECT_TRUE(IsStockIcon(OpeningSelection(given, 20), 20));
}

} // namespace
