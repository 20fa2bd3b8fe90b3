// HandPainter: the four hands on the table picture: where each slot lies, a seat's hand with
// its melds, the newest tile standing apart, the own tile lifted with the pointer, the shading
// of the own tiles a chow forbids, the tile row and the draw slot. Part of CTablePainter: it
// draws through the painter's picture and reads the seat records.
#pragma once

#include "platform/core/wintypes.h"
#include "table/tile_code.h"

#include <cstdint>

class CQinvarUser;
class CTableHost;
class CTablePainter;

class HandPainter {
public:
    static constexpr int kSlots = 24;

    HandPainter(CTablePainter& table, CTableHost& host, CQinvarUser* seats);

    void LayoutHand(int seat, bool revealed);
    CPoint SlotPosition(int seat, int slot) const; // after LayoutHand; (0,0) before
    CRect SlotRect(int seat, int slot) const;      // the own seat's 30x44 slot rectangles
    void RedrawHand(std::uint16_t userId, bool hidden, bool tumble = false);
    void DrawNewestTile(std::uint16_t userId, TileCode tile, int mode);
    void ClearNewestTile();
    void DrawHandRange(int seat, int firstSlot);
    // Restores a seat's hand rectangle from the clean background, with the wall where it
    // reaches into it; returns the rectangle.
    CRect RestoreHandArea(int seat);
    // Puts a lifted own tile back (its 64x58 area, the tile and the next two at normal height).
    void LowerHandTile(int slot);
    // Draws an own concealed tile lifted 10 px with the pointer sprite beside it.
    void LiftHandTile(int slot);
    void MarkChowForbidden();
    void ShowTileRow(const TileCode tiles[6]);
    // The back in the own slot after the last concealed one, then a 100 ms pause.
    bool ShowDrawSlot();
    // The newest tile's rectangle lay on the old picture: a new background forgets it.
    void ForgetNewestTile() { m_newestTile = {}; }

private:
    // The seat's concealed range clamped to the hand slots (first > last when empty).
    void ConcealedRange(int seat, int& first, int& last) const;
    void ShadeIfForbidden(int slot, const CRect& rect);

    CTablePainter& m_table;
    CTableHost& m_host;
    CQinvarUser* m_seats;
    CPoint m_slots[4][kSlots] = {};
    CRect m_newestTile;
};
