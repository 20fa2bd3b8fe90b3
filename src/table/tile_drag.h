// TileDrag: the own tiles under the pointer. While the own seat may discard, the tile the
// pointer rests on is raised (the hover); a tile that may not go sends the pointer on to the
// nearest one that may. While the hand is arranged by hand the right button down on a tile
// lifts it off the hand as a floating picture that follows the pointer; over the hand an arrow
// shows where it would go; the button up moves the tile there (or leaves it where it was) and
// draws the hand again; a double click sorts it.
#pragma once

#include "platform/core/wintypes.h"

#include <optional>

class CTableAnimator;
class CTableHost;
class CTablePainter;
struct TableSheets;

class TileDrag {
public:
    // `arranging`: the table's manual arrangement switch; a drag starts only while it is on.
    TileDrag(CTableHost& table, CTablePainter& painter, CTableAnimator& animator,
             const TableSheets& sheets, const bool& arranging);

    // The pointer moved to `point`: the tile under it is raised while `mayDiscard` (and no drag
    // runs, and the own seat does not play automatically). Gives where the pointer is to go
    // when it rests on a tile that may not be discarded and another may.
    std::optional<CPoint> Hover(CPoint point, bool mayDiscard);
    // The hover's raised tile (-1 none).
    int LiftedSlot() const { return m_nLiftedSlot; }
    // Forgets the raised tile without drawing (the hand is drawn again anyway).
    void DropLifted() { m_nLiftedSlot = -1; }

    // Starts the drag of the own tile in `slot` grabbed at `point`; the hover's raised tile is
    // lowered first.
    void Start(int slot, CPoint point);
    void Move(CPoint point);
    void End();
    // Sorts the own hand and draws it again as it stands in play.
    void SortOwnHand();
    // Forgets a drag and the raised tile without drawing (the table is reset).
    void Reset();
    bool IsDragging() const { return m_nDragSlot >= 0; }
    int DropSlot() const { return m_nDropSlot; }

private:
    CTableHost& m_table;
    CTablePainter& m_painter;
    CTableAnimator& m_animator;
    const TableSheets& m_sheets;
    const bool& m_arranging;
    int m_nLiftedSlot = -1;
    int m_nDragSlot = -1;
    int m_nDropSlot = -1;
    int m_nDragOverlay = 0;
    int m_nArrowOverlay = 0;
    CPoint m_dragOffset, m_lastDragPoint;
    int m_turnSeat = -1; // the seat whose turn mark the drag hides until it ends
};
