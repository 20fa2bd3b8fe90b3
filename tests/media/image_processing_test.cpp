/*
 * Checks pixel arithmetic: resampling, fades, dissolves, gradients, colour operations and blends.
 * Small pictures are built pixel by pixel or from fixtures, run through one operation, and
 * compared with values worked out by hand or by a model in this code. AxisShares and ModelResample
 * restate the resampler's fixed-point weights, and ModelGradientByte restates the radial and
 * diagonal mixes, so larger shapes can be compared byte for byte. Many expected values depend on
 * truncation, so an operation that rounds differently fails even where the picture looks the same.
 * Returned rectangles are checked too, since they show how each operation clips.
 */
#include "media/dib.h"
#include "media/image_fades.h"
#include "media/image_resample.h"

#include "picture_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using fixtures::Bytes;
using fixtures::Count;
using fixtures::Pattern;
using fixtures::Solid;

namespace {

// Red and blue share no channel, so a mix of them shows both weights separately. Grey marks pixels
// that an operation must leave alone.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(9, 9, 9);

// Turns the weights into standard pairs, which can be compared with a literal list and printed on
// failure.
std::vector<std::pair<int, int>> Pairs(const std::vector<ResampleWeight>& w) {
    std::vector<std::pair<int, int>> out;
    for (const ResampleWeight& x : w)
        out.emplace_back(x.w0, x.w1);
    return out;
}

using Weights = std::vector<std::pair<int, int>>;

} // namespace

TEST(Resample, WeightTables) {
    // Weights are in 1/4096. Shrinking 3 to 2, a whole source pixel gives 2 * 4096 / 3 = 2730, and
    // the middle one is split into 1365 and 1365. A second weight of -1 means the cell ends
    // exactly here: move on, with nothing to share.
    EXPECT_EQ(Pairs(MakeWeights(3, 2, true)), (Weights{{2730, 0}, {1365, 1365}, {2730, -1}}));
    // Enlarging 2 to 3 uses the same walk, but each entry now describes a target pixel. Its
    // weights add up to 4096, hence 2048 and 2048 for the pixel between two sources.
    EXPECT_EQ(Pairs(MakeWeights(3, 2, false)), (Weights{{4096, 0}, {2048, 2048}, {4096, -1}}));
    EXPECT_EQ(Pairs(MakeWeights(4, 2, true)),
              (Weights{{2048, 0}, {2048, -1}, {2048, 0}, {2048, -1}}));
    // An axis that keeps its size maps each pixel to itself.
    EXPECT_EQ(Pairs(MakeWeights(3, 3, true)), (Weights{{4096, -1}, {4096, -1}, {4096, -1}}));
}

TEST(Resample, ShrinkAveragesWithTheTopByteRule) {
    auto flat = Solid(4, 4, RGB(200, 200, 200));
    std::unique_ptr<CImage> half(CreateResized(*flat, 2, 2));
    ASSERT_TRUE(half && half->IsValid());
    // Exact here: each of the four source pixels weighs 2048 * 2048, which together make 2^24, so
    // the shift by 24 returns 200 unchanged.
    EXPECT_EQ(Count(*half, RGB(200, 200, 200)), 4);

    auto pattern = Pattern(4, 4);
    std::unique_ptr<CImage> quarter(CreateResized(*pattern, 2, 2));
    ASSERT_TRUE(quarter);
    // Red of target (1, 0) averages red 2, 3, 2, 3: 10 / 4 truncates to 2.
    EXPECT_EQ(quarter->GetPixel(1, 0), RGB(2, 0, 0x40));
    EXPECT_EQ(quarter->GetPixel(0, 1), RGB(0, 2, 0x40));

    // Three to two: the middle source pixel is shared half and half (two equal rows become
    // one, so the vertical average changes nothing).
    CImage row(3, 2);
    for (int y = 0; y < 2; ++y) {
        row.SetPixel(0, y, RGB(0, 0, 0));
        row.SetPixel(1, y, RGB(120, 0, 0));
        row.SetPixel(2, y, RGB(240, 0, 0));
    }
    std::unique_ptr<CImage> two(CreateResized(row, 2, 1));
    ASSERT_TRUE(two);
    // (0 * 2730 + 120 * 1365) * 4096 >> 24 = 39; (120 * 1365 + 240 * 2730) * 4096 >> 24 = 199.
    EXPECT_EQ(GetRValue(two->GetPixel(0, 0)), 39);
    EXPECT_EQ(GetRValue(two->GetPixel(1, 0)), 199);
}

