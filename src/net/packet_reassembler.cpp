#include "net/packet_reassembler.h"

#include "foundation/ara_crypt.h"

#include <algorithm>
#include <cstring>

namespace {

// After a large packet has gone through, a buffer beyond this size is given back as soon
// as it runs empty.
constexpr std::size_t kKeptCapacity = 256 * 1024;

} // namespace

unsigned char* PacketReassembler::Reserve(std::size_t count) {
    const std::size_t held = Held();
    if (capacity_ - end_ >= count) return buffer_.get() + end_;
    // Compacting is enough while the bytes held and the room asked for fill at most half
    // the buffer, so every move is paid for by at least as many new bytes; otherwise grow.
    if (held + count <= capacity_ / 2) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, held);
    } else {
        std::size_t capacity = std::max<std::size_t>({capacity_ * 2, held + count, 4096});
        std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]);
        if (held) std::memcpy(grown.get(), buffer_.get() + begin_, held);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    begin_ = 0;
    end_ = held;
    return buffer_.get() + end_;
}

void PacketReassembler::Commit(std::size_t count) {
    end_ += std::min(count, capacity_ - end_);
}

void PacketReassembler::Append(const void* bytes, std::size_t count) {
    if (count == 0) return;
    std::memcpy(Reserve(count), bytes, count);
    Commit(count);
}

std::size_t PacketReassembler::Missing() const {
    if (Held() < sizeof(PacketHeader)) return 0;
    bool enciphered;
    PacketHeader header = LoadU32(buffer_.get() + begin_);
    if (!VerifyHeader(header, enciphered)) return 0;
    std::size_t length = header & Packet::kLengthMask;
    return length > Held() ? length - Held() : 0;
}

PacketReassembler::Result PacketReassembler::Next(CARACrypt& cipher, PacketPtr& packet) {
    const std::size_t held = Held();
    if (held < sizeof(PacketHeader)) return Result::kNeedMore;
    const unsigned char* head = buffer_.get() + begin_;
    const PacketHeader header = LoadU32(head);
    const std::uint32_t length = header & Packet::kLengthMask;
    bool enciphered;
    if (!VerifyHeader(header, enciphered) || length < kPacketHeadSize) {
        Clear();
        return Result::kBadHeader;
    }
    if (held < length) return Result::kNeedMore;

    PacketPtr cut(CopyPacket(head, length));
    if (!cut) { // no memory for the packet: the stream cannot go on
        Clear();
        return Result::kBadHeader;
    }
    if (enciphered)
        cipher.Transform(kPacketKey, cut->Bytes() + kPacketHeadSize, length - kPacketHeadSize);
    cut->header = length;
    begin_ += length;
    if (begin_ == end_) {
        begin_ = end_ = 0;
        if (capacity_ > kKeptCapacity) Clear();
    }
    packet = std::move(cut);
    return Result::kPacket;
}

void PacketReassembler::Clear() {
    buffer_.reset();
    capacity_ = begin_ = end_ = 0;
}
