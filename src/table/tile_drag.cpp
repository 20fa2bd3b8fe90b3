// The drag of an own tile to another place in the hand.
#include "table/tile_drag.h"

#include "media/dib.h"
#include "room/seat_record.h"
#include "table/hand_ops.h"
#include "table/table_animator.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sheets.h"

#include <memory>

namespace {

// The insertion arrow of the drag: before or after the slot, from the stuff sheet.
constexpr int kArrowWidth = 16, kArrowHeight = 27;
// The two arrows lie side by side in the sheet: the first starts at x 155 and is 16 wide, so the
// second starts at 171.
constexpr CPoint kArrowBefore{155, 0}, kArrowAfter{171, 0};

// The hover's forbidden-tile skip: the slot the pointer should move to, or `slot` itself.
int SkipForbiddenSlot(const CQinvarUser& own, const ChowForbidden& forbidden, int slot,
                      bool rightHalf) {
    const int first = own.m_byFirstConcealed, last = own.m_byLastConcealed;
    const auto allowed = [&](int s) { return !IsDiscardForbidden(own, s, forbidden); };
    // Walks from `from` in steps of `step` and gives the first allowed slot, `from` itself
    // included, or -1 once it leaves first..last.
    const auto search = [&](int from, int step) {
        for (int s = from; s >= first && s <= last; s += step)
            if (allowed(s)) return s;
        return -1;
    };
    // Towards the side the pointer leans, turning round at the end of the hand.
    int found = rightHalf ? search(slot, -1) : search(slot, +1);
    if (found < 0) found = rightHalf ? search(slot, +1) : search(slot, -1);
    // With every tile forbidden the slot comes back unchanged, which Hover takes as having no
    // place to send the pointer.
    return found < 0 ? slot : found;
}

} // namespace

// The arrangement switch is kept by reference, so Start sees its value at the moment of the click;
// the switch and the sheets must outlive this object.
TileDrag::TileDrag(CTableHost& table, CTablePainter& painter, CTableAnimator& animator,
                   const TableSheets& sheets, const bool& arranging)
    : m_table(table), m_painter(painter), m_animator(animator), m_sheets(sheets),
      m_arranging(arranging) {}

void TileDrag::Reset() {
    m_nLiftedSlot = -1;
    m_nDropSlot = -1;
    m_nDragSlot = -1;
    m_dragOffset = CPoint();
    m_lastDragPoint = CPoint();
}

std::optional<CPoint> TileDrag::Hover(CPoint point, bool mayDiscard) {
    if (!table_layout::kOwnHandArea.PtInRect(point)) return std::nullopt;
    if (!mayDiscard || IsDragging() || m_table.IsOwnAutoPlay()) return std::nullopt;
    const CQinvarUser& own = g_Users[0];
    const int first = own.m_byFirstConcealed, last = own.m_byLastConcealed;
    if (first < 1 || last >= CTablePainter::kSlots) return std::nullopt;

    int slot = -1;
    for (int s = first; s <= last && slot < 0; ++s)
        if (m_painter.Hands().SlotRect(0, s).PtInRect(point)) slot = s;
    // The pointer still rests on the raised tile; leaving here avoids lowering and raising it
    // again.
    if (slot == m_nLiftedSlot && slot >= 0) return std::nullopt;
    if (m_nLiftedSlot >= 0) {
        m_painter.Hands().LowerHandTile(m_nLiftedSlot);
        m_nLiftedSlot = -1;
    }
    // While listening only the newest tile may go.
    if (own.m_nListening && slot != last) slot = -1;
    if (slot < 0) {
        m_painter.Hands().MarkChowForbidden();
        return std::nullopt;
    }
    if (!ForbiddenRuleWaived(own) && IsDiscardForbidden(own, slot, m_painter.Forbidden())) {
        const CRect r = m_painter.Hands().SlotRect(0, slot);
        const int target =
            SkipForbiddenSlot(own, m_painter.Forbidden(), slot, point.x >= r.left + r.Width() / 2);
        if (target == slot) return std::nullopt;
        // The point moves by whole tile widths and keeps its place within the tile: a target two
        // slots up shifts x by two widths, a target one slot down by minus one. Nothing is raised
        // in this call.
        return CPoint(point.x + (target - slot) * table_layout::kTileWidth, point.y);
    }
    m_painter.Hands().LiftHandTile(slot);
    m_nLiftedSlot = slot;
    return std::nullopt;
}

void TileDrag::SortOwnHand() {
    SortHand(g_Users[0]);
    m_painter.Hands().RedrawHand(g_Users[0].m_wUserID, true);
}

