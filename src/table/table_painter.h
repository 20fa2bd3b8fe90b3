// CTablePainter: the static picture of the game table, drawn into the table picture (the
// 640x480 back buffer the window copies to the screen): the background, the tiles and the
// wall itself; its parts draw the four hands with their melds (Hands), the discard pool, the
// last-discard panel and the flowers (Discards), and the seat panels and winds, the turn mark,
// the listen marks, the round indicator and the countdown (Panels).
// It decides nothing about the game: the state machine changes the seat records and calls
// these operations to show the result. Every operation invalidates only what it changed.
//
// Seats are numbered by place (0 bottom = the local player, 1 right, 2 top, 3 left), the order
// of the seat records. Orientation = seat; a tile mode selects back, edge or face and full or
// overlapped height (TileDrawMode).
#pragma once

#include "media/draw_image.h"
#include "platform/gfx/gdi.h"
#include "table/discard_painter.h"
#include "table/discard_pool.h"
#include "table/hand_ops.h"
#include "table/hand_painter.h"
#include "table/seat_panel_painter.h"
#include "table/table_sheets.h"
#include "table/tile_code.h"
#include "table/wall_state.h"

#include <cstdint>
#include <memory>

class CQinvarUser;
class CTableHost;

// How DrawTile draws a tile: 0/1 a back (overlapped / full height on the side seats), 2/3 the
// standing tile (own seat: upright face; others: the edge), 4/5 the lying face.
enum TileDrawMode : int {
    kTileBack = 0,
    kTileBackFull = 1,
    kTileStanding = 2,
    kTileStandingFull = 3,
    kTileFace = 4,
    kTileFaceFull = 5,
};

class CTablePainter {
public:
    static constexpr int kSlots = HandPainter::kSlots;

    CTablePainter(CTableHost& host, CQinvarUser* seats, const TableSheets& sheets);
    ~CTablePainter();

    // Makes the 640x480 table picture and its clean background; false when memory runs out.
    bool Create();

    const CDrawImage& Picture() const { return m_picture; }
    CDrawImage& Picture() { return m_picture; }
    const CImage* CleanBackground() const { return m_clean.get(); }
    const TableSheets& Sheets() const { return m_sheets; }
    WallState& Wall() { return m_wall; }
    const WallState& Wall() const { return m_wall; }
    DiscardPool& Pool() { return m_pool; }
    const DiscardPool& Pool() const { return m_pool; }
    ChowForbidden& Forbidden() { return m_forbidden; }
    // Random numbers of the background, the tumble and the dice: seeded for tests.
    void Seed(std::uint32_t seed);
    std::uint32_t Random();

    // The parts of the picture.
    HandPainter& Hands() { return m_hands; }
    const HandPainter& Hands() const { return m_hands; }
    DiscardPainter& Discards() { return m_discards; }
    const DiscardPainter& Discards() const { return m_discards; }
    SeatPanelPainter& Panels() { return m_panels; }
    const SeatPanelPainter& Panels() const { return m_panels; }

    // Background: a new two-colour wallpaper, the white chat strip, stored as the clean one.
    void MakeTableBackground();
    CRect RestoreBackground(int x, int y, int cx, int cy);
    CRect RestoreBackground(const CRect& r) {
        return RestoreBackground(r.left, r.top, r.Width(), r.Height());
    }

    // Tiles.
    static CRect GetTileSourceRect(int orientation, TileCode tile, bool large);
    CRect DrawTile(int orientation, int x, int y, int mode, TileCode tile, bool tumble = false);
    CRect DrawSmallTile(int orientation, int x, int y, TileCode tile);
    // The tile face of `tile` (lying, 30x44) copied into `target` at (x, y), keyed.
    void DrawLyingFace(CDib& target, int x, int y, TileCode tile) const;

    // Wall.
    void DrawWall();
    void TakeWallFront(int count, bool invalidate);
    void TakeWallBack(bool invalidate);
    // The wall as a restore gives it: broken by the dice, then taken to the counters.
    bool SetWall(int dealerSide, int d1, int d2, int d3, int front, int back);
    void LayOutWallRest(const TileCode* tiles, int count);
    // Draws again the wall stacks that reach into `area` (just restored), clipped to it.
    void RedrawWallIn(const CRect& area);

    // Seat lookups over the records.
    int SeatOfUser(std::uint16_t userId) const;
    static bool ValidSeat(int seat) { return seat >= 0 && seat < 4; }

    // Drawing for the parts: a block of a sheet drawn into the picture at (x, y), keyed or
    // copied, only inside `clip`; the rectangle written (empty for a missing sheet).
    CRect Put(const CImage* sheet, int x, int y, const CRect& source, bool keyed = true);
    CRect PutClipped(const CImage* sheet, int x, int y, const CRect& source, const CRect& clip,
                     bool keyed = true);
    void Invalidate(const CRect& rect);

private:
    // Wall: one stack showing `tiles` tiles, drawn only inside `clip`; a side or one stack
    // drawn again from the wall state (or full).
    void DrawWallStack(int side, int stack, int tiles, const CRect& clip);
    CRect DrawWallSide(int side, bool full);
    CRect ShowWallTake(const WallTake& take);

    CTableHost& m_host;
    CQinvarUser* m_seats;
    TableSheets m_sheets;
    CDrawImage m_picture;
    std::unique_ptr<CImage> m_clean;
    WallState m_wall;
    DiscardPool m_pool;
    ChowForbidden m_forbidden;
    std::uint32_t m_random = 1;
    HandPainter m_hands;
    DiscardPainter m_discards;
    SeatPanelPainter m_panels;
};