// No rounding is added: a flat 255 loses what the truncated weights lose, more at larger
// ratios, and nothing where the ratio divides 4096.
TEST(Resample, FlatWhiteLosesExactlyTheTruncation) {
    struct Case {
        int w, h, cx, cy, lowest;
    };
    // For 1000 to 1 each weight is 4096 / 1000 = 4, so an axis adds up to 4000 instead of 4096.
    // 255 * 4000 * 4000 >> 24 = 243. For 640 x 480 to 100 x 75 the weights come out whole and
    // nothing is lost.
    for (const Case c : {Case{100, 100, 49, 49, 254}, Case{640, 480, 100, 75, 255},
                         Case{7, 5, 3, 2, 254}, Case{1000, 1000, 1, 1, 243}}) {
        auto white = Solid(c.w, c.h, RGB(255, 255, 255));
        std::unique_ptr<CImage> small(CreateResized(*white, c.cx, c.cy));
        ASSERT_TRUE(small);
        int lowest = 255;
        for (int y = 0; y < c.cy; ++y) {
            for (int x = 0; x < c.cx; ++x)
                lowest = std::min<int>(lowest, GetRValue(small->GetPixel(x, y)));
        }
        EXPECT_EQ(lowest, c.lowest) << c.w << "->" << c.cx;
    }
}

TEST(Resample, EnlargeInterpolatesBetweenNeighbours) {
    CImage row(2, 1);
    row.SetPixel(0, 0, RGB(0, 10, 0));
    row.SetPixel(1, 0, RGB(100, 30, 0));
    std::unique_ptr<CImage> three(CreateResized(row, 3, 1));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->GetPixel(0, 0), RGB(0, 10, 0));
    // The middle pixel takes 2048 of each neighbour: (0 + 100) / 2 = 50 in red and (10 + 30) / 2 =
    // 20 in green.
    EXPECT_EQ(three->GetPixel(1, 0), RGB(50, 20, 0));
    EXPECT_EQ(three->GetPixel(2, 0), RGB(100, 30, 0));

    // Doubling duplicates every pixel.
    auto pattern = Pattern(3, 2);
    std::unique_ptr<CImage> doubled(CreateResized(*pattern, 6, 4));
    ASSERT_TRUE(doubled);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            ASSERT_EQ(doubled->GetPixel(x, y), pattern->GetPixel(x / 2, y / 2)) << x << "," << y;
        }
    }
}

namespace {

// The box filter written out from its description: the weight walk, then for each target
// cell the list of (source cell, weight) pairs it takes, per axis.
using Shares = std::vector<std::vector<std::pair<int, std::uint32_t>>>;

// Gives, for each target cell, the source cells it draws from and their weights in 1/4096. The
// walk steps along the longer axis, n cells, adding m each time; passing n means a cell of the
// shorter axis is complete. From 3 to 2, cell 0 gets (0, 2730) and (1, 1365), cell 1 gets (1,
// 1365) and (2, 2730).
Shares AxisShares(int source, int target) {
    const bool shrink = target < source;
    const int n = shrink ? source : target, m = shrink ? target : source;
    // Integer division truncates here and in the split weights below, and that must stay so: the
    // model has to lose the same fractions as the resampler.
    const int full = shrink ? (m * 4096) / n : 4096, divisor = shrink ? n : m;
    Shares shares(static_cast<std::size_t>(target));
    int pos = 0, other = 0; // other: the target cell (shrinking) or source cell (enlarging)
    for (int i = 0; i < n; ++i) {
        const int end = pos + m;
        int w0 = full, w1 = 0;
        // The step crosses a cell boundary: the part before it goes to the current cell, the rest
        // to the next, and pos keeps the overshoot.
        if (end > n) {
            w0 = ((n - pos) * 4096) / divisor;
            w1 = ((end - n) * 4096) / divisor;
            pos = end - n;
        } else if (end == n) {
            // The step ends on the boundary. Being nonzero, -1 still advances the cell below, but
            // it is not above zero, so no share is added.
            w1 = -1;
            pos = 0;
        } else {
            pos = end;
        }
        if (shrink) {
            shares[other].push_back({i, std::uint32_t(w0)});
            // The index other + 1 stays in range: after all n steps the walk has covered n * m, a
            // multiple of n, so the last step always ends on a boundary and never splits.
            if (w1 > 0) shares[other + 1].push_back({i, std::uint32_t(w1)});
        } else {
            // When enlarging, i is the target cell and other the source, the reverse of the
            // shrinking branch.
            shares[i].push_back({other, std::uint32_t(w0)});
            if (w1 > 0) shares[i].push_back({other + 1, std::uint32_t(w1)});
        }
        if (w1 != 0) ++other;
    }
    return shares;
}

// Rows are walked in memory order, bottom row first: y here counts memory rows.
std::vector<std::uint8_t> ModelResample(const CDib& src, int cx, int cy) {
    const Shares xs = AxisShares(src.GetWidth(), cx), ys = AxisShares(src.GetHeight(), cy);
    std::vector<std::uint8_t> out;
    for (int ty = 0; ty < cy; ++ty) {
        for (int tx = 0; tx < cx; ++tx) {
            for (int k = 0; k < 3; ++k) {
                // 32 unsigned bits are enough: weights on an axis add up to at most 4096, so the
                // sum is at most 255 * 2^24, just below 2^32.
                std::uint32_t sum = 0;
                for (const auto& [sy, wy] : ys[ty]) {
                    const std::uint8_t* row = src.GetBits() + sy * src.GetStride();
                    for (const auto& [sx, wx] : xs[tx])
                        sum += wx * wy * row[sx * 3 + k];
                }
                // Both axes are summed before this one truncation. Cutting each axis to a byte
                // separately would lose more and give other values.
                out.push_back(static_cast<std::uint8_t>(sum >> 24));
            }
        }
    }
    return out;
}

} // namespace

