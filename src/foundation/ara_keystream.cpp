#include "foundation/ara_keystream.h"

#include <memory>

using namespace arastep;

namespace {

// What n steps do to the bits above the low byte: a shift right by n, with the bits a step
// clears masked off first (none when the register does not step).
constexpr std::uint32_t ShiftMask2(unsigned n) {
    return n == 0 ? 0xFFFFFFFF : 0x7FFFFFFF;
}
constexpr std::uint32_t ShiftMask3(unsigned n) {
    return n == 0 ? 0xFFFFFFFF : 0x1FFFFFFF;
}

struct Tables {
    std::uint32_t next1[256];    // R1 after 8 steps, for a register holding only its low byte
    std::uint8_t choices[256];   // bit j set: step j moves R2, else R3
    std::uint8_t steps2[256];    // how many steps move R2
    std::uint32_t next2[9][256]; // R2 after n steps, its shifted low byte taken out
    std::uint32_t next3[9][256];
    std::uint8_t out2[256][256]; // [choices][low byte of R2]: R2's part of the keystream byte
    std::uint8_t out3[256][256];
};

// A register's part of the keystream byte: at each step the last bit it gave out (its low
// bit before it first moves), first step in the top bit.
template <std::uint32_t (*Step)(std::uint32_t)>
std::uint8_t Contribution(unsigned choices, std::uint32_t low, unsigned movesWhen) {
    std::uint32_t r = low;
    unsigned bit = r & 1, byte = 0;
    for (unsigned step = 0; step < 8; ++step) {
        if (((choices >> step) & 1) == movesWhen) {
            bit = r & 1;
            r = Step(r);
        }
        byte = (byte << 1) | bit;
    }
    return static_cast<std::uint8_t>(byte);
}

std::unique_ptr<const Tables> BuildTables() {
    auto t = std::make_unique<Tables>();
    for (std::uint32_t low = 0; low < 256; ++low) {
        std::uint32_t r = low;
        unsigned choices = 0;
        for (unsigned step = 0; step < 8; ++step) {
            choices |= (r & 1) << step;
            r = Step1(r);
        }
        t->next1[low] = r;
        t->choices[low] = static_cast<std::uint8_t>(choices);
        t->steps2[low] = static_cast<std::uint8_t>(__builtin_popcount(choices));
        std::uint32_t r2 = low, r3 = low;
        for (unsigned n = 0; n <= 8; ++n) {
            t->next2[n][low] = r2 ^ ((low & ShiftMask2(n)) >> n);
            t->next3[n][low] = r3 ^ ((low & ShiftMask3(n)) >> n);
            r2 = Step2(r2);
            r3 = Step3(r3);
        }
    }
    for (unsigned choices = 0; choices < 256; ++choices) {
        for (std::uint32_t low = 0; low < 256; ++low) {
            t->out2[choices][low] = Contribution<Step2>(choices, low, 1);
            t->out3[choices][low] = Contribution<Step3>(choices, low, 0);
        }
    }
    return t;
}

const Tables& GetTables() {
    static const std::unique_ptr<const Tables> tables = BuildTables();
    return *tables;
}

inline unsigned char NextByte(const Tables& t, AraRegisters& r) {
    const unsigned low1 = r.r1 & 0xFF, low2 = r.r2 & 0xFF, low3 = r.r3 & 0xFF;
    const unsigned choices = t.choices[low1];
    const unsigned n2 = t.steps2[low1], n3 = 8 - n2;
    r.r1 = (r.r1 >> 8) ^ t.next1[low1];
    r.r2 = ((r.r2 & ShiftMask2(n2)) >> n2) ^ t.next2[n2][low2];
    r.r3 = ((r.r3 & ShiftMask3(n3)) >> n3) ^ t.next3[n3][low3];
    return t.out2[choices][low2] ^ t.out3[choices][low3];
}

} // namespace

unsigned char NextKeystreamByte(AraRegisters& registers) {
    return NextByte(GetTables(), registers);
}

void FillKeystream(AraRegisters& registers, unsigned char* out, std::size_t count) {
    const Tables& tables = GetTables();
    AraRegisters r = registers;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = NextByte(tables, r);
    registers = r;
}
