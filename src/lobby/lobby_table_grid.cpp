// The lobby's grid: the cells drawn from the sprite sheet, the table numbers, the hover frame,
// the stake panel, the hit tests and the scroll row.
#include "lobby/lobby_table_grid.h"

#include "media/dc.h"
#include "room/lobby_state.h"
#include "room/seat_record.h"
#include "skin/bitmap_slider.h"

#include <algorithm>
#include <cstdio>

namespace {

// The sprite sheet ("ImageStuff"): seat pictures, table pictures by mode and state, marks.
constexpr int kSeatWidth = 29, kSeatHeight = 48, kSeatTop = 121, kSeatFlagPitch = 116;
// A computer player is in no user list, so no flags choose its picture: it takes the first
// seated one, so that a table of computers does not look empty.
constexpr int kComputerSeatColumn = kSeatFlagPitch;
// Table pictures stand in columns by mode and rows by state. Two rows of 60 end at y 120, just
// above the seat pictures at 121, so a state above 1 would read into the seats.
constexpr int kTablePicWidth = 72, kTablePicHeight = 60;
// Sources are places in the sheet, the points are places in the cell. The lock (25 x 25) and the
// playing picture (57 x 30) cover the same middle part of the table, and DrawTable shows one or
// the other.
constexpr CRect kLockSource{137, 169, 162, 194};
constexpr CPoint kLockAt{42, 37};
constexpr CRect kPlayingSource{80, 169, 137, 199};
constexpr CPoint kPlayingAt{27, 37};
constexpr CRect kNoteSource{63, 178, 79, 194};
// The cell's shade by the players the server counts at the table.
constexpr COLORREF kShades[4] = {0xFFFFFF, 0xDDDDDD, 0xBBBBBB, 0x999999};
// The hover frame: an outer and an inner raised rectangle.
constexpr COLORREF kFrameOuterLight = RGB(0xFF, 0xE7, 0xA3);
constexpr COLORREF kFrameOuterDark = RGB(0x4A, 0x2A, 0x12);
constexpr COLORREF kFrameInnerLight = RGB(0xD8, 0xA9, 0x4A);
constexpr COLORREF kFrameInnerDark = RGB(0x7A, 0x4E, 0x1E);
constexpr COLORREF kStakeColour = RGB(0x3A, 0x24, 0x10);

// Copies without scaling and leaves out the pixels in the key colour. Without a sheet nothing is
// drawn, so a cell then shows just its shade.
void Blit(CDib& cell, const CImage* sheet, CPoint at, const CRect& source) {
    if (!sheet) return;
    cell.BltTransparent(sheet, at.x, at.y, source.left, source.top, source.Width(), source.Height(),
                        CLR_SKIN_KEY);
}

// A raised rectangle: light top and left edges, dark bottom and right ones, clipped.
void Draw3dRect(CDC& dc, const CRect& r, COLORREF light, COLORREF dark) {
    // The light strips stop one pixel short, which leaves the top right and bottom left corners to
    // the dark edges.
    dc.FillSolidRect(CRect(r.left, r.top, r.right - 1, r.top + 1), light);
    dc.FillSolidRect(CRect(r.left, r.top, r.left + 1, r.bottom - 1), light);
    dc.FillSolidRect(CRect(r.right - 1, r.top, r.right, r.bottom), dark);
    dc.FillSolidRect(CRect(r.left, r.bottom - 1, r.right, r.bottom), dark);
}

} // namespace

// Keeps references and reads nothing yet, so the window, state, canvas, slider and fonts must all
// outlive the grid.
LobbyTableGrid::LobbyTableGrid(platform::Window& window, const LobbyState& state,
                               CDrawImage& canvas, CBitmapSlider& slider,
                               const platform::Font& stakeFont, const platform::Font& numberFont)
    : m_window(window), m_state(state), m_canvas(canvas), m_slider(slider), m_stakeFont(stakeFont),
      m_numberFont(numberFont) {}

