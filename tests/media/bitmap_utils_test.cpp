/*
 * Checks the bitmap helpers on pictures drawn in memory: copying a rectangle, swapping a colour,
 * reducing a picture to a mask and turning opaque pixels into a region. The tests share only the
 * colour constants. A missing or empty picture is reported through the return value: null from the
 * copy and region calls, false from the two that edit in place.
 */
#include "media/bitmap_utils.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

using fixtures::Count;
using fixtures::Pattern;
using fixtures::Solid;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

TEST(BitmapUtils, CopyBitmapRectRefusesAnythingBeyondTheBitmap) {
    auto bitmap = Pattern(20, 10);
    // The largest rectangle that fits from (15, 6): it ends at 15 + 5 = 20 and 6 + 4 = 10, exactly
    // the bitmap's size. The caller owns the copy.
    std::unique_ptr<CImage> part(CopyBitmapRect(bitmap.get(), 15, 6, 5, 4));
    ASSERT_TRUE(part && part->IsValid());
    EXPECT_EQ(part->GetWidth(), 5);
    EXPECT_EQ(part->GetPixel(0, 0), bitmap->GetPixel(15, 6));
    EXPECT_EQ(part->GetPixel(4, 3), bitmap->GetPixel(19, 9));

    struct Case {
        const char* name;
        int x, y, cx, cy;
    };
    // The last case fits in height, but 2 + INT_MAX does not fit in an int, so a plain x + cx
    // comparison could not be relied on to refuse it.
    const Case refused[] = {{"one pixel too wide", 15, 6, 6, 4},
                            {"one pixel too tall", 15, 6, 5, 5},
                            {"negative x", -1, 0, 5, 5},
                            {"negative y", 0, -1, 5, 5},
                            {"empty", 3, 3, 0, 4},
                            {"inverted", 3, 3, 4, -2},
                            {"overflowing", 2, 2, INT_MAX, 3}};
    for (const Case& c : refused) {
        EXPECT_EQ(CopyBitmapRect(bitmap.get(), c.x, c.y, c.cx, c.cy), nullptr) << c.name;
    }
    EXPECT_EQ(CopyBitmapRect(nullptr, 0, 0, 1, 1), nullptr);
    CImage empty;
    EXPECT_EQ(CopyBitmapRect(&empty, 0, 0, 1, 1), nullptr);
}

TEST(BitmapUtils, ReplaceAndMask) {
    auto bitmap = Solid(4, 3, kRed);
    // One step of blue away from kRed, so only an exact match leaves it alone: 12 pixels, 11
    // replaced.
    bitmap->SetPixel(1, 1, RGB(255, 0, 1));
    EXPECT_TRUE(ReplaceBitmapColor(bitmap.get(), kRed, kWhite));
    EXPECT_EQ(Count(*bitmap, kWhite), 11);
    EXPECT_EQ(bitmap->GetPixel(1, 1), RGB(255, 0, 1));
    // Succeeds yet changes nothing: white combined with CLR_NO_COLOR must not match the white
    // pixels.
    EXPECT_TRUE(ReplaceBitmapColor(bitmap.get(), CLR_NO_COLOR | kWhite, kRed));
    EXPECT_EQ(Count(*bitmap, kWhite), 11);

    bitmap->SetPixel(0, 0, CLR_SKIN_KEY);
    bitmap->SetPixel(3, 2, CLR_SKIN_KEY);
    // The nine pixels still white must turn black too, leaving white only for the two keyed ones.
    EXPECT_TRUE(MakeBitmapMask(bitmap.get(), CLR_SKIN_KEY));
    EXPECT_EQ(Count(*bitmap, kWhite), 2);
    EXPECT_EQ(Count(*bitmap, kBlack), 10);
    EXPECT_EQ(bitmap->GetPixel(3, 2), kWhite);

    CImage empty;
    EXPECT_FALSE(ReplaceBitmapColor(&empty, kRed, kWhite));
    EXPECT_FALSE(MakeBitmapMask(nullptr, kRed));
}

// A picture of more than 2000 opaque runs (so the runs are gathered in several blocks): the
// region holds exactly the opaque pixels.
TEST(BitmapUtils, RegionOfManyRunsCoversExactlyTheOpaquePixels) {
    const int w = 300, h = 40;
    CImage bitmap(w, h);
    int runs = 0, opaque = 0;
    // Starts inside out, so the first solid pixel sets all four edges.
    CRect bounds(w, h, 0, 0);
    for (int y = 0; y < h; ++y) {
        bool inRun = false;
        for (int x = 0; x < w; ++x) {
            // Stripes 1, 2 or 3 pixels wide depending on the row, 3676 runs in all; row 7 stops
            // after x = 100, leaving a long transparent tail.
            const bool solid = (x / (1 + y % 3)) % 2 == 0 && !(y == 7 && x > 100);
            bitmap.SetPixel(x, y,
                            solid
                                ? RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 1)
                                : CLR_SKIN_KEY);
            runs += solid && !inRun;
            opaque += solid;
            inRun = solid;
            if (solid) {
                bounds = CRect(std::min(bounds.left, x), std::min(bounds.top, y),
                               std::max(bounds.right, x + 1), std::max(bounds.bottom, y + 1));
            }
        }
    }
    ASSERT_GT(runs, 2000);
    const std::unique_ptr<platform::Region> region = BitmapToRegion(&bitmap, CLR_SKIN_KEY);
    ASSERT_NE(region, nullptr);
    // Goes one pixel past each edge, where GetPixel is expected to give CLR_NO_COLOR and the
    // region must contain nothing.
    for (int y = -1; y <= h; ++y) {
        for (int x = -1; x <= w; ++x) {
            const bool expected =
                bitmap.GetPixel(x, y) != CLR_SKIN_KEY && bitmap.GetPixel(x, y) != CLR_NO_COLOR;
            ASSERT_EQ(region->Contains(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(region->Area(), opaque);
    EXPECT_EQ(region->Bounds(), bounds);
}

TEST(BitmapUtils, RegionEdgeCases) {
    auto keyed = Solid(5, 5, CLR_SKIN_KEY);
    auto none = BitmapToRegion(keyed.get(), CLR_SKIN_KEY);
    ASSERT_NE(none, nullptr);
    // A fully transparent picture gives an empty region, not null.
    EXPECT_TRUE(none->IsEmpty());

    // A transparent colour that is no pixel's colour leaves every pixel in.
    auto all = BitmapToRegion(keyed.get(), CLR_NO_COLOR);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Rects(), std::vector<CRect>{CRect(0, 0, 5, 5)});

    keyed->SetPixel(2, 2, kRed);
    auto dot = BitmapToRegion(keyed.get(), CLR_SKIN_KEY);
    // Right and bottom are exclusive, so this is the single pixel (2, 2).
    EXPECT_EQ(dot->Rects(), std::vector<CRect>{CRect(2, 2, 3, 3)});

    CImage empty;
    EXPECT_EQ(BitmapToRegion(&empty, CLR_SKIN_KEY), nullptr);
    EXPECT_EQ(BitmapToRegion(nullptr, CLR_SKIN_KEY), nullptr);
}
