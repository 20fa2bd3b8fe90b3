// The wall: the four wall sides drawn full, tiles taken at either end, the wall as a restore
// gives it, and the wall's rest shown at the hand's end.
#include "table/table_painter.h"

#include "table/table_host.h"
#include "table/table_layout.h"

#include <algorithm>

namespace {

// Horizontal sides: a stack is two 18x24 tiles, one 6 px above the other.
constexpr CRect kHorizontalStack{108, 96, 108 + 18, 96 + 30};
// Vertical sides: each tile of a stack is a 24x20 block; the lower lies 6 px further down and
// the next stack, 14 px further down, covers the lower part of both.
constexpr CRect kVerticalTile{96, 20, 96 + 24, 20 + 20};
constexpr int kLayerOffset = 6;
constexpr int kVerticalStackHeight = 26;
constexpr int kWallSmallHeight = 24;
constexpr std::uint32_t kWallRestPauseMs = 15;

// The picture rectangle of each wall side.
constexpr CRect kSideRect[4] = {
    {171, 309, 495, 339}, {471, 44, 495, 308}, {145, 44, 469, 74}, {145, 76, 169, 340}};

bool IsVertical(int side) {
    return side == 1 || side == 3;
}

CRect StackRect(int side, int stack) {
    const CPoint p = table_layout::WallStack(side, stack);
    return IsVertical(side) ? CRect{p.x, p.y, p.x + 24, p.y + kVerticalStackHeight}
                            : CRect{p.x, p.y, p.x + 18, p.y + 30};
}

} // namespace

void CTablePainter::DrawWallStack(int side, int stack, int tiles, const CRect& clip) {
    const CPoint p = table_layout::WallStack(side, stack);
    if (IsVertical(side)) {
        if (tiles >= 1)
            PutClipped(m_sheets.smallRight, p.x, p.y + kLayerOffset, kVerticalTile, clip);
        if (tiles >= 2) PutClipped(m_sheets.smallRight, p.x, p.y, kVerticalTile, clip);
        return;
    }
    if (tiles >= 2)
        PutClipped(m_sheets.smallBottom, p.x, p.y, kHorizontalStack, clip);
    else if (tiles == 1)
        PutClipped(m_sheets.smallBottom, p.x, p.y + kLayerOffset,
                   GetTileSourceRect(0, kNoTile, false), clip);
}

CRect CTablePainter::DrawWallSide(int side, bool full) {
    const CRect& rect = kSideRect[side];
    RestoreBackground(rect);
    for (int stack = 1; stack <= WallState::kStacks; ++stack)
        DrawWallStack(side, stack, full ? 2 : m_wall.TilesInStack(side, stack), rect);
    return rect;
}

void CTablePainter::DrawWall() {
    // A full wall drawn is a full wall kept: a wall left from the last hand is put back whole,
    // so what is drawn again later (over a hand's area) matches the picture. A wall just broken
    // for the deal is full already and keeps its break.
    if (m_wall.FrontCounter() != 0 || m_wall.BackCounter() != kTilesInWall - 1) m_wall.Reset();
    for (int side = 0; side < WallState::kSides; ++side)
        Invalidate(DrawWallSide(side, true));
}

// Draws the stack a take changed as it is now. On a vertical side the stacks overlap, so the
// stack's area is restored and the neighbours reaching into it are drawn again, in order.
CRect CTablePainter::ShowWallTake(const WallTake& take) {
    const int side = take.stack.side, stack = take.stack.stack;
    if (side < 0 || side >= WallState::kSides || stack < 1 || stack > WallState::kStacks) return {};
    const CRect area = StackRect(side, stack);
    RestoreBackground(area);
    if (!IsVertical(side)) {
        DrawWallStack(side, stack, take.tilesLeft, area);
        return area;
    }
    for (int s = std::max(1, stack - 1); s <= std::min<int>(WallState::kStacks, stack + 1); ++s)
        DrawWallStack(side, s, s == stack ? take.tilesLeft : m_wall.TilesInStack(side, s), area);
    return area;
}

void CTablePainter::TakeWallFront(int count, bool invalidate) {
    for (int i = 0; i < count; ++i) {
        WallTake take;
        if (!m_wall.TakeFront(&take)) return;
        const CRect changed = ShowWallTake(take);
        if (invalidate) Invalidate(changed);
    }
}

void CTablePainter::TakeWallBack(bool invalidate) {
    WallTake take;
    if (!m_wall.TakeBack(&take)) return;
    const CRect changed = ShowWallTake(take);
    if (invalidate) Invalidate(changed);
}

bool CTablePainter::SetWall(int dealerSide, int d1, int d2, int d3, int front, int back) {
    if (!m_wall.Break(dealerSide, d1, d2, d3)) return false;
    const bool taken = m_wall.TakeToCounters(front, back);
    for (int side = 0; side < WallState::kSides; ++side)
        Invalidate(DrawWallSide(side, false));
    return taken;
}

void CTablePainter::RedrawWallIn(const CRect& area) {
    for (int side = 0; side < WallState::kSides; ++side) {
        const CRect& rect = kSideRect[side];
        const CRect clip{std::max(area.left, rect.left), std::max(area.top, rect.top),
                         std::min(area.right, rect.right), std::min(area.bottom, rect.bottom)};
        if (clip.IsRectEmpty()) continue;
        for (int stack = 1; stack <= WallState::kStacks; ++stack)
            DrawWallStack(side, stack, m_wall.TilesInStack(side, stack), clip);
    }
}

void CTablePainter::LayOutWallRest(const TileCode* tiles, int count) {
    if (!tiles) count = 0;
    // The rows below the pool's rows in use (one row even for an empty pool).
    const int rows = (m_pool.Count() - 1) / DiscardPool::kPerRow + 1;
    for (int i = 0; i < std::min(count, kTilesInWall); ++i) {
        TakeWallFront(1, false);
        const CPoint p = table_layout::WallRestSlot(i, rows);
        // What the server sends beyond the table's lower edge is not drawn over the chat.
        if (p.y + kWallSmallHeight <= table_layout::kTableArea.bottom)
            Invalidate(DrawSmallTile(0, p.x, p.y, tiles[i]));
        if (!m_host.Pause(kWallRestPauseMs)) return;
    }
    for (const CRect& side : kSideRect)
        Invalidate(side);
}
