/*
 * Builds a request block, turning down impossible lengths before allocating.
 */
#include "net/outgoing_packet.h"

#include <cstring>

Packet* MakeOutgoingPacket(std::uint16_t command, std::uint32_t length, std::string_view body) {
    // The head check comes first so the unsigned subtraction cannot wrap; length 8 leaves 0 body
    // bytes.
    if (length < kPacketHeadSize || length > kMaxPacketLength ||
        body.size() > length - kPacketHeadSize)
        return nullptr;
    Packet* packet = AllocPacket(length);
    if (!packet) return nullptr;
    packet->header = length;
    packet->command = command;
    if (!body.empty()) std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    return packet;
}
