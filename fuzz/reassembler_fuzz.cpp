// Feeds a received byte stream, cut into pieces of varying sizes, into the packet
// reassembler. The first input byte picks the piece sizes; the rest is the stream.
#include "foundation/ara_crypt.h"
#include "net/packet_reassembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::size_t kPieces[] = {1, 2, 3, 4, 7, 8, 13, 64, 128, 1000, 16384, 1 << 20};
    constexpr std::size_t kPieceKinds = sizeof kPieces / sizeof kPieces[0];
    const std::uint8_t selector = data[0];
    ++data;
    --size;

    CARACrypt cipher;
    PacketReassembler reassembler;
    std::size_t at = 0;
    for (std::size_t round = 0; at < size; ++round) {
        std::size_t piece = kPieces[(selector + round * (selector | 1)) % kPieceKinds];
        if (piece > size - at) piece = size - at;
        reassembler.Append(data + at, piece);
        at += piece;
        for (;;) {
            PacketPtr packet;
            PacketReassembler::Result result = reassembler.Next(cipher, packet);
            if (result == PacketReassembler::Result::kNeedMore) break;
            if (result == PacketReassembler::Result::kBadHeader) {
                if (reassembler.Held() != 0) std::abort();
                return 0; // the stream ends at a bad header
            }
            const std::uint32_t length = packet->Length();
            if (packet->header != length || length < kPacketHeadSize) std::abort();
        }
    }
    return 0;
}
