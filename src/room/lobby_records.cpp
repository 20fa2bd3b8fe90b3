/*
 * Unpacks a state byte by shifts and masks: 0x6B gives mode 3, playerCount 1, started 1, inPlay 1.
 */
#include "room/lobby_records.h"

void LobbyTable::SetStateBits(std::uint8_t bits) {
    mode = bits & 0x07;
    playerCount = (bits >> 3) & 0x03;
    started = (bits >> 5) & 0x01;
    inPlay = (bits >> 6) & 0x01;
}
