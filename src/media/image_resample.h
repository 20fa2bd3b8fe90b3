// The weight tables of the box-filter resampling of CDib::CreateResized, in 1/4096 units.
#pragma once

#include <vector>

struct ResampleWeight {
    int w0 = 0; // share of the current cell
    int w1 = 0; // share of the next cell; -1 marks an exact boundary; non-zero: move on
};

// Shrinking an axis: MakeWeights (source size, target size, true), one entry per source pixel.
// Enlarging: MakeWeights (target size, source size, false), one entry per target pixel. The
// shares are overlap lengths, truncated.
std::vector<ResampleWeight> MakeWeights(int n, int m, bool shrink);
