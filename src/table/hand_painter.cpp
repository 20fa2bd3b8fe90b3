// The hands: slot positions, a seat's hand with its melds, the newest tile, the lifted own
// tile and the shading of the tiles the own seat may not discard after a chow.
#include "table/hand_painter.h"

#include "table/table_painter.h"

#include "table/table_host.h"
#include "table/table_layout.h"

#include <algorithm>

namespace {

constexpr int kTileWidth = 30, kTileHeight = 44;
constexpr int kLift = 10;
// The pointer's 45x47 pixels in the sheet of odd pieces, written as left, top, right, bottom.
constexpr CRect kPointerSprite{57, 114, 57 + 45, 114 + 47};
constexpr int kPointerOffsetX = 19;
// Covers the lifted tile and its pointer together: 19 + 45 = 64 wide, and from 10 px above the
// slot to the pointer's bottom edge 1 + 47 = 48 px below the slot's top, so 58 high.
constexpr CSize kLiftedArea{64, 58};
constexpr COLORREF kForbiddenShade = RGB(0x80, 0x80, 0x80);
constexpr std::uint8_t kForbiddenPercent = 30;
constexpr CPoint kTileRowPos{230, 350};
constexpr int kDrawSlotStep = 40;

bool IsKong(std::uint8_t kind) {
    return kind == kMeldExposedKong || kind == kMeldConcealedKong;
}

// Where the n-th tile along a seat's row lies: a meld tile, or a concealed one.
CPoint MeldPlace(int seat, int n) {
    // n counts places along the row from 0, not hand slots, because a kong's fourth tile takes a
    // slot but no place. Seat 0's row runs right, seat 1's up, seat 2's left and seat 3's down.
    switch (seat) {
    case 0:
        return {5 + 30 * n, 367};
    case 1:
        return {503, 300 - 14 * n};
    case 2:
        return {476 - 18 * n, 12};
    default:
        return {115, 25 + 14 * n};
    }
}

CPoint ConcealedPlace(int seat, int n, bool hasMeld, bool revealed) {
    // The same n carries on from the melds, with a gap added: 33 px for seat 1, 4 for seat 2 and
    // 24 for seat 3 at all times, but 10 for seat 0 only when it has a meld.
    switch (seat) {
    case 0:
        return {(hasMeld ? 15 : 5) + 30 * n, 367};
    case 1:
        return {503, 267 - 14 * n};
    case 2:
        return {472 - 18 * n, 12};
    default:
        return {revealed ? 127 : 115, 49 + 14 * n};
    }
}

// A kong's fourth tile lies on its middle tile.
CPoint FourthPlace(int seat, CPoint middle) {
    switch (seat) {
    case 0:
        return {middle.x, 357};
    case 2:
        return {middle.x, 6};
    default:
        return {middle.x, middle.y - 6};
    }
}

// The newest tile stands apart from the others.
CPoint NewestShift(int seat) {
    switch (seat) {
    case 0:
        return {10, 0};
    case 1:
        return {0, -33};
    case 2:
        return {-4, 0};
    default:
        return {0, 24};
    }
}

// The lifted tile with the pointer beside it. Beside the newest tile the pointer would reach the
// dice total box and the prompt icon: it stays inside the own hand's rectangle.
CRect LiftedArea(CPoint slot) {
    const CRect& hand = table_layout::kHandRect[0];
    return {slot.x, slot.y - kLift, std::min<int>(slot.x + kLiftedArea.cx, hand.right),
            slot.y - kLift + kLiftedArea.cy};
}

bool HoldsExtra(int first, int last) {
    // Seventeen concealed tiles in slots 1..17 give 16 mod 3 = 1, so the last is the extra one;
    // sixteen give 15 mod 3 = 0. Each meld takes three tiles out of the range, so the test holds
    // with melds too.
    return last >= first && (last - first) % 3 == 1;
}

// The forbidden tiles may go when the hand holds nothing but a pair of them.
bool RuleWaived(const std::uint8_t* hand, int first, int last) {
    // The length test comes first, so an empty range never reaches the array.
    return last - first == 1 && hand[first] == hand[last];
}

} // namespace

