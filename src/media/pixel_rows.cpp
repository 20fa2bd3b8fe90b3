/*
 * Fills and colour-keyed copies over rows of 3-byte pixels in blue, green, red order; a keyed copy
 * leaves the target pixel alone where the source equals the key. A row goes through the widest
 * vectors first, then 16-pixel blocks, then single pixels, each stage starting where the one
 * before stopped. CopyKeyedPixels compares the addresses first, because the way two rows overlap
 * decides which stages may run. The block functions apply the row functions to many rows and
 * accept negative strides.
 */
#include "media/pixel_rows.h"

#include "media/pixel_rows_avx2.h"
#include "media/pixel_rows_avx512.h"

#include <cstring>
#include <utility>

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

// Each pixel is written before the next is read, and overlapping rows depend on that. With the
// target one pixel ahead of its source, a row A B C without key pixels spreads A over every
// following pixel.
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
// Three vectors seen as one 48-byte row.
struct Row48 {
    __m128i v0, v1, v2;
};

inline Row48 Load48(const std::uint8_t* at) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32))};
}

// The row moved by n bytes towards its start or its end, bytes of the neighbouring vector
// coming in.
template <int n>
inline Row48 TowardsStart(const Row48& r) {
    // For n = 1, byte 15 of v0 comes from byte 0 of v1. The last n bytes of the row become zero,
    // which does no harm: the last pixel starts at byte 45 and needs only bytes 46 and 47 after
    // it.
    return {_mm_or_si128(_mm_srli_si128(r.v0, n), _mm_slli_si128(r.v1, 16 - n)),
            _mm_or_si128(_mm_srli_si128(r.v1, n), _mm_slli_si128(r.v2, 16 - n)),
            _mm_srli_si128(r.v2, n)};
}
// The mirror of TowardsStart: bytes cross from each vector into the next one, and the first n
// bytes of the row become zero.
template <int n>
inline Row48 TowardsEnd(const Row48& r) {
    return {_mm_slli_si128(r.v0, n),
            _mm_or_si128(_mm_slli_si128(r.v1, n), _mm_srli_si128(r.v0, 16 - n)),
            _mm_or_si128(_mm_slli_si128(r.v2, n), _mm_srli_si128(r.v1, 16 - n))};
}

// Works byte by byte: 0xFF in keep takes the old byte, 0 takes the source byte.
inline __m128i Blend(__m128i keep, __m128i old, __m128i source) {
    return _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, source));
}

