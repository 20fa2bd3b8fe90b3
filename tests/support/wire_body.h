// A packet body (or a whole packet) written field after field as a test wants it, well-formed
// or broken: numbers little-endian as the wire carries them, texts with their NUL.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

class WireBody {
public:
    WireBody& U8(std::uint8_t v) {
        bytes_ += static_cast<char>(v);
        return *this;
    }
    // Each half is cut off on purpose: the low one masked, the high one shifted down.
    WireBody& U16(std::uint16_t v) {
        return U8(static_cast<std::uint8_t>(v & 0xFF)).U8(static_cast<std::uint8_t>(v >> 8));
    }
    WireBody& U32(std::uint32_t v) {
        return U16(static_cast<std::uint16_t>(v & 0xFFFF)).U16(static_cast<std::uint16_t>(v >> 16));
    }
    WireBody& U64(std::uint64_t v) {
        return U32(static_cast<std::uint32_t>(v & 0xFFFFFFFF))
            .U32(static_cast<std::uint32_t>(v >> 32));
    }
    WireBody& I64(std::int64_t v) { return U64(static_cast<std::uint64_t>(v)); }
    WireBody& F32(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    // The text and its NUL.
    WireBody& Text(const std::string& text) { return Raw(text).U8(0); }
    WireBody& Pad(std::size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    WireBody& Raw(const std::string& bytes) {
        bytes_ += bytes;
        return *this;
    }
    const std::string& Bytes() const { return bytes_; }
    // The bytes written so far, for a test to break afterwards (a length field that lies).
    std::string& Bytes() { return bytes_; }

private:
    std::string bytes_;
};

} // namespace testsupport