// The right button went down on an own tile while the hand is arranged by hand: the tile
// floats with the pointer until the button comes up.
void TileDrag::Start(int slot, CPoint point) {
    const CQinvarUser& own = g_Users[0];
    // A second press during a drag is ignored, since a new overlay would overwrite the id of the
    // one still shown.
    if (!m_arranging || m_nDragSlot >= 0 || slot < own.m_byFirstConcealed ||
        slot > own.m_byLastConcealed || slot >= CQinvarUser::kHandSlots)
        return;
    m_animator.StopTipsHint();
    if (m_nLiftedSlot >= 0) {
        m_painter.Hands().LowerHandTile(m_nLiftedSlot);
        m_nLiftedSlot = -1;
    }
    const CRect slotRect = m_painter.Hands().SlotRect(0, slot);
    auto face = std::make_unique<CImage>();
    // Without a picture the drag does not begin: m_nDragSlot is still -1, so Move and End do
    // nothing.
    if (!face->Create(table_layout::kTileWidth, table_layout::kTileHeight)) return;
    m_painter.DrawLyingFace(*face, 0, 0, own.m_byHand[slot]);
    m_nDragOverlay = m_table.Overlays().Show(std::move(face), slotRect.TopLeft(), true);
    m_table.InvalidateTable(m_table.Overlays().Rect(m_nDragOverlay));
    m_table.InvalidateTable(m_painter.RestoreBackground(slotRect));
    // The turn seat is read before MarkTurnSeat(0) hides the mark, because End needs it to put the
    // mark back.
    m_turnSeat = m_painter.Panels().TurnSeat();
    m_painter.Panels().MarkTurnSeat(0);
    // The offset from the pointer to the tile's corner keeps the grabbed spot under the pointer:
    // grabbed at x 110 in a slot starting at 100 it is -10, and a move to 150 puts the corner at
    // 140.
    m_dragOffset = CPoint(slotRect.left - point.x, slotRect.top - point.y);
    m_lastDragPoint = point;
    m_nDragSlot = slot;
    m_nDropSlot = -1;
}

// A pointer move of the drag: the floating tile follows; over the hand the insertion arrow
// shows where the tile would go.
void TileDrag::Move(CPoint point) {
    if (m_nDragSlot < 0) return;
    // The overlay's rectangle is invalidated before and after the move, so that the place it
    // leaves is drawn again as well as the one it reaches.
    m_table.InvalidateTable(m_table.Overlays().Rect(m_nDragOverlay));
    m_table.Overlays().Move(m_nDragOverlay,
                            CPoint(point.x + m_dragOffset.x, point.y + m_dragOffset.y));
    m_table.InvalidateTable(m_table.Overlays().Rect(m_nDragOverlay));

    const CRect& area = table_layout::kOwnHandArea;
    if (point.x < area.left || point.x >= area.right || point.y < area.top ||
        point.y >= area.bottom) {
        m_nDropSlot = -1;
        m_table.InvalidateTable(m_table.Overlays().Hide(m_nArrowOverlay));
        m_nArrowOverlay = TableOverlays::kNone;
        return;
    }
    const CQinvarUser& own = g_Users[0];
    int target = -1;
    for (int slot = own.m_byFirstConcealed; slot <= own.m_byLastConcealed && slot < 24; ++slot) {
        const CRect r = m_painter.Hands().SlotRect(0, slot);
        // Both edges count here, so if two slots share a border, a point on it goes to the lower
        // slot, which is met first.
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            target = slot;
            break;
        }
    }
    // The direction is measured from the point where the arrow was last placed, not from the
    // previous move: m_lastDragPoint changes only when a new arrow position is taken.
    const int dx = point.x - m_lastDragPoint.x;
    // Between tiles, or without sideways movement, the drop slot and the arrow stay as they were.
    if (target < 0 || dx == 0) return;
    const CRect r = m_painter.Hands().SlotRect(0, target);
    const CPoint at(dx < 0 ? r.left : r.left + 14, r.top - kArrowHeight);
    if (m_table.Overlays().IsShown(m_nArrowOverlay) &&
        m_table.Overlays().Rect(m_nArrowOverlay).TopLeft() == at)
        return;
    m_table.InvalidateTable(m_table.Overlays().Hide(m_nArrowOverlay));
    m_nArrowOverlay = TableOverlays::kNone;
    const CPoint source = dx < 0 ? kArrowBefore : kArrowAfter;
    if (m_sheets.stuff) {
        std::unique_ptr<CImage> arrow(
            m_sheets.stuff->Crop(source.x, source.y, kArrowWidth, kArrowHeight));
        if (arrow) m_nArrowOverlay = m_table.Overlays().Show(std::move(arrow), at, true);
        m_table.InvalidateTable(m_table.Overlays().Rect(m_nArrowOverlay));
    }
    // The drop slot is set even when the sheet is missing and no arrow can be shown.
    m_nDropSlot = target;
    m_lastDragPoint = point;
}

// The drag ends: the tile goes to the slot the arrow shows, or back to its own.
void TileDrag::End() {
    if (m_nDragSlot < 0) return;
    m_table.InvalidateTable(m_table.Overlays().Hide(m_nDragOverlay));
    m_table.InvalidateTable(m_table.Overlays().Hide(m_nArrowOverlay));
    m_nDragOverlay = m_nArrowOverlay = TableOverlays::kNone;
    if (m_turnSeat >= 0 && m_turnSeat < 4)
        m_painter.Panels().MarkTurnSeat(g_Users[m_turnSeat].m_wUserID);
    // A drop slot of -1 or 0, or the tile's own slot, moves nothing; the hand is still drawn again
    // below to bring back the tile that Start wiped.
    if (m_nDropSlot > 0 && m_nDropSlot != m_nDragSlot)
        MoveHandTile(g_Users[0], m_nDragSlot, m_nDropSlot);
    m_table.InvalidateTable(m_painter.Hands().RestoreHandArea(0));
    m_painter.Hands().RedrawHand(g_Users[0].m_wUserID, true);
    m_nDragSlot = -1;
    m_nDropSlot = -1;
}
