// Packets cut out of a client's byte stream, with a cap on the length a packet may announce.
//
// A header that fails its check, a length below 8 or a length above the cap makes the
// stream unusable: the reader says so once and holds nothing afterwards. The cap is applied
// as soon as a header arrives, so a client cannot make the server keep a large buffer by
// announcing a huge packet and sending it slowly.
#pragma once

#include "foundation/ara_crypt.h"
#include "net/packet.h"
#include "net/packet_reassembler.h"

#include <cstddef>
#include <cstdint>

class PacketReader {
public:
    enum class Result { kNeedMore, kPacket, kBad };

    explicit PacketReader(std::uint32_t maxLength) : maxLength_(maxLength) {}

    void SetMaxLength(std::uint32_t maxLength) { maxLength_ = maxLength; }
    void Append(const unsigned char* bytes, std::size_t count);

    // The next whole packet (deciphered when its header says so), or why there is none.
    Result Next(PacketPtr& packet);

private:
    PacketReassembler reassembler_;
    CARACrypt cipher_;
    std::uint32_t maxLength_;
    bool bad_ = false;
};
