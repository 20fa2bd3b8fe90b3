// A mono PCM wave file around its sample bytes, shared by the sound programs.
#pragma once

#include <cstdint>
#include <string>

namespace wave {

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The RIFF file of `pcm` (8-bit unsigned or 16-bit little-endian samples, as bits says).
inline std::string Mono(std::uint32_t rate, int bits, const std::string& pcm) {
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(bits / 8);
    std::string out = "RIFF";
    PutLe(out, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, rate, 4);
    PutLe(out, rate * blockAlign, 4);
    PutLe(out, blockAlign, 2);
    PutLe(out, static_cast<std::uint32_t>(bits), 2);
    out += "data";
    PutLe(out, static_cast<std::uint32_t>(pcm.size()), 4);
    return out + pcm;
}

} // namespace wave
