// The body of a NET_AVATAR_SET request as the client sends it: the icon type, a zero byte, the
// 16-bit field (stock icon index, code length or picture length), the bytes, four zeros.
#pragma once

#include <cstdint>
#include <string>

namespace picturewire {

inline std::string AvatarBody(std::uint8_t type, std::uint16_t field, const std::string& bytes) {
    std::string body(4, '\0');
    body[0] = static_cast<char>(type);
    body[2] = static_cast<char>(field & 0xFF);
    body[3] = static_cast<char>(field >> 8);
    return body + bytes + std::string(4, '\0');
}

// With the bytes' own length as the field.
inline std::string AvatarBody(std::uint8_t type, const std::string& bytes) {
    return AvatarBody(type, static_cast<std::uint16_t>(bytes.size()), bytes);
}

} // namespace picturewire
