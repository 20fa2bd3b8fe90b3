/*
 * Builds the table's outgoing packets, each in a new block that passes to the caller. Requests
 * tied to a seat go through one helper that places the serial and user id, and the builder then
 * adds its own bytes behind them; the two leave requests use a simpler helper with a single byte.
 * When no packet can be made, null is handed up through every builder, so callers must test for
 * it.
 */
#include "table/table_requests.h"

#include "net/outgoing_packet.h"

namespace {

constexpr std::uint32_t kShortLength = 12;
constexpr std::uint32_t kTileLength = 16;
constexpr std::uint32_t kClaimLength = 20;

// Serial and user id take two bytes each, +8 to +11, and so exactly fill the 12-byte request.
constexpr std::uint32_t kSerial = 8;
constexpr std::uint32_t kUserId = 10;
// The same place as the serial: requests built with this byte carry no serial or user id.
constexpr std::uint32_t kFirstByte = 8;
// Shared by three requests: the discarded tile, the ready choice and the auto-play state.
constexpr std::uint32_t kTileByte = 12;
constexpr std::uint32_t kAction = 14;
// Three tiles take +15 to +17; +18 and +19 of the 20 bytes stay zero.
constexpr std::uint32_t kClaimTiles = 15;

// A zero-filled request with the hand serial and the user id in their places.
Packet* MakeSeatRequest(std::uint16_t command, std::uint32_t length, std::uint16_t serial,
                        std::uint16_t userId) {
    Packet* packet = MakeOutgoingPacket(command, length);
    if (!packet) return nullptr;
    StoreU16(packet->Bytes() + kSerial, serial);
    StoreU16(packet->Bytes() + kUserId, userId);
    return packet;
}

// A zero-filled request with one byte at +8.
Packet* MakeByteRequest(std::uint16_t command, std::uint8_t value) {
    Packet* packet = MakeOutgoingPacket(command, kShortLength);
    if (packet) packet->Bytes()[kFirstByte] = value;
    return packet;
}

} // namespace

Packet* MakeTableRequest(std::uint16_t command, std::uint16_t serial, std::uint16_t userId) {
    return MakeSeatRequest(command, kShortLength, serial, userId);
}

Packet* MakeDiscardRequest(std::uint16_t serial, std::uint16_t userId, TileCode tile) {
    Packet* packet = MakeSeatRequest(NET_T_DISCARD, kTileLength, serial, userId);
    if (packet) packet->Bytes()[kTileByte] = tile;
    return packet;
}

Packet* MakeListenReply(std::uint16_t serial, std::uint16_t userId, std::uint8_t choice) {
    Packet* packet = MakeSeatRequest(NET_T_LISTEN_REPLY, kTileLength, serial, userId);
    if (packet) packet->Bytes()[kTileByte] = choice;
    return packet;
}

Packet* MakeClaimReply(std::uint16_t serial, std::uint16_t userId, std::uint8_t action,
                       const TileCode tiles[3]) {
    Packet* packet = MakeSeatRequest(NET_T_CLAIM_REPLY, kClaimLength, serial, userId);
    if (!packet) return nullptr;
    packet->Bytes()[kAction] = action;
    // Null `tiles` leaves the three bytes zero; otherwise the array must hold three codes, as all
    // three are read.
    if (tiles)
        for (int i = 0; i < 3; ++i)
            packet->Bytes()[kClaimTiles + i] = tiles[i];
    return packet;
}

// Auto-play belongs to no particular hand, so the serial is sent as 0.
Packet* MakeAutoPlayRequest(std::uint16_t userId, std::uint8_t state) {
    Packet* packet = MakeSeatRequest(NET_T_AUTOPLAY, kTileLength, 0, userId);
    if (packet) packet->Bytes()[kTileByte] = state;
    return packet;
}

Packet* MakeTableLeaveRequest(std::uint8_t afterGame) {
    return MakeByteRequest(NET_TABLE_LEAVE, afterGame);
}

Packet* MakeLeaveAfterGameRequest(std::uint8_t value) {
    return MakeByteRequest(NET_LEAVE_AFTER_GAME, value);
}

Packet* MakeSeatsAck() {
    return MakeOutgoingPacket(NET_WAIT_SEATS_ACK, kPacketHeadSize);
}
