/*
 * Assembles numbers byte by byte, so neither the machine's byte order nor the alignment of p
 * matters. The caller must make sure that the bytes are there.
 */
#include "media/wave_format.h"

std::uint32_t ReadWaveLe(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    // Runs from the highest byte down: 44 AC in hexadecimal becomes AC44, which is 44100.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

WaveFormatEx ReadWaveFormatBlock(const std::uint8_t* p) {
    WaveFormatEx format;
    format.formatTag = static_cast<std::uint16_t>(ReadWaveLe(p, 2));
    format.channels = static_cast<std::uint16_t>(ReadWaveLe(p + 2, 2));
    format.samplesPerSec = ReadWaveLe(p + 4, 4);
    format.avgBytesPerSec = ReadWaveLe(p + 8, 4);
    format.blockAlign = static_cast<std::uint16_t>(ReadWaveLe(p + 12, 2));
    format.bitsPerSample = static_cast<std::uint16_t>(ReadWaveLe(p + 14, 2));
    return format;
}
