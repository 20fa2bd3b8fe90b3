// The rules' own random numbers: the same seed gives the same walls, dice and seatings on
// every platform and standard library (std::uniform_int_distribution gives no such promise).
// xoshiro256** seeded through splitmix64.
#pragma once

#include <cstdint>

namespace rules {

class Random {
public:
    explicit Random(std::uint64_t seed);

    std::uint64_t Next();
    // Uniform in [0, bound); bound > 0.
    std::uint32_t Below(std::uint32_t bound);

    // A seed derived from a master seed and a number (the n-th hand of a run), well mixed.
    static std::uint64_t Derive(std::uint64_t seed, std::uint64_t n);

private:
    std::uint64_t state_[4];
};

} // namespace rules
