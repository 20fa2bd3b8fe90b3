/*
 * Feeds received bytes to the reassembler and enforces the length limit on what comes out; after
 * the first failure the reader stays bad for good.
 */
#include "testserver/packet_reader.h"

void PacketReader::Append(const unsigned char* bytes, std::size_t count) {
    if (bad_) return;
    reassembler_.Append(bytes, count);
}

PacketReader::Result PacketReader::Next(PacketPtr& packet) {
    if (bad_) return Result::kBad;
    switch (reassembler_.Next(cipher_, packet)) {
    case PacketReassembler::Result::kPacket:
        // An overlong packet is dropped before the caller can see it.
        if (packet->Length() <= maxLength_) return Result::kPacket;
        packet.reset();
        break;
    case PacketReassembler::Result::kNeedMore:
        // The head packet's announced length is what is held plus what is missing.
        if (reassembler_.Missing() == 0 ||
            reassembler_.Held() + reassembler_.Missing() <= maxLength_)
            return Result::kNeedMore;
        break;
    case PacketReassembler::Result::kBadHeader:
        break;
    }
    // Every break above ends here: held bytes are discarded and later Append calls do nothing.
    bad_ = true;
    reassembler_.Clear();
    return Result::kBad;
}
