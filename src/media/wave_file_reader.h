// Reads a RIFF WAVE file for the sound engine: the format block of its "fmt " chunk and the
// samples of its "data" chunk, wherever those chunks sit inside the RIFF chunk (chunks of odd
// size are followed by a pad byte). The result is one of the codes below.
//
// Every size in the file is checked against the bytes that are really there: the extra
// format bytes must lie inside the "fmt " chunk (a non-PCM "fmt " chunk of 16 or 17 bytes has
// no extra count and reads as having none), and the samples are never given more room than
// the file holds. The file is read whole, so the failures of piecewise file access
// (ascending, seeking, buffer exchange: codes 2, 7, 8 and 9) cannot arise.
#pragma once

#include "media/wave_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kWaveOk = 0;
constexpr int kWaveCannotOpen = 1;      // the file cannot be opened or read
constexpr int kWaveChunkMissing = 3;    // no RIFF chunk to enter, or no "fmt " or "data"
constexpr int kWaveNotWave = 4;         // not RIFF/WAVE, "fmt " too short, extra bytes missing
constexpr int kWaveFormatTruncated = 5; // the 16 format bytes or the extra count are cut off
constexpr int kWaveOutOfMemory = 6;
constexpr int kWaveDataTruncated = 10; // the file ends inside the "data" chunk

// On success, format and data hold the file's format block and samples; on failure both are
// empty.
int ReadWaveFile(const std::string& path, WaveFormatEx& format, std::vector<std::uint8_t>& data);

// The same over a file's bytes in memory.
int ReadWaveBytes(const std::uint8_t* bytes, std::size_t size, WaveFormatEx& format,
                  std::vector<std::uint8_t>& data);
