// The table window: the deal (the wall break and the four hands dealt in turns), the own dealt
// tiles shown, the flowers replaced during the deal and during play, and the drag of an own
// tile to another place in the hand.
#include "media/dib.h"
#include "net/packet_fields.h"
#include "table/hand_ops.h"
#include "table/own_seat.h"
#include "table/qinvar16_wnd.h"
#include "table/seat_lookup.h"
#include "table/table_animator.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "texts/texts.h"

#include <algorithm>

namespace {

constexpr int kDealtTiles = 64; // sixteen to each seat, four at a time
constexpr int kDealSlots = 17;  // the slots laid out for the deal
constexpr unsigned kDealStepMs = 88;
constexpr unsigned kOwnDealStepMs = 500;
constexpr int kMaxFlowers = 8;

// The spoken steps of the deal's flower replacement, codes 1-5.
const char* const kStepLabels[5] = {
    texts::kFlowerStepReplace, texts::kFlowerStepPlease, texts::kFlowerStepPass,
    texts::kFlowerStepAgain,   texts::kFlowerStepDone,
};
const char* const kFirstFlowerLabel = kStepLabels[0];
const char* const kNextFlowerLabel = kStepLabels[3];

// The insertion arrow of the drag: before or after the slot, from the stuff sheet.
constexpr int kArrowWidth = 16, kArrowHeight = 27;
constexpr CPoint kArrowBefore{155, 0}, kArrowAfter{171, 0};

// The seat whose turn mark a drag hides until it ends (one table window at a time).
int g_dragTurnSeat = -1;

void RestoreHandAreas(CQinvar16Wnd& table) {
    for (int seat = 0; seat < 4; ++seat)
        table.InvalidateTable(table.Painter().Hands().RestoreHandArea(seat));
}

// Every seat's hand redrawn, in play (hidden) or laid down (not hidden).
void RedrawAllHands(CQinvar16Wnd& table, bool hidden, bool tumble) {
    for (const CQinvarUser& seat : g_Users)
        if (!seat.IsEmpty()) table.Painter().Hands().RedrawHand(seat.m_wUserID, hidden, tumble);
}

void SetOwnTiles(const TileCode* tiles) {
    for (int i = 0; i < kDealSlots; ++i)
        g_Users[0].m_byHand[1 + i] = tiles ? tiles[i] : kNoTile;
}

} // namespace

// The wall broken where the dice say and the hands dealt from its front end, four tiles a
// turn starting with the dealer; the seat with a stay count takes a seventeenth tile.
bool CQinvar16Wnd::DealWall(int d1, int d2, int d3) {
    const int dealer = DealerSeat(g_Users);
    if (dealer < 0 || !m_painter->Wall().Break(dealer, d1, d2, d3)) return false;
    m_painter->Pool().Clear();
    m_painter->DrawWall();

    // Every slot position of a full hand exists before the first tiles are drawn.
    ResetAllHands(g_Users);
    for (int seat = 0; seat < 4; ++seat) {
        g_Users[seat].m_byFirstConcealed = 1;
        g_Users[seat].m_byLastConcealed = kDealSlots;
        m_painter->Hands().LayoutHand(seat, false);
    }
    ResetAllHands(g_Users);

    for (int turn = 0; m_painter->Wall().FrontCounter() < kDealtTiles; ++turn) {
        const int seat = (dealer + turn) % 4;
        const int before = m_painter->Wall().FrontCounter();
        m_painter->TakeWallFront(2, true);
        if (m_painter->Wall().FrontCounter() % 4 != 0) m_painter->TakeWallFront(2, true);
        // A wall that gives nothing more would never end the deal.
        if (m_painter->Wall().FrontCounter() == before) return false;
        CQinvarUser& user = g_Users[seat];
        user.m_byLastConcealed += 3;
        m_painter->Hands().DrawHandRange(seat, user.m_byLastConcealed - 3);
        user.m_byLastConcealed += 1;
        PlayTableSound(kSoundEffect, m_sounds.getCard);
        if (!Pause(kDealStepMs)) return false;
    }

    for (CQinvarUser& user : g_Users)
        user.m_byLastConcealed -= 1;
    const auto staying =
        std::find_if(std::begin(g_Users), std::end(g_Users),
                     [](const CQinvarUser& user) { return user.m_byStayCount != 0; });
    if (staying != std::end(g_Users)) {
        m_painter->TakeWallFront(1, true);
        staying->m_byLastConcealed += 1;
        m_painter->Hands().DrawNewestTile(staying->m_wUserID, kNoTile, kTileBackFull);
    }
    return true;
}