// Non-square and large ratios both ways, against the description's weights; the rows of a
// bottom-up picture are shrunk in memory order.
TEST(Resample, MatchesTheBoxFilterWeightsOnAnyShape) {
    // Besides uneven ratios, the list has a single target column (97 to 1), a kept width with a
    // growing height (5 x 4 to 5 x 13) and a one-pixel source, where each target pixel has the
    // same single source.
    const struct {
        int w, h, cx, cy;
    } cases[] = {{7, 5, 3, 2},    {100, 30, 13, 7},  {10, 200, 3, 9}, {640, 480, 64, 48},
                 {97, 61, 1, 60}, {3, 2, 11, 7},     {2, 3, 40, 9},   {5, 4, 5, 13},
                 {1, 1, 33, 2},   {49, 49, 100, 100}};
    // The fixed seed gives the same pictures on each run, so a failing shape can be reproduced.
    std::mt19937 random(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " -> " +
                     std::to_string(c.cx) + "x" + std::to_string(c.cy));
        CImage src(c.w, c.h);
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x)
                src.SetPixel(x, y, random() & 0xFFFFFF);
        }
        std::unique_ptr<CImage> resized(CreateResized(src, c.cx, c.cy));
        ASSERT_TRUE(resized);
        std::vector<std::uint8_t> got;
        for (int y = 0; y < c.cy; ++y) {
            const std::uint8_t* row = resized->GetBits() + y * resized->GetStride();
            // Only the 3 * cx pixel bytes are taken. Rows may end in padding, which the model does
            // not produce.
            got.insert(got.end(), row, row + 3 * c.cx);
        }
        EXPECT_TRUE(got == ModelResample(src, c.cx, c.cy));
    }
}

TEST(Resample, RefusedSizesLeaveTheImageAlone) {
    auto image = Pattern(100, 50);
    const auto before = Bytes(*image);
    struct Case {
        int cx, cy;
    };
    // Only both sides shrinking or none shrinking resamples: a side kept while the other
    // shrinks is refused like one growing while the other shrinks.
    for (const Case c : {Case{100, 50}, Case{50, 100}, Case{0, 0}, Case{-5, 10}, Case{200, 0},
                         Case{100, 25}, Case{99, 50}, Case{200, 25}}) {
        // The unchanged size 100 x 50 is refused as well: null here means nothing to do as well as
        // not possible, and Resize reports both as false.
        EXPECT_EQ(CreateResized(*image, c.cx, c.cy), nullptr) << c.cx << "x" << c.cy;
        EXPECT_FALSE(Resize(*image, c.cx, c.cy));
        EXPECT_EQ(image->GetWidth(), 100);
        EXPECT_EQ(Bytes(*image), before);
    }
    EXPECT_FALSE(Resize(*image, 100000, 100000)); // no memory for it: unchanged
    EXPECT_EQ(Bytes(*image), before);

    ASSERT_TRUE(Resize(*image, 50, 25));
    EXPECT_EQ(image->GetHeight(), 25);
    ASSERT_TRUE(Resize(*image, 200, 25)); // one side kept, the other growing
    EXPECT_EQ(image->GetWidth(), 200);
    // The bitmap header has to follow the new size too, not just the width and height the image
    // reports.
    EXPECT_EQ(image->GetHeader()->biWidth, 200);
    EXPECT_EQ(image->GetHeader()->biHeight, 25);
}

