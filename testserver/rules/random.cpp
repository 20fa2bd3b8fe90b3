/*
 * Expands one 64-bit seed into four state words, which Next steps and Below reduces to a range.
 * Derive is static and touches no generator's state.
 */
#include "testserver/rules/random.h"

namespace rules {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(std::uint64_t seed) {
    for (auto& word : state_)
        word = SplitMix(seed);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    // Taken before state_[1] changes below; the order of these updates fixes the sequence.
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

std::uint32_t Random::Below(std::uint32_t bound) {
    // Rejection of the short last stretch keeps every value equally likely.
    const std::uint64_t limit = (~std::uint64_t(0) / bound) * bound;
    std::uint64_t x;
    do
        x = Next();
    while (x >= limit);
    return std::uint32_t(x % bound);
}

// The first SplitMix result is dropped; the call only advances x.
std::uint64_t Random::Derive(std::uint64_t seed, std::uint64_t n) {
    std::uint64_t x = seed ^ Rotl(n * 0xD1B54A32D192ED03ull, 29);
    SplitMix(x);
    return SplitMix(x);
}

} // namespace rules
