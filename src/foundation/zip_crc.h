// The CRC-32 of the package's members (the one of zlib and the zip format), a drop-in for
// zlib's crc32 that folds 64 bytes a step with carry-less multiplication where the processor
// has it (asked at run time): several times faster than zlib's table loop, the same value.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of `length` more bytes after `crc`, the CRC of the bytes before (0 for none), as
// zlib's crc32(crc, bytes, length).
std::uint32_t ZipCrc32(std::uint32_t crc, const void* bytes, std::size_t length);

namespace zipcrc {
// Turns the folding off and on again, so that tests check zlib's loop as well on any processor.
void AllowFolding(bool allow);
} // namespace zipcrc