TEST(Fades, TablesAtTheEndsAndBetween) {
    CImage src(4, 1);
    src.SetPixel(0, 0, RGB(0, 0, 0));
    src.SetPixel(1, 0, RGB(16, 32, 48));
    src.SetPixel(2, 0, RGB(0xF0, 0x80, 0x10));
    src.SetPixel(3, 0, RGB(255, 255, 255));
    struct Case {
        const char* name;
        // The four fades share one signature, so a pointer in the table selects the one to run.
        CRect (*fade)(CDib&, const CDib*, int, int, int, int, int, int, int);
        int level;
        COLORREF expect[4];
    };
    // From black the values are v * (level + 1) / 16, truncated: 255 at level 7 gives 127. To
    // black they are v * (15 - level) / 16: 255 at level 0 gives 239. So the first step of a fade
    // already differs from its starting picture. Levels outside 0 to 15 are clamped to the nearer
    // end.
    const Case cases[] = {
        {"from black 15",
         &CopyFadeFromBlack,
         15,
         {RGB(0, 0, 0), RGB(16, 32, 48), RGB(0xF0, 0x80, 0x10), RGB(255, 255, 255)}},
        {"from black 0",
         &CopyFadeFromBlack,
         0,
         {RGB(0, 0, 0), RGB(1, 2, 3), RGB(15, 8, 1), RGB(15, 15, 15)}},
        {"from black 7",
         &CopyFadeFromBlack,
         7,
         {RGB(0, 0, 0), RGB(8, 16, 24), RGB(120, 64, 8), RGB(127, 127, 127)}},
        {"to black 15", &CopyFadeToBlack, 15, {0, 0, 0, 0}},
        {"to black 0",
         &CopyFadeToBlack,
         0,
         {RGB(0, 0, 0), RGB(15, 30, 45), RGB(225, 120, 15), RGB(239, 239, 239)}},
        {"from white 0",
         &CopyFadeFromWhite,
         0,
         {RGB(239, 239, 239), RGB(240, 241, 242), RGB(254, 247, 240), RGB(255, 255, 255)}},
        {"to white 15",
         &CopyFadeToWhite,
         15,
         {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
        {"level above the range",
         &CopyFadeFromBlack,
         99,
         {RGB(0, 0, 0), RGB(16, 32, 48), RGB(0xF0, 0x80, 0x10), RGB(255, 255, 255)}},
        {"level below the range",
         &CopyFadeFromBlack,
         -4,
         {RGB(0, 0, 0), RGB(1, 2, 3), RGB(15, 8, 1), RGB(15, 15, 15)}},
    };
    for (const Case& c : cases) {
        auto dst = Solid(4, 1, kGrey);
        EXPECT_EQ(c.fade(*dst, &src, 0, 0, 0, 0, 4, 1, c.level), CRect(0, 0, 4, 1));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst->GetPixel(x, 0), c.expect[x]) << c.name << x;
    }
    // Fades clip like copies.
    auto small = Solid(2, 2, kGrey);
    // The block covers x from -1 to 3 in row 1; cut to the 2 x 2 picture it leaves columns 0 and 1
    // of that row. Row 0 must stay grey.
    EXPECT_EQ(CopyFadeToBlack(*small, &src, -1, 1, 0, 0, 4, 1, 15), CRect(0, 1, 2, 2));
    EXPECT_EQ(small->GetPixel(0, 0), kGrey);
}

TEST(Dissolve, LevelsFollowTheOrderedPattern) {
    // Rows of one aligned 4x4 cell, '#' where the source is taken.
    const char* const kCells[8][4] = {
        {"..#.", "....", "#...", "...."}, {"#.#.", "....", "#.#.", "...."},
        {"#.#.", "...#", "#.#.", ".#.."}, {"#.#.", ".#.#", "#.#.", ".#.#"},
        {"###.", ".#.#", "#.##", ".#.#"}, {"####", ".#.#", "####", ".#.#"},
        {"####", "##.#", "####", ".###"}, {"####", "####", "####", "####"},
    };
    auto src = Solid(12, 12, kRed);
    // Runs past both ends of the eight levels to cover the values out of range.
    for (int level = -1; level <= 9; ++level) {
        // Unlike the fades, a level that is too high is not clamped to the top: 8 and 9 give the
        // sparsest pattern, the same as -1.
        const int pattern = (level < 0 || level > 7) ? 0 : level;
        // The block starts at (1, 1): the pattern is laid in destination coordinates.
        auto dst = Solid(12, 12, kGrey);
        EXPECT_EQ(CopyDissolve(*dst, src.get(), 1, 1, 0, 0, 10, 10, level), CRect(1, 1, 11, 11));
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool inBlock = x >= 1 && x < 11 && y >= 1 && y < 11;
                // Masking with 3 wraps destination coordinates into the cell, so the block's first
                // pixel (1, 1) uses row 1, column 1. Neighbouring blocks therefore join without a
                // seam.
                const bool taken = inBlock && kCells[pattern][y & 3][x & 3] == '#';
                ASSERT_EQ(dst->GetPixel(x, y), taken ? kRed : kGrey)
                    << "level " << level << " at " << x << "," << y;
            }
        }
    }
    // Each level adds to the one before: 2 (level + 1) of every 16 pixels.
    for (int level = 0; level < 8; ++level) {
        int taken = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool here = kCells[level][y][x] == '#';
                taken += here;
                // A pixel once taken stays taken at higher levels, so stepping upwards only adds
                // source pixels and never brings the old picture back.
                if (level > 0 && kCells[level - 1][y][x] == '#') {
                    EXPECT_TRUE(here);
                }
            }
        }
        EXPECT_EQ(taken, 2 * (level + 1));
    }
}

