// A set of pixels described by rectangles: the shape of a shaped window and the hit area
// made from a picture's opaque pixels.
//
// The set is kept in bands, as the system the program was written for kept its regions: the
// plane is cut into horizontal bands (sorted from the top, none overlapping, none empty), and
// each band holds sorted, disjoint, non-touching spans of columns. Two vertically adjacent
// bands never hold the same spans. So every set has exactly one form, unions are linear in the
// sizes of the two sets, and Rects() lists the set as disjoint rectangles.
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

class Region {
public:
    Region() = default;
    // The rectangle's pixels; an empty or inverted rectangle gives the empty set.
    explicit Region(const CRect& rect);

    // The union of any number of rectangles, overlapping or not.
    static Region FromRects(const std::vector<CRect>& rects);

    bool IsEmpty() const { return bands_.empty(); }
    // The smallest rectangle holding every pixel; (0, 0, 0, 0) for the empty set.
    CRect Bounds() const;
    bool Contains(int x, int y) const;
    bool Contains(CPoint p) const { return Contains(p.x, p.y); }
    // The number of pixels in the set.
    std::int64_t Area() const;

    // This set becomes the union of itself and the other.
    void Union(const Region& other);
    void UnionRect(const CRect& rect) { Union(Region(rect)); }

    // Disjoint rectangles covering the set exactly, band by band from the top, left to right
    // within a band.
    std::vector<CRect> Rects() const;

    bool operator==(const Region& o) const;
    bool operator!=(const Region& o) const { return !(*this == o); }

private:
    using Span = std::pair<int, int>; // columns [first, second)
    struct Band {
        int top = 0, bottom = 0;
        std::vector<Span> spans;
    };

    static Region Merge(const Region& a, const Region& b);

    std::vector<Band> bands_;
};

} // namespace platform