// Whole blocks of 16 pixels; returns how many pixels it copied.
std::size_t CopyKeyedBlocks(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                            PixelBgr key) {
    if (count < kBlockPixels) return 0;
    std::uint8_t pattern[kBlockBytes];
    Pattern(pattern, key);
    // Byte 3i of a block stands for pixel i.
    std::uint8_t starts[kBlockBytes] = {};
    for (std::size_t i = 0; i < kBlockBytes; i += 3)
        starts[i] = 0xFF;
    const Row48 keyBytes = Load48(pattern);
    const Row48 pixelStarts = Load48(starts);
    std::size_t done = 0;
    for (; count - done >= kBlockPixels;
         done += kBlockPixels, from += kBlockBytes, to += kBlockBytes) {
        // All 48 source bytes are loaded before anything is stored. A target behind its source may
        // therefore overwrite this block's source, and it cannot reach the source of the next
        // block.
        const Row48 source = Load48(from);
        const Row48 same = {_mm_cmpeq_epi8(source.v0, keyBytes.v0),
                            _mm_cmpeq_epi8(source.v1, keyBytes.v1),
                            _mm_cmpeq_epi8(source.v2, keyBytes.v2)};
        // A pixel is the key when its three bytes all are: AND each byte with the next two,
        // keep the result at the pixel's first byte, then spread it over the other two.
        const Row48 next1 = TowardsStart<1>(same), next2 = TowardsStart<2>(same);
        // With key 10 20 30, a pixel 10 20 30 compares as FF FF FF and leaves FF at its first
        // byte; a pixel 10 20 99 compares as FF FF 00 and leaves 0, so it is copied whole. The
        // pixelStarts mask drops matches that straddle two pixels, such as green and red of one
        // with blue of the next.
        const Row48 isKey = {_mm_and_si128(_mm_and_si128(same.v0, next1.v0),
                                           _mm_and_si128(next2.v0, pixelStarts.v0)),
                             _mm_and_si128(_mm_and_si128(same.v1, next1.v1),
                                           _mm_and_si128(next2.v1, pixelStarts.v1)),
                             _mm_and_si128(_mm_and_si128(same.v2, next1.v2),
                                           _mm_and_si128(next2.v2, pixelStarts.v2))};
        // An FF at byte 3i now also appears at 3i + 1 and 3i + 2, covering the whole pixel.
        const Row48 spread1 = TowardsEnd<1>(isKey), spread2 = TowardsEnd<2>(isKey);
        const Row48 old = Load48(to);
        __m128i* target = reinterpret_cast<__m128i*>(to);
        // Key pixels are stored too, with their old value, so all 48 target bytes are written in
        // every round.
        _mm_storeu_si128(target, Blend(_mm_or_si128(isKey.v0, _mm_or_si128(spread1.v0, spread2.v0)),
                                       old.v0, source.v0));
        _mm_storeu_si128(
            target + 1,
            Blend(_mm_or_si128(isKey.v1, _mm_or_si128(spread1.v1, spread2.v1)), old.v1, source.v1));
        _mm_storeu_si128(
            target + 2,
            Blend(_mm_or_si128(isKey.v2, _mm_or_si128(spread1.v2, spread2.v2)), old.v2, source.v2));
    }
    // A multiple of 16: for 40 pixels it is 32, and the caller copies the other 8.
    return done;
}
#else
// Without SSE2 no pixel is reported as done, so the caller's later stage copies them.
std::size_t CopyKeyedBlocks(std::uint8_t*, const std::uint8_t*, std::size_t, PixelBgr) {
    return 0;
}
#endif

// Pixels the wider vectors have done, where the processor has them. When the rows lie apart,
// a last block ends with the row, overlapping pixels already done: doing a pixel twice gives
// the same bytes then.
std::size_t CopyKeyedWide(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                          PixelBgr key, bool apart) {
#if defined(QINVAR_PIXEL_ROWS_AVX2)
    if (!pixelrows::HaveAvx2()) return 0;
    const std::size_t done = pixelrows::CopyKeyedBlocksAvx2(to, from, count, key);
    // With nothing done, the row may be shorter than a wide block and the subtraction below would
    // wrap around. Rows that overlap must not take the second pass, since their source may already
    // have been overwritten.
    if (done == 0 || done == count || !apart) return done;
    const std::size_t last = count - pixelrows::kWidePixels;
    pixelrows::CopyKeyedBlocksAvx2(to + 3 * last, from + 3 * last, pixelrows::kWidePixels, key);
    return count;
#else
    (void)to, (void)from, (void)count, (void)key, (void)apart;
    return 0;
#endif
}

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
    // The rest is under 48 bytes and starts on a pixel boundary, as 48 is a multiple of 3. For 20
    // pixels, 60 bytes make one block and a tail of 12 bytes, or 4 pixels.
    std::memcpy(row, pattern, bytes);
}

void FillPixelBlock(std::uint8_t* first, std::ptrdiff_t stride, std::size_t count, std::size_t rows,
                    PixelBgr colour) {
    // Needed for zero rows, as the first row is otherwise filled before the loop tests the count.
    if (rows == 0 || count == 0) return;
#if defined(QINVAR_PIXEL_ROWS_AVX2)
    if (count >= 32 && pixelrows::HaveAvx2()) {
        pixelrows::FillPixelBlockAvx2(first, stride, count, rows, colour);
        return;
    }
#endif
    FillPixels(first, count, colour);
    // The first row serves as the source for the others, so rows must not overlap: memcpy does not
    // allow it. The row number is made signed before multiplying so that a negative stride steps
    // backwards.
    for (std::size_t row = 1; row < rows; ++row)
        std::memcpy(first + static_cast<std::ptrdiff_t>(row) * stride, first, 3 * count);
}

