// DiscardPainter: the discard pool's tiles, the last-discard panel over it and the flowers on
// the table picture. Part of CTablePainter: the pool's contents are the painter's; this draws
// them through the painter's picture.
#pragma once

#include "platform/core/wintypes.h"
#include "table/tile_code.h"

#include <cstdint>
#include <memory>

class CImage;
class CQinvarUser;
class CTableHost;
class CTablePainter;

class DiscardPainter {
public:
    DiscardPainter(CTablePainter& table, CTableHost& host, CQinvarUser* seats);
    ~DiscardPainter();

    void AddToDiscardPool(TileCode tile);
    void RemoveLastDiscard();
    void AddFlower(std::uint16_t userId, TileCode tile);
    void DrawFlowers(int seat);
    void ShowLastDiscard(std::uint16_t userId, TileCode tile);
    std::uint16_t LastDiscardUser() const { return m_lastDiscardUser; }
    TileCode LastDiscardTile() const { return m_lastDiscardTile; }
    // What the last-discard panel saved lay on the old picture: a new background forgets it.
    void ForgetLastDiscardPanel();

private:
    void HideLastDiscard();
    void DrawFlower(int seat, int index);
    // The pool's tiles inside `area` drawn again in their order (under a panel that went).
    void RedrawPoolIn(const CRect& area);

    CTablePainter& m_table;
    CTableHost& m_host;
    CQinvarUser* m_seats;
    std::uint16_t m_lastDiscardUser = 0;
    TileCode m_lastDiscardTile = kNoTile;
    int m_lastDiscardSeat = -1;
    std::unique_ptr<CImage> m_lastDiscardSaved;
};