// The own dealt tiles: first jumbled as they came, then laid down, then sorted and stood up.
bool CQinvar16Wnd::ShowOwnDeal(const TileCode tiles[17]) {
    SetOwnTiles(tiles);
    RestoreHandAreas(*this);
    RedrawAllHands(*this, true, true);
    PlayTableSound(kSoundEffect, m_sounds.sortGetCard);
    if (!Pause(kOwnDealStepMs)) return false;

    SetOwnTiles(nullptr);
    RestoreHandAreas(*this);
    RedrawAllHands(*this, false, false);
    PlayTableSound(kSoundEffect, m_sounds.sortPutCard);
    if (!Pause(kOwnDealStepMs)) return false;

    SetOwnTiles(tiles);
    RestoreHandAreas(*this);
    SortHand(g_Users[0]);
    RedrawAllHands(*this, true, false);
    PlayTableSound(kSoundEffect, m_sounds.sortGetCard);
    return true;
}

// 3012: +12 the entry count, from +16 the entries (user id << 16 | code << 8 | tile). Codes
// 1-5 are spoken steps; any other code is a flower and the tile its replacement. Only the
// entries the packet holds are read.
bool CQinvar16Wnd::ReplaceDealFlowers(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint32_t room = fields.Length() > 16 ? (fields.Length() - 16) / 4 : 0;
    const std::uint32_t count = std::min(fields.Read<std::uint32_t>(12), room);
    std::uint16_t firstUser = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t entry = fields.Read<std::uint32_t>(16 + 4 * i);
        const std::uint16_t userId = entry >> 16;
        const std::uint8_t code = (entry >> 8) & 0xFF;
        const TileCode tile = entry & 0xFF;
        if (i == 0) firstUser = userId;
        const int seat = SeatOfUser(g_Users, userId);
        if (seat < 0) continue;
        m_painter->Panels().MarkTurnSeat(userId);
        if (code >= 1 && code <= 5) {
            ShowLabel(kStepLabels[code - 1]);
            m_animator->PlayVoice(userId, kNoTile, code + 6);
            if (!PauseScaled(800)) return false;
            continue;
        }
        // A flower the seat cannot take (not a flower, or an eighth already there) takes no
        // replacement either.
        if (!IsFlowerTile(code) || g_Users[seat].m_byFlowerCount >= kMaxFlowers) continue;
        m_painter->TakeWallBack(true);
        m_painter->Discards().AddFlower(userId, code);
        PlayTableSound(kSoundEffect, m_sounds.putCard);
        if (!Pause(50)) return false;
        if (IsOwnUser(userId) && IsValidTile(tile)) {
            const int slot = ReplaceOwnFlower(g_Users[0], code, tile);
            if (slot > 0) {
                const CPoint at = m_painter->Hands().SlotPosition(0, slot);
                InvalidateTable(m_painter->DrawTile(0, at.x, at.y, kTileStandingFull, tile));
            }
            if (!m_bArrangeCard) SortHand(g_Users[0]);
            m_painter->Hands().RedrawHand(userId, true);
        }
        if (!PauseScaled(200)) return false;
    }
    m_painter->Panels().MarkTurnSeat(firstUser);
    m_bPlayUnderWay = true;
    m_btnAuto.Enable(true);
    return true;
}

