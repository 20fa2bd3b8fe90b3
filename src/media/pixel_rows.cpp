#include "media/pixel_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 16 pixels fill three 16-byte vectors exactly.
constexpr std::size_t kBlockPixels = 16;
constexpr std::size_t kBlockBytes = 3 * kBlockPixels;

// The colour repeated over one block.
void Pattern(std::uint8_t (&pattern)[kBlockBytes], PixelBgr colour) {
    for (std::size_t i = 0; i < kBlockBytes; i += 3) {
        pattern[i] = colour.blue;
        pattern[i + 1] = colour.green;
        pattern[i + 2] = colour.red;
    }
}

void CopyKeyedPixelsOneByOne(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                             PixelBgr key) {
    for (std::size_t i = 0; i < count; ++i, from += 3, to += 3) {
        if (from[0] == key.blue && from[1] == key.green && from[2] == key.red) continue;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}

#if defined(__SSE2__)
// The bytes of the three vectors as one 48-byte row, moved by `n` bytes towards its start or its
// end, bytes from the neighbouring vector coming in.
template <int n>
inline void TowardsStart(const __m128i (&v)[3], __m128i (&out)[3]) {
    out[0] = _mm_or_si128(_mm_srli_si128(v[0], n), _mm_slli_si128(v[1], 16 - n));
    out[1] = _mm_or_si128(_mm_srli_si128(v[1], n), _mm_slli_si128(v[2], 16 - n));
    out[2] = _mm_srli_si128(v[2], n);
}
template <int n>
inline void TowardsEnd(const __m128i (&v)[3], __m128i (&out)[3]) {
    out[0] = _mm_slli_si128(v[0], n);
    out[1] = _mm_or_si128(_mm_slli_si128(v[1], n), _mm_srli_si128(v[0], 16 - n));
    out[2] = _mm_or_si128(_mm_slli_si128(v[2], n), _mm_srli_si128(v[1], 16 - n));
}

// Whole blocks of 16 pixels; returns how many pixels it copied.
std::size_t CopyKeyedBlocks(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                            PixelBgr key) {
    std::uint8_t pattern[kBlockBytes];
    Pattern(pattern, key);
    // Byte 3i of a block stands for pixel i.
    std::uint8_t starts[kBlockBytes] = {};
    for (std::size_t i = 0; i < kBlockBytes; i += 3)
        starts[i] = 0xFF;
    __m128i keyBytes[3], pixelStarts[3];
    for (int v = 0; v < 3; ++v) {
        keyBytes[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16 * v));
        pixelStarts[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(starts + 16 * v));
    }
    std::size_t done = 0;
    for (; count - done >= kBlockPixels;
         done += kBlockPixels, from += kBlockBytes, to += kBlockBytes) {
        __m128i source[3], same[3];
        for (int v = 0; v < 3; ++v) {
            source[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * v));
            same[v] = _mm_cmpeq_epi8(source[v], keyBytes[v]);
        }
        // A pixel is the key when its three bytes all are: AND each byte with the next two,
        // keep the result at the pixel's first byte, then spread it over the other two.
        __m128i next1[3], next2[3], isKey[3], spread1[3], spread2[3];
        TowardsStart<1>(same, next1);
        TowardsStart<2>(same, next2);
        for (int v = 0; v < 3; ++v) {
            isKey[v] = _mm_and_si128(_mm_and_si128(same[v], next1[v]),
                                     _mm_and_si128(next2[v], pixelStarts[v]));
        }
        TowardsEnd<1>(isKey, spread1);
        TowardsEnd<2>(isKey, spread2);
        for (int v = 0; v < 3; ++v) {
            const __m128i keep = _mm_or_si128(isKey[v], _mm_or_si128(spread1[v], spread2[v]));
            __m128i* target = reinterpret_cast<__m128i*>(to + 16 * v);
            const __m128i old = _mm_loadu_si128(target);
            _mm_storeu_si128(
                target, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, source[v])));
        }
    }
    return done;
}
#else
std::size_t CopyKeyedBlocks(std::uint8_t*, const std::uint8_t*, std::size_t, PixelBgr) {
    return 0;
}
#endif

} // namespace

void FillPixels(std::uint8_t* row, std::size_t count, PixelBgr colour) {
    std::uint8_t pattern[kBlockBytes];
    Pattern(pattern, colour);
    std::size_t bytes = count * 3;
#if defined(__SSE2__)
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 16));
    const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + 32));
    for (; bytes >= kBlockBytes; bytes -= kBlockBytes, row += kBlockBytes) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row), p0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16), p1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 32), p2);
    }
#else
    for (; bytes >= kBlockBytes; bytes -= kBlockBytes, row += kBlockBytes)
        std::memcpy(row, pattern, kBlockBytes);
#endif
    std::memcpy(row, pattern, bytes);
}

void CopyKeyedPixels(std::uint8_t* to, const std::uint8_t* from, std::size_t count, PixelBgr key) {
    // A target just ahead of its source sees pixels already copied: only one by one does that.
    const auto target = reinterpret_cast<std::uintptr_t>(to);
    const auto source = reinterpret_cast<std::uintptr_t>(from);
    const bool targetAhead = target > source && target - source < 3 * count;
    const std::size_t done = targetAhead ? 0 : CopyKeyedBlocks(to, from, count, key);
    CopyKeyedPixelsOneByOne(to + 3 * done, from + 3 * done, count - done, key);
}
