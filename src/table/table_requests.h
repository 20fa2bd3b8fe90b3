// The requests the game table sends, built byte for byte: every one zero-filled, with the hand
// serial at +8 and the own user id at +10 unless said. Each returns an owned packet ready for
// sending (null only when memory runs out).
#pragma once

#include "net/packet.h"
#include "table/tile_code.h"

#include <cstdint>

// 12 bytes: +8 serial, +10 user id. For 3003, 3005, 3008, 3021, 3029, 3032, 3034, 3038 (the
// callers pass serial 0 where the request carries none).
Packet* MakeTableRequest(std::uint16_t command, std::uint16_t serial, std::uint16_t userId);
// 3015, 16 bytes: +12 the tile.
Packet* MakeDiscardRequest(std::uint16_t serial, std::uint16_t userId, TileCode tile);
// 3019, 16 bytes: +12 8 to declare ready, 0 to decline.
Packet* MakeListenReply(std::uint16_t serial, std::uint16_t userId, std::uint8_t choice);
// 3027, 20 bytes: +14 the action (0 pass), +15..+17 the tiles of the choice.
Packet* MakeClaimReply(std::uint16_t serial, std::uint16_t userId, std::uint8_t action,
                       const TileCode tiles[3]);
// 3030, 16 bytes: +8 0, +10 user id, +12 the new state.
Packet* MakeAutoPlayRequest(std::uint16_t userId, std::uint8_t state);
// 1518, 12 bytes: +8 1 after a leave asked for during the game (modes 3 and 6), else 0.
Packet* MakeTableLeaveRequest(std::uint8_t afterGame);
// 1531, 12 bytes: +8 the byte given (2 when leaving the table).
Packet* MakeLeaveAfterGameRequest(std::uint8_t value);
// (1525, the statistics of a seat's player, is the lobby's MakeStatsRequest.)
// 1521, 8 bytes, no body.
Packet* MakeSeatsAck();