HandPainter::HandPainter(CTablePainter& table, CTableHost& host, CQinvarUser* seats)
    : m_table(table), m_host(host), m_seats(seats) {}

void HandPainter::ConcealedRange(int seat, int& first, int& last) const {
    const CQinvarUser& user = m_seats[seat];
    // The record's bytes are used as indexes by the callers, so a first of 0 becomes 1 and a last
    // above 23 becomes 23. Callers loop from first to last, which does nothing for an empty range.
    first = std::max<int>(1, user.m_byFirstConcealed);
    last = std::min<int>(kSlots - 1, user.m_byLastConcealed);
}

// Fills m_slots from the seat's current melds and range. The drawing methods only read those
// positions, so this must run again whenever either changes.
void HandPainter::LayoutHand(int seat, bool revealed) {
    if (!CTablePainter::ValidSeat(seat)) return;
    const CQinvarUser& user = m_seats[seat];
    int first = 0, last = 0;
    ConcealedRange(seat, first, last);
    int n = 0, slot = 1;
    // Stops at the first unused kind, so melds behind a gap would not be placed.
    for (int m = 0; m < CQinvarUser::kMeldSlots && user.m_byMeldKinds[m] != kMeldNone; ++m) {
        for (int t = 0; t < 3 && slot < kSlots; ++t)
            m_slots[seat][slot++] = MeldPlace(seat, n++);
        if (IsKong(user.m_byMeldKinds[m]) && slot < kSlots) {
            // Three tiles have just been placed, so slot - 2 is the middle one: for a kong in
            // slots 1-4, slot is 4 and the tile goes over slot 2.
            m_slots[seat][slot] = FourthPlace(seat, m_slots[seat][slot - 2]);
            ++slot;
        }
    }
    const bool hasMeld = user.m_byMeldKinds[0] != kMeldNone;
    // n still counts the meld places. After one kong of the own seat n is 3, so slot 5 lies at x =
    // 15 + 30 * 3 = 105.
    for (slot = first; slot <= last; ++slot)
        m_slots[seat][slot] = ConcealedPlace(seat, n++, hasMeld, revealed);
    if (HoldsExtra(first, last)) {
        const CPoint shift = NewestShift(seat);
        m_slots[seat][last].x += shift.x;
        m_slots[seat][last].y += shift.y;
    }
}

CPoint HandPainter::SlotPosition(int seat, int slot) const {
    if (!CTablePainter::ValidSeat(seat) || slot < 0 || slot >= kSlots) return {};
    return m_slots[seat][slot];
}

CRect HandPainter::SlotRect(int seat, int slot) const {
    const CPoint p = SlotPosition(seat, slot);
    return {p.x, p.y, p.x + kTileWidth, p.y + kTileHeight};
}

