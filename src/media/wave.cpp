/*
 * Reads and writes waves by fixed header positions, without walking the chunks. LoadBytes does its
 * checks on local values and sets the members only after the last one, and Load merely fetches the
 * bytes for it. Save puts "data" directly behind the 16 format bytes, where LoadBytes looks first.
 * SetSamples takes its sample size from the current format, so BuildFormat or a load must come
 * before it.
 */
#include "media/wave.h"

#include "platform/core/files.h"

#include <cstring>

namespace {

constexpr int kDataSearchTries = 80;

// Appends the lowest byte first: 36 in 4 bytes becomes 24 00 00 00 in hexadecimal.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

// For example, 2 channels of 16 bits at 44100 give an alignment of 4 and 176400 bytes per second.
void CWave::BuildFormat(int channels, std::uint32_t samplesPerSec, int bitsPerSample) {
    format_ = WaveFormatEx();
    format_.channels = static_cast<std::uint16_t>(channels);
    format_.samplesPerSec = samplesPerSec;
    format_.bitsPerSample = static_cast<std::uint16_t>(bitsPerSample);
    format_.blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
    format_.avgBytesPerSec = samplesPerSec * static_cast<std::uint32_t>(channels) *
                             static_cast<std::uint32_t>(bitsPerSample) / 8;
}

bool CWave::LoadBytes(const std::uint8_t* bytes, std::size_t size) {
    // The 36 bytes cover every fixed-position read up to the end of the format block.
    if (size < 36 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVEfmt ", 8) != 0)
        return false;
    // The fmt chunk's own size is not used: the 16 format bytes follow it.
    const WaveFormatEx format = ReadWaveFormatBlock(bytes + 20);
    // The alignment is a divisor below, so zero must be turned away here.
    if (format.blockAlign == 0) return false;

    // "data" is looked for byte by byte just behind the format.
    std::size_t at = 36;
    int tries = 0;
    for (; tries < kDataSearchTries && at + 4 <= size; ++tries, ++at)
        if (std::memcmp(bytes + at, "data", 4) == 0) break;
    // Running out of bytes also ends the search; at + 8 > size catches that as well as a "data" id
    // whose size field is cut off.
    if (tries == kDataSearchTries || at + 8 > size) return false;
    const std::uint32_t dataSize = ReadWaveLe(bytes + at + 4, 4);
    // A partial frame at the end is dropped: 10 bytes at alignment 4 make 2 samples.
    const std::size_t count = dataSize / format.blockAlign;
    const std::size_t available = size - (at + 8);
    if (count > available / format.blockAlign) return false;

    format_ = format;
    buffer_.Allocate(count, format.blockAlign);
    buffer_.CopyIn(bytes + at + 8, count);
    return true;
}

bool CWave::Load(const std::string& path) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return false;
    return LoadBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool CWave::Save(const std::string& path) const {
    const auto dataBytes = static_cast<std::uint32_t>(buffer_.GetBytes());
    std::string out = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header and the samples.
    PutLe(out, dataBytes + 36, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, format_.formatTag, 2);
    PutLe(out, format_.channels, 2);
    PutLe(out, format_.samplesPerSec, 4);
    PutLe(out, format_.avgBytesPerSec, 4);
    PutLe(out, format_.blockAlign, 2);
    PutLe(out, format_.bitsPerSample, 2);
    out += "data";
    PutLe(out, dataBytes, 4);
    out.append(reinterpret_cast<const char*>(buffer_.GetData()), dataBytes);
    return platform::WriteFileAtomically(path, out);
}

void CWave::SetSamples(const void* samples, std::size_t count) {
    buffer_.Allocate(count, format_.blockAlign);
    buffer_.CopyIn(samples, count);
}
