// A PCM wave: its format and its samples, read from and written to a RIFF file of the plain
// layout "RIFF", size, "WAVEfmt ", the 16-byte format, then (within the next 80 bytes) the
// "data" chunk.
//
// Reading checks what the file says against what it holds: a block alignment of 0 or a data
// size beyond the file's end makes the file invalid, and nothing is allocated beyond it.
#pragma once

#include "media/wave_buffer.h"
#include "media/wave_format.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CWave {
public:
    CWave() = default;
    virtual ~CWave() = default;
    CWave(const CWave&) = default; // the format and the samples
    CWave& operator=(const CWave&) = default;

    // A PCM format of these channels, rate and bits: average bytes rate x channels x bits / 8,
    // alignment channels x bits / 8.
    void BuildFormat(int channels, std::uint32_t samplesPerSec, int bitsPerSample);

    // FALSE when the file cannot be read or is no valid wave file; the wave is then unchanged.
    bool Load(const std::string& path);
    bool LoadBytes(const std::uint8_t* bytes, std::size_t size);
    // Creates or replaces the file; FALSE when it cannot be written.
    bool Save(const std::string& path) const;

    const WaveFormatEx& GetFormat() const { return format_; }
    // Samples are frames of all channels, GetFormat().blockAlign bytes each.
    std::size_t GetNumSamples() const { return buffer_.GetCount(); }
    const CWaveBuffer& GetBuffer() const { return buffer_; }
    CWaveBuffer& GetBuffer() { return buffer_; }
    // Replaces the samples by `count` samples of the wave's format.
    void SetSamples(const void* samples, std::size_t count);

private:
    WaveFormatEx format_;
    CWaveBuffer buffer_;
};