void HandPainter::RedrawHand(std::uint16_t userId, bool hidden, bool tumble) {
    const int seat = m_table.SeatOfUser(userId);
    if (seat < 0) return;
    // Layout comes first because every draw below reads m_slots; the area is then wiped so that
    // tiles from the previous hand do not remain.
    LayoutHand(seat, !hidden);
    RestoreHandArea(seat);
    const CQinvarUser& user = m_seats[seat];
    const bool own = seat == 0;

    int slot = 1;
    for (int m = 0; m < CQinvarUser::kMeldSlots && user.m_byMeldKinds[m] != kMeldNone; ++m) {
        const std::uint8_t kind = user.m_byMeldKinds[m];
        const int mode = kind == kMeldConcealedKong && hidden ? kTileBackFull : kTileFaceFull;
        for (int t = 0; t < 3 && slot < kSlots; ++t, ++slot) {
            const CPoint p = m_slots[seat][slot];
            m_table.DrawTile(seat, p.x, p.y, mode, user.m_byHand[slot]);
        }
        if (IsKong(kind) && slot < kSlots) {
            const CPoint p = m_slots[seat][slot];
            // The own seat sees the face of its concealed kong on this top tile even when the
            // three below show their backs.
            m_table.DrawTile(seat, p.x, p.y, own ? kTileFaceFull : mode, user.m_byHand[slot]);
            ++slot;
        }
    }

    int first = 0, last = 0;
    ConcealedRange(seat, first, last);
    const bool extra = HoldsExtra(first, last);
    for (slot = first; slot <= last; ++slot) {
        int mode = hidden ? kTileStandingFull : kTileFaceFull;
        // Seat 1's column climbs, so its first concealed slot is the lowest on screen and takes
        // the full picture. Adding 1 picks the next mode constant, so the numbering of the modes
        // matters here.
        if (seat == 1) mode = (hidden ? kTileStanding : kTileFace) + (slot == first ? 1 : 0);
        if (extra && slot == last) {
            // Goes through DrawNewestTile so that its rectangle is remembered and the tile can
            // later be erased alone.
            DrawNewestTile(userId, user.m_byHand[slot], hidden ? kTileStandingFull : kTileFaceFull);
            continue;
        }
        const CPoint p = m_slots[seat][slot];
        m_table.DrawTile(seat, p.x, p.y, mode, user.m_byHand[slot], own && tumble);
    }
    // Shading blends over the finished tiles, so it follows the drawing loop.
    if (own) MarkChowForbidden();
    m_table.Invalidate(table_layout::kHandRect[seat]);
}

void HandPainter::DrawNewestTile(std::uint16_t userId, TileCode tile, int mode) {
    const int seat = m_table.SeatOfUser(userId);
    if (seat < 0) return;
    // One rectangle serves all four seats: drawing a newest tile erases the previous one,
    // whichever seat it belonged to.
    ClearNewestTile();
    int first = 0, last = 0;
    ConcealedRange(seat, first, last);
    const CPoint p = m_slots[seat][std::max(1, last)];
    m_newestTile = m_table.DrawTile(seat, p.x, p.y, mode, tile);
}

void HandPainter::ClearNewestTile() {
    if (m_newestTile.IsRectEmpty()) return;
    m_table.Invalidate(m_table.RestoreBackground(m_newestTile));
    // Emptied so that a second call does not wipe whatever has been drawn there since.
    m_newestTile = {};
}

CRect HandPainter::RestoreHandArea(int seat) {
    if (!CTablePainter::ValidSeat(seat)) return {};
    const CRect& area = table_layout::kHandRect[seat];
    m_table.RestoreBackground(area);
    // Restoring the background also wipes the wall tiles reaching into the area, so they are drawn
    // again afterwards. Nothing is invalidated here; that is left to the caller.
    m_table.RedrawWallIn(area);
    return area;
}

void HandPainter::DrawHandRange(int seat, int firstSlot) {
    if (!CTablePainter::ValidSeat(seat)) return;
    int first = 0, last = 0;
    ConcealedRange(seat, first, last);
    for (int slot = std::max(1, firstSlot); slot <= last; ++slot) {
        // The full back goes to the lowest tile on screen: slot 1 in seat 1's rising column, the
        // last slot in seat 3's falling one.
        const bool full = (seat == 1 && slot == 1) || (seat == 3 && slot == last);
        const CPoint p = m_slots[seat][slot];
        m_table.DrawTile(seat, p.x, p.y, full ? kTileBackFull : kTileBack, kNoTile);
    }
}

void HandPainter::ShadeIfForbidden(int slot, const CRect& rect) {
    const TileCode tile = m_seats[0].m_byHand[slot];
    // Unset forbidden entries are kNoTile as well, so without this test an empty slot would match
    // them and be shaded.
    if (tile == kNoTile) return;
    if (tile != m_table.Forbidden().first && tile != m_table.Forbidden().second) return;
    m_table.Picture().BlendRect(rect.left, rect.top, rect.Width(), rect.Height(), kForbiddenShade,
                                kForbiddenPercent);
}

