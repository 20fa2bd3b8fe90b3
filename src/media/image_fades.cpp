// Source-to-destination pixel operations: the 16-step fades through a byte table, the 4x4
// ordered dissolve, alpha blends, stepped row copies and tiling. The screens run a fade or a
// dissolve over a whole screen area every timer tick, so each is a plain byte loop over the
// clipped block.
#include "media/image_fades.h"

#include <algorithm>
#include <cstring>

namespace {

int ClampLevel(int level) {
    return std::clamp(level, 0, 15);
}

// The top is 256, not 255, so that the shift by 8 in the blends is an exact division: at 256 the
// result is the source byte itself, at 0 the target is unchanged.
int ClampAlpha(int alpha) {
    return std::clamp(alpha, 0, 256);
}

} // namespace

// ClipBlt trims the position and size arguments in place, so the loop and the returned rectangle
// both work on the clipped block. The table maps all three colour bytes alike, which is why a row
// can be walked as cx * 3 plain bytes.
CRect CopyThroughTable(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                       const std::uint8_t table[256]) {
    if (!dst.IsValid() || !src || !src->IsValid() || !table) return CRect();
    if (!dst.ClipBlt(src, dx, dy, sx, sy, cx, cy)) return CRect();
    const std::size_t bytes = static_cast<std::size_t>(cx) * 3;
    for (int row = 0; row < cy; ++row) {
        const std::uint8_t* s = src->PixelAddress(sx, sy + row);
        std::uint8_t* d = dst.PixelAddress(dx, dy + row);
        for (std::size_t i = 0; i < bytes; ++i)
            d[i] = table[s[i]];
    }
    return CRect(dx, dy, dx + cx, dy + cy);
}

// Scales by (level + 1) / 16, so level 0 already shows a trace of the picture (255 becomes 15) and
// level 15 is an exact copy. At level 7 a byte of 200 becomes 200 * 8 / 16 = 100.
CRect CopyFadeFromBlack(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                        int level) {
    level = ClampLevel(level);
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint8_t>(v * (level + 1) / 16);
    return CopyThroughTable(dst, src, dx, dy, sx, sy, cx, cy, table);
}

// Scales by (15 - level) / 16: level 0 is already one step darker than the source (255 becomes
// 239) and level 15 is fully black. Level n here equals level 14 - n of CopyFadeFromBlack.
CRect CopyFadeToBlack(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                      int level) {
    level = ClampLevel(level);
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint8_t>(v * (15 - level) / 16);
    return CopyThroughTable(dst, src, dx, dy, sx, sy, cx, cy, table);
}

CRect CopyFadeFromWhite(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                        int level) {
    level = ClampLevel(level);
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
        // 3825 is 15 * 255, so this mixes level + 1 parts source with 15 - level parts white. The
        // parts add up to 16, so the sum is at most 4080 and the quotient fits a byte. At level 0
        // black becomes 239; at level 15 each byte maps to itself.
        table[v] = static_cast<std::uint8_t>((v * (level + 1) + 3825 - level * 255) / 16);
    }
    return CopyThroughTable(dst, src, dx, dy, sx, sy, cx, cy, table);
}

CRect CopyFadeToWhite(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                      int level) {
    level = ClampLevel(level);
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v) {
        // Here the source has 15 - level parts and white level + 1. At level 0 a byte of 100
        // becomes (1500 + 255) / 16 = 109; at level 15 every entry is 255.
        table[v] = static_cast<std::uint8_t>((v * (15 - level) + level * 255 + 255) / 16);
    }
    return CopyThroughTable(dst, src, dx, dy, sx, sy, cx, cy, table);
}