// 3013: +10 the user, +12 the entry count, from +14 the entries (flower << 8 | replacement).
// The hand keeps its tiles; the tile that stays comes with the next 3023. More entries than
// a seat can have flowers is no replacement the server could make: nothing is shown.
bool CQinvar16Wnd::ReplaceFlowers(const Packet& packet) {
    const PacketFields fields(packet);
    const std::uint16_t userId = fields.Read<std::uint16_t>(10);
    const int seat = SeatOfUser(g_Users, userId);
    const std::uint32_t room = fields.Length() > 14 ? (fields.Length() - 14) / 2 : 0;
    const std::uint32_t count = std::min<std::uint32_t>(fields.Read<std::uint16_t>(12), room);
    if (seat < 0 || count > kMaxFlowers) return true;
    CQinvarUser& user = g_Users[seat];
    const bool own = IsOwnUser(userId);
    // The newest-tile place shows each flower and replacement; a hand already at its last
    // slot has none, and the tiles are then shown without it.
    const bool widen = user.m_byLastConcealed < CQinvarUser::kHandSlots - 1;
    if (widen) {
        user.m_byLastConcealed += 1;
        m_painter->Hands().LayoutHand(seat, true);
    }
    bool alive = true;
    for (std::uint32_t i = 0; i < count && alive; ++i) {
        const std::uint16_t entry = fields.Read<std::uint16_t>(14 + 2 * i);
        const TileCode flower = entry >> 8;
        const TileCode replacement = IsValidTile(entry & 0xFF) ? entry & 0xFF : kNoTile;
        if (!IsFlowerTile(flower) || user.m_byFlowerCount >= kMaxFlowers) continue;
        const bool first = i == 0;
        PlayTableSound(kSoundEffect, m_sounds.putCard);
        m_painter->Hands().DrawNewestTile(userId, own ? flower : kNoTile, kTileStandingFull);
        if (!PauseScaled(400)) return false;
        ShowLabel(first ? kFirstFlowerLabel : kNextFlowerLabel);
        m_painter->Discards().AddFlower(userId, flower);
        m_painter->Hands().ClearNewestTile();
        PlayTableSound(kSoundEffect, m_sounds.putCard);
        if (!PauseScaled(400)) return false;
        m_animator->PlayVoice(userId, kNoTile, first ? 7 : 10);
        if (!PauseScaled(700)) return false;
        m_painter->TakeWallBack(true);
        m_painter->Hands().DrawNewestTile(userId, own ? replacement : kNoTile, kTileStandingFull);
    }
    if (widen) {
        user.m_byLastConcealed -= 1;
        m_painter->Hands().LayoutHand(seat, false);
    }
    return true;
}

// A step of the flower replacement is only spoken; the label itself is not drawn.
void CQinvar16Wnd::ShowLabel(const std::string&) {}

// The right button went down on an own tile while the hand is arranged by hand: the tile
// floats with the pointer until the button comes up.
void CQinvar16Wnd::StartTileDrag(int slot, CPoint point) {
    const CQinvarUser& own = g_Users[0];
    if (!m_bArrangeCard || m_nDragSlot >= 0 || slot < own.m_byFirstConcealed ||
        slot > own.m_byLastConcealed || slot >= CQinvarUser::kHandSlots)
        return;
    m_animator->StopTipsHint();
    if (m_nLiftedSlot >= 0) {
        m_painter->Hands().LowerHandTile(m_nLiftedSlot);
        m_nLiftedSlot = -1;
    }
    const CRect slotRect = m_painter->Hands().SlotRect(0, slot);
    auto face = std::make_unique<CImage>();
    if (!face->Create(table_layout::kTileWidth, table_layout::kTileHeight)) return;
    m_painter->DrawLyingFace(*face, 0, 0, own.m_byHand[slot]);
    m_nDragOverlay = m_overlays.Show(std::move(face), slotRect.TopLeft(), true);
    InvalidateTable(m_overlays.Rect(m_nDragOverlay));
    InvalidateTable(m_painter->RestoreBackground(slotRect));
    g_dragTurnSeat = m_painter->Panels().TurnSeat();
    m_painter->Panels().MarkTurnSeat(0);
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
        const CRect r = m_painter->Hands().SlotRect(0, slot);
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom) {
            target = slot;
            break;
        }
    }
    const int dx = point.x - m_lastDragPoint.x;
    if (target < 0 || dx == 0) return;
    const CRect r = m_painter->Hands().SlotRect(0, target);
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
        m_painter->Panels().MarkTurnSeat(g_Users[g_dragTurnSeat].m_wUserID);
    if (m_nDropSlot > 0 && m_nDropSlot != m_nDragSlot)
        MoveHandTile(g_Users[0], m_nDragSlot, m_nDropSlot);
    InvalidateTable(m_painter->Hands().RestoreHandArea(0));
    m_painter->Hands().RedrawHand(g_Users[0].m_wUserID, true);
    m_nDragSlot = -1;
    m_nDropSlot = -1;
}
