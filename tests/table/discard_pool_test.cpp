// The discard pool: ninety tiles in rows of twelve, the newest taken back by a claim.
#include "table/discard_pool.h"

#include <gtest/gtest.h>

namespace {

TEST(DiscardPool, FillsNinetySlotsInRowsOfTwelveAndNoMore) {
    DiscardPool pool;
    EXPECT_EQ(pool.Rows(), 0);
    EXPECT_EQ(pool.RemoveLast(), -1);
    struct Row {
        int count, rows;
    };
    // The rows are the count divided by twelve and rounded up: 84 fills exactly seven rows, 85
    // opens the eighth, and 90 leaves six tiles in it.
    const Row rows[] = {{1, 1}, {12, 1}, {13, 2}, {24, 2}, {25, 3}, {84, 7}, {85, 8}, {90, 8}};
    int added = 0;
    // One pool grows through the whole table, because added carries over from row to row; each Add
    // must return the slot it filled.
    for (const Row& r : rows) {
        for (; added < r.count; ++added)
            ASSERT_EQ(pool.Add(static_cast<TileCode>(11 + added % 9)), added);
        EXPECT_EQ(pool.Count(), r.count);
        EXPECT_EQ(pool.Rows(), r.rows) << r.count;
    }
    EXPECT_EQ(pool.Add(11), -1); // the ninety-first
    EXPECT_EQ(pool.Count(), 90);
    EXPECT_EQ(pool.At(89), 11 + 89 % 9);
    EXPECT_EQ(pool.At(90), kNoTile);
    EXPECT_EQ(pool.At(-1), kNoTile);

    // RemoveLast returns the freed slot, so the next Add lands in slot 89 again.
    EXPECT_EQ(pool.RemoveLast(), 89);
    EXPECT_EQ(pool.At(89), kNoTile);
    EXPECT_EQ(pool.Add(53), 89);
    EXPECT_EQ(pool.At(89), 53);

    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.At(0), kNoTile);
    EXPECT_EQ(pool.RemoveLast(), -1);
    EXPECT_EQ(pool.Add(12), 0);
}

} // namespace
