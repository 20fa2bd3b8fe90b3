/*
 * Searches the four seat records by linear scan and puts them in wind order. The lookups return
 * the first match or -1, and change nothing. ArrangeSeatsByWind moves records, so seat indexes and
 * references obtained before it may afterwards mean another player.
 */
#include "table/seat_lookup.h"

#include <utility>

namespace {

constexpr int kSeats = 4;

} // namespace

int SeatOfUser(const CQinvarUser seats[4], std::uint16_t userId) {
    if (userId == 0) return -1;
    for (int i = 0; i < kSeats; ++i)
        if (seats[i].m_wUserID == userId) return i;
    return -1;
}

int SeatOfAccount(const CQinvarUser seats[4], std::uint32_t accountId) {
    if (accountId == 0) return -1;
    for (int i = 0; i < kSeats; ++i)
        if (seats[i].m_dwAccountID == accountId) return i;
    return -1;
}

int SeatWind(const CQinvarUser seats[4], int index) {
    if (index < 0 || index >= kSeats) return -1;
    return seats[index].m_bySeatWind;
}

int SeatOfSeatWind(const CQinvarUser seats[4], int wind) {
    // The range test keeps a wind of 4 or more from matching a record that carries the same
    // out-of-range value.
    if (wind < 0 || wind >= kSeats) return -1;
    for (int i = 0; i < kSeats; ++i)
        if (seats[i].m_bySeatWind == wind) return i;
    return -1;
}

int DealerSeat(const CQinvarUser seats[4]) {
    for (int i = 0; i < kSeats; ++i)
        if (seats[i].m_byHandWind == 0) return i;
    return -1;
}

int ComputerSeatCount(const CQinvarUser seats[4]) {
    int count = 0;
    for (int i = 0; i < kSeats; ++i)
        if (seats[i].IsComputer()) ++count;
    return count;
}

void ArrangeSeatsByWind(CQinvarUser seats[4]) {
    const int ownWind = seats[0].m_bySeatWind;
    // An unknown own wind gives no order to follow; the records keep their places.
    bool arranging = ownWind < kSeats;
    for (int k = 1; k < kSeats && arranging; ++k) {
        // With own wind 2 the seats 1, 2 and 3 need winds 3, 0 and 1.
        const int wind = (ownWind + k) % kSeats;
        if (seats[k].m_bySeatWind == wind) continue;
        int holder = -1;
        // The search starts after k, so seats already placed are not moved again.
        for (int j = k + 1; j < kSeats && holder < 0; ++j)
            if (seats[j].m_bySeatWind == wind) holder = j;
        if (holder < 0) {
            arranging = false;
            continue;
        }
        // Whole records: the picture is shared by pointer, so it travels with its player.
        std::swap(seats[k], seats[holder]);
    }
    // Chairs are numbered even when the ordering stopped early, so chair and index agree in any
    // case.
    for (int k = 0; k < kSeats; ++k)
        seats[k].m_byChair = static_cast<std::uint8_t>(k);
}