TEST(Gradients, ValuesFollowTheImageOrigin) {
    CImage image(100, 100);
    EXPECT_EQ(image.GradientFill(0, 0, 100, 100, GRADIENT_VERTICAL, kRed, kBlue),
              CRect(0, 0, 100, 100));
    EXPECT_EQ(image.GetPixel(0, 0), kRed);
    EXPECT_EQ(image.GetPixel(99, 0), kRed);
    // Row 50 of 100 is the fraction 0.5, and 127.5 truncates to 127 in both channels. Rows count
    // from the top, although memory holds the bottom row first.
    EXPECT_EQ(image.GetPixel(30, 50), RGB(127, 0, 127));

    image.FillGradient(GRADIENT_HORIZONTAL, kRed, kBlue);
    EXPECT_EQ(image.GetPixel(0, 70), kRed);
    // At x = 25 the fraction is 0.25: red 255 * 0.75 = 191.25 and blue 255 * 0.25 = 63.75, both
    // cut down.
    EXPECT_EQ(image.GetPixel(25, 0), RGB(191, 0, 63));

    image.FillGradient(GRADIENT_RADIAL, kRed, kBlue);
    EXPECT_EQ(image.GetPixel(50, 50), kRed);
    // The corner lies at the radius itself; the square roots leave it a hair inside.
    EXPECT_GE(GetBValue(image.GetPixel(0, 0)), 254);
    EXPECT_LE(GetRValue(image.GetPixel(0, 0)), 1);

    image.FillGradient(GRADIENT_DIAGONAL, kRed, kBlue);
    EXPECT_EQ(image.GetPixel(50, 50), RGB(127, 0, 127)); // on the diagonal: half and half
    // The distance across the diagonal is 99 / sqrt(2), about 70.0. Divided by twice the
    // half-diagonal, 141.4, it gives 0.495, so red is 255 * 0.995 = 253.7, cut to 253.
    EXPECT_EQ(image.GetPixel(0, 99), RGB(253, 0, 1));    // below-left: mostly colour 1
    EXPECT_EQ(image.GetPixel(99, 0), RGB(1, 0, 253));    // above-right: mostly colour 2

    // A wide picture's diagonal runs corner to corner, not flat.
    CImage wide(640, 480);
    wide.FillGradient(GRADIENT_DIAGONAL, kRed, kBlue);
    EXPECT_EQ(wide.GetPixel(320, 240), RGB(127, 0, 127));
    // A quarter of the way along both sides lies on the line from corner to corner only if its
    // slope is 480 / 640.
    EXPECT_EQ(wide.GetPixel(160, 120), RGB(127, 0, 127));
    EXPECT_GT(GetRValue(wide.GetPixel(100, 400)), 200);
}

namespace {

// The radial and diagonal mixes written out as the formulas read, byte by byte.
std::uint8_t ModelGradientByte(int type, int x, int y, int right, int bottom, double c1,
                               double c2) {
    // The centre uses integer halves, and r is the distance from it to the corner. Both sides
    // being 1 would make r zero and the divisions below undefined, so this model is for larger
    // pictures.
    const int hx = right / 2, hy = bottom / 2;
    const double r = std::sqrt(double(hx) * hx + double(hy) * hy);
    if (type == GRADIENT_RADIAL) {
        const double d =
            std::sqrt(((x - hx) / r) * ((x - hx) / r) + ((y - hy) / r) * ((y - hy) / r));
        return static_cast<std::uint8_t>(d <= 1 ? c2 * d + c1 * (1 - d) : c2);
    }
    const double k = double(bottom) / right, e = x - hx, f = y - hy;
    // Distance from the diagonal, divided by 2r. No pixel is farther than r from the centre, so
    // dist stays within 0.5 and both mixing weights within 0 to 1.
    const double dist = std::fabs(f - k * e) / std::sqrt(1 + k * k) / (2 * r);
    // y grows downwards, so f > k * e is the side below the diagonal, where colour 1 prevails. On
    // the line itself dist is 0 and both colours count half.
    return static_cast<std::uint8_t>(f > k * e ? c1 * (0.5 + dist) + c2 * (0.5 - dist)
                                               : c1 * (0.5 - dist) + c2 * (0.5 + dist));
}

} // namespace

