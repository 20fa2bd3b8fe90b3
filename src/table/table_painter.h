// CTablePainter: the static picture of the game table, drawn into the table picture (the
// 640x480 back buffer the window copies to the screen): the background, the four hands with
// their melds, the wall, the discard pool, the flowers, the seat panels and winds, the
// last-discard panel, the turn mark, the listen marks, the round indicator and the countdown.
// It decides nothing about the game: the state machine changes the seat records and calls
// these operations to show the result. Every operation invalidates only what it changed.
//
// Seats are numbered by place (0 bottom = the local player, 1 right, 2 top, 3 left), the order
// of the seat records. Orientation = seat; a tile mode selects back, edge or face and full or
// overlapped height (TileDrawMode).
#pragma once

#include "media/draw_image.h"
#include "platform/gfx/gdi.h"
#include "table/discard_pool.h"
#include "table/hand_ops.h"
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
    static constexpr int kSlots = 24;

    CTablePainter(CTableHost& host, CQinvarUser* seats, const TableSheets& sheets);
    ~CTablePainter();

    // Makes the 640x480 table picture and its clean background; false when memory runs out.
    bool Create();

    const CDrawImage& Picture() const { return m_picture; }
    CDrawImage& Picture() { return m_picture; }
    const CImage* CleanBackground() const { return m_clean.get(); }
    WallState& Wall() { return m_wall; }
    const WallState& Wall() const { return m_wall; }
    DiscardPool& Pool() { return m_pool; }
    const DiscardPool& Pool() const { return m_pool; }
    ChowForbidden& Forbidden() { return m_forbidden; }
    // Random numbers of the background, the tumble and the dice: seeded for tests.
    void Seed(std::uint32_t seed);
    std::uint32_t Random();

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

    // Hands.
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

    // Wall and pool.
    void DrawWall();
    void TakeWallFront(int count, bool invalidate);
    void TakeWallBack(bool invalidate);
    // The wall as a restore gives it: broken by the dice, then taken to the counters.
    bool SetWall(int dealerSide, int d1, int d2, int d3, int front, int back);
    void AddToDiscardPool(TileCode tile);
    void RemoveLastDiscard();
    void LayOutWallRest(const TileCode* tiles, int count);

    // Flowers, marks, panels.
    void AddFlower(std::uint16_t userId, TileCode tile);
    void DrawFlowers(int seat);
    void ShowLastDiscard(std::uint16_t userId, TileCode tile);
    std::uint16_t LastDiscardUser() const { return m_lastDiscardUser; }
    TileCode LastDiscardTile() const { return m_lastDiscardTile; }
    void MarkTurnSeat(std::uint16_t userId);
    int TurnSeat() const { return m_turnSeat; }
    void MarkListening(std::uint16_t userId);
    // Stores each seat's wind from the four (user id << 16 | wind) values and shows it, with
    // its sound and a pause after each seat; false when the table went during a pause.
    bool SetSeatWinds(const std::uint32_t values[4]);
    // -1 (or any value outside 0-3): all four; nothing while the result board covers them.
    void DrawSeatPanel(int seat);
    CRect PanelRect(int seat) const;
    void ShowRoundIndicator(int value);
    bool IsRoundIndicatorShown() const { return m_roundIndicator != 0; }
    void DrawCountdown(int seconds);
    void ShowTileRow(const TileCode tiles[6]);
    // The back in the own slot after the last concealed one, then a 100 ms pause.
    bool ShowDrawSlot();

    // Seat lookups over the records.
    int SeatOfUser(std::uint16_t userId) const;
    // The font of the seat panels' names and points.
    const platform::Font& TextFont() const { return m_panelFont; }

private:
    // A block of a sheet drawn into the picture at (x, y), keyed or copied, only inside `clip`;
    // the rectangle written (empty for a missing sheet).
    CRect Put(const CImage* sheet, int x, int y, const CRect& source, bool keyed = true);
    CRect PutClipped(const CImage* sheet, int x, int y, const CRect& source, const CRect& clip,
                     bool keyed = true);
    void Invalidate(const CRect& rect);
    bool ValidSeat(int seat) const { return seat >= 0 && seat < 4; }
    // The seat's concealed range clamped to the hand slots (first > last when empty).
    void ConcealedRange(int seat, int& first, int& last) const;
    void ShadeIfForbidden(int slot, const CRect& rect);
    // Wall: one stack showing `tiles` tiles, drawn only inside `clip`; a side or one stack
    // drawn again from the wall state (or full).
    void DrawWallStack(int side, int stack, int tiles, const CRect& clip);
    CRect DrawWallSide(int side, bool full);
    CRect ShowWallTake(const WallTake& take);
    // The pool's tiles inside `area` drawn again in their order (under a panel that went).
    void RedrawPoolIn(const CRect& area);
    // Draws again the wall stacks that reach into `area` (just restored), clipped to it.
    void RedrawWallIn(const CRect& area);
    void HideLastDiscard();
    void DrawFlower(int seat, int index);

    CTableHost& m_host;
    CQinvarUser* m_seats;
    TableSheets m_sheets;
    CDrawImage m_picture;
    std::unique_ptr<CImage> m_clean;
    WallState m_wall;
    DiscardPool m_pool;
    ChowForbidden m_forbidden;
    platform::Font m_panelFont;
    std::uint32_t m_random = 1;

    CPoint m_slots[4][kSlots] = {};
    CRect m_newestTile;
    std::uint16_t m_lastDiscardUser = 0;
    TileCode m_lastDiscardTile = kNoTile;
    int m_lastDiscardSeat = -1;
    std::unique_ptr<CImage> m_lastDiscardSaved;
    int m_turnSeat = -1;
    std::unique_ptr<CImage> m_turnSaved;
    int m_roundIndicator = 0;
};
