/*
 * Collects the fields of a packet body in a string and frames a finished body for the wire. The
 * field methods append and return the writer, so calls can be chained; the Put methods patch bytes
 * already written and never lengthen the body. FramePacketBytes works on its own, on any body.
 */
#include "testserver/body_writer.h"

#include "foundation/ara_crypt.h"
#include "net/packet.h"

#include <cstring>

namespace {

// The type of the argument sets the width of the field, and the bytes are copied as they lie in
// the host's memory.
template <typename T>
void Append(std::string& bytes, T value) {
    char raw[sizeof value];
    std::memcpy(raw, &value, sizeof value);
    bytes.append(raw, sizeof raw);
}

} // namespace

BodyWriter& BodyWriter::U8(std::uint8_t value) {
    bytes_.push_back(static_cast<char>(value));
    return *this;
}

BodyWriter& BodyWriter::U16(std::uint16_t value) {
    Append(bytes_, value);
    return *this;
}

BodyWriter& BodyWriter::U32(std::uint32_t value) {
    Append(bytes_, value);
    return *this;
}

BodyWriter& BodyWriter::U64(std::uint64_t value) {
    Append(bytes_, value);
    return *this;
}

BodyWriter& BodyWriter::F64(double value) {
    Append(bytes_, value);
    return *this;
}

BodyWriter& BodyWriter::Bytes(std::string_view bytes) {
    bytes_.append(bytes.data(), bytes.size());
    return *this;
}

BodyWriter& BodyWriter::Text(std::string_view text) {
    bytes_.append(text.data(), text.size());
    bytes_.push_back('\0');
    return *this;
}

BodyWriter& BodyWriter::Zeros(std::size_t count) {
    bytes_.append(count, '\0');
    return *this;
}

// Swapping with an empty string leaves the writer definitely empty and ready for the next body,
// which a moved-from string would not promise.
std::string BodyWriter::Take() {
    std::string taken;
    taken.swap(bytes_);
    return taken;
}

void BodyWriter::PutU8(std::size_t at, std::uint8_t value) {
    if (at < bytes_.size()) bytes_[at] = static_cast<char>(value);
}

// With 10 bytes written, a value at 8 fits and one at 9 is ignored.
void BodyWriter::PutU16(std::size_t at, std::uint16_t value) {
    if (at + sizeof value > bytes_.size()) return;
    std::memcpy(&bytes_[at], &value, sizeof value);
}

std::string FramePacketBytes(std::uint16_t command, std::string_view body, bool encipher) {
    if (body.size() > kMaxPacketLength - kPacketHeadSize) return {};
    const auto length = static_cast<std::uint32_t>(kPacketHeadSize + body.size());
    // Settled before the header is made, so that the header and the body agree on whether the
    // packet is enciphered. The cipher starts at kPacketHeadSize and leaves the head readable.
    encipher = encipher && !body.empty();
    // The bytes of a Packet (header, command, use count 0, body), built in place.
    std::string bytes;
    bytes.reserve(length);
    Append(bytes, MakeHeader(length, encipher));
    Append(bytes, command);
    Append(bytes, std::uint16_t{0});
    bytes.append(body.data(), body.size());
    if (encipher) {
        CARACrypt cipher;
        cipher.Transform(kPacketKey, reinterpret_cast<unsigned char*>(&bytes[kPacketHeadSize]),
                         body.size());
    }
    return bytes;
}
