/*
 * Keeps the byte block exactly count times sample size long, which lets CopyIn bound its copy by
 * the two stored numbers.
 */
#include "media/wave_buffer.h"

#include <algorithm>
#include <cstring>

void CWaveBuffer::Allocate(std::size_t count, int sampleSize) {
    // A size of zero or less leaves an empty block whose count is also 0.
    if (sampleSize <= 0) count = 0;
    count_ = count;
    sampleSize_ = std::max(sampleSize, 0);
    data_.assign(count * static_cast<std::size_t>(sampleSize_), 0);
}

void CWaveBuffer::CopyIn(const void* samples, std::size_t count) {
    const std::size_t bytes = std::min(count, count_) * static_cast<std::size_t>(sampleSize_);
    if (bytes) std::memcpy(data_.data(), samples, bytes);
    std::fill(data_.begin() + static_cast<std::ptrdiff_t>(bytes), data_.end(), 0);
}
