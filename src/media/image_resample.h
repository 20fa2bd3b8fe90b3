// Box-filter resampling of pictures in 1/4096 fixed point, and its weight tables.
#pragma once

#include <vector>

class CDib;
class CImage;

// A resampled copy (caller deletes): shrunk when no side grows, enlarged when no side shrinks.
// Null for an unchanged or non-positive size, for a change that grows one side and shrinks the
// other, or without pixels.
CImage* CreateResized(const CDib& src, int cx, int cy);
// The picture resampled in place; false, the picture unchanged, where CreateResized is null.
bool Resize(CDib& image, int cx, int cy);

struct ResampleWeight {
    int w0 = 0; // share of the current cell
    int w1 = 0; // share of the next cell; -1 marks an exact boundary; non-zero: move on
};

// Shrinking an axis: MakeWeights (source size, target size, true), one entry per source pixel.
// Enlarging: MakeWeights (target size, source size, false), one entry per target pixel. The
// shares are overlap lengths, truncated.
std::vector<ResampleWeight> MakeWeights(int n, int m, bool shrink);
