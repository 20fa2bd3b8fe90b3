// The table window: the drag of an own tile to another place in the hand.
#include "media/dib.h"
#include "table/hand_ops.h"
#include "table/qinvar16_wnd.h"
#include "table/table_animator.h"
#include "table/table_layout.h"
#include "table/table_painter.h"

namespace {

// The insertion arrow of the drag: before or after the slot, from the stuff sheet.
constexpr int kArrowWidth = 16, kArrowHeight = 27;
constexpr CPoint kArrowBefore{155, 0}, kArrowAfter{171, 0};

// The seat whose turn mark a drag hides until it ends (one table window at a time).
int g_dragTurnSeat = -1;

} // namespace

// The right button went down on an own tile while the hand is arranged by hand: the tile
// floats with the pointer until the button comes up.
void CQinvar16Wnd::StartTileDrag(int slot, CPoint point) {
    const CQinvarUser& own = g_Users[0];
    if (!m_bArrangeCard || m_nDragSlot >= 0 || slot < own.m_byFirstConcealed ||
        slot > own.m_byLastConcealed || slot >= CQinvarUser::kHandSlots)
        return;
    m_animator->StopTipsHint();
    if (m_nLiftedSlot >= 0) {
        m_painter->LowerHandTile(m_nLiftedSlot);
        m_nLiftedSlot = -1;
    }
    const CRect slotRect = m_painter->SlotRect(0, slot);
    auto face = std::make_unique<CImage>();
    if (!face->Create(table_layout::kTileWidth, table_layout::kTileHeight)) return;
    m_painter->DrawLyingFace(*face, 0, 0, own.m_byHand[slot]);
    m_nDragOverlay = m_overlays.Show(std::move(face), slotRect.TopLeft(), true);
    InvalidateTable(m_overlays.Rect(m_nDragOverlay));
    InvalidateTable(m_painter->RestoreBackground(slotRect));
    g_dragTurnSeat = m_painter->TurnSeat();
    m_painter->MarkTurnSeat(0);
    m_dragOffset = CPoint(slotRect.left - point.x, slotRect.top - point.y);
    m_lastDragPoint = point;
    m_nDragSlot = slot;
    m_nDropSlot = -1;
}

// A pointer move of the drag: the floating tile follows; over the hand the insertion arrow
// shows where the tile would go.
void CQinvar16Wnd::OnDragMove(CPoint point) {
    if (m_nDragSlot < 0) return;
    InvalidateTable(m_overlays.Rect(m_nDragOverlay));
    m_overlays.Move(m_nDragOverlay, CPoint(point.x + m_dragOffset.x, point.y + m_dragOffset.y));
    InvalidateTable(m_overlays.Rect(m_nDragOverlay));

    const CRect& area = table_layout::kOwnHandArea;
    if (point.x < area.left || point.x >= area.right || point.y < area.top ||
        point.y >= area.bottom) {
        m_nDropSlot = -1;
        InvalidateTable(m_overlays.Hide(m_nArrowOverlay));
        m_nArrowOverlay = TableOverlays::kNone;
        return;
    }
    const CQinvarUser& own = g_Users[0];
    int target = -1;
    for (int slot = own.m_byFirstConcealed; slot <= own.m_byLastConcealed && slot < 24; ++slot) {
        const CRect r = m_painter->SlotRect(0, slot);
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            target = slot;
            break;
        }
    }
    const int dx = point.x - m_lastDragPoint.x;
    if (target < 0 || dx == 0) return;
    const CRect r = m_painter->SlotRect(0, target);
    const CPoint at(dx < 0 ? r.left : r.left + 14, r.top - kArrowHeight);
    if (m_overlays.IsShown(m_nArrowOverlay) && m_overlays.Rect(m_nArrowOverlay).TopLeft() == at)
        return;
    InvalidateTable(m_overlays.Hide(m_nArrowOverlay));
    m_nArrowOverlay = TableOverlays::kNone;
    const CPoint source = dx < 0 ? kArrowBefore : kArrowAfter;
    if (m_sheets.stuff) {
        std::unique_ptr<CImage> arrow(
            m_sheets.stuff->Crop(source.x, source.y, kArrowWidth, kArrowHeight));
        if (arrow) m_nArrowOverlay = m_overlays.Show(std::move(arrow), at, true);
        InvalidateTable(m_overlays.Rect(m_nArrowOverlay));
    }
    m_nDropSlot = target;
    m_lastDragPoint = point;
}

// The drag ends: the tile goes to the slot the arrow shows, or back to its own.
void CQinvar16Wnd::EndTileDrag() {
    if (m_nDragSlot < 0) return;
    InvalidateTable(m_overlays.Hide(m_nDragOverlay));
    InvalidateTable(m_overlays.Hide(m_nArrowOverlay));
    m_nDragOverlay = m_nArrowOverlay = TableOverlays::kNone;
    if (g_dragTurnSeat >= 0 && g_dragTurnSeat < 4)
        m_painter->MarkTurnSeat(g_Users[g_dragTurnSeat].m_wUserID);
    if (m_nDropSlot > 0 && m_nDropSlot != m_nDragSlot)
        MoveHandTile(g_Users[0], m_nDragSlot, m_nDropSlot);
    InvalidateTable(m_painter->RestoreHandArea(0));
    m_painter->RedrawHand(g_Users[0].m_wUserID, true);
    m_nDragSlot = -1;
    m_nDropSlot = -1;
}
