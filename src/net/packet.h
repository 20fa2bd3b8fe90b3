// Packets as they travel between the client and its servers, shared by both ends.
//
// A packet is one heap block laid out exactly as on the wire, every integer little-endian:
//   0  u32  PacketHeader: bits 0-23 the total length (8 to 0xFFFFFF), bits 24-30 the check
//           of that length, bit 31 set when bytes 8 to the end travel enciphered
//   4  u16  command (the NET_ numbers)
//   6  u16  use count: how many further sends share the block; 0 on the wire
//   8  ...  body
// Once a received packet is cut out of the stream its header holds only the length.
#pragma once

#include "net/commands.h"
#include "net/packet_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "packets are laid out in memory as on the wire: little-endian hosts only"
#endif

class CARACrypt;

using PacketHeader = std::uint32_t;

struct Packet {
    PacketHeader header;
    std::uint16_t command;
    std::uint16_t useCount;

    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
    const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }
    std::uint32_t Length() const { return header & kLengthMask; }

    static constexpr std::uint32_t kLengthMask = 0x00FFFFFF;
};

constexpr std::uint32_t kPacketHeadSize = 8;           // header, command and use count
constexpr std::uint32_t kMaxPacketLength = 0x00FFFFFF; // the largest length a header holds
constexpr PacketHeader kEncipheredFlag = 0x80000000;

// The key text of every enciphered packet body.
extern const std::string kPacketKey;

// A zero-filled block of `size` bytes (at least the 8 of the head); null when memory runs out.
inline Packet* AllocPacket(std::size_t size);
// A block holding a copy of `size` bytes (at least the 8 of the head, else null); null when
// memory runs out.
inline Packet* CopyPacket(const void* bytes, std::size_t size);
inline void FreePacket(Packet* packet);

// Packets allocated and not yet freed, in the whole process.
std::size_t LivePacketCount();

struct PacketDeleter {
    void operator()(Packet* packet) const { FreePacket(packet); }
};
using PacketPtr = std::unique_ptr<Packet, PacketDeleter>;

// The rule every sender applies once a packet has left its send queue: a non-zero use count
// is decreased, and the block is freed when the count is (then) 0.
void ReleaseSentPacket(Packet* packet);

// The 7-bit check of a length: half the sum of its three bytes.
constexpr std::uint32_t PacketCheck(std::uint32_t length) {
    return (((length & 0xFF) + ((length >> 8) & 0xFF) + ((length >> 16) & 0xFF)) >> 1) & 0x7F;
}

constexpr PacketHeader MakeHeader(std::uint32_t length, bool encipher) {
    return (length & Packet::kLengthMask) |
           ((PacketCheck(length & Packet::kLengthMask) | (encipher ? 0x80u : 0u)) << 24);
}

// True when the check bits match the length; `enciphered` receives bit 31 either way.
constexpr bool VerifyHeader(PacketHeader header, bool& enciphered) {
    enciphered = (header & kEncipheredFlag) != 0;
    return ((header >> 24) & 0x7F) == PacketCheck(header & Packet::kLengthMask);
}

// Makes a packet ready for the wire: enciphers bytes 8 to length - 1 in place when asked
// and the packet has a body (an 8-byte packet is never marked enciphered), then writes the
// header. Returns the header written.
inline PacketHeader FramePacket(Packet* packet, std::uint32_t length, bool encipher,
                                CARACrypt& cipher);
// FramePacket of a packet with a body to encipher.
PacketHeader FrameEnciphered(Packet* packet, std::uint32_t length, CARACrypt& cipher);

inline PacketHeader FramePacket(Packet* packet, std::uint32_t length, bool encipher,
                                CARACrypt& cipher) {
    if (encipher && length > kPacketHeadSize) return FrameEnciphered(packet, length, cipher);
    packet->header = MakeHeader(length, false);
    return packet->header;
}

// Little-endian fields at any offset of a byte block.
inline std::uint16_t LoadU16(const unsigned char* at) {
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline std::uint32_t LoadU32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline void StoreU16(unsigned char* at, std::uint16_t value) {
    std::memcpy(at, &value, sizeof value);
}
inline void StoreU32(unsigned char* at, std::uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}

// Packets are made and freed inline: the blocks of small packets come from the thread's own
// kept blocks, and a call costs more than the work.
namespace packetdetail {

// The smallest block the heap hands out: packets up to this size are cleared whole.
constexpr std::size_t kSmallBlock = packetheap::detail::kClassBytes;

// Copies 8 to 64 bytes as two overlapping moves of the widest size that fits: a call into the
// library's copy costs more than the bytes of a small packet.
template <std::size_t n>
inline void CopyEnds(unsigned char* to, const unsigned char* from, std::size_t size) {
    unsigned char head[n], tail[n];
    std::memcpy(head, from, n);
    std::memcpy(tail, from + size - n, n);
    std::memcpy(to, head, n);
    std::memcpy(to + size - n, tail, n);
}

inline void CopySmall(unsigned char* to, const unsigned char* from, std::size_t size) {
    if (size >= 32) {
        CopyEnds<32>(to, from, size);
    } else if (size >= 16) {
        CopyEnds<16>(to, from, size);
    } else {
        CopyEnds<8>(to, from, size);
    }
}

} // namespace packetdetail

inline Packet* AllocPacket(std::size_t size) {
    using packetdetail::kSmallBlock;
    size = size < kPacketHeadSize ? kPacketHeadSize : size;
    void* block = packetheap::Take(size);
    if (!block) return nullptr;
    if (size <= kSmallBlock) {
        std::memset(block, 0, kSmallBlock); // cleared whole, in a few stores of a known size
    } else {
        std::memset(block, 0, size);
    }
    return static_cast<Packet*>(block);
}

inline Packet* CopyPacket(const void* bytes, std::size_t size) {
    if (size < kPacketHeadSize) return nullptr;
    void* block = packetheap::Take(size);
    if (!block) return nullptr;
    if (size <= packetdetail::kSmallBlock) {
        packetdetail::CopySmall(static_cast<unsigned char*>(block),
                                static_cast<const unsigned char*>(bytes), size);
    } else {
        std::memcpy(block, bytes, size);
    }
    return static_cast<Packet*>(block);
}

inline void FreePacket(Packet* packet) {
    packetheap::Give(packet);
}