CRect CopyDissolve(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                   int level) {
    // Each of the 16 bits stands for one cell of the 4x4 pattern: the column picks a nibble, the
    // row a bit within it. Each level mask contains the one before and adds two cells, so level n
    // copies 2 * (n + 1) of 16 pixels. Level 0, 0x2080, holds column 0 of row 2 and column 2 of
    // row 0.
    static const unsigned kColumnMasks[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    static const unsigned kRowMasks[4] = {0x8888, 0x4444, 0x2222, 0x1111};
    static const unsigned kLevelMasks[8] = {0x2080, 0xA0A0, 0xA1A4, 0xA5A5,
                                            0xADA7, 0xAFAF, 0xEFBF, 0xFFFF};
    // Unlike the fades, a level past the end is not clamped: 8 gives the sparsest pattern, not the
    // full copy.
    if (level < 0 || level > 7) level = 0;
    if (!dst.IsValid() || !src || !src->IsValid()) return CRect();
    if (!dst.ClipBlt(src, dx, dy, sx, sy, cx, cy)) return CRect();
    const unsigned levelMask = kLevelMasks[level];
    for (int row = 0; row < cy; ++row) {
        // The pattern is laid in destination coordinates, so neighbouring blocks join up.
        const unsigned rowMask = levelMask & kRowMasks[(dy + row) & 3];
        // Sparse levels leave whole rows empty; at level 0 rows 1 and 3 of the pattern have no
        // cell.
        if (!rowMask) continue;
        const std::uint8_t* s = src->PixelAddress(sx, sy + row);
        std::uint8_t* d = dst.PixelAddress(dx, dy + row);
        for (int i = 0; i < cx; ++i, s += 3, d += 3) {
            if (!(rowMask & kColumnMasks[(dx + i) & 3])) continue;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    // The whole clipped block is reported, including pixels the pattern skipped.
    return CRect(dx, dy, dx + cx, dy + cy);
}

CRect BlendBlt(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
               int alpha) {
    if (!dst.IsValid() || !src || !src->IsValid()) return CRect();
    if (!dst.ClipBlt(src, dx, dy, sx, sy, cx, cy)) return CRect();
    alpha = ClampAlpha(alpha);
    const std::size_t bytes = static_cast<std::size_t>(cx) * 3;
    for (int row = 0; row < cy; ++row) {
        const std::uint8_t* s = src->PixelAddress(sx, sy + row);
        std::uint8_t* d = dst.PixelAddress(dx, dy + row);
        for (std::size_t i = 0; i < bytes; ++i) {
            // The bracket equals s * alpha + d * (256 - alpha), never negative and at most 255 *
            // 256, so the byte cannot wrap. With s 200, d 100 and alpha 64 it gives 32000 >> 8 =
            // 125.
            d[i] = static_cast<std::uint8_t>(((s[i] - d[i]) * alpha + d[i] * 256) >> 8);
        }
    }
    return CRect(dx, dy, dx + cx, dy + cy);
}

CRect BlendWith(CDib& dst, const CDib* src, int alpha) {
    return BlendMasked(dst, src, alpha, nullptr);
}

CRect BlendMasked(CDib& dst, const CDib* src, int alpha, const CDib* mask) {
    // Nothing is clipped here: equal sizes are what lets one x and y address all the pictures.
    if (!dst.IsValid() || !dst.IsSameSize(src) || !src->IsValid()) return CRect();
    if (mask && (!dst.IsSameSize(mask) || !mask->IsValid())) return CRect();
    alpha = ClampAlpha(alpha);
    for (int y = 0; y < dst.GetHeight(); ++y) {
        const std::uint8_t* s = src->PixelAddress(0, y);
        const std::uint8_t* m = mask ? mask->PixelAddress(0, y) : nullptr;
        std::uint8_t* d = dst.PixelAddress(0, y);
        for (int x = 0; x < dst.GetWidth(); ++x, s += 3, d += 3) {
            if (m) {
                const bool black = m[0] == 0 && m[1] == 0 && m[2] == 0;
                // The mask pointer must advance before the continue below, or it would fall out of
                // step with s and d.
                m += 3;
                if (black) {
                    std::memcpy(d, s, 3);
                    continue;
                }
            }
            for (int c = 0; c < 3; ++c) {
                // Adding 255 before the shift rounds the subtracted part up, so the result rounds
                // down, exactly as in BlendBlt: d 100, s 200, alpha 64 gives 100 + 25 = 125.
                d[c] = static_cast<std::uint8_t>(d[c] - ((alpha * (d[c] - s[c]) + 255) >> 8));
            }
        }
    }
    return CRect(0, 0, dst.GetWidth(), dst.GetHeight());
}

CRect CopyRowsStepped(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                      int start, int step) {
    if (!dst.IsValid() || !src || !src->IsValid()) return CRect();
    if (!dst.ClipBlt(src, dx, dy, sx, sy, cx, cy)) return CRect();
    // A step below 1 would keep the loop from ever ending. Rows are counted from the top of the
    // clipped block, so clipping rows off the top shifts which ones are taken.
    step = std::max(step, 1);
    start = std::clamp(start, 0, step);
    for (int row = start; row < cy; row += step) {
        // memmove, unlike memcpy, allows the two row segments to overlap, as they may when src is
        // dst itself.
        std::memmove(dst.PixelAddress(dx, dy + row), src->PixelAddress(sx, sy + row),
                     static_cast<std::size_t>(cx) * 3);
    }
    return CRect(dx, dy, dx + cx, dy + cy);
}

CRect ClearRowsStepped(CDib& dst, int x, int y, int cx, int cy, int start, int step) {
    if (!dst.IsValid() || !dst.ClipRect(x, y, cx, cy)) return CRect();
    step = std::max(step, 1);
    start = std::clamp(start, 0, step);
    for (int row = start; row < cy; row += step) {
        std::memset(dst.PixelAddress(x, y + row), 0, static_cast<std::size_t>(cx) * 3);
    }
    return CRect(x, y, x + cx, y + cy);
}

CRect Tile(CDib& dst, const CDib* src) {
    if (!dst.IsValid() || !src || !src->IsValid()) return CRect();
    // A copy starts wherever its corner lies inside dst, so the last ones may reach past the edge:
    // a 30-wide source in a 100-wide target is pasted at 0, 30, 60 and 90.
    for (int y = 0; y < dst.GetHeight(); y += src->GetHeight()) {
        for (int x = 0; x < dst.GetWidth(); x += src->GetWidth())
            dst.Paste(src, x, y);
    }
    return CRect(0, 0, dst.GetWidth(), dst.GetHeight());
}
