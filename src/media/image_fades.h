// Source-to-destination pixel operations on pictures: the 16-step fades through a byte table,
// the 4x4 ordered dissolve, alpha blends, stepped row copies and tiling. Each copies from `src`
// into `dst`, clipped as CDib::Blt clips, and returns the rectangle of `dst` written, or the
// empty rectangle when either picture holds no pixels or nothing is left after clipping.
#pragma once

#include "media/dib.h"

#include <cstdint>

CRect CopyThroughTable(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                       const std::uint8_t table[256]);
// Levels 0..15; values outside count as the nearest end.
CRect CopyFadeFromBlack(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                        int level);
CRect CopyFadeToBlack(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                      int level);
CRect CopyFadeFromWhite(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                        int level);
CRect CopyFadeToWhite(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                      int level);
// Levels 0..7 through an ordered 4x4 pattern in destination coordinates; any other level
// counts as 0.
CRect CopyDissolve(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                   int level);
// Alpha 0..256: v = ((s - v) * alpha + v * 256) >> 8.
CRect BlendBlt(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
               int alpha);
// Same-size source, alpha 0..256: v -= (alpha * (v - s) + 255) >> 8.
CRect BlendWith(CDib& dst, const CDib* src, int alpha);
// As BlendWith, but where the mask pixel is black the source is taken unmixed.
CRect BlendMasked(CDib& dst, const CDib* src, int alpha, const CDib* mask);
// Rows start, start + step, ... of the clipped block; start is kept within 0..step.
CRect CopyRowsStepped(CDib& dst, const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                      int start, int step);
CRect ClearRowsStepped(CDib& dst, int x, int y, int cx, int cy, int start, int step);
// Paste copies at every multiple of the source size.
CRect Tile(CDib& dst, const CDib* src);
