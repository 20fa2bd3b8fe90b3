#include "foundation/ara_crypt.h"

namespace {

constexpr std::uint32_t kInitial1 = 0x13579BDF, kInitial2 = 0x2468ACE0, kInitial3 = 0xFDB97531;
constexpr std::uint32_t kFeedback1 = 0x29717796, kFeedback2 = 0x64894795, kFeedback3 = 0x53264990;
// R1 needs no clear mask (0x7FFFFFFF): the logical shift already brings in a 0.
constexpr std::uint32_t kClear2 = 0x3FFFFFFF, kClear3 = 0x0FFFFFFF;
constexpr std::uint32_t kSet1 = 0x80000000, kSet2 = 0xC0000000, kSet3 = 0xF0000000;

// Never used by the program itself, which always passes a key text.
const char kDefaultKey[] = "Qinvar16Ara!";
constexpr std::size_t kKeyLength = 12;

// Each key byte is taken as a signed value, so a byte of 0x80 or more sets the upper bits.
std::uint32_t Widen(char c) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}

} // namespace

void CARACrypt::SetKey(const std::string& key) {
    key_ = key;
    std::string work = key.empty() ? std::string(kDefaultKey, kKeyLength) : key;
    for (std::size_t i = 0; work.size() < kKeyLength; ++i)
        work += work[i];
    for (std::size_t i = 0; i < 4; ++i) {
        r1_ = (r1_ << 8) | Widen(work[i]);
        r2_ = (r2_ << 8) | Widen(work[i + 4]);
        r3_ = (r3_ << 8) | Widen(work[i + 8]);
    }
    if (r1_ == 0) r1_ = kInitial1;
    if (r2_ == 0) r2_ = kInitial2;
    if (r3_ == 0) r3_ = kInitial3;
}

void CARACrypt::TransformByte(unsigned char& byte) {
    // Each step: when R1's low bit is 1, R1 and R2 step (R2 with its feedback when its own
    // low bit is 1, which also becomes p); else R1 and R3 step likewise, giving q. Written
    // with masks instead of branches: the low bits are random, so branches would mispredict
    // about every other step.
    std::uint32_t r1 = r1_, r2 = r2_, r3 = r3_;
    std::uint32_t p = r2 & 1, q = r3 & 1;
    unsigned k = 0;
    for (int step = 0; step < 8; ++step) {
        const std::uint32_t use2 = 0u - (r1 & 1); // all ones when R2 steps, else R3 steps
        const std::uint32_t bit2 = r2 & 1, bit3 = r3 & 1;
        const std::uint32_t feed2 = 0u - bit2, feed3 = 0u - bit3;
        r1 = ((r1 ^ (kFeedback1 & use2)) >> 1) | (kSet1 & use2);
        const std::uint32_t next2 =
            (((r2 ^ (kFeedback2 & feed2)) >> 1) & kClear2) | (kSet2 & feed2);
        const std::uint32_t next3 =
            (((r3 ^ (kFeedback3 & feed3)) >> 1) & kClear3) | (kSet3 & feed3);
        r2 = (next2 & use2) | (r2 & ~use2);
        r3 = (next3 & ~use2) | (r3 & use2);
        p = (bit2 & use2) | (p & ~use2);
        q = (bit3 & ~use2) | (q & use2);
        k = (k << 1) | (p ^ q);
    }
    r1_ = r1;
    r2_ = r2;
    r3_ = r3;
    unsigned char out = static_cast<unsigned char>(byte ^ k);
    if (out != 0) byte = out;
}

void CARACrypt::Transform(const std::string& key, void* buffer, std::size_t length) {
    SetKey(key);
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] != 0) TransformByte(bytes[i]);
    }
}

void CARACrypt::TransformText(const std::string& key, std::string& text) {
    Transform(key, text.data(), text.size());
}
