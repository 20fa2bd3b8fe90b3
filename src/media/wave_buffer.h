// The sample block of a wave: a count of samples (frames of all channels) of a fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CWaveBuffer {
public:
    CWaveBuffer() = default;
    virtual ~CWaveBuffer() = default;

    // Replaces the block by `count` zeroed samples of `sampleSize` bytes each.
    void Allocate(std::size_t count, int sampleSize);
    // Copies up to `count` samples in from the start of the block (never more than it
    // holds); the rest of the block becomes zero.
    void CopyIn(const void* samples, std::size_t count);

    std::size_t GetCount() const { return count_; }
    int GetSampleSize() const { return sampleSize_; }
    const std::uint8_t* GetData() const { return data_.data(); }
    std::uint8_t* GetData() { return data_.data(); }
    std::size_t GetBytes() const { return data_.size(); }

private:
    std::vector<std::uint8_t> data_;
    std::size_t count_ = 0;
    int sampleSize_ = 0;
};
