// The format block of a wave file: the 16 bytes every format has and, for formats other than
// PCM, the extra bytes that follow their count.
#pragma once

#include "platform/audio/mixer.h"

#include <cstdint>
#include <vector>

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WaveFormatEx {
    std::uint16_t formatTag = WAVE_FORMAT_PCM;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<std::uint8_t> extra; // its size is the block's extra count

    // The PCM layout a sound buffer is made with; meaningful for PCM formats only.
    platform::PcmFormat ToPcm() const {
        return {channels, samplesPerSec, bitsPerSample, blockAlign};
    }
};

// The unsigned little-endian number of `bytes` bytes (at most 4) at p, as wave files store
// their numbers.
std::uint32_t ReadWaveLe(const std::uint8_t* p, int bytes);
// The 16 bytes every format block starts with, read from p; the extra bytes are left empty.
WaveFormatEx ReadWaveFormatBlock(const std::uint8_t* p);
