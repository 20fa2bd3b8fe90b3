#include "foundation/ara_crypt.h"

#include "foundation/ara_keystream.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t kInitial1 = 0x13579BDF, kInitial2 = 0x2468ACE0, kInitial3 = 0xFDB97531;

// Never used by the program itself, which always passes a key text.
const char kDefaultKey[] = "Qinvar16Ara!";
constexpr std::size_t kKeyLength = 12;

// Keystream is made ahead in pieces of this many bytes.
constexpr std::size_t kStreamPiece = 1024;
constexpr std::size_t kBlock = 16;

// Each key byte is taken as a signed value, so a byte of 0x80 or more sets the upper bits.
std::uint32_t Widen(char c) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
}

// One byte by the cipher's rule: a byte that would become zero stays as it is.
inline void ApplyByte(unsigned char& byte, unsigned char key) {
    const unsigned char out = static_cast<unsigned char>(byte ^ key);
    if (out != 0) byte = out;
}

#if defined(__SSE2__)
std::size_t CountNonZero(const unsigned char* bytes, std::size_t length) {
    const __m128i zero = _mm_setzero_si128();
    std::size_t zeros = 0, i = 0;
    for (; i + kBlock <= length; i += kBlock) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        zeros += static_cast<std::size_t>(
            __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)))));
    }
    for (; i < length; ++i)
        zeros += bytes[i] == 0;
    return length - zeros;
}

// 16 bytes without a zero among them take 16 keystream bytes at once; false (nothing done)
// when the block holds a zero.
inline bool ApplyBlock(unsigned char* bytes, const unsigned char* key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)) != 0) return false;
    const __m128i out = _mm_xor_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key)));
    const __m128i keep = _mm_and_si128(_mm_cmpeq_epi8(out, zero), x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_or_si128(out, keep));
    return true;
}
#else
std::size_t CountNonZero(const unsigned char* bytes, std::size_t length) {
    return length - static_cast<std::size_t>(std::count(bytes, bytes + length, 0));
}

inline bool ApplyBlock(unsigned char* bytes, const unsigned char* key) {
    if (std::find(bytes, bytes + kBlock, 0) != bytes + kBlock) return false;
    for (std::size_t i = 0; i < kBlock; ++i)
        ApplyByte(bytes[i], key[i]);
    return true;
}
#endif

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
    AraRegisters registers{r1_, r2_, r3_};
    ApplyByte(byte, NextKeystreamByte(registers));
    r1_ = registers.r1;
    r2_ = registers.r2;
    r3_ = registers.r3;
}

void CARACrypt::Transform(const std::string& key, void* buffer, std::size_t length) {
    SetKey(key);
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    // The keystream does not depend on the data, so it is made ahead; only as much as the
    // non-zero bytes use, so the registers end where byte-by-byte stepping leaves them.
    std::size_t streamLeft = CountNonZero(bytes, length);
    AraRegisters registers{r1_, r2_, r3_};
    unsigned char stream[kStreamPiece];
    std::size_t at = 0, held = 0;
    std::size_t i = 0;
    while (i < length) {
        if (held - at < kBlock && streamLeft > 0) {
            std::memmove(stream, stream + at, held - at);
            held -= at;
            at = 0;
            const std::size_t make = std::min(kStreamPiece - held, streamLeft);
            FillKeystream(registers, stream + held, make);
            held += make;
            streamLeft -= make;
        }
        if (length - i >= kBlock && held - at >= kBlock && ApplyBlock(bytes + i, stream + at)) {
            i += kBlock;
            at += kBlock;
            continue;
        }
        // A block with zeros in it, or the last bytes: one at a time.
        const std::size_t end = std::min(length, i + kBlock);
        for (; i < end; ++i) {
            if (bytes[i] != 0) ApplyByte(bytes[i], stream[at++]);
        }
    }
    r1_ = registers.r1;
    r2_ = registers.r2;
    r3_ = registers.r3;
}

void CARACrypt::TransformText(const std::string& key, std::string& text) {
    Transform(key, text.data(), text.size());
}