// Stored pictures and avatars hold these bytes: the mixes must agree with the formulas to
// the last level, where a differently rounded expression moves some bytes by one.
TEST(Gradients, RadialAndDiagonalMatchTheFormulasByteForByte) {
    const struct {
        int w, h;
        COLORREF c1, c2;
    } cases[] = {{100, 100, kRed, kBlue},
                 {640, 480, kRed, kBlue},
                 {100, 100, RGB(40, 40, 40), RGB(90, 90, 90)},
                 {49, 49, RGB(0x8B, 0xCE, 0xFB), RGB(3, 200, 17)}};
    for (const auto& c : cases) {
        for (const int type : {GRADIENT_RADIAL, GRADIENT_DIAGONAL}) {
            CImage image(c.w, c.h);
            image.FillGradient(type, c.c1, c.c2);
            // Mismatches are counted so that a failure gives one line per picture, not one for
            // each pixel.
            int wrong = 0;
            for (int y = 0; y < c.h; ++y) {
                for (int x = 0; x < c.w; ++x) {
                    const COLORREF expected = RGB(
                        ModelGradientByte(type, x, y, c.w, c.h, GetRValue(c.c1), GetRValue(c.c2)),
                        ModelGradientByte(type, x, y, c.w, c.h, GetGValue(c.c1), GetGValue(c.c2)),
                        ModelGradientByte(type, x, y, c.w, c.h, GetBValue(c.c1), GetBValue(c.c2)));
                    if (image.GetPixel(x, y) != expected) ++wrong;
                }
            }
            EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " type " << type;
        }
    }
}

TEST(Gradients, RectanglesBeyondTheImageAndDegenerateOnes) {
    // The fraction is x / right whatever the image: a larger rectangle only writes what
    // lies inside.
    auto image = Solid(50, 10, kGrey);
    // The last two arguments are right and bottom, not a size, and the rectangle comes back
    // unclipped.
    EXPECT_EQ(
        image->GradientFill(-10, -10, 200, 200, GRADIENT_HORIZONTAL, RGB(0, 0, 0), RGB(200, 0, 0)),
        CRect(-10, -10, 200, 200));
    EXPECT_EQ(image->GetPixel(0, 0), RGB(0, 0, 0));
    // 25 / 200 of 200 is 25. Had the fraction been taken over the 50 columns of the image or from
    // the left edge at -10, the value would differ.
    EXPECT_EQ(image->GetPixel(25, 9), RGB(25, 0, 0));

    // Here the radius is 0, so the distance cannot simply be divided by it. The single pixel
    // counts as the centre for the radial type and as on the line for the diagonal.
    CImage one(1, 1);
    one.FillGradient(GRADIENT_RADIAL, kRed, kBlue);
    EXPECT_EQ(one.GetPixel(0, 0), kRed);
    one.FillGradient(GRADIENT_DIAGONAL, kRed, kBlue);
    EXPECT_EQ(one.GetPixel(0, 0), RGB(127, 0, 127));

    auto untouched = Solid(4, 4, kGrey);
    // 7 is not a gradient type, and in the next call right and bottom lie before left and top.
    // Neither may write a pixel.
    untouched->GradientFill(0, 0, 4, 4, 7, kRed, kBlue);
    untouched->GradientFill(3, 3, 1, 1, GRADIENT_VERTICAL, kRed, kBlue);
    EXPECT_EQ(Count(*untouched, kGrey), 16);
}

