// A table command's body written by the offsets the commands are described with: offsets count
// from the packet's start (the 8-byte head included), so +8 is the body's first byte. Bytes not
// written are zero; writing past the end grows the body.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace tabletest {

class Body {
public:
    explicit Body(std::size_t packetLength = 8)
        : bytes_(packetLength > 8 ? packetLength - 8 : 0, '\0') {}

    Body& U8(std::size_t offset, std::uint8_t v) { return Put(offset, &v, 1); }
    Body& U16(std::size_t offset, std::uint16_t v) { return Put(offset, &v, 2); }
    Body& U32(std::size_t offset, std::uint32_t v) { return Put(offset, &v, 4); }
    Body& S64(std::size_t offset, std::int64_t v) { return Put(offset, &v, 8); }
    // The text and its NUL.
    Body& Text(std::size_t offset, const std::string& text) {
        return Put(offset, text.c_str(), text.size() + 1);
    }
    Body& Bytes(std::size_t offset, const std::string& bytes) {
        return Put(offset, bytes.data(), bytes.size());
    }
    // The body (from offset 8 on).
    const std::string& str() const { return bytes_; }
    operator const std::string&() const { return bytes_; }

private:
    Body& Put(std::size_t offset, const void* data, std::size_t size) {
        if (offset < 8) return *this;
        const std::size_t at = offset - 8;
        if (bytes_.size() < at + size) bytes_.resize(at + size, '\0');
        std::memcpy(&bytes_[at], data, size);
        return *this;
    }
    std::string bytes_;
};

} // namespace tabletest