const LobbyTable* LobbyTableGrid::FindTable(int number) const {
    // Table numbers are 16 bits wide. Without this test the cast below would turn 65537 into table
    // 1; 0 stands for no table.
    if (number <= 0 || number > 0xFFFF) return nullptr;
    return m_state.FindTable(static_cast<std::uint16_t>(number));
}

// ---- Geometry ----

LobbyTableGrid::CellHit LobbyTableGrid::HitTestTable(CPoint point) {
    // Starts as a miss, with column and row -1. Cells are 110 pixels wide on a pitch of 116, so a
    // point in the 6-pixel gap between two cells stays a miss: column 0 takes x 149 to 258 and
    // column 1 begins at 265.
    CellHit hit;
    if (!kGridRect.PtInRect(point)) return hit;
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            const CRect cell(kGridRect.left + kCellPitch * i, kGridRect.top + kCellPitch * j,
                             kGridRect.left + kCellPitch * i + kCellSize,
                             kGridRect.top + kCellPitch * j + kCellSize);
            if (!cell.PtInRect(point)) continue;
            hit.column = i;
            hit.row = j;
            hit.rect = cell;
            return hit;
        }
    }
    return hit;
}

int LobbyTableGrid::HitTestSeat(CPoint point, const CRect& cell) {
    for (int k = 0; k < 4; ++k) {
        // Seat rectangles are relative to the cell, so each is moved by the cell's corner before
        // the test. `cell` is the rectangle that HitTestTable returned.
        const CRect& r = kSeatRects[k];
        const CRect seat(cell.left + r.left, cell.top + r.top, cell.left + r.right,
                         cell.top + r.bottom);
        if (seat.PtInRect(point)) return k;
    }
    return -1;
}

int LobbyTableGrid::ScrollRow() const {
    // With a scroll bar its position is the truth, and m_nScrollRow counts only without one. Code
    // that needs the row should ask here and not read the member.
    return m_slider.IsCreated() ? m_slider.GetPos() : m_nScrollRow;
}

int LobbyTableGrid::TableAt(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return 0;
    // Tables are numbered from 1, row by row. With scroll row 2, the cell at column 1, row 1 holds
    // 2 * 4 + 1 + 4 + 1 = table 14.
    const int number = ScrollRow() * kColumns + column + kColumns * row + 1;
    // Cells past the highest table hold no table at all.
    return number > m_state.HighestTable() ? 0 : number;
}

void LobbyTableGrid::UpdateScrollRange() {
    const int last = m_state.LastScrollRow();
    // Reset before the scroll bar is looked at, so a lobby without one also returns to the top.
    // Nothing is drawn here, and a grid last drawn at row 0 counts as up to date until it is
    // forced or ForgetDrawnRow is called.
    m_nScrollRow = 0;
    if (!m_slider.IsCreated()) return;
    m_slider.SetRange(0, std::max(last, 0), true);
    m_slider.SetPos(0);
    m_slider.Enable(last > 0);
}

void LobbyTableGrid::ScrollTo(int row) {
    // Kept at 0 or more, since std::clamp needs an upper bound that is not below the lower one.
    const int last = std::max(m_state.LastScrollRow(), 0);
    m_nScrollRow = std::clamp(row, 0, last);
    if (m_slider.IsCreated()) m_slider.SetPos(m_nScrollRow);
    RedrawTableGrid();
}

// ---- Drawing ----

