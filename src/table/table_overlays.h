// TableOverlays: pictures shown over the table picture on the window only, never in it: the
// animations (dice, titles, action frames, the tip arrow), the prompt mark, the dragged tile
// and its insertion arrow. The window paints the table picture, then every overlay over it in
// the order they were shown; when all are gone the window shows the table picture again,
// exactly.
//
// An overlay may be left on the window as a drawing straight onto the screen would be: it stays
// until the table picture repaints what it covers. The window reports each rectangle of the
// table picture it repaints (Repainted); such an overlay takes the table picture there and goes
// once all of it has been repainted. The dice stay on the table that way until the table clears
// their area.
#pragma once

#include "media/dib.h"
#include "platform/core/wintypes.h"

#include <memory>
#include <vector>

class TableOverlays {
public:
    using Id = int;
    static constexpr Id kNone = 0;

    // Shows a picture with its top-left corner at `at`; with `keyed` the colour 0xFF00FF is
    // left out. Returns its id (never kNone). The caller invalidates the rectangle.
    Id Show(std::unique_ptr<CImage> picture, CPoint at, bool keyed = false);
    // The picture of an overlay, to draw into it; null for an id not shown.
    CImage* Picture(Id id) const;
    void Move(Id id, CPoint at);
    // Hides and frees an overlay; returns the rectangle it covered (empty for an unknown id).
    CRect Hide(Id id);
    CRect Rect(Id id) const;
    bool IsShown(Id id) const { return Picture(id) != nullptr; }
    bool Empty() const { return items_.empty(); }

    // Leaves an overlay on the window until the table picture repaints all it covers.
    void LeaveUntilRepainted(Id id);
    // The window repainted `rect` from `table`: every overlay left until repainted shows the
    // table picture there, and goes when its whole rectangle has been repainted. Returns the
    // union of the rectangles of the overlays that went.
    CRect Repainted(const CDib& table, const CRect& rect);

    // Draws the part of every overlay inside `dirty` into `target` (the window's picture).
    void Paint(CDib& target, const CRect& dirty) const;

private:
    struct Item {
        Id id;
        std::unique_ptr<CImage> picture;
        CPoint at;
        bool keyed;
        bool untilRepainted = false;
        CRect Rect() const;
    };
    const Item* Find(Id id) const;
    Item* Find(Id id);

    std::vector<Item> items_;
    Id next_ = 1;
};
