// The keystream of the program's cipher (see ara_crypt.h), made a byte at a time by table
// look-ups instead of 8 register steps.
//
// Every register step is linear over GF(2): a register moves right and, when its low bit is 1,
// a fixed mask is XORed in. So 8 steps of R1 are (R1 >> 8) ^ T[low byte of R1], and the low
// byte also gives the 8 choices between R2 and R3; n steps of R2 (or R3) are the register
// shifted by n (its cleared top bits masked off) ^ T[n][low byte], and the bits it gives out
// depend only on that low byte. The keystream byte is the XOR of what R2 and R3 contribute.
#pragma once

#include <cstddef>
#include <cstdint>

struct AraRegisters {
    std::uint32_t r1;
    std::uint32_t r2;
    std::uint32_t r3;
};

// The next keystream byte; the registers move on by 8 steps.
unsigned char NextKeystreamByte(AraRegisters& registers);

// The next `count` keystream bytes, in order.
void FillKeystream(AraRegisters& registers, unsigned char* out, std::size_t count);

// One step of each register as the cipher defines it, for the tables and for tests.
namespace arastep {
constexpr std::uint32_t kFeedback1 = 0x29717796, kFeedback2 = 0x64894795, kFeedback3 = 0x53264990;
// R1 needs no clear mask (0x7FFFFFFF): the logical shift already brings in a 0.
constexpr std::uint32_t kClear2 = 0x3FFFFFFF, kClear3 = 0x0FFFFFFF;
constexpr std::uint32_t kSet1 = 0x80000000, kSet2 = 0xC0000000, kSet3 = 0xF0000000;

constexpr std::uint32_t Step1(std::uint32_t r) {
    return (r & 1) ? ((r ^ kFeedback1) >> 1) | kSet1 : r >> 1;
}
constexpr std::uint32_t Step2(std::uint32_t r) {
    return (r & 1) ? (((r ^ kFeedback2) >> 1) & kClear2) | kSet2 : (r >> 1) & kClear2;
}
constexpr std::uint32_t Step3(std::uint32_t r) {
    return (r & 1) ? (((r ^ kFeedback3) >> 1) & kClear3) | kSet3 : (r >> 1) & kClear3;
}
} // namespace arastep