void LobbyTableGrid::DrawTable(int number, CDib& cell) const {
    // A number without a record is drawn as an empty table: the lightest shade, free seats, mode 0
    // and state 0.
    const LobbyTable* table = FindTable(number);
    // There are four shades, so the index stops at 3 and a table with more players keeps the
    // darkest.
    const int count = table ? std::min<int>(table->playerCount, 3) : 0;
    cell.Fill(kShades[count]);

    // Picks the picture for seat k. An empty seat, a user who is not in the list and a user with
    // both low flag bits clear all use the first group of columns.
    auto seat = [&](int k) {
        int column = 0;
        const std::uint16_t id = table ? table->seats[k] : 0;
        if (id >= kFirstComputerUserId)
            column = kComputerSeatColumn;
        else if (id != 0) {
            if (const LobbyUser* user = m_state.FindUser(id))
                column = kSeatFlagPitch * static_cast<int>(user->flags & 3);
        }
        // Each flag value has a group of four pictures, one for each seat, 4 * 29 = 116 pixels
        // wide. Seat 2 with flags 1 begins at 29 * 2 + 116 = 174 and ends at 203.
        const CRect source(kSeatWidth * k + column, kSeatTop, kSeatWidth * k + column + kSeatWidth,
                           kSeatTop + kSeatHeight);
        Blit(cell, m_pStuff, CPoint(kSeatRects[k].left, kSeatRects[k].top), source);
    };

    // The drawing order gives the depth: the two upper seats go under the table picture, the two
    // lower ones over it.
    seat(0);
    seat(1);
    const int mode = table ? table->mode : 0;
    const int started = table ? table->started : 0;
    Blit(cell, m_pStuff, CPoint(kTablePictureRect.left, kTablePictureRect.top),
         CRect(kTablePicWidth * mode, kTablePicHeight * started,
               kTablePicWidth * mode + kTablePicWidth,
               kTablePicHeight * started + kTablePicHeight));
    // Once play has begun the lock gives way to the playing picture, which is drawn on the same
    // spot.
    if (table && !table->password.empty() && !table->inPlay)
        Blit(cell, m_pStuff, kLockAt, kLockSource);
    seat(2);
    seat(3);
    if (table && table->inPlay) Blit(cell, m_pStuff, kPlayingAt, kPlayingSource);
    if (table && !table->note.empty())
        Blit(cell, m_pStuff, CPoint(kNoteIconRect.left, kNoteIconRect.top), kNoteSource);
}

void LobbyTableGrid::DrawCell(int column, int row, int number) {
    if (!m_canvas.IsValid()) return;
    const int x = kGridRect.left + kCellPitch * column + 1;
    const int y = kGridRect.top + kCellPitch * row + 1;
    // The cell's own piece of background is put back first. Otherwise the old number and picture
    // would show through the transparent parts, or stay whole when the cell no longer holds a
    // table.
    if (m_pBackground)
        m_canvas.Blt(m_pBackground, x, y, x, y, kCellSize, kCellSize);
    else
        m_canvas.FillRect(x, y, kCellSize, kCellSize, RGB(0x1E, 0x5A, 0x36));
    ++m_nCellsDrawn;
    if (number <= 0) return; // past the highest table: no cell
    if (m_cell.IsValid()) {
        DrawTable(number, m_cell);
        m_canvas.BltTransparent(&m_cell, x, y, 0, 0, kCellSize, kCellSize, CLR_SKIN_KEY);
    }
    // The number goes onto the canvas and not into the cell picture, so it appears even when that
    // picture could not be made. Table 7 gives "007"; four digits and more are printed in full.
    // The text box is centred on the cell: 37 + 36 / 2 = 55, half of 110.
    char text[16];
    std::snprintf(text, sizeof text, "%03d", number);
    m_canvas.DrawText(m_numberFont, x + 37, y, 36, 18, text, kNumberColour, platform::DT_CENTER);
}

void LobbyTableGrid::RedrawTableGrid(bool force) {
    const int row = ScrollRow();
    // Slider messages may repeat the same row, and this makes them cheap. It compares the row and
    // not the contents, so changed tables at the same row need `force`, ForgetDrawnRow or
    // RedrawTable.
    if (row == m_nLastRow && !force) return;
    m_nLastRow = row;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i)
            DrawCell(i, j, TableAt(i, j));
    Invalidate(kGridRect);
}

