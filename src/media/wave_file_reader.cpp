/*
 * Both entry points lead to Parse, which checks the RIFF header and then finds "fmt " and "data",
 * each searched from the first chunk so that their order does not matter. Parse writes to the
 * caller's outputs as it goes and can fail with them half filled. ReadWaveBytes therefore empties
 * them on any failure, and it also turns a failed allocation into a result code.
 */
#include "media/wave_file_reader.h"

#include "platform/core/files.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The size is the one the file claims and may run past its end. Both fields have 64 bits so that
// adding a 32-bit size from the file cannot wrap.
struct Chunk {
    std::uint64_t dataOffset = 0;
    std::uint64_t size = 0;
};

// Looks for a chunk by its id among the chunks from `from` up to `end`, stepping over each
// chunk and its pad byte.
bool FindChunk(const std::uint8_t* bytes, std::uint64_t from, std::uint64_t end, const char* id,
               Chunk& found) {
    for (std::uint64_t at = from; at + 8 <= end;) {
        const std::uint64_t size = ReadWaveLe(bytes + at + 4, 4);
        if (std::memcmp(bytes + at, id, 4) == 0) {
            found = {at + 8, size};
            return true;
        }
        // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14. Even an empty chunk moves on by 8, so the
        // loop ends.
        at += 8 + size + (size & 1);
    }
    return false;
}

int Parse(const std::uint8_t* bytes, std::size_t size, WaveFormatEx& format,
          std::vector<std::uint8_t>& data) {
    // Entering the first chunk takes its 8-byte header, and for a RIFF chunk its form type.
    if (size < 8) return kWaveChunkMissing;
    const bool riff = std::memcmp(bytes, "RIFF", 4) == 0;
    if (riff && size < 12) return kWaveChunkMissing;
    // For a file of 8 to 11 bytes without "RIFF" the first test decides, and the form type is not
    // read past the end.
    if (!riff || std::memcmp(bytes + 8, "WAVE", 4) != 0) return kWaveNotWave;
    // The RIFF size leaves out its own 8-byte header. Capping the end at the real size keeps the
    // chunk search inside the bytes.
    const std::uint64_t riffEnd =
        std::min<std::uint64_t>(8 + std::uint64_t(ReadWaveLe(bytes + 4, 4)), size);

    Chunk fmt;
    if (!FindChunk(bytes, 12, riffEnd, "fmt ", fmt)) return kWaveChunkMissing;
    if (fmt.size < 16) return kWaveNotWave;
    if (fmt.dataOffset + 16 > size) return kWaveFormatTruncated;
    const std::uint8_t* f = bytes + fmt.dataOffset;
    format = ReadWaveFormatBlock(f);
    if (format.formatTag != WAVE_FORMAT_PCM && fmt.size >= 18) {
        if (fmt.dataOffset + 18 > size) return kWaveFormatTruncated;
        const std::uint32_t extra = ReadWaveLe(f + 16, 2);
        // The extra bytes must fit both the chunk and the file: 22 of them need a chunk of at
        // least 40 bytes.
        if (18 + extra > fmt.size || fmt.dataOffset + 18 + extra > size) return kWaveNotWave;
        format.extra.assign(f + 18, f + 18 + extra);
    }

    Chunk samples;
    if (!FindChunk(bytes, 12, riffEnd, "data", samples)) return kWaveChunkMissing;
    const std::uint64_t available = size - std::min<std::uint64_t>(samples.dataOffset, size);
    // Tested before the copy, so a false size can neither read past the end nor claim memory.
    if (samples.size > available) return kWaveDataTruncated;
    data.assign(bytes + samples.dataOffset, bytes + samples.dataOffset + samples.size);
    return kWaveOk;
}

} // namespace

int ReadWaveBytes(const std::uint8_t* bytes, std::size_t size, WaveFormatEx& format,
                  std::vector<std::uint8_t>& data) {
    format = WaveFormatEx();
    data.clear();
    // Starts as the memory failure because the handler below is empty and leaves it standing.
    int result = kWaveOutOfMemory;
    try {
        result = Parse(bytes, size, format, data);
    } catch (const std::bad_alloc&) {
    }
    if (result != kWaveOk) {
        format = WaveFormatEx();
        // A fresh vector gives up the old storage, which clear() would keep.
        data = std::vector<std::uint8_t>();
    }
    return result;
}

int ReadWaveFile(const std::string& path, WaveFormatEx& format, std::vector<std::uint8_t>& data) {
    // Emptied here too, as the early returns below never reach ReadWaveBytes.
    format = WaveFormatEx();
    data.clear();
    std::string bytes;
    try {
        if (!platform::ReadWholeFile(path, bytes)) return kWaveCannotOpen;
    } catch (const std::bad_alloc&) {
        return kWaveOutOfMemory;
    }
    return ReadWaveBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), format,
                         data);
}
