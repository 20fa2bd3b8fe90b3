/*
 * Turns samples into the strength of their frequencies and sums these into bands for display.
 * BlockBandLevels converts raw wave bytes to 16-bit samples and passes them through Spectrum,
 * which runs Transform, and then BandLevels; a failure in any step makes the whole call fail. The
 * methods share no state, so calls do not depend on each other.
 */
#include "media/wave_frequency.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool CWaveFrequency::Transform(std::vector<double>& real, std::vector<double>& imaginary,
                               bool inverse) const {
    const std::size_t n = real.size();
    // n & (n - 1) is 0 only for powers of two, which the repeated halving needs: 8 & 7 is 0, but 6
    // & 5 is 4.
    if (n < 2 || (n & (n - 1)) != 0 || imaginary.size() != n) return false;

    // Inputs in bit-reversed order.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        // Adds one to j from its top bit downwards: for n = 8, j runs 4, 2, 6, 1, 5, 3, 7.
        // Swapping only when i < j keeps a pair from being swapped back.
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) {
            std::swap(real[i], real[j]);
            std::swap(imaginary[i], imaginary[j]);
        }
    }

    // The factors come out as cos(k x angle) + i sin(k x angle), so the forward transform has the
    // positive exponent. For real input this mirrors the phases but leaves the magnitudes alone.
    const double turn = inverse ? -2.0 * M_PI : 2.0 * M_PI;
    for (std::size_t block = 2; block <= n; block <<= 1) {
        const double angle = turn / static_cast<double>(block);
        // The twiddle factors by the recurrence w(k+1) = 2 cos(a) w(k) - w(k-1).
        const double sm2 = std::sin(-2 * angle), sm1 = std::sin(-angle);
        const double cm2 = std::cos(-2 * angle), cm1 = std::cos(-angle);
        const double w = 2 * cm1;
        const std::size_t half = block / 2;
        for (std::size_t start = 0; start < n; start += block) {
            // Seeded with the factors for k = -1 and -2, so the first step yields k = 0, which is
            // 1. Seeding again for each block keeps rounding errors from building up across
            // blocks.
            double ar[3] = {0, cm1, cm2}, ai[3] = {0, sm1, sm2};
            for (std::size_t j = start, k = 0; k < half; ++j, ++k) {
                ar[0] = w * ar[1] - ar[2];
                ar[2] = ar[1];
                ar[1] = ar[0];
                ai[0] = w * ai[1] - ai[2];
                ai[2] = ai[1];
                ai[1] = ai[0];
                const std::size_t m = j + half;
                const double tr = ar[0] * real[m] - ai[0] * imaginary[m];
                const double ti = ar[0] * imaginary[m] + ai[0] * real[m];
                // The upper half is written first because it needs the old value at j.
                real[m] = real[j] - tr;
                imaginary[m] = imaginary[j] - ti;
                real[j] += tr;
                imaginary[j] += ti;
            }
        }
    }
    // Only the inverse divides by n, so a forward and an inverse pass together give back the
    // input.
    if (inverse)
        for (std::size_t i = 0; i < n; ++i) {
            real[i] /= static_cast<double>(n);
            imaginary[i] /= static_cast<double>(n);
        }
    return true;
}

bool CWaveFrequency::Spectrum(const std::int16_t* samples, std::size_t count,
                              std::vector<double>& levels) const {
    std::vector<double> real(samples, samples + count), imaginary(count, 0.0);
    if (!Transform(real, imaginary)) return false;
    levels.resize(count);
    // Dividing by the count makes levels independent of the length: a constant 1000 gives 1000 in
    // bin 0.
    for (std::size_t i = 0; i < count; ++i)
        levels[i] =
            std::sqrt(real[i] * real[i] + imaginary[i] * imaginary[i]) / static_cast<double>(count);
    return true;
}

bool CWaveFrequency::BandLevels(const std::vector<double>& levels, int bands,
                                std::vector<int>& out) const {
    if (bands <= 0) return false;
    // Only the first half is used, as the second mirrors it for real samples. With 1024 levels and
    // 10 bands each band sums 512 / 10 = 51 bins, and the last 2 of the half are left out.
    const std::size_t group = levels.size() / 2 / static_cast<std::size_t>(bands);
    if (group == 0) return false;
    std::vector<double> sums(static_cast<std::size_t>(bands), 0.0);
    double loudest = 0;
    for (std::size_t b = 0; b < sums.size(); ++b) {
        for (std::size_t i = 0; i < group; ++i)
            sums[b] += levels[b * group + i];
        loudest = std::max(loudest, sums[b]);
    }
    // Silence has no loudest band to scale by; out is then unchanged.
    if (loudest <= 0) return false;
    out.resize(sums.size());
    // Percentages of the loudest band, cut to whole numbers: 30 against 80 gives 37.
    for (std::size_t b = 0; b < sums.size(); ++b)
        out[b] = static_cast<int>(sums[b] * 100.0 / loudest);
    return true;
}

bool CWaveFrequency::BlockBandLevels(const std::uint8_t* bytes, std::size_t size, int bitsPerSample,
                                     int bands, std::vector<int>& out) const {
    const std::size_t available = bitsPerSample == 16 ? size / 2 : size;
    std::size_t count = 1;
    // Takes the largest power of two that fits, up to 1024, from the start of the block: 700
    // samples give 512.
    while (count * 2 <= available && count < 1024)
        count *= 2;
    if (count < 2) return false;
    std::vector<std::int16_t> samples(count);
    // 8-bit samples are unsigned around 128 and are widened to the 16-bit range: 0 becomes -32768,
    // 128 becomes 0 and 255 becomes 32512.
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = bitsPerSample == 16
                         ? static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8))
                         : static_cast<std::int16_t>((bytes[i] - 128) * 256);
    std::vector<double> levels;
    return Spectrum(samples.data(), count, levels) && BandLevels(levels, bands, out);
}

double CWaveFrequency::BinFrequency(std::size_t i, std::size_t n, double rate) const {
    if (i >= n) return 0;
    const double bins = static_cast<double>(n);
    // Bins above the middle stand for negative frequencies: with n = 8 and rate 8000, bin 6 gives
    // -2000 and bin 4 gives 4000.
    if (i > n / 2) return -static_cast<double>(n - i) / bins * rate;
    return static_cast<double>(i) / bins * rate;
}
