// One axis of a block copy between two pictures: the destination span and the source span
// move together, so a cut at either start moves both and shortens the copy alike.
#pragma once

#include <algorithm>
#include <cstdint>

// Clips the span of `count` pixels copied from `src` to `dst` so that it lies within
// [dstFirst, dstEnd) on the destination and [0, srcSize) on the source. A count left at zero or
// below means nothing is copied.
inline void ClipBlitSpan(std::int64_t& dst, std::int64_t& src, std::int64_t& count,
                         std::int64_t dstFirst, std::int64_t dstEnd, std::int64_t srcSize) {
    if (dst < dstFirst) {
        src += dstFirst - dst;
        count -= dstFirst - dst;
        dst = dstFirst;
    }
    if (src < 0) {
        dst -= src;
        count += src;
        src = 0;
    }
    count = std::min({count, dstEnd - dst, srcSize - src});
}
