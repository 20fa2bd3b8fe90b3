// TableOverlays: pictures shown over the table picture on the window only, never in it: the
// animations (dice, titles, action frames, the tip arrow), the prompt mark, the dragged tile
// and its insertion arrow. The window paints the table picture, then every overlay over it in
// the order they were shown; when all are gone the window shows the table picture again,
// exactly.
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

    // Draws the part of every overlay inside `dirty` into `target` (the window's picture).
    void Paint(CDib& target, const CRect& dirty) const;

private:
    struct Item {
        Id id;
        std::unique_ptr<CImage> picture;
        CPoint at;
        bool keyed;
    };
    std::vector<Item> items_;
    Id next_ = 1;
};
