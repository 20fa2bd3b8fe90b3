/*
 * Keeps a pixel set as sorted bands of column spans and computes unions on it. A rectangle becomes
 * one band with one span, and larger sets grow through Merge, which cuts both operands into
 * horizontal strips and joins their spans with MergeSpans. Merge also restores the single
 * canonical form, on which the equality test and the binary searches of Contains depend. All edges
 * are half-open: left and top belong to the set, right and bottom do not.
 */
#include "platform/gfx/region.h"

#include <algorithm>

namespace platform {

namespace {

// The union of two sorted lists of disjoint spans; spans that overlap or touch become one.
void MergeSpans(const std::vector<std::pair<int, int>>* a,
                const std::vector<std::pair<int, int>>* b, std::vector<std::pair<int, int>>& out) {
    // out is cleared first, so it must not be one of the inputs. A null list counts as empty.
    out.clear();
    static const std::vector<std::pair<int, int>> none;
    const auto& sa = a ? *a : none;
    const auto& sb = b ? *b : none;
    std::size_t i = 0, j = 0;
    while (i < sa.size() || j < sb.size()) {
        // Takes the span with the smaller start from either list, so only the last output span can
        // meet the next one.
        const bool takeA = j == sb.size() || (i < sa.size() && sa[i].first <= sb[j].first);
        const auto& next = takeA ? sa[i++] : sb[j++];
        // With <= touching spans join too: [0,5) and [5,8) give [0,8). The max keeps the longer
        // end when a span lies inside the previous one, as [2,4) in [0,10).
        if (!out.empty() && next.first <= out.back().second) {
            out.back().second = std::max(out.back().second, next.second);
        } else {
            out.push_back(next);
        }
    }
}

} // namespace

Region::Region(const CRect& rect) {
    // Keeps empty bands out; other methods read spans.front() without a check.
    if (rect.IsRectEmpty()) return;
    bands_.push_back(Band{rect.top, rect.bottom, {{rect.left, rect.right}}});
}

Region Region::FromRects(const std::vector<CRect>& rects) {
    // Pairwise merging keeps every union small against its partner: n log n work overall.
    std::vector<Region> level;
    level.reserve(rects.size());
    for (const CRect& r : rects) {
        if (!r.IsRectEmpty()) level.emplace_back(r);
    }
    while (level.size() > 1) {
        std::vector<Region> next;
        next.reserve((level.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            next.push_back(Merge(level[i], level[i + 1]));
        }
        // An odd region out moves up unmerged: 5 regions become 3, then 2, then 1.
        if (level.size() % 2) next.push_back(std::move(level.back()));
        level.swap(next);
    }
    return level.empty() ? Region() : std::move(level.front());
}

CRect Region::Bounds() const {
    if (bands_.empty()) return CRect();
    CRect r(bands_.front().spans.front().first, bands_.front().top,
            bands_.front().spans.back().second, bands_.back().bottom);
    // Top and bottom come from the first and last band because bands are sorted, but the extreme
    // columns may sit in any band, so all are scanned.
    for (const Band& band : bands_) {
        r.left = std::min(r.left, band.spans.front().first);
        r.right = std::max(r.right, band.spans.back().second);
    }
    return r;
}

// upper_bound finds the first band starting below y, so the one before it is the only candidate; y
// may still fall in the gap under that band. The same search is then done on its spans. For spans
// [0,5) and [8,9), x = 5 selects the first and fails the end test.
bool Region::Contains(int x, int y) const {
    auto band = std::upper_bound(bands_.begin(), bands_.end(), y,
                                 [](int value, const Band& b) { return value < b.top; });
    if (band == bands_.begin()) return false;
    --band;
    if (y >= band->bottom) return false;
    auto span = std::upper_bound(band->spans.begin(), band->spans.end(), x,
                                 [](int value, const Span& s) { return value < s.first; });
    if (span == band->spans.begin()) return false;
    --span;
    return x < span->second;
}

std::int64_t Region::Area() const {
    std::int64_t area = 0;
    for (const Band& band : bands_) {
        std::int64_t width = 0;
        for (const Span& s : band.spans)
            width += std::int64_t(s.second) - s.first;
        area += width * (std::int64_t(band.bottom) - band.top);
    }
    return area;
}

void Region::Union(const Region& other) {
    if (other.IsEmpty()) return;
    if (IsEmpty()) {
        bands_ = other.bands_;
        return;
    }
    *this = Merge(*this, other);
}

Region Region::Merge(const Region& a, const Region& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    // Every band edge of either set; between two neighbouring edges each set is either wholly
    // present with one list of spans or wholly absent.
    std::vector<int> edges;
    edges.reserve(2 * (a.bands_.size() + b.bands_.size()));
    for (const Region* r : {&a, &b}) {
        for (const Band& band : r->bands_) {
            edges.push_back(band.top);
            edges.push_back(band.bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    // Without duplicates every strip has a height above zero. Bands [0,10) and [5,15) give edges 0
    // 5 10 15, so the strips are 0-5 from one set, 5-10 from both and 10-15 from the other.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    Region out;
    std::vector<Span> spans;
    std::size_t i = 0, j = 0;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int y0 = edges[k], y1 = edges[k + 1];
        // Strips only move down, so both indexes only move forward and each band is passed once.
        while (i < a.bands_.size() && a.bands_[i].bottom <= y0)
            ++i;
        while (j < b.bands_.size() && b.bands_[j].bottom <= y0)
            ++j;
        // The current band ends below y0. If it also starts at or above y0 it covers the whole
        // strip, because its own edges are among the cuts.
        const bool inA = i < a.bands_.size() && a.bands_[i].top <= y0;
        const bool inB = j < b.bands_.size() && b.bands_[j].top <= y0;
        if (!inA && !inB) continue;
        MergeSpans(inA ? &a.bands_[i].spans : nullptr, inB ? &b.bands_[j].spans : nullptr, spans);
        // A strip that continues the band above with equal spans extends it instead of starting a
        // new one; otherwise the same set could have several forms and operator== would fail on
        // equal sets.
        if (!out.bands_.empty() && out.bands_.back().bottom == y0 &&
            out.bands_.back().spans == spans) {
            out.bands_.back().bottom = y1;
        } else {
            out.bands_.push_back(Band{y0, y1, spans});
        }
    }
    return out;
}

std::vector<CRect> Region::Rects() const {
    std::vector<CRect> rects;
    for (const Band& band : bands_) {
        for (const Span& s : band.spans)
            rects.emplace_back(s.first, band.top, s.second, band.bottom);
    }
    return rects;
}

// Comparing band by band is enough because equal sets have identical bands.
bool Region::operator==(const Region& o) const {
    if (bands_.size() != o.bands_.size()) return false;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const Band &x = bands_[i], &y = o.bands_[i];
        if (x.top != y.top || x.bottom != y.bottom || x.spans != y.spans) return false;
    }
    return true;
}

} // namespace platform
