// Composing a window's image from the pieces of a composed skin: corners at their own size,
// edges tiled (whole copies from the edge's start, then one copy cut to what is left), the
// client fill, and the colour replacement. Pixels no piece covers keep the transparent key
// and fall outside the window's shape.
#pragma once

#include "media/dib.h"
#include "platform/gfx/region.h"
#include "skin/skin_file.h"

#include <memory>

// One piece with its size, as loaded.
struct SkinPiece {
    int width = 0;
    int height = 0;
    CImage bitmap;
};

// How the pieces go together (the "Define" values that composing reads).
struct SkinLayout {
    int skinType = 1;
    COLORREF transparent = RGB(255, 0, 255);
    COLORREF clientColor = RGB(255, 255, 255);
    CRect clientArea;                  // as read: x, y, x + w, y + h
    COLORREF replaceFrom = kNoReplace; // both below 0x01000000: every `from` pixel becomes
    COLORREF replaceTo = kNoReplace;   // `to`
    static constexpr COLORREF kNoReplace = 0xFF000000u;
};

// Builds the cx by cy image (re-allocated when its size differs), the pieces drawn from the
// origin (ox, oy). False for a size that is not positive or an image that cannot be
// allocated (the image is then left without pixels).
bool ComposeSkinImage(const SkinLayout& layout, const SkinPiece pieces[8], int cx, int cy, int ox,
                      int oy, CImage& image);

// Draws `piece` `length` pixels along one axis from (x, y): whole copies, then one cut to the
// rest. Nothing for a length or piece size that is not positive.
void TileSkinPiece(CDib& image, const SkinPiece& piece, int x, int y, int length, bool across);

// The window's shape: every pixel that is not the transparent colour.
platform::Region SkinRegion(const CDib& image, COLORREF transparent);
