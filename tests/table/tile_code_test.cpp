// The tile codes: which bytes name one of the 144 tiles' kinds, flowers, the concealed mark.
#include "table/tile_code.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<unsigned> ValidCodes() {
    std::set<unsigned> codes;
    for (unsigned suit = 1; suit <= 3; ++suit)
        for (unsigned value = 1; value <= 9; ++value)
            codes.insert(suit * 10 + value);
    for (unsigned code = 41; code <= 44; ++code)
        codes.insert(code);
    for (unsigned code = 51; code <= 53; ++code)
        codes.insert(code);
    for (unsigned code = 61; code <= 68; ++code)
        codes.insert(code);
    return codes;
}

TEST(TileCode, ExactlyTheKindsOfTheWallAreValid) {
    const std::set<unsigned> valid = ValidCodes();
    ASSERT_EQ(valid.size(), 42u); // 27 suited, 4 winds, 3 dragons, 8 flowers
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsValidTile(code), valid.count(code) == 1);
    }
    // Far above a byte too: a count or an unmasked field must not pass.
    EXPECT_FALSE(IsValidTile(111));
    EXPECT_FALSE(IsValidTile(1011));
    EXPECT_FALSE(IsValidTile(0xFFFFFFFFu));
}

TEST(TileCode, TheNeighboursOfEveryRangeAreInvalid) {
    for (unsigned code :
         {0u, 10u, 20u, 30u, 40u, 45u, 50u, 54u, 60u, 69u, 70u, 99u, 100u, 111u, 161u, 255u}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(IsValidTile(code));
    }
    for (unsigned code : {11u, 19u, 21u, 29u, 31u, 39u, 41u, 44u, 51u, 53u, 61u, 68u}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(IsValidTile(code));
    }
}

TEST(TileCode, FlowersAndTheConcealedMark) {
    for (unsigned code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsFlowerTile(code), code >= 61 && code <= 68);
    }
    struct Case {
        unsigned code;
        TileCode stored;
    };
    const Case cases[] = {{0, 0}, {27, 27}, {99, 99}, {100, 0}, {127, 27}, {153, 53}, {199, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(WithoutConcealedMark(c.code), c.stored);
    }
    EXPECT_EQ(kFirstWindTile + 3, 44); // wind w is 41 + w
}

} // namespace
