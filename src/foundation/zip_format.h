// Byte layout of the package archive shared by the reader and the writer: record signatures,
// fixed record sizes and little-endian field access.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zipformat {

// The four signatures, compared and written byte for byte.
constexpr unsigned char kLocalSignature[4] = {0x61, 0x5C, 0x23, 0x24};
constexpr unsigned char kCentralSignature[4] = {0x61, 0x5C, 0x21, 0x22};
constexpr unsigned char kEndSignature[4] = {0x61, 0x5C, 0x25, 0x26};
constexpr unsigned char kDescriptorSignature[4] = {0x61, 0x5C, 0x27, 0x28};

constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDescriptorSize = 16;

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kFlagDescriptor = 0x0008; // CRC and sizes follow the data

// Extraction and compression move data in pieces of this size.
constexpr std::size_t kPieceSize = 16384;

inline std::uint16_t Get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void Put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline bool HasSignature(const unsigned char* p, const unsigned char (&signature)[4]) {
    return p[0] == signature[0] && p[1] == signature[1] && p[2] == signature[2] &&
           p[3] == signature[3];
}

} // namespace zipformat
