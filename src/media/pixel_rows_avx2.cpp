#include "media/pixel_rows_avx2.h"

#if defined(QINVAR_PIXEL_ROWS_AVX2)
#include <immintrin.h>

namespace pixelrows {

namespace {

constexpr std::size_t kPixels = kWidePixels;
constexpr std::size_t kBytes = 3 * kPixels;

#define AVX2_FUNCTION __attribute__((target("avx2")))

AVX2_FUNCTION inline __m256i Load(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
AVX2_FUNCTION inline void Store(std::uint8_t* at, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// Pixels 4k to 4k+7 (from byte 12k) widened to 32-bit lanes, the unused byte zero. The high
// half is read from `shift` bytes before pixel 4k+4, so that the last read of a block can end
// where the block ends.
template <int shift>
AVX2_FUNCTION inline __m256i EightPixels(const std::uint8_t* at) {
    const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(at + 12 - shift),
                                              reinterpret_cast<const __m128i*>(at));
    const __m256i widen =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, shift, shift + 1,
                         shift + 2, -1, shift + 3, shift + 4, shift + 5, -1, shift + 6, shift + 7,
                         shift + 8, -1, shift + 9, shift + 10, shift + 11, -1);
    return _mm256_shuffle_epi8(bytes, widen);
}

} // namespace

namespace {
VectorWidth widest = VectorWidth::k512;
} // namespace

void LimitVectorWidth(VectorWidth width) {
    widest = width;
}

bool WidthAllowed(VectorWidth width) {
    return width <= widest;
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have && WidthAllowed(VectorWidth::k256);
}

AVX2_FUNCTION void FillPixelBlockAvx2(std::uint8_t* first, std::ptrdiff_t stride, std::size_t count,
                                      std::size_t rows, PixelBgr colour) {
    std::uint8_t pattern[kBytes];
    for (std::size_t i = 0; i < kBytes; i += 3) {
        pattern[i] = colour.blue;
        pattern[i + 1] = colour.green;
        pattern[i + 2] = colour.red;
    }
    const __m256i p0 = Load(pattern), p1 = Load(pattern + 32), p2 = Load(pattern + 64);
    const std::size_t bytes = 3 * count;
    for (std::size_t r = 0; r < rows; ++r) {
        std::uint8_t* row = first + static_cast<std::ptrdiff_t>(r) * stride;
        // The last block ends where the row ends, overlapping the one before: a block starts
        // at a whole pixel either way, and storing the same bytes twice is harmless.
        for (std::size_t at = 0;; at += kBytes) {
            if (at + kBytes > bytes) at = bytes - kBytes;
            Store(row + at, p0);
            Store(row + at + 32, p1);
            Store(row + at + 64, p2);
            if (at + kBytes == bytes) break;
        }
    }
}

AVX2_FUNCTION std::size_t CopyKeyedBlocksAvx2(std::uint8_t* to, const std::uint8_t* from,
                                              std::size_t count, PixelBgr key) {
    const __m256i keyLanes = _mm256_set1_epi32(
        static_cast<int>(key.blue | std::uint32_t(key.green) << 8 | std::uint32_t(key.red) << 16));
    // After packing, groups of 4 pixels come in the order 0 2 4 6 | 1 3 5 7.
    const __m256i groupOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // The byte of pixel i spread over its three bytes, 16 output bytes a half.
    const __m256i spread0 = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5,
                                             6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m256i spread1 =
        _mm256_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15, 0, 0, 0, 1,
                         1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m256i spread2 =
        _mm256_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12,
                         12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    std::size_t done = 0;
    for (; count - done >= kPixels; done += kPixels, from += kBytes, to += kBytes) {
        const __m256i m0 = _mm256_cmpeq_epi32(EightPixels<0>(from), keyLanes);
        const __m256i m1 = _mm256_cmpeq_epi32(EightPixels<0>(from + 24), keyLanes);
        const __m256i m2 = _mm256_cmpeq_epi32(EightPixels<0>(from + 48), keyLanes);
        const __m256i m3 = _mm256_cmpeq_epi32(EightPixels<4>(from + 72), keyLanes);
        // One byte a pixel, pixels 0 to 31 in order.
        const __m256i packed =
            _mm256_packs_epi16(_mm256_packs_epi32(m0, m1), _mm256_packs_epi32(m2, m3));
        const __m256i isKey = _mm256_permutevar8x32_epi32(packed, groupOrder);
        const __m256i low = _mm256_permute2x128_si256(isKey, isKey, 0x00);
        const __m256i high = _mm256_permute2x128_si256(isKey, isKey, 0x11);
        const __m256i keep0 = _mm256_shuffle_epi8(low, spread0);
        const __m256i keep1 = _mm256_shuffle_epi8(isKey, spread1);
        const __m256i keep2 = _mm256_shuffle_epi8(high, spread2);
        Store(to, _mm256_blendv_epi8(Load(from), Load(to), keep0));
        Store(to + 32, _mm256_blendv_epi8(Load(from + 32), Load(to + 32), keep1));
        Store(to + 64, _mm256_blendv_epi8(Load(from + 64), Load(to + 64), keep2));
    }
    return done;
}

} // namespace pixelrows
#endif
