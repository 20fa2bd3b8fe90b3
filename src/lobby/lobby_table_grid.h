// LobbyTableGrid: the lobby's grid of tables, four cells a row and three rows at a time, drawn
// into the lobby's canvas: each cell with the table's number, its picture by mode and state,
// the four seats with the seated players' pictures, the lock, the playing picture and the note
// icon; the hover frame around the cell under the mouse, the stake panel of that table, the hit
// tests and the scroll row (the scroll bar's, or its own without one). Part of CLobbyWnd: it
// reads the lobby state and invalidates what it drew in the window.
#pragma once

#include "media/dib.h"
#include "media/draw_image.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <cstdint>

class CBitmapSlider;
class LobbyState;
struct LobbyTable;
struct LobbyUser;

class LobbyTableGrid {
public:
    // The grid: 4 x 3 cells of 110 pixels on a 116-pixel pitch.
    static constexpr CRect kGridRect{149, 6, 609, 350};
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;
    static constexpr int kCellsShown = kColumns * kRows;
    static constexpr int kCellSize = 110;
    static constexpr int kCellPitch = 116;
    // Inside a cell.
    static constexpr CRect kSeatRects[4] = {
        {8, 13, 37, 61}, {75, 13, 104, 61}, {75, 67, 104, 115}, {8, 67, 37, 115}};
    static constexpr CRect kTablePictureRect{19, 31, 91, 91};
    static constexpr CRect kNoteIconRect{47, 15, 63, 31};
    // The stake panel of the table under the mouse.
    static constexpr CRect kStakePanel{49, 391, 113, 431};
    // The cell number: "%03d" in this colour.
    static constexpr COLORREF kNumberColour = 0x8700E6;
    static constexpr int kNoCell = 255;

    // The fonts are the window's: set before anything is drawn, they may change until then.
    LobbyTableGrid(platform::Window& window, const LobbyState& state, CDrawImage& canvas,
                   CBitmapSlider& slider, const platform::Font& stakeFont,
                   const platform::Font& numberFont);

    // The cell picture to compose in; the lobby's background and sprite sheet (the image
    // cache's, either may be null).
    void CreateCell() { m_cell.Create(kCellSize, kCellSize); }
    void SetPictures(const CImage* background, const CImage* stuff) {
        m_pBackground = background;
        m_pStuff = stuff;
    }

    const LobbyTable* FindTable(int number) const;

    // The cell under a point (column and row, -1 when none) and its rectangle; the seat of a
    // cell under a point (-1 none).
    struct CellHit {
        int column = -1;
        int row = -1;
        CRect rect;
    };
    static CellHit HitTestTable(CPoint point);
    static int HitTestSeat(CPoint point, const CRect& cell);
    // The table number of a visible cell at the scroll row; 0 when above the highest table.
    int TableAt(int column, int row) const;
    int ScrollRow() const;
    // A new table list: the scroll range from the state, back at the top.
    void UpdateScrollRange();
    void ScrollTo(int row);

    // The grid for the scroll row (nothing when that row is drawn already, unless forced), and
    // one table's cell when it is shown.
    void RedrawTableGrid(bool force = false);
    void RedrawTable(int number);
    // The next grid is drawn whatever its row, the next stake whatever its numbers.
    void ForgetDrawnRow() { m_nLastRow = -1; }
    void ForgetShownStake() { m_bStakeShown = false; }
    // The two numbers into the stake panel.
    void ShowTableStake(std::uint32_t base, std::uint32_t tai);
    // Draws table `number` into a 110 x 110 cell picture.
    void DrawTable(int number, CDib& cell) const;

    // The hover frame around a cell; the taken seat under the mouse.
    void SetHover(const CellHit& hit);
    void ClearHover();
    void ForgetHoverFrame() { m_hoverFrame = CRect(); }
    void SetHoverSeat(int seat, int table) {
        m_nHoverSeat = seat;
        m_nHoverTable = table;
    }
    // Paints the hover frame, when there is one, over the window's surface.
    void PaintHoverFrame(const platform::PixelView& surface, const CRect& dirty) const;

    int GetHoverCell() const { return m_nHoverCell; }
    const CRect& GetHoverFrame() const { return m_hoverFrame; }
    // Number of cells (or grids) composed so far.
    int GetCellsDrawn() const { return m_nCellsDrawn; }

private:
    void DrawCell(int column, int row, int number);
    void Invalidate(const CRect& rect) { m_window.Invalidate(rect); }

    platform::Window& m_window;
    const LobbyState& m_state;
    CDrawImage& m_canvas;
    CBitmapSlider& m_slider;
    const platform::Font& m_stakeFont;
    const platform::Font& m_numberFont;
    CImage m_cell;
    const CImage* m_pBackground = nullptr;
    const CImage* m_pStuff = nullptr;

    CRect m_hoverFrame;
    int m_nHoverCell = kNoCell;
    int m_nHoverSeat = -1;
    int m_nHoverTable = -1;
    int m_nLastRow = -1;
    int m_nScrollRow = 0; // the row shown when there is no scroll bar
    std::uint32_t m_dwShownBase = 0, m_dwShownTai = 0;
    bool m_bStakeShown = false;
    int m_nCellsDrawn = 0;
};
