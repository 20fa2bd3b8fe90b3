#include "net/packet.h"

#include "foundation/ara_crypt.h"
#include "net/packet_heap.h"

#include <algorithm>
#include <cstring>

const std::string kPacketKey = "Brambly";

Packet* AllocPacket(std::size_t size) {
    size = std::max<std::size_t>(size, kPacketHeadSize);
    void* block = packetheap::Take(size);
    if (!block) return nullptr;
    std::memset(block, 0, size);
    return static_cast<Packet*>(block);
}

Packet* CopyPacket(const void* bytes, std::size_t size) {
    if (size < kPacketHeadSize) return nullptr;
    void* block = packetheap::Take(size);
    if (!block) return nullptr;
    std::memcpy(block, bytes, size);
    return static_cast<Packet*>(block);
}

void FreePacket(Packet* packet) {
    packetheap::Give(packet);
}

std::size_t LivePacketCount() {
    return packetheap::Live();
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
