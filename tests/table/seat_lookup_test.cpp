// Finding seats by user, account and wind, and the seat order by wind: whole records move, each
// picture with its player, and no picture is lost or freed twice.
#include "table/seat_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Four seated players; player i has user id 100 + i, account 5000 + i, a picture of its own.
void Seat(CQinvarUser seats[4], const int winds[4]) {
    for (int i = 0; i < 4; ++i) {
        seats[i].m_wUserID = static_cast<std::uint16_t>(100 + i);
        seats[i].m_dwAccountID = 5000u + i;
        seats[i].m_strName = "player" + std::to_string(i);
        seats[i].m_bySeatWind = static_cast<std::uint8_t>(winds[i]);
        seats[i].m_byChair = static_cast<std::uint8_t>(7 - i);
        const std::vector<std::uint8_t> picture(10 + i, static_cast<std::uint8_t>(0xA0 + i));
        seats[i].SetPicture(picture.data(), picture.size());
        seats[i].m_byIconType = kIconTypeJpeg;
    }
}

// The player a record holds is the one its picture belongs to.
void ExpectPictureOfItsPlayer(const CQinvarUser& seat) {
    const int player = seat.m_wUserID - 100;
    ASSERT_GE(player, 0);
    ASSERT_LT(player, 4);
    EXPECT_EQ(seat.m_dwAccountID, 5000u + player);
    EXPECT_EQ(seat.m_strName, "player" + std::to_string(player));
    ASSERT_EQ(seat.PictureSize(), 10u + player);
    ASSERT_NE(seat.PictureBytes(), nullptr);
    for (std::uint32_t i = 0; i < seat.PictureSize(); ++i)
        ASSERT_EQ(seat.PictureBytes()[i], 0xA0 + player);
}

TEST(SeatLookup, EveryWindOrderEndsInPlayOrderWithThePicturesKept) {
    int winds[4] = {0, 1, 2, 3};
    int orders = 0;
    do {
        SCOPED_TRACE(std::to_string(winds[0]) + std::to_string(winds[1]) +
                     std::to_string(winds[2]) + std::to_string(winds[3]));
        CQinvarUser seats[4];
        Seat(seats, winds);
        const std::uint8_t* const ownPicture = seats[0].PictureBytes();
        ArrangeSeatsByWind(seats);
        EXPECT_EQ(seats[0].m_wUserID, 100); // the own seat never moves
        EXPECT_EQ(seats[0].PictureBytes(), ownPicture);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(seats[k].m_bySeatWind, (winds[0] + k) % 4);
            EXPECT_EQ(seats[k].m_byChair, k);
            ExpectPictureOfItsPlayer(seats[k]);
            // The player sits where the lookups find him.
            EXPECT_EQ(SeatOfUser(seats, seats[k].m_wUserID), k);
            EXPECT_EQ(SeatOfAccount(seats, seats[k].m_dwAccountID), k);
            EXPECT_EQ(SeatOfSeatWind(seats, seats[k].m_bySeatWind), k);
        }
        ++orders;
    } while (std::next_permutation(winds, winds + 4));
    EXPECT_EQ(orders, 24);
}

TEST(SeatLookup, MissingWindsStopTheArrangement) {
    struct Case {
        const char* name;
        int winds[4];
        int users[4]; // user ids by seat after arranging
    };
    const Case cases[] = {
        // Own wind 0: seat 1 wants wind 1 (at 3), seat 2 wants wind 2, which nobody has.
        {"wind 2 missing", {0, 3, 255, 1}, {100, 103, 102, 101}},
        {"own wind unknown", {255, 2, 1, 0}, {100, 101, 102, 103}},
        {"all unknown after a reset", {255, 255, 255, 255}, {100, 101, 102, 103}},
        // Own wind 2: wind 3 comes from seat 3; wind 0 twice, so wind 1 is missing at seat 3.
        {"a wind twice", {2, 0, 0, 3}, {100, 103, 102, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQinvarUser seats[4];
        Seat(seats, c.winds);
        ArrangeSeatsByWind(seats);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(seats[k].m_wUserID, c.users[k]) << k;
            EXPECT_EQ(seats[k].m_byChair, k);
            ExpectPictureOfItsPlayer(seats[k]);
        }
    }
}

TEST(SeatLookup, LookupsFindTheFirstMatchAndNothingForZero) {
    CQinvarUser seats[4];
    const int winds[4] = {2, 3, 0, 1};
    Seat(seats, winds);
    seats[1].m_byHandWind = 0;
    seats[3].m_byHandWind = 0; // two dealers: the first counts
    seats[2].m_wUserID = 0xFFFC;
    seats[3].m_wUserID = 0xFFFF;
    seats[3].m_dwAccountID = 0;

    EXPECT_EQ(SeatOfUser(seats, 101), 1);
    EXPECT_EQ(SeatOfUser(seats, 0xFFFF), 3);
    EXPECT_EQ(SeatOfUser(seats, 102), -1);
    EXPECT_EQ(SeatOfAccount(seats, 5001), 1);
    EXPECT_EQ(SeatOfAccount(seats, 0), -1); // the computer's account 0 is nobody's
    EXPECT_EQ(SeatOfAccount(seats, 4999), -1);
    EXPECT_EQ(DealerSeat(seats), 1);
    EXPECT_EQ(ComputerSeatCount(seats), 2);
    EXPECT_EQ(SeatWind(seats, 0), 2);
    EXPECT_EQ(SeatWind(seats, 3), 1);
    EXPECT_EQ(SeatWind(seats, -1), -1);
    EXPECT_EQ(SeatWind(seats, 4), -1);
    EXPECT_EQ(SeatOfSeatWind(seats, 0), 2);
    EXPECT_EQ(SeatOfSeatWind(seats, 4), -1);
    EXPECT_EQ(SeatOfSeatWind(seats, -1), -1);
    EXPECT_EQ(SeatOfSeatWind(seats, 255), -1);

    seats[0].m_wUserID = 0;
    EXPECT_EQ(SeatOfUser(seats, 0), -1); // an empty seat is not found by id 0

    for (CQinvarUser& seat : seats)
        seat.ResetTiles();
    for (int wind = 0; wind < 4; ++wind)
        EXPECT_EQ(SeatOfSeatWind(seats, wind), -1);
    EXPECT_EQ(DealerSeat(seats), -1);
}

} // namespace
