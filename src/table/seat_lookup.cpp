#include "table/seat_lookup.h"

int SeatOfUser(const CQinvarUser[4], std::uint16_t) { return -1; }
int SeatOfAccount(const CQinvarUser[4], std::uint32_t) { return -1; }
int SeatWind(const CQinvarUser[4], int) { return -1; }
int SeatOfSeatWind(const CQinvarUser[4], int) { return -1; }
int DealerSeat(const CQinvarUser[4]) { return -1; }
int ComputerSeatCount(const CQinvarUser[4]) { return 0; }
void ArrangeSeatsByWind(CQinvarUser[4]) {}
