// Fitting a single-bitmap skin drawn for one size to another: the bitmap is cut at its middle
// column and row, each half keeps its pixels against its own edges, and the gap between them
// is filled with the middle column and row (or the halves overlap when the size shrinks), so
// borders, corners and the key colour around them stay crisp. A control placed on the skin
// moves with the edges nearest to it.
#pragma once

#include "media/dib.h"

// The skin's pixels at cx by cy in `out`; false, `out` unchanged, for a non-positive size or
// an empty source.
bool FitSkinBitmap(const CDib& source, int cx, int cy, CImage& out);

// Where a control placed at `place` on a skin of size `from` goes on the skin fitted to `to`:
// each edge keeps its distance to the nearer side of the skin; with keepSize the control keeps
// its size and follows the sides nearest to its centre. The result lies inside `to`.
CRect FitSkinPlace(const CRect& place, CSize from, CSize to, bool keepSize);