TEST(ColourOperations, BlendReplaceAndFrames) {
    auto image = Solid(4, 4, RGB(100, 0, 200));
    // The last argument is a percentage: at 50 each channel lands midway, for example 100 and 200
    // give 150. The 150 used further down counts as 100.
    EXPECT_EQ(image->BlendRect(0, 0, 2, 4, RGB(200, 100, 0), 50), CRect(0, 0, 2, 4));
    EXPECT_EQ(image->GetPixel(1, 1), RGB(150, 50, 100));
    EXPECT_EQ(image->GetPixel(2, 1), RGB(100, 0, 200));
    image->BlendRect(-3, -3, 100, 100, kBlue, 150);
    EXPECT_EQ(Count(*image, kBlue), 16);

    image->SetPixel(1, 2, RGB(1, 2, 3));
    EXPECT_EQ(image->ReplaceColor(0, 0, 4, 4, kBlue, kRed), CRect(0, 0, 4, 4));
    EXPECT_EQ(Count(*image, kRed), 15);
    EXPECT_EQ(image->GetPixel(1, 2), RGB(1, 2, 3));
    // A search colour that carries the CLR_NO_COLOR bits matches nothing, even though its lower
    // bytes equal the red in the picture.
    image->ReplaceColor(0, 0, 4, 4, CLR_NO_COLOR | kRed, kBlue);
    EXPECT_EQ(Count(*image, kRed), 15);

    auto frame = Solid(12, 12, kGrey);
    EXPECT_EQ(frame->FrameRect(0, 0, 10, 10, kRed, 1), CRect(0, 0, 10, 10));
    // Four sides of 10 share four corners: 4 * 10 - 4 = 36.
    EXPECT_EQ(Count(*frame, kRed), 36);
    auto thick = Solid(12, 12, kGrey);
    EXPECT_EQ(thick->FrameRect(1, 1, 4, 6, kRed, 100), CRect(1, 1, 5, 7));
    EXPECT_EQ(Count(*thick, kRed), 24); // the frame never leaves its rectangle
    auto hanging = Solid(5, 5, kGrey);
    // Clipping comes first: 3 x 3 is left, and its frame is everything but the middle pixel.
    // Framing first and clipping afterwards would show only the right and bottom edges.
    EXPECT_EQ(hanging->FrameRect(-2, -2, 5, 5, kRed, 1), CRect(0, 0, 3, 3));
    EXPECT_EQ(Count(*hanging, kRed), 8); // the frame of the clipped rectangle
    auto rounded = Solid(6, 6, kGrey);
    rounded->FrameRectRounded(0, 0, 6, 6, kRed);
    // The outline of 6 x 6 has 20 pixels; leaving out the four corners makes 16.
    EXPECT_EQ(Count(*rounded, kRed), 16);
    EXPECT_EQ(rounded->GetPixel(0, 0), kGrey);
}

TEST(ColourOperations, FlipsMirrorWithinTheRectangle) {
    auto image = Pattern(5, 4);
    auto original = Pattern(5, 4);
    EXPECT_EQ(image->FlipRect(0, 0, 5, 4, true, false), CRect(0, 0, 5, 4));
    EXPECT_EQ(image->GetPixel(0, 1), original->GetPixel(4, 1));
    // Works on the picture already mirrored sideways, so that mirroring is undone and only the
    // vertical flip remains against the original.
    image->FlipRect(0, 0, 5, 4, true, true);
    EXPECT_EQ(image->GetPixel(0, 0), original->GetPixel(0, 3));
    auto part = Pattern(5, 4);
    part->FlipRect(1, 1, 2, 2, false, true);
    // Only the 2 x 2 block at (1, 1) is turned over, so its upper row now shows source row 2, and
    // not the row a flip of the whole picture would bring.
    EXPECT_EQ(part->GetPixel(1, 1), original->GetPixel(1, 2));
    EXPECT_EQ(part->GetPixel(0, 0), original->GetPixel(0, 0));
}

TEST(ColourOperations, GreyInvertAndHslShift) {
    CImage image(2, 1);
    image.SetPixel(0, 0, RGB(100, 150, 200));
    image.SetPixel(1, 0, RGB(1, 2, 3));
    image.Grayscale(0, 0, 1, 1);
    // The weighted sum is 140.75 and is truncated, not rounded to 141.
    EXPECT_EQ(image.GetPixel(0, 0), RGB(140, 140, 140)); // 29.9 + 88.05 + 22.8
    image.InvertRect(1, 0, 5, 5);
    EXPECT_EQ(image.GetPixel(1, 0), RGB(254, 253, 252));
    image.InvertAll();
    EXPECT_EQ(image.GetPixel(1, 0), RGB(1, 2, 3));
    // The colour made from the arguments is added to each channel without saturation: 1 + 255 =
    // 256 wraps to 0, while green and blue get 0 added.
    image.ShiftHsl(0, 0.5, 1); // pure red: 255 added to red, modulo 256
    EXPECT_EQ(image.GetPixel(1, 0), RGB(0, 2, 3));
    // Each argument out of range falls back to its own default. Saturation 0 then gives grey 127,
    // added to (0, 2, 3).
    image.ShiftHsl(720, -1, 0); // out of range: hue 0, lightness 0.5, grey 127
    EXPECT_EQ(image.GetPixel(1, 0), RGB(127, 129, 130));
}

