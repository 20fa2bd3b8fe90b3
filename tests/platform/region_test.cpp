/*
 * Checks a set of pixels built up from rectangles: membership, area, bounds and the list of
 * rectangles it is handed back as. That list has one fixed form, bands from top to bottom, cut
 * where the covered columns change and joined where they do not. The tests can therefore compare
 * whole lists, and regions built in different orders must be equal. Small cases come first; the
 * last test checks random unions cell by cell.
 */
#include "platform/gfx/region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using platform::Region;

TEST(Region, RectangleEdgesAreExclusiveOnTheRightAndBottom) {
    const Region r(CRect(2, 3, 5, 7));
    EXPECT_TRUE(r.Contains(2, 3));
    EXPECT_TRUE(r.Contains(4, 6));
    EXPECT_FALSE(r.Contains(5, 6));
    EXPECT_FALSE(r.Contains(4, 7));
    EXPECT_FALSE(r.Contains(1, 3));
    EXPECT_EQ(r.Area(), 12);
    EXPECT_EQ(r.Bounds(), CRect(2, 3, 5, 7));
}

TEST(Region, EmptyAndInvertedRectanglesAddNothing) {
    Region r;
    r.UnionRect(CRect(5, 5, 5, 9));
    // An inverted rectangle is not turned round: with its sides swapped, this one would cover 3 by
    // 4 cells.
    r.UnionRect(CRect(5, 5, 2, 9));
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_EQ(r.Bounds(), CRect());
    EXPECT_TRUE(r.Rects().empty());
}

TEST(Region, OverlappingUnionIsCutIntoBands) {
    Region r(CRect(0, 0, 10, 10));
    r.UnionRect(CRect(5, 5, 15, 15));
    // The covered columns change at y = 5 and y = 10, which gives three bands of 50, 75 and 50
    // cells. The sum, 175, is two squares of 100 less the 25 they share.
    const std::vector<CRect> expected = {CRect(0, 0, 10, 5), CRect(0, 5, 15, 10),
                                         CRect(5, 10, 15, 15)};
    EXPECT_EQ(r.Rects(), expected);
    EXPECT_EQ(r.Area(), 175);
    EXPECT_EQ(r.Bounds(), CRect(0, 0, 15, 15));
}

TEST(Region, TouchingRectanglesJoin) {
    Region side(CRect(0, 0, 5, 5));
    side.UnionRect(CRect(5, 0, 10, 5));
    EXPECT_EQ(side.Rects(), std::vector<CRect>{CRect(0, 0, 10, 5)});

    Region stacked(CRect(0, 0, 5, 5));
    stacked.UnionRect(CRect(0, 5, 5, 10));
    EXPECT_EQ(stacked.Rects(), std::vector<CRect>{CRect(0, 0, 5, 10)});

    // Rows of the same runs, added one at a time, become one rectangle.
    Region rows;
    for (int y = 0; y < 50; ++y)
        rows.UnionRect(CRect(3, y, 8, y + 1));
    EXPECT_EQ(rows.Rects(), std::vector<CRect>{CRect(3, 0, 8, 50)});
}

TEST(Region, HolesStayOut) {
    Region frame = Region::FromRects(
        {CRect(0, 0, 10, 2), CRect(0, 8, 10, 10), CRect(0, 2, 2, 8), CRect(8, 2, 10, 8)});
    // The point lies within the bounds but in the 6 by 6 hole, the 36 cells taken off below.
    EXPECT_FALSE(frame.Contains(5, 5));
    EXPECT_TRUE(frame.Contains(1, 5));
    EXPECT_TRUE(frame.Contains(9, 9));
    EXPECT_EQ(frame.Area(), 100 - 36);
}

TEST(Region, NegativeCoordinatesWork) {
    const Region r = Region::FromRects({CRect(-10, -10, -5, -5), CRect(-7, -7, 3, 3)});
    EXPECT_TRUE(r.Contains(-10, -10));
    EXPECT_TRUE(r.Contains(2, 2));
    // Column -10 belongs only to the first square and row -4 only to the second, so the point is
    // in neither. The area takes off the 2 by 2 overlap once.
    EXPECT_FALSE(r.Contains(-10, -4));
    EXPECT_EQ(r.Area(), 25 + 100 - 4);
}

// Random rectangles on a grid: the region holds exactly the painted cells, its rectangles are
// disjoint, and the order of the unions does not change its form.
TEST(Region, RandomUnionsMatchBruteForce) {
    // A fixed seed, so that a failing round can be run again.
    std::mt19937 random(20240521);
    std::uniform_int_distribution<int> coord(-4, 36);
    for (int round = 0; round < 200; ++round) {
        std::vector<CRect> rects;
        const int count = 1 + round % 25;
        for (int i = 0; i < count; ++i) {
            int a = coord(random), b = coord(random), c = coord(random), d = coord(random);
            // The corners are put in order. Two equal coordinates give an empty rectangle, which
            // is wanted here too.
            rects.emplace_back(std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d));
        }
        Region incremental;
        for (const CRect& r : rects)
            incremental.UnionRect(r);
        const Region batch = Region::FromRects(rects);
        Region backwards;
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            backwards.UnionRect(*it);
        ASSERT_EQ(incremental, batch);
        ASSERT_EQ(incremental, backwards);

        std::int64_t cells = 0;
        // The scan goes past the range of the coordinates, -4 to 36, on all sides, so cells just
        // outside are checked as well.
        for (int y = -6; y < 40; ++y) {
            for (int x = -6; x < 40; ++x) {
                bool inside = false;
                for (const CRect& r : rects)
                    inside = inside || r.PtInRect(CPoint(x, y));
                ASSERT_EQ(batch.Contains(x, y), inside) << x << "," << y;
                cells += inside;
            }
        }
        ASSERT_EQ(batch.Area(), cells);
        const std::vector<CRect> parts = batch.Rects();
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            sum += std::int64_t(parts[i].Width()) * parts[i].Height();
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const CRect &p = parts[i], &q = parts[j];
                // Two rectangles are disjoint when one ends before the other begins, across or
                // down. Touching edges are allowed because right and bottom are exclusive.
                ASSERT_TRUE(p.right <= q.left || q.right <= p.left || p.bottom <= q.top ||
                            q.bottom <= p.top);
            }
        }
        // Disjoint parts whose areas add up to the painted cells count no cell twice and leave
        // none out.
        ASSERT_EQ(sum, cells);
    }
}
