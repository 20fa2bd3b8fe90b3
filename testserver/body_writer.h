// Building packet bodies field by field, little-endian, and framing them for the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class BodyWriter {
public:
    BodyWriter& U8(std::uint8_t value);
    BodyWriter& U16(std::uint16_t value);
    BodyWriter& U32(std::uint32_t value);
    BodyWriter& U64(std::uint64_t value);
    BodyWriter& F64(double value);
    BodyWriter& Bytes(std::string_view bytes);
    // The text and its terminating zero.
    BodyWriter& Text(std::string_view text);
    BodyWriter& Zeros(std::size_t count);

    // Overwrites an earlier field, e.g. a length known only once the entry is written; a
    // field that would reach past the end is not written.
    void PutU8(std::size_t at, std::uint8_t value);
    void PutU16(std::size_t at, std::uint16_t value);

    std::size_t Size() const { return bytes_.size(); }
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    const std::string& Body() const { return bytes_; }
    // The body, leaving the writer empty.
    std::string Take();

private:
    std::string bytes_;
};

// The packet as it goes on the wire: header, command, a zero use count, then the body,
// enciphered when asked (and not empty). Empty when the whole would pass 0xFFFFFF bytes.
std::string FramePacketBytes(std::uint16_t command, std::string_view body, bool encipher = false);
