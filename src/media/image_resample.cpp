// Fixed-point box-filter resampling: every target pixel is the area average of the source
// pixels it covers, computed in 32-bit accumulators whose top byte is the result. Nothing is
// rounded, so a flat 255 may come out 254 where the weights were truncated; screens and
// stored thumbnails are made this way, so the arithmetic stays exactly as it is.
#include "media/image_resample.h"

#include "media/dib.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::vector<ResampleWeight> MakeWeights(int n, int m, bool shrink) {
    std::vector<ResampleWeight> weights(static_cast<std::size_t>(n));
    const int full = shrink ? static_cast<int>((std::int64_t(m) * 4096) / n) : 4096;
    const std::int64_t divisor = shrink ? n : m;
    std::int64_t pos = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t end = pos + m;
        ResampleWeight& w = weights[static_cast<std::size_t>(i)];
        if (end > n) {
            w.w0 = static_cast<int>(((n - pos) * 4096) / divisor);
            w.w1 = static_cast<int>(((end - n) * 4096) / divisor);
            pos = end - n;
        } else {
            w.w0 = full;
            if (end == n) {
                w.w1 = -1;
                pos = 0;
            } else {
                pos = end;
            }
        }
    }
    return weights;
}

namespace {

// Both images hold pixels, the target no larger than the source on either axis.
void ShrinkBits(const CDib& src, CDib& dst) {
    const int sw = src.GetWidth(), sh = src.GetHeight(), tw = dst.GetWidth();
    const std::vector<ResampleWeight> wx = MakeWeights(sw, tw, true);
    const std::vector<ResampleWeight> wy = MakeWeights(sh, dst.GetHeight(), true);
    // One spare cell at the end takes the (zero) share of the next cell after the last pixel,
    // so the inner loop adds every share without a test; adding zero changes no sum.
    std::vector<std::uint32_t> current(static_cast<std::size_t>(tw + 1) * 3);
    std::vector<std::uint32_t> next(current.size());
    const std::size_t rowBytes = static_cast<std::size_t>(tw) * 3;
    int outRow = 0;
    // Rows in memory order (bottom row first); the target rows come out in the same order.
    for (int r = 0; r < sh; ++r) {
        const std::uint8_t* s = src.GetBits() + static_cast<std::ptrdiff_t>(r) * src.GetStride();
        const ResampleWeight y = wy[static_cast<std::size_t>(r)];
        const std::uint32_t y0 = std::uint32_t(y.w0), y1 = y.w1 > 0 ? std::uint32_t(y.w1) : 0;
        std::uint32_t* cur = current.data();
        std::uint32_t* nxt = next.data();
        for (int i = 0; i < sw; ++i, s += 3) {
            const ResampleWeight x = wx[static_cast<std::size_t>(i)];
            const std::uint32_t x0 = std::uint32_t(x.w0), x1 = x.w1 > 0 ? std::uint32_t(x.w1) : 0;
            const std::uint32_t a = x0 * y0, b = x1 * y0, c = x0 * y1, d = x1 * y1;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t v = s[k];
                cur[k] += a * v;
                cur[k + 3] += b * v;
                nxt[k] += c * v;
                nxt[k + 3] += d * v;
            }
            if (x.w1 != 0) {
                cur += 3;
                nxt += 3;
            }
        }
        if (y.w1 != 0) {
            std::uint8_t* out =
                dst.GetBits() + static_cast<std::ptrdiff_t>(outRow++) * dst.GetStride();
            for (std::size_t k = 0; k < rowBytes; ++k) {
                out[k] = static_cast<std::uint8_t>(current[k] >> 24);
            }
            std::fill(current.begin(), current.end(), 0);
            std::swap(current, next);
        }
    }
}

// Both images hold pixels, the target no smaller than the source on either axis.
void EnlargeBits(const CDib& src, CDib& dst) {
    const int tw = dst.GetWidth(), th = dst.GetHeight();
    const std::vector<ResampleWeight> wx = MakeWeights(tw, src.GetWidth(), false);
    const std::vector<ResampleWeight> wy = MakeWeights(th, src.GetHeight(), false);
    int srcRow = 0;
    for (int r = 0; r < th; ++r) {
        const ResampleWeight y = wy[static_cast<std::size_t>(r)];
        const std::uint8_t* p =
            src.GetBits() + static_cast<std::ptrdiff_t>(srcRow) * src.GetStride();
        // The row one further in memory; read only when y.w1 > 0, which never happens on the
        // last source row.
        const std::uint8_t* b = p + src.GetStride();
        std::uint8_t* out = dst.GetBits() + static_cast<std::ptrdiff_t>(r) * dst.GetStride();
        int col = 0;
        for (int i = 0; i < tw; ++i, out += 3) {
            const ResampleWeight x = wx[static_cast<std::size_t>(i)];
            const std::size_t o = static_cast<std::size_t>(col) * 3;
            for (int c = 0; c < 3; ++c) {
                std::uint32_t acc =
                    std::uint32_t(p[o + c]) * std::uint32_t(x.w0) * std::uint32_t(y.w0);
                if (x.w1 > 0)
                    acc += std::uint32_t(p[o + 3 + c]) * std::uint32_t(x.w1) * std::uint32_t(y.w0);
                if (y.w1 > 0) {
                    acc += std::uint32_t(b[o + c]) * std::uint32_t(x.w0) * std::uint32_t(y.w1);
                    if (x.w1 > 0) {
                        acc +=
                            std::uint32_t(b[o + 3 + c]) * std::uint32_t(x.w1) * std::uint32_t(y.w1);
                    }
                }
                out[c] = static_cast<std::uint8_t>(acc >> 24);
            }
            if (x.w1 != 0) ++col;
        }
        if (y.w1 != 0) ++srcRow;
    }
}

} // namespace

CImage* CreateResized(const CDib& src, int cx, int cy) {
    if (!src.IsValid() || cx < 1 || cy < 1) return nullptr;
    if (cx == src.GetWidth() && cy == src.GetHeight()) return nullptr;
    // Shrinking makes both sides smaller; enlarging keeps or grows both. A side kept while the
    // other shrinks is neither, and callers keep the picture's size then (a picture window
    // shows it clipped rather than squashed).
    const bool shrink = cx < src.GetWidth() && cy < src.GetHeight();
    const bool enlarge = cx >= src.GetWidth() && cy >= src.GetHeight();
    if (!shrink && !enlarge) return nullptr;
    auto* image = new CImage(cx, cy);
    if (!image->IsValid()) {
        delete image;
        return nullptr;
    }
    if (shrink) {
        ShrinkBits(src, *image);
    } else {
        EnlargeBits(src, *image);
    }
    return image;
}

bool Resize(CDib& image, int cx, int cy) {
    CDib* resized = CreateResized(image, cx, cy);
    if (!resized) return false;
    // The resampled block becomes the picture's block, so no second allocation can fail.
    image.Swap(*resized);
    delete resized;
    return true;
}
