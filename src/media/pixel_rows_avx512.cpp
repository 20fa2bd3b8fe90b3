#include "media/pixel_rows_avx512.h"

#if defined(QINVAR_PIXEL_ROWS_AVX512)
#include <immintrin.h>

namespace pixelrows {

namespace {

#define AVX512_FUNCTION __attribute__((target("avx512f,avx512bw")))

// 64 pixels fill three 64-byte vectors exactly; bit i of a vector's mask stands for its byte i.
constexpr std::size_t kBlockPixels = 64;
constexpr std::size_t kBlockBytes = 3 * kBlockPixels;

// The bits of the bytes that start a pixel, in each of the three vectors: a block starts with
// a pixel, so the first vector has them at 0, 3, 6, ..., the second (from byte 64) at 2, 5,
// ..., the third (from byte 128) at 1, 4, ....
constexpr std::uint64_t kStarts0 = 0x9249249249249249, kStarts1 = 0x4924924924924924,
                        kStarts2 = 0x2492492492492492;

// For each byte of a block, which of the key's three bytes it is compared with.
struct KeyPlaces {
    alignas(64) std::uint8_t bytes[kBlockBytes];
    constexpr KeyPlaces() : bytes() {
        for (std::size_t i = 0; i < kBlockBytes; ++i)
            bytes[i] = static_cast<std::uint8_t>(i % 3);
    }
};
constexpr KeyPlaces kKeyPlacesTable;
constexpr const std::uint8_t* kKeyPlaces = kKeyPlacesTable.bytes;

struct Block {
    __m512i v0, v1, v2;
};

// Copies one block of up to 64 pixels; `limit0` to `limit2` mark the bytes of the row within
// it (all of them but at the end of a row), and only those are read or written.
AVX512_FUNCTION inline void CopyBlock(std::uint8_t* to, const std::uint8_t* from,
                                      const Block& keyBytes, std::uint64_t limit0,
                                      std::uint64_t limit1, std::uint64_t limit2) {
    const __m512i s0 = _mm512_maskz_loadu_epi8(_cvtu64_mask64(limit0), from);
    const __m512i s1 = _mm512_maskz_loadu_epi8(_cvtu64_mask64(limit1), from + 64);
    const __m512i s2 = _mm512_maskz_loadu_epi8(_cvtu64_mask64(limit2), from + 128);
    // Bytes equal to the key's byte in their place; a pixel is the key when the bytes at its
    // start and the next two all are, which may reach into the next vector.
    const std::uint64_t m0 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(s0, keyBytes.v0));
    const std::uint64_t m1 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(s1, keyBytes.v1));
    const std::uint64_t m2 = _cvtmask64_u64(_mm512_cmpeq_epi8_mask(s2, keyBytes.v2));
    const std::uint64_t k0 = m0 & (m0 >> 1 | m1 << 63) & (m0 >> 2 | m1 << 62) & kStarts0;
    const std::uint64_t k1 = m1 & (m1 >> 1 | m2 << 63) & (m1 >> 2 | m2 << 62) & kStarts1;
    const std::uint64_t k2 = m2 & (m2 >> 1) & (m2 >> 2) & kStarts2;
    // Each key pixel's start spread over its three bytes, again across vectors.
    const std::uint64_t skip0 = k0 | k0 << 1 | k0 << 2;
    const std::uint64_t skip1 = k1 | k1 << 1 | k1 << 2 | k0 >> 63 | k0 >> 62;
    const std::uint64_t skip2 = k2 | k2 << 1 | k2 << 2 | k1 >> 63 | k1 >> 62;
    _mm512_mask_storeu_epi8(to, _cvtu64_mask64(limit0 & ~skip0), s0);
    _mm512_mask_storeu_epi8(to + 64, _cvtu64_mask64(limit1 & ~skip1), s1);
    _mm512_mask_storeu_epi8(to + 128, _cvtu64_mask64(limit2 & ~skip2), s2);
}

// The lowest `bytes` bits (0 to 64).
inline std::uint64_t LowBits(std::size_t bytes) {
    return bytes >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bytes) - 1;
}

} // namespace

bool HaveAvx512() {
    static const bool have =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return have && WidthAllowed(VectorWidth::k512);
}

AVX512_FUNCTION void CopyKeyedPixelsAvx512(std::uint8_t* to, const std::uint8_t* from,
                                           std::size_t count, PixelBgr key) {
    // The key's three bytes in every 128-bit lane, then each byte of the block picks its own.
    const __m512i lanes = _mm512_set1_epi32(
        static_cast<int>(key.blue | std::uint32_t(key.green) << 8 | std::uint32_t(key.red) << 16));
    const Block keyBytes{_mm512_shuffle_epi8(lanes, _mm512_load_si512(kKeyPlaces)),
                         _mm512_shuffle_epi8(lanes, _mm512_load_si512(kKeyPlaces + 64)),
                         _mm512_shuffle_epi8(lanes, _mm512_load_si512(kKeyPlaces + 128))};
    constexpr std::uint64_t kAll = ~std::uint64_t(0);
    for (; count >= kBlockPixels; count -= kBlockPixels, from += kBlockBytes, to += kBlockBytes)
        CopyBlock(to, from, keyBytes, kAll, kAll, kAll);
    if (count == 0) return;
    const std::size_t bytes = 3 * count;
    CopyBlock(to, from, keyBytes, LowBits(bytes), bytes > 64 ? LowBits(bytes - 64) : 0,
              bytes > 128 ? LowBits(bytes - 128) : 0);
}

} // namespace pixelrows
#endif
