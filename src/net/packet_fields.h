// Reading the fields of a received packet by their offsets from the packet's start, never past
// its length: a field that does not fit reads as 0 and a text ends at its NUL or at the end of
// the packet, so a short or unterminated body cannot make a handler read outside it.
#pragma once

#include "net/packet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class PacketFields {
public:
    explicit PacketFields(const Packet& packet) : packet_(packet) {}

    std::uint32_t Length() const { return packet_.Length(); }
    // Whether the packet holds `size` bytes at `offset`.
    bool Has(std::size_t offset, std::size_t size) const {
        return offset <= Length() && size <= Length() - offset;
    }

    template <typename T>
    T Read(std::size_t offset) const {
        T value{};
        if (Has(offset, sizeof(T))) std::memcpy(&value, packet_.Bytes() + offset, sizeof(T));
        return value;
    }

    // The text at `offset` up to its NUL, at most `maxBytes` bytes, never past the packet.
    std::string Text(std::size_t offset, std::size_t maxBytes = SIZE_MAX) const {
        if (offset >= Length()) return std::string();
        const char* begin = reinterpret_cast<const char*>(packet_.Bytes()) + offset;
        std::size_t limit = Length() - offset;
        if (maxBytes < limit) limit = maxBytes;
        const void* nul = std::memchr(begin, '\0', limit);
        return std::string(begin, nul ? static_cast<const char*>(nul) - begin : limit);
    }

private:
    const Packet& packet_;
};
