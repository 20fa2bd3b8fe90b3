#include "net/packet.h"

#include "foundation/ara_crypt.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

const std::string kPacketKey = "Brambly";

namespace {

std::atomic<std::size_t> g_livePackets{0};

} // namespace

Packet* AllocPacket(std::size_t size) {
    void* block = std::calloc(std::max<std::size_t>(size, kPacketHeadSize), 1);
    if (!block) return nullptr;
    ++g_livePackets;
    return static_cast<Packet*>(block);
}

void FreePacket(Packet* packet) {
    if (!packet) return;
    --g_livePackets;
    std::free(packet);
}

std::size_t LivePacketCount() {
    return g_livePackets;
}

void ReleaseSentPacket(Packet* packet) {
    if (!packet) return;
    if (packet->useCount != 0) --packet->useCount;
    if (packet->useCount == 0) FreePacket(packet);
}

PacketHeader FramePacket(Packet* packet, std::uint32_t length, bool encipher, CARACrypt& cipher) {
    encipher = encipher && length > kPacketHeadSize;
    if (encipher)
        cipher.Transform(kPacketKey, packet->Bytes() + kPacketHeadSize, length - kPacketHeadSize);
    packet->header = MakeHeader(length, encipher);
    return packet->header;
}
