// The discard pool's tiles, the last-discard panel over the pool and the flowers.
#include "table/discard_painter.h"

#include "table/table_painter.h"

#include "table/hand_ops.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_sounds.h"

#include <algorithm>

namespace {

// The frame, like kPoolLowerEdge, is a source rectangle in a sheet; the face and wind points are
// offsets from the panel's top-left corner.
constexpr CRect kLastDiscardFrame{0, 86, 57, 86 + 77};
constexpr CPoint kLastDiscardFace{13, 26};
constexpr CPoint kLastDiscardWind{5, 3};
constexpr CSize kWindMark{15, 17};
constexpr CRect kPoolLowerEdge{144, 96, 144 + 18, 96 + 6};
constexpr int kSmallWidth = 18, kSmallHeight = 24;

CRect Sized(CPoint at, CSize size) {
    return {at.x, at.y, at.x + size.cx, at.y + size.cy};
}

} // namespace

DiscardPainter::DiscardPainter(CTablePainter& table, CTableHost& host, CQinvarUser* seats)
    : m_table(table), m_host(host), m_seats(seats) {}
DiscardPainter::~DiscardPainter() = default;

// With nothing saved, HideLastDiscard returns at once, so old pixels are never pasted onto the new
// background.
void DiscardPainter::ForgetLastDiscardPanel() {
    m_lastDiscardSaved.reset();
}

void DiscardPainter::DrawFlower(int seat, int index) {
    const CPoint p = table_layout::FlowerSlot(seat, index);
    // `index` counts from 0 while the flowers are stored from element 1.
    m_table.Invalidate(m_table.DrawSmallTile(seat, p.x, p.y, m_seats[seat].m_byFlowers[index + 1]));
}

void DiscardPainter::AddFlower(std::uint16_t userId, TileCode tile) {
    const int seat = m_table.SeatOfUser(userId);
    if (seat < 0) return;
    CQinvarUser& user = m_seats[seat];
    if (!AddFlowerTile(user, tile)) return;
    // A new flower of this seat belongs beneath the earlier ones; drawn alone it would cover its
    // neighbour, so the whole column is drawn again.
    if (seat == 1) {
        DrawFlowers(seat);
        return;
    }
    // The count already includes the new flower, so its index is one less.
    DrawFlower(seat, user.m_byFlowerCount - 1);
}

void DiscardPainter::DrawFlowers(int seat) {
    if (!CTablePainter::ValidSeat(seat)) return;
    const int count = std::min<int>(m_seats[seat].m_byFlowerCount, table_layout::kFlowerSlots);
    // The right seat's column grows upward: the earlier flowers lie on top of the later ones.
    if (seat == 1) {
        // Three flowers are drawn as 2, 1, 0, which leaves the first on top.
        for (int i = count - 1; i >= 0; --i)
            DrawFlower(seat, i);
        return;
    }
    for (int i = 0; i < count; ++i)
        DrawFlower(seat, i);
}

// The saved picture doubles as the sign that a panel is up. The last discard's user and tile are
// kept, so their getters still answer after the panel has gone.
void DiscardPainter::HideLastDiscard() {
    if (!m_lastDiscardSaved) return;
    const CPoint at = table_layout::kLastDiscardPos[m_lastDiscardSeat];
    m_table.Picture().Paste(m_lastDiscardSaved.get(), at.x, at.y);
    m_lastDiscardSaved.reset();
    // Discards went into the pool while the panel lay over it.
    const CRect area =
        Sized(at, {table_layout::kLastDiscardWidth, table_layout::kLastDiscardHeight});
    RedrawPoolIn(area);
    m_table.Invalidate(area);
}

void DiscardPainter::ShowLastDiscard(std::uint16_t userId, TileCode tile) {
    // The old panel must go before m_lastDiscardSeat changes, since that seat tells where its
    // saved pixels belong, and before the new crop, which could otherwise save parts of it. A user
    // id of 0 therefore just hides the panel.
    HideLastDiscard();
    if (userId == 0) return;
    const int seat = m_table.SeatOfUser(userId);
    if (seat < 0) return;
    m_lastDiscardSeat = seat;
    m_lastDiscardUser = userId;
    m_lastDiscardTile = tile;
    const CPoint at = table_layout::kLastDiscardPos[seat];
    // Taken before the frame is drawn, so that it holds what lies under the panel.
    m_lastDiscardSaved.reset(m_table.Picture().Crop(at.x, at.y, table_layout::kLastDiscardWidth,
                                                    table_layout::kLastDiscardHeight));
    m_table.Put(m_table.Sheets().stuff, at.x, at.y, kLastDiscardFrame);
    m_table.DrawLyingFace(m_table.Picture(), at.x + kLastDiscardFace.x, at.y + kLastDiscardFace.y,
                          tile);
    const int wind = m_seats[seat].m_bySeatWind;
    // The wind marks stand one below the other in the sheet, 17 pixels apart: wind 2 is cut from y
    // 53 + 34 = 87. Any value from 4 up draws no mark.
    if (wind < 4)
        m_table.Put(m_table.Sheets().stuff, at.x + kLastDiscardWind.x, at.y + kLastDiscardWind.y,
                    Sized({149, 53 + kWindMark.cy * wind}, kWindMark));
    m_table.Invalidate(
        Sized(at, {table_layout::kLastDiscardWidth, table_layout::kLastDiscardHeight}));
    if (!m_host.Sounds().putCard.empty())
        m_host.PlayTableSound(kSoundEffect, m_host.Sounds().putCard);
}

void DiscardPainter::AddToDiscardPool(TileCode tile) {
    const int slot = m_table.Pool().Add(tile);
    // A full pool takes no tile, and nothing is drawn.
    if (slot < 0) return;
    const CPoint p = table_layout::PoolSlot(slot);
    m_table.Invalidate(m_table.DrawSmallTile(0, p.x, p.y, tile));
}

void DiscardPainter::RemoveLastDiscard() {
    const int slot = m_table.Pool().RemoveLast();
    if (slot < 0) return;
    const CPoint p = table_layout::PoolSlot(slot);
    // The first row has no tile above it, so the whole tile area can go back to the background.
    if (slot < DiscardPool::kPerRow) {
        m_table.Invalidate(m_table.RestoreBackground(p.x, p.y, kSmallWidth, kSmallHeight));
        return;
    }
    // The tile above showed only down to this one: its lower edge comes back.
    const int step = table_layout::PoolSlot(DiscardPool::kPerRow).y - table_layout::PoolSlot(0).y;
    // The removed tile overlapped the one above by its height less the row step. With rows 18
    // apart, the top 6 of its 24 pixels lie on that tile and get its edge back, and the 18 below
    // get the background.
    m_table.RestoreBackground(p.x, p.y + kSmallHeight - step, kSmallWidth, step);
    m_table.Put(m_table.Sheets().smallBottom, p.x, p.y, kPoolLowerEdge);
    m_table.Invalidate({p.x, p.y, p.x + kSmallWidth, p.y + kSmallHeight});
}

void DiscardPainter::RedrawPoolIn(const CRect& area) {
    // Oldest first, because each row covers the lower edge of the row above it.
    for (int slot = 0; slot < m_table.Pool().Count(); ++slot) {
        const CPoint p = table_layout::PoolSlot(slot);
        // Clipping keeps a tile that is only partly inside `area` from being painted over what
        // lies outside it.
        m_table.PutClipped(m_table.Sheets().smallBottom, p.x, p.y,
                           m_table.GetTileSourceRect(0, m_table.Pool().At(slot), false), area);
    }
}
