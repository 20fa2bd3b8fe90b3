#include "net/packet.h"

#include "foundation/ara_crypt.h"
#include "net/packet_heap.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

const std::string kPacketKey = "Brambly";

namespace {

// The smallest block the heap hands out: packets up to this size are cleared whole.
constexpr std::size_t kSmallBlock = packetheap::detail::kClassBytes;

// Copies 8 to 64 bytes as two overlapping moves of the widest size that fits: the packets
// that come by the thousand are small, and a call into the library's copy costs more than
// the bytes.
inline void CopySmall(unsigned char* to, const unsigned char* from, std::size_t size) {
    auto pair = [&](auto width) {
        constexpr std::size_t n = decltype(width)::value;
        unsigned char head[n], tail[n];
        std::memcpy(head, from, n);
        std::memcpy(tail, from + size - n, n);
        std::memcpy(to, head, n);
        std::memcpy(to + size - n, tail, n);
    };
    if (size >= 32) {
        pair(std::integral_constant<std::size_t, 32>());
    } else if (size >= 16) {
        pair(std::integral_constant<std::size_t, 16>());
    } else {
        pair(std::integral_constant<std::size_t, 8>());
    }
}

} // namespace

Packet* AllocPacket(std::size_t size) {
    size = std::max<std::size_t>(size, kPacketHeadSize);
    void* block = packetheap::Take(size);
    if (!block) return nullptr;
    if (size <= kSmallBlock) {
        std::memset(block, 0, kSmallBlock); // cleared whole, in a few stores of a known size
    } else {
        std::memset(block, 0, size);
    }
    return static_cast<Packet*>(block);
}

Packet* CopyPacket(const void* bytes, std::size_t size) {
    if (size < kPacketHeadSize) return nullptr;
    void* block = packetheap::Take(size);
    if (!block) return nullptr;
    if (size <= kSmallBlock) {
        CopySmall(static_cast<unsigned char*>(block), static_cast<const unsigned char*>(bytes),
                  size);
    } else {
        std::memcpy(block, bytes, size);
    }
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