TEST(ColourOperations, LinesAreClampedAndLeaveOutTheirEnd) {
    auto image = Solid(10, 10, kGrey);
    EXPECT_EQ(image->DrawLine(0, 0, 4, 0, kRed), CRect(0, 0, 4, 0));
    EXPECT_EQ(Count(*image, kRed), 4);
    EXPECT_EQ(image->GetPixel(4, 0), kGrey);
    // The ends are clamped to 0 and 10, where 10 is one past the last pixel. As the end is left
    // out, the line still covers (0, 0) to (9, 9), ten pixels.
    EXPECT_EQ(image->DrawLine(-5, -5, 100, 100, kBlue), CRect(0, 0, 10, 10));
    EXPECT_EQ(Count(*image, kBlue), 10);
    EXPECT_EQ(image->GetPixel(9, 9), kBlue);
    image->DrawLine(10, 0, 10, 10, kBlue); // along the outer edge: nothing inside
    EXPECT_EQ(Count(*image, kBlue), 10);
}

TEST(Blends, AlphaAndMasks) {
    auto dst = Solid(2, 1, RGB(0, 100, 200));
    auto src = Solid(2, 1, RGB(200, 100, 0));
    // Alpha runs from 0 to 256, not 255, so 128 is exactly half: 0 and 200 give 100.
    EXPECT_EQ(BlendBlt(*dst, src.get(), 0, 0, 0, 0, 2, 1, 128), CRect(0, 0, 2, 1));
    EXPECT_EQ(dst->GetPixel(0, 0), RGB(100, 100, 100));
    BlendBlt(*dst, src.get(), 0, 0, 0, 0, 2, 1, 1000); // counts as 256
    EXPECT_EQ(dst->GetPixel(1, 0), RGB(200, 100, 0));

    auto a = Solid(2, 1, RGB(0, 100, 200));
    EXPECT_EQ(BlendWith(*a, src.get(), 256), CRect(0, 0, 2, 1));
    EXPECT_EQ(a->GetPixel(0, 0), RGB(200, 100, 0));
    auto b = Solid(2, 1, RGB(0, 100, 200));
    CImage mask(2, 1);
    mask.SetPixel(0, 0, RGB(0, 0, 0));
    mask.SetPixel(1, 0, RGB(255, 255, 255));
    // The mask decides how much the alpha counts. With alpha 0, white applies it fully and keeps
    // the destination, while black ignores it and copies the source.
    BlendMasked(*b, src.get(), 0, &mask);
    EXPECT_EQ(b->GetPixel(0, 0), RGB(200, 100, 0)); // black mask: the source itself
    EXPECT_EQ(b->GetPixel(1, 0), RGB(0, 100, 200)); // alpha 0 keeps the destination
    auto other = Solid(3, 1, kGrey);
    // Pictures of different sizes are not blended, and the empty rectangle reports that nothing
    // was done.
    EXPECT_TRUE(BlendWith(*b, other.get(), 100).IsRectNull());
}

TEST(Blends, SteppedRowsAndTiles) {
    auto src = Solid(4, 6, kRed);
    auto dst = Solid(4, 6, kGrey);
    // Start 1 and step 2 write rows 1, 3 and 5, yet the returned rectangle covers the whole area,
    // not just the written rows.
    EXPECT_EQ(CopyRowsStepped(*dst, src.get(), 0, 0, 0, 0, 4, 6, 1, 2), CRect(0, 0, 4, 6));
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(dst->GetPixel(0, y), y % 2 ? kRed : kGrey) << y;
    ClearRowsStepped(*dst, 0, 0, 4, 6, -3, 0); // start 0, step at least 1: every row
    EXPECT_EQ(Count(*dst, RGB(0, 0, 0)), 24);

    auto tile = Pattern(3, 2);
    auto wall = Solid(7, 5, kGrey);
    EXPECT_EQ(Tile(*wall, tile.get()), CRect(0, 0, 7, 5));
    // The last wall pixel lies in tiles that are cut off: 6 % 3 = 0 and 4 % 2 = 0 lead back to the
    // tile's first pixel. Likewise (4, 3) maps to (1, 1).
    EXPECT_EQ(wall->GetPixel(6, 4), tile->GetPixel(0, 0));
    EXPECT_EQ(wall->GetPixel(4, 3), tile->GetPixel(1, 1));
    EXPECT_EQ(Count(*wall, kGrey), 0);
}
