/*
 * Keeps the list of pictures lying over the table picture and paints them, oldest first, into the
 * window's picture. `Show` hands out the id by which the other calls find an overlay; an id that
 * is not in the list changes nothing and gives an empty or null result. An overlay ends through
 * `Hide`, or through `Repainted` once `LeaveUntilRepainted` has marked it. Both return the
 * rectangle that was uncovered, and invalidating it is left to the caller.
 */
#include "table/table_overlays.h"

#include <algorithm>

namespace {

// Rectangles that lie apart or only touch give `CRect()`, so callers need a single `IsRectEmpty`
// test.
CRect Intersection(const CRect& a, const CRect& b) {
    const CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
    return r.IsRectEmpty() ? CRect() : r;
}

// An empty rectangle is left out: `gone` in `Repainted` starts empty, and its corners must not
// stretch the result.
CRect Union(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty()) return b;
    if (b.IsRectEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

CRect TableOverlays::Item::Rect() const {
    return {at.x, at.y, at.x + picture->GetWidth(), at.y + picture->GetHeight()};
}

const TableOverlays::Item* TableOverlays::Find(Id id) const {
    for (const Item& item : items_)
        if (item.id == id) return &item;
    return nullptr;
}

TableOverlays::Item* TableOverlays::Find(Id id) {
    return const_cast<Item*>(static_cast<const TableOverlays*>(this)->Find(id));
}

TableOverlays::Id TableOverlays::Show(std::unique_ptr<CImage> picture, CPoint at, bool keyed) {
    // An overlay without pixels would paint nothing; it still gets an id so that the caller's
    // Hide and Move stay valid.
    if (!picture) picture = std::make_unique<CImage>();
    const Id id = next_++;
    if (next_ == kNone) next_ = 1;
    items_.push_back({id, std::move(picture), at, keyed});
    return id;
}

CImage* TableOverlays::Picture(Id id) const {
    const Item* item = Find(id);
    return item ? item->picture.get() : nullptr;
}

void TableOverlays::Move(Id id, CPoint at) {
    if (Item* item = Find(id)) item->at = at;
}

CRect TableOverlays::Hide(Id id) {
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [id](const Item& item) { return item.id == id; });
    if (it == items_.end()) return {};
    // Taken before the erase, which destroys the item and its picture.
    const CRect covered = it->Rect();
    items_.erase(it);
    return covered;
}

CRect TableOverlays::Rect(Id id) const {
    const Item* item = Find(id);
    return item ? item->Rect() : CRect();
}

void TableOverlays::LeaveUntilRepainted(Id id) {
    if (Item* item = Find(id)) item->untilRepainted = true;
}

CRect TableOverlays::Repainted(const CDib& table, const CRect& rect) {
    CRect gone;
    for (auto it = items_.begin(); it != items_.end();) {
        const CRect covered = it->Rect();
        const CRect part = Intersection(covered, rect);
        if (!it->untilRepainted || part.IsRectEmpty()) {
            ++it;
            continue;
        }
        // Only a `rect` that covers the whole overlay removes it; a smaller one falls through to
        // the copy below.
        if (Contains(rect, covered)) {
            gone = Union(gone, covered);
            it = items_.erase(it);
            continue;
        }
        // Reads at table coordinates and writes at the overlay's own: with the overlay at (100,
        // 50), a part starting at (120, 60) lands at (20, 10) of its picture.
        it->picture->Blt(&table, part.left - it->at.x, part.top - it->at.y, part.left, part.top,
                         part.Width(), part.Height());
        ++it;
    }
    return gone;
}

// Walks the list from the front, so an overlay shown later covers an earlier one where they meet.
void TableOverlays::Paint(CDib& target, const CRect& dirty) const {
    for (const Item& item : items_) {
        const CRect part = Intersection(item.Rect(), dirty);
        if (part.IsRectEmpty()) continue;
        const int sx = part.left - item.at.x, sy = part.top - item.at.y;
        if (item.keyed)
            target.BltTransparent(item.picture.get(), part.left, part.top, sx, sy, part.Width(),
                                  part.Height(), CLR_SKIN_KEY);
        else
            target.Blt(item.picture.get(), part.left, part.top, sx, sy, part.Width(),
                       part.Height());
    }
}