void LobbyTableGrid::RedrawTable(int number) {
    // The reverse of TableAt. At scroll row 2 the tables 9 to 20 show; table 14 has index 5, so
    // column 1 and row 1, and its cell is drawn at x 266, y 123.
    const int first = ScrollRow() * kColumns + 1;
    if (number < first || number >= first + kCellsShown) return;
    const int index = number - first;
    const int column = index % kColumns;
    const int row = index / kColumns;
    // Asks TableAt again instead of passing `number`, so a table past the highest one has its cell
    // cleared.
    DrawCell(column, row, TableAt(column, row));
    const int x = kGridRect.left + kCellPitch * column + 1;
    const int y = kGridRect.top + kCellPitch * row + 1;
    Invalidate(CRect(x, y, x + kCellSize, y + kCellSize));
}

void LobbyTableGrid::ShowTableStake(std::uint32_t base, std::uint32_t tai) {
    // The flag is needed beside the numbers: both members start at 0, and a first stake of 0 and 0
    // would otherwise count as shown.
    if (m_bStakeShown && base == m_dwShownBase && tai == m_dwShownTai) return;
    // Tested before the numbers are remembered, so a call made without a canvas does not keep a
    // later one from drawing.
    if (!m_canvas.IsValid()) return;
    m_bStakeShown = true;
    m_dwShownBase = base;
    m_dwShownTai = tai;
    const CRect& p = kStakePanel;
    if (m_pBackground)
        m_canvas.Blt(m_pBackground, p.left, p.top, p.left, p.top, p.Width(), p.Height());
    // The panel is 40 pixels high: `base` is centred in the upper 20 and `tai` in the lower 20.
    const int half = p.Height() / 2;
    m_canvas.DrawText(m_stakeFont, p.left, p.top, p.Width(), half, std::to_string(base),
                      kStakeColour, platform::DT_CENTER);
    m_canvas.DrawText(m_stakeFont, p.left, p.top + half, p.Width(), half, std::to_string(tai),
                      kStakeColour, platform::DT_CENTER);
    Invalidate(p);
}

// ---- The hover frame ----

void LobbyTableGrid::SetHover(const CellHit& hit) {
    if (hit.column < 0) {
        ClearHover();
        return;
    }
    const int index = hit.row * kColumns + hit.column;
    // Mouse moves inside the same cell end here without a repaint. Indexes run from 0 to 11, so
    // kNoCell (255) matches no cell.
    if (index == m_nHoverCell) return;
    // The frame is painted on the window and not into the canvas, so invalidating its old place is
    // enough to wipe it.
    if (!m_hoverFrame.IsRectEmpty()) Invalidate(m_hoverFrame);
    m_nHoverCell = index;
    // One pixel larger than the hit cell on each side. For the first cell this gives 148, 5 to
    // 260, 117.
    m_hoverFrame =
        CRect(hit.rect.left - 1, hit.rect.top - 1, hit.rect.right + 1, hit.rect.bottom + 1);
    Invalidate(m_hoverFrame);
}

void LobbyTableGrid::ClearHover() {
    // Invalidated before the rectangle is emptied, as its place is lost afterwards.
    if (!m_hoverFrame.IsRectEmpty()) Invalidate(m_hoverFrame);
    m_hoverFrame = CRect();
    m_nHoverCell = kNoCell;
    m_nHoverSeat = -1;
    m_nHoverTable = -1;
}

void LobbyTableGrid::PaintHoverFrame(const platform::PixelView& surface, const CRect& dirty) const {
    if (m_hoverFrame.IsRectEmpty()) return;
    CDC dc(surface);
    // Lines outside the part being repainted are cut off, so pixels that this paint does not
    // refresh stay untouched.
    dc.IntersectClipRect(dirty);
    Draw3dRect(dc, m_hoverFrame, kFrameOuterLight, kFrameOuterDark);
    // The second rectangle lies one pixel further in, which makes a border two pixels thick.
    const CRect inner(m_hoverFrame.left + 1, m_hoverFrame.top + 1, m_hoverFrame.right - 1,
                      m_hoverFrame.bottom - 1);
    Draw3dRect(dc, inner, kFrameInnerLight, kFrameInnerDark);
}
