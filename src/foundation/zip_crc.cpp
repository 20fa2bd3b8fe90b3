#include "foundation/zip_crc.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#define ZIP_CRC_FOLDING 1
#endif

namespace {

bool allowed = true;

// zlib's own loop, in pieces its length type holds.
std::uint32_t TableCrc(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
    while (length > 0) {
        const std::size_t piece = std::min<std::size_t>(length, UINT_MAX);
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(piece)));
        bytes += piece;
        length -= piece;
    }
    return crc;
}

#if defined(ZIP_CRC_FOLDING)
#define FOLDING_FUNCTION __attribute__((target("pclmul,sse4.1")))

// The constants of folding for the reflected polynomial 0xEDB88320 (x^n mod P for the fold
// distances of 512 and 128 bits, 64 and 32 bits for the last steps, and Barrett's mu and P);
// see Gopal et al., "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ", Intel 2009.
constexpr std::uint64_t kFold512Low = 0x154442bd4, kFold512High = 0x1c6e41596;
constexpr std::uint64_t kFold128Low = 0x1751997d0, kFold128High = 0x0ccaa009e;
constexpr std::uint64_t kFold64 = 0x163cd6124;
constexpr std::uint64_t kPolynomial = 0x1db710641, kMu = 0x1f7011641;

FOLDING_FUNCTION inline __m128i Load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The 128 bits of `x` carried 128 (or 512) bits further along the message.
FOLDING_FUNCTION inline __m128i Fold(__m128i x, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, constants, 0x00),
                         _mm_clmulepi64_si128(x, constants, 0x11));
}

// The CRC (without zlib's inversions) of a multiple of 16 bytes, at least 64.
FOLDING_FUNCTION std::uint32_t FoldedCrc(std::uint32_t crc, const unsigned char* bytes,
                                         std::size_t length) {
    __m128i x0 = _mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = Load(bytes + 16), x2 = Load(bytes + 32), x3 = Load(bytes + 48);
    bytes += 64;
    length -= 64;
    const __m128i by512 = _mm_set_epi64x(kFold512High, kFold512Low);
    for (; length >= 64; length -= 64, bytes += 64) {
        x0 = _mm_xor_si128(Fold(x0, by512), Load(bytes));
        x1 = _mm_xor_si128(Fold(x1, by512), Load(bytes + 16));
        x2 = _mm_xor_si128(Fold(x2, by512), Load(bytes + 32));
        x3 = _mm_xor_si128(Fold(x3, by512), Load(bytes + 48));
    }
    const __m128i by128 = _mm_set_epi64x(kFold128High, kFold128Low);
    __m128i x = _mm_xor_si128(Fold(x0, by128), x1);
    x = _mm_xor_si128(Fold(x, by128), x2);
    x = _mm_xor_si128(Fold(x, by128), x3);
    for (; length >= 16; length -= 16, bytes += 16)
        x = _mm_xor_si128(Fold(x, by128), Load(bytes));
    // 128 bits to 64, adding the 32 zero bits a CRC appends, then to 32 by Barrett reduction.
    x = _mm_xor_si128(_mm_clmulepi64_si128(by128, x, 0x01), _mm_srli_si128(x, 8));
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i by64 = _mm_set_epi64x(0, kFold64);
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), by64, 0x00),
                      _mm_srli_si128(x, 4));
    const __m128i barrett = _mm_set_epi64x(kMu, kPolynomial);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool HaveFolding() {
    static const bool have =
        __builtin_cpu_supports("pclmul") != 0 && __builtin_cpu_supports("sse4.1") != 0;
    return have && allowed;
}
#endif

} // namespace

namespace zipcrc {
void AllowFolding(bool allow) {
    allowed = allow;
}
} // namespace zipcrc

std::uint32_t ZipCrc32(std::uint32_t crc, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
#if defined(ZIP_CRC_FOLDING)
    if (length >= 64 && HaveFolding()) {
        const std::size_t folded = length & ~std::size_t(15);
        crc = ~FoldedCrc(~crc, bytes, folded);
        bytes += folded;
        length -= folded;
    }
#endif
    return TableCrc(crc, bytes, length);
}
