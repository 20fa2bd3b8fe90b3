// Packets as bytes on the wire, for scripted peers.
#pragma once

#include "foundation/ara_crypt.h"
#include "net/packet.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

// One framed packet: header, command, use count 0, the body (enciphered when asked).
inline std::string Frame(std::uint16_t command, const std::string& body, bool encipher = false) {
    CARACrypt cipher;
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    PacketPtr packet(AllocPacket(length));
    packet->command = command;
    std::memcpy(packet->Bytes() + kPacketHeadSize, body.data(), body.size());
    FramePacket(packet.get(), length, encipher, cipher);
    return std::string(reinterpret_cast<const char*>(packet->Bytes()), length);
}

} // namespace testsupport
