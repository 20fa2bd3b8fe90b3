// Finding seats among the four records, and the seat order by wind: seat k (1-3) is the player
// whose seat wind is (own seat wind + k) mod 4, so seat 1 (on the right) plays next.
#pragma once

#include "room/seat_record.h"

#include <cstdint>

// Seat index 0-3 of the first seat with that user id (0 finds nothing), else -1.
int SeatOfUser(const CQinvarUser seats[4], std::uint16_t userId);
// Seat index 0-3 of the first seat with that account id (0 finds nothing), else -1.
int SeatOfAccount(const CQinvarUser seats[4], std::uint32_t accountId);
// The seat wind of seat `index`; -1 for an index outside 0-3.
int SeatWind(const CQinvarUser seats[4], int index);
// Seat index of the seat with that seat wind (0-3), else -1.
int SeatOfSeatWind(const CQinvarUser seats[4], int wind);
// Seat index of the dealer (the first seat with hand wind 0), else -1.
int DealerSeat(const CQinvarUser seats[4]);
// Counts the seats held by computer players.
int ComputerSeatCount(const CQinvarUser seats[4]);

// Swaps whole records so that seat k holds seat wind (own + k) mod 4; each record at index k
// gets chair k. Pictures move with their players. A record set that has no seat with a wind
// needed stays as it is from there on.
void ArrangeSeatsByWind(CQinvarUser seats[4]);
