// The spectrum of a block of 16-bit samples by a radix-2 FFT, the levels of equal bands of
// it, and the frequency each bin stands for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bands the recorder and the player report with every block.
constexpr int kWaveBands = 18;

class CWaveFrequency {
public:
    virtual ~CWaveFrequency() = default;

    // The transform in place; the count must be a power of two of at least 2 (else FALSE).
    // The inverse divides every result by the count.
    bool Transform(std::vector<double>& real, std::vector<double>& imaginary,
                   bool inverse = false) const;

    // The level of every bin, sqrt(re^2 + im^2) / count, of the samples taken as real values.
    bool Spectrum(const std::int16_t* samples, std::size_t count,
                  std::vector<double>& levels) const;

    // The bins below half the count summed in `bands` equal groups (the remainder left out)
    // and scaled so the loudest band is 100; FALSE (no result) for silence or too few bins.
    bool BandLevels(const std::vector<double>& levels, int bands, std::vector<int>& out) const;

    // The band levels of a block of 8-bit or 16-bit PCM bytes (as many of its first samples
    // as make a power of two, at most 1024), as a device posts them with every block.
    bool BlockBandLevels(const std::uint8_t* bytes, std::size_t size, int bitsPerSample, int bands,
                         std::vector<int>& out) const;

    // The frequency of bin i of n at a rate: 0 for i >= n, negative above n / 2.
    double BinFrequency(std::size_t i, std::size_t n, double rate) const;
};
