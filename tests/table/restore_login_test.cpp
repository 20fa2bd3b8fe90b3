// The table rebuilt after a new login: the session gives the player a new user id, and the
// server's snapshot names the own seat by it. The own seat takes that id, so its tiles block,
// and every command after it, find the own seat.
#include "body_bytes.h"
#include "table_fixture.h"

#include "table/seat_lookup.h"
#include "table/table_painter.h"

#include <gtest/gtest.h>

#include <string>

namespace tabletest {
namespace {

constexpr std::uint16_t kNewUser = kOwnUser + 40;
const std::string kOwnText = "me\x01";
const std::string kHand = {15, 15, 15, 11, 12, 13, 14, 16, 17, 18, 21, 22, 23, 24, 26, 27};

// A snapshot of the own seat alone (the other blocks name nobody), its tiles named by `user`.
std::string OwnSeatSnapshot(std::uint16_t infoUser, std::uint16_t tilesUser) {
    Body b;
    b.U8(12, 11).U8(13, 0).U8(14, 143).U8(20, 1).U8(21, 1).U8(22, 1);
    std::size_t at = 23;
    b.U8(at, 2).U8(at + 1, 0);
    at += 2;
    const std::size_t ownLength = 36 + kOwnText.size() + 1;
    b.U8(at, std::uint8_t(ownLength)).U32(at + 4, kOwnAccount).U16(at + 8, infoUser);
    b.S64(at + 16, 900).U8(at + 33, 2).Text(at + 36, kOwnText);
    at += ownLength;
    for (int block = 1; block < 4; ++block, at += 37)
        b.U8(at, 37);
    b.U8(at, std::uint8_t(9 + kHand.size())).U16(at + 2, tilesUser).U8(at + 4, 1);
    b.U8(at + 5, std::uint8_t(kHand.size())).U8(at + 6, std::uint8_t(kHand.size()));
    b.Bytes(at + 9, kHand);
    at += 9 + kHand.size();
    for (int block = 1; block < 4; ++block, at += 9)
        b.U8(at, 9);
    return b.str();
}

using RestoreAfterLogin = TableWindow;

TEST_F(RestoreAfterLogin, TheOwnSeatTakesTheNewUserIdAndItsTiles) {
    Open();
    g_wUserID = kNewUser; // the seat record still holds kOwnUser from before
    Deliver(3043, OwnSeatSnapshot(kNewUser, kNewUser));
    const CQinvarUser& own = g_Users[0];
    EXPECT_EQ(own.m_wUserID, kNewUser);
    EXPECT_EQ(own.m_dwAccountID, kOwnAccount);
    EXPECT_EQ(own.m_llPoints, 900);
    EXPECT_EQ(own.m_byFirstConcealed, 1);
    EXPECT_EQ(own.m_byLastConcealed, kHand.size());
    EXPECT_EQ(own.m_byHand[4], 11);
    EXPECT_EQ(SeatOfUser(g_Users, kOwnUser), -1);
    // The own hand is drawn: its first slot shows a tile face, not the bare table.
    const CRect slot = table->Painter().Hands().SlotRect(0, 1);
    ASSERT_FALSE(slot.IsRectEmpty());
    const CPoint middle(slot.left + slot.Width() / 2, slot.top + slot.Height() / 2);
    EXPECT_NE(TableAt(middle.x, middle.y),
              table->Painter().CleanBackground()->GetPixel(middle.x, middle.y));
}

TEST_F(RestoreAfterLogin, ATilesBlockNamingTheOldIdFindsNoSeat) {
    Open();
    g_wUserID = kNewUser;
    Deliver(3043, OwnSeatSnapshot(kNewUser, kOwnUser));
    EXPECT_EQ(g_Users[0].m_wUserID, kNewUser);
    EXPECT_EQ(g_Users[0].m_byLastConcealed, 0);
}

} // namespace
} // namespace tabletest
