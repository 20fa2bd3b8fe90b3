// TileDrag: the drag of an own tile to another place in the hand while the hand is arranged by
// hand. The right button down on a tile lifts it off the hand as a floating picture that
// follows the pointer; over the hand an arrow shows where it would go; the button up moves the
// tile there (or leaves it where it was) and draws the hand again.
#pragma once

#include "platform/core/wintypes.h"

class CTableAnimator;
class CTableHost;
class CTablePainter;
struct TableSheets;

class TileDrag {
public:
    // `arranging`: the table's manual arrangement switch; a drag starts only while it is on.
    TileDrag(CTableHost& table, CTablePainter& painter, CTableAnimator& animator,
             const TableSheets& sheets, const bool& arranging);

    // Starts the drag of the own tile in `slot` grabbed at `point`; `liftedSlot` (the hover's
    // raised tile, -1 none) is lowered first.
    void Start(int slot, CPoint point, int& liftedSlot);
    void Move(CPoint point);
    void End();
    // Forgets a drag without drawing (the table is reset).
    void Reset();
    bool IsDragging() const { return m_nDragSlot >= 0; }
    int DropSlot() const { return m_nDropSlot; }

private:
    CTableHost& m_table;
    CTablePainter& m_painter;
    CTableAnimator& m_animator;
    const TableSheets& m_sheets;
    const bool& m_arranging;
    int m_nDragSlot = -1;
    int m_nDropSlot = -1;
    int m_nDragOverlay = 0;
    int m_nArrowOverlay = 0;
    CPoint m_dragOffset, m_lastDragPoint;
    int m_turnSeat = -1; // the seat whose turn mark the drag hides until it ends
};
