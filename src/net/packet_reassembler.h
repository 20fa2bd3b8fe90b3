// Cuts whole packets out of a received byte stream.
//
// Bytes go in as they arrive, in pieces of any size; complete packets come out one at a
// time, each its own block, deciphered when its header says so and with the header reduced
// to the length. A header whose check fails, or whose length is below the 8 bytes of the
// head, ends the stream: every byte held is dropped, since nothing after it can be trusted.
// The buffer grows by doubling and is compacted in place, so cutting costs a fixed amount per
// byte whatever the packet sizes and read sizes are.
#pragma once

#include "net/packet.h"

#include <cstddef>
#include <memory>

class CARACrypt;

class PacketReassembler {
public:
    enum class Result { kNeedMore, kPacket, kBadHeader };

    // Room for at least `count` more bytes after those held; fill some of it, then Commit.
    unsigned char* Reserve(std::size_t count);
    void Commit(std::size_t count);
    void Append(const void* bytes, std::size_t count);

    // The next whole packet, or why there is none. After kBadHeader nothing is held.
    Result Next(CARACrypt& cipher, PacketPtr& packet);

    // Drops every byte held and releases the buffer.
    void Clear();

    std::size_t Held() const { return end_ - begin_; }
    // Bytes still missing for the packet whose header is held first; 0 when none is known.
    std::size_t Missing() const;

private:
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0; // first byte held
    std::size_t end_ = 0;   // one past the last byte held
};