void HandPainter::MarkChowForbidden() {
    if (m_host.IsOwnAutoPlay()) return;
    int first = 0, last = 0;
    ConcealedRange(0, first, last);
    const std::uint8_t* hand = m_seats[0].m_byHand;
    if (RuleWaived(hand, first, last)) return;
    for (int slot = first; slot <= last; ++slot) {
        const CRect rect = SlotRect(0, slot);
        ShadeIfForbidden(slot, rect);
        m_table.Invalidate(rect);
    }
}

void HandPainter::LowerHandTile(int slot) {
    int first = 0, last = 0;
    ConcealedRange(0, first, last);
    if (slot < first || slot > last) return;
    const CPoint p = m_slots[0][slot];
    m_table.Invalidate(m_table.RestoreBackground(LiftedArea(p)));
    const bool shade = !m_host.IsOwnAutoPlay() && !RuleWaived(m_seats[0].m_byHand, first, last);
    // The wiped area is 64 px wide and slots are 30 px apart, so it cuts into the tiles at +30 and
    // +60; those two are redrawn with the lowered one. Redrawing removes their shade, which is
    // then blended on again.
    for (int s = slot; s <= std::min(last, slot + 2); ++s) {
        const CPoint q = m_slots[0][s];
        const CRect rect = m_table.DrawTile(0, q.x, q.y, kTileStandingFull, m_seats[0].m_byHand[s]);
        if (shade) ShadeIfForbidden(s, rect);
    }
}

void HandPainter::LiftHandTile(int slot) {
    int first = 0, last = 0;
    ConcealedRange(0, first, last);
    if (slot < first || slot > last) return;
    const CPoint p = m_slots[0][slot];
    // The strip the tile leaves uncovered below it.
    m_table.RestoreBackground(p.x, p.y + kTileHeight - kLift - 2, kTileWidth, kLift + 2);
    // Drawn after the strip is restored, because the two overlap by 2 px: with the slot at y = 367
    // the strip spans 399 to 411 and the lifted tile 357 to 401.
    const CRect rect =
        m_table.DrawTile(0, p.x, p.y - kLift, kTileStandingFull, m_seats[0].m_byHand[slot]);
    if (!m_host.IsOwnAutoPlay() && !RuleWaived(m_seats[0].m_byHand, first, last))
        ShadeIfForbidden(slot, rect);
    // Clipped to the hand rectangle, as LiftedArea is on its right side, so that lowering the tile
    // wipes the whole pointer.
    m_table.PutClipped(m_table.Sheets().stuff, p.x + kPointerOffsetX, p.y + 1, kPointerSprite,
                       table_layout::kHandRect[0]);
    m_table.Invalidate(LiftedArea(p));
}

void HandPainter::ShowTileRow(const TileCode tiles[6]) {
    for (int i = 0; i < 6; ++i)
        m_table.DrawTile(0, kTileRowPos.x + kTileWidth * i, kTileRowPos.y, kTileFaceFull, tiles[i]);
}

bool HandPainter::ShowDrawSlot() {
    int first = 0, last = 0;
    ConcealedRange(0, first, last);
    const int slot = std::max(first, last + 1);
    if (slot < kSlots) {
        CPoint p = m_slots[0][slot];
        // A slot no layout has placed yet still reads (0,0). It is put 40 px right of its
        // neighbour, one tile width plus the 10 px by which a newest tile stands apart.
        if (p == CPoint{0, 0} && slot > 1)
            p = {m_slots[0][slot - 1].x + kDrawSlotStep, m_slots[0][slot - 1].y};
        m_table.DrawTile(0, p.x, p.y, kTileBack, kNoTile);
    }
    // The pause runs even when the hand is full and no back was drawn.
    return m_host.Pause(100);
}