void CopyKeyedPixels(std::uint8_t* to, const std::uint8_t* from, std::size_t count, PixelBgr key) {
    // A target just ahead of its source sees pixels already copied: only one by one does that.
    const auto target = reinterpret_cast<std::uintptr_t>(to);
    const auto source = reinterpret_cast<std::uintptr_t>(from);
    // For 10 pixels, or 30 bytes, with the source at 1000: a target at 1003 is ahead, one at 1030
    // is apart, and one at 997 is neither. The last case, like equal addresses, may use blocks but
    // not the overlapping final block.
    const bool targetAhead = target > source && target - source < 3 * count;
    const bool apart = target >= source + 3 * count || source >= target + 3 * count;
    std::size_t done = 0;
#if defined(QINVAR_PIXEL_ROWS_AVX512)
    if (!targetAhead && pixelrows::HaveAvx512()) {
        pixelrows::CopyKeyedPixelsAvx512(to, from, count, key);
        return;
    }
#endif
    if (!targetAhead) {
        done = CopyKeyedWide(to, from, count, key, apart);
        done += CopyKeyedBlocks(to + 3 * done, from + 3 * done, count - done, key);
    }
    // Takes the tail the blocks left, or the whole row when the target is ahead, since done is
    // still 0 then.
    CopyKeyedPixelsOneByOne(to + 3 * done, from + 3 * done, count - done, key);
}

void CopyKeyedPixelBlock(std::uint8_t* to, std::ptrdiff_t toStride, const std::uint8_t* from,
                         std::ptrdiff_t fromStride, std::size_t count, std::size_t rows,
                         PixelBgr key) {
    // Zero rows must leave here, because rows - 1 below would wrap around.
    if (rows == 0 || count == 0) return;
    // The bytes each block spans, from its lowest row to the end of its highest.
    const auto span = [rows, count](const std::uint8_t* first, std::ptrdiff_t stride) {
        const auto start = reinterpret_cast<std::uintptr_t>(first);
        // A negative offset wraps as unsigned, and adding start wraps it back. With 3 rows of 10
        // pixels, first row at 1000 and stride -100, the span is 800 to 1030; with stride 100 it
        // is 1000 to 1230.
        const auto last =
            static_cast<std::uintptr_t>(static_cast<std::ptrdiff_t>(rows - 1) * stride);
        const std::uintptr_t low = stride < 0 ? start + last : start;
        const std::uintptr_t high = (stride < 0 ? start : start + last) + 3 * count;
        return std::pair<std::uintptr_t, std::uintptr_t>(low, high);
    };
    const auto target = span(to, toStride);
    const auto source = span(from, fromStride);
    // The upper ends are exclusive, so blocks that merely touch count as apart.
    const bool apart = target.second <= source.first || source.second <= target.first;
    // Row order shows in the result only when the blocks share memory. Blocks that lie apart can
    // thus be walked from the last row, which has the lowest target address, upwards through
    // memory.
    if (apart && toStride < 0) {
        // The test comes before the decrement, so the unsigned counter visits 2, 1, 0 for 3 rows
        // and stops without a wrapped index being used.
        for (std::size_t row = rows; row-- > 0;) {
            const auto r = static_cast<std::ptrdiff_t>(row);
            CopyKeyedPixels(to + r * toStride, from + r * fromStride, count, key);
        }
        return;
    }
    // Overlapping blocks keep the order from row 0, since a row may read what an earlier one
    // wrote; reversing it could change the picture.
    for (std::size_t row = 0; row < rows; ++row) {
        const auto r = static_cast<std::ptrdiff_t>(row);
        CopyKeyedPixels(to + r * toStride, from + r * fromStride, count, key);
    }
}
