// Tiles: where each tile lies in its sheet, and one tile drawn in each orientation and mode.
#include "table/table_painter.h"

#include "table/table_host.h"

namespace {

// Works out which rectangle of a tile sheet holds a given tile and draws that piece into the table
// picture. GetTileSourceRect is the shared lookup: it turns a tile code into a row and column,
// then into pixels for the layout of the chosen orientation. DrawTile adds the mode (back,
// standing or face), picks the sheet and invalidates what it drew. DrawSmallTile leaves
// invalidating to its caller, and DrawLyingFace draws into a bitmap handed in instead of the
// picture.
constexpr int kLargeWidth = 30, kLargeHeight = 44;
constexpr int kSmallWidth = 18, kSmallHeight = 24;
// Side tiles are 20 rows high but follow each other 14 apart, so a tile with a neighbour below it
// needs just its top 14 rows.
constexpr int kSideWidth = 24, kSideHeight = 20, kSideStep = 14;
constexpr int kEdgeWidth = 11, kEdgeFullHeight = 31;
// Rows of the upright face drawn again turned over by the tumble (its lower part).
constexpr int kTumbleTop = 10, kTumbleRows = 34;

// Backs of each orientation: large and small for orientation 0.
constexpr CRect kLargeBack{180, 176, 180 + kLargeWidth, 176 + kLargeHeight};
constexpr CRect kSmallBack{109, 96, 109 + kSmallWidth, 96 + kSmallHeight};
// In the numbering of GetTileSourceRect this is row 5, column 8: 24 * (5 - 1) = 96 and 20 * (9 -
// 8) = 20, beyond the flowers, which end at column 6.
constexpr CRect kRightBack{96, 20, 96 + kSideWidth, 20 + kSideHeight};
constexpr CRect kTopBack{36, 0, 36 + kSmallWidth, kSmallHeight};
constexpr CRect kLeftBack{0, 120, kSideWidth, 120 + kSideHeight};
// Edges of the standing tiles of the other seats.
constexpr CRect kRightEdge{119, 0, 119 + kEdgeWidth, kEdgeFullHeight};
constexpr CRect kTopEdge{18, 0, 18 + kSmallWidth, kSmallHeight};
constexpr CRect kLeftEdge{0, 141, kEdgeWidth, 141 + kEdgeFullHeight};

// The top `height` rows of a block.
constexpr CRect Top(const CRect& r, int height) {
    return {r.left, r.top, r.right, r.top + height};
}

} // namespace

// `large` counts for orientation 0 only. An invalid code yields the back, which DrawWallStack
// relies on when it passes kNoTile; an orientation outside 0 to 3 yields an empty rectangle.
CRect CTablePainter::GetTileSourceRect(int orientation, TileCode tile, bool large) {
    if (orientation < 0 || orientation > 3) return {};
    if (!IsValidTile(tile)) {
        switch (orientation) {
        case 0:
            return large ? kLargeBack : kSmallBack;
        case 1:
            return kRightBack;
        case 2:
            return kTopBack;
        default:
            return kLeftBack;
        }
    }
    // The tens digit is the row and the units digit the column, both from 1. Code 51 moves to row
    // 4, column 5; 61 to row 4, column 8; 63 to row 5, column 1.
    int r = tile / 10, c = tile % 10;
    if (r == 5) { // dragons after the winds
        r = 4;
        c += 4;
    } else if (r == 6 && c <= 2) { // the first two flowers close the fourth row
        r = 4;
        c += 7;
    } else if (r == 6) { // the other six open the fifth
        r = 5;
        c -= 2;
    }
    int x = 0, y = 0, w = kSideWidth, h = kSideHeight;
    // The same cell lies elsewhere in each layout: code 23 starts at (60, 44) for orientation 0
    // large, (24, 120) for 1, (108, 72) for 2 and (72, 40) for 3.
    switch (orientation) {
    case 0:
        w = large ? kLargeWidth : kSmallWidth;
        h = large ? kLargeHeight : kSmallHeight;
        x = w * (c - 1);
        y = h * (r - 1);
        break;
    case 1:
        x = kSideWidth * (r - 1);
        y = kSideHeight * (9 - c);
        break;
    case 2:
        w = kSmallWidth;
        h = kSmallHeight;
        x = kSmallWidth * (9 - c);
        y = kSmallHeight * (5 - r);
        break;
    default:
        x = kSideWidth * (5 - r);
        y = kSideHeight * (c - 1);
        break;
    }
    return {x, y, x + w, y + h};
}

CRect CTablePainter::DrawTile(int orientation, int x, int y, int mode, TileCode tile, bool tumble) {
    if (mode < kTileBack || mode > kTileFaceFull) return {};
    const bool full = (mode & 1) != 0;
    // Standing modes are left out of the invalid-code test because the other seats then show an
    // edge, which needs no code.
    const bool back = mode <= kTileBackFull || (!IsValidTile(tile) && mode >= kTileFace);
    CRect drawn;
    switch (orientation) {
    case 0: {
        // An own standing tile shows its face; without a valid code it shows the back.
        if (back || !IsValidTile(tile)) {
            drawn = Put(m_sheets.cardDown, x, y, kLargeBack);
        } else if (mode <= kTileStandingFull) {
            drawn = Put(m_sheets.cardUp, x, y, GetTileSourceRect(0, tile, true));
            // The flip covers a fixed area, rows 10 to 43 of the tile, so it needs the whole 30x44
            // tile drawn. Random is called only once the other conditions hold; one bit of it
            // decides.
            if (tumble && drawn.Width() == kLargeWidth && drawn.Height() == kLargeHeight &&
                ((Random() >> 16) & 1))
                m_picture.FlipRect(x, y + kTumbleTop, kLargeWidth, kTumbleRows, true, true);
        } else {
            drawn = Put(m_sheets.cardDown, x, y, GetTileSourceRect(0, tile, true));
        }
        break;
    }
    case 1:
    case 3: {
        const CImage* sheet = orientation == 1 ? m_sheets.smallRight : m_sheets.smallLeft;
        CRect source;
        if (back)
            source = orientation == 1 ? kRightBack : kLeftBack;
        else if (mode <= kTileStandingFull)
            source = orientation == 1 ? kRightEdge : kLeftEdge;
        else
            source = GetTileSourceRect(orientation, tile, false);
        const bool edge = !back && mode <= kTileStandingFull;
        // A tile that is not full is cut to 14 rows, edges included. A full edge keeps its 31
        // rows, a full back or face its 20.
        if (!full)
            source = Top(source, kSideStep);
        else if (!edge)
            source = Top(source, kSideHeight);
        drawn = Put(sheet, x, y, source);
        break;
    }
    case 2: {
        CRect source = back                        ? kTopBack
                       : mode <= kTileStandingFull ? kTopEdge
                                                   : GetTileSourceRect(2, tile, false);
        drawn = Put(m_sheets.smallUp, x, y, source);
        break;
    }
    default:
        return {};
    }
    Invalidate(drawn);
    return drawn;
}

CRect CTablePainter::DrawSmallTile(int orientation, int x, int y, TileCode tile) {
    const CImage* sheet = nullptr;
    switch (orientation) {
    case 0:
        sheet = m_sheets.smallBottom;
        break;
    case 1:
        sheet = m_sheets.smallRight;
        break;
    case 2:
        sheet = m_sheets.smallUp;
        break;
    case 3:
        sheet = m_sheets.smallLeft;
        break;
    default:
        return {};
    }
    return Put(sheet, x, y, GetTileSourceRect(orientation, tile, false));
}

void CTablePainter::DrawLyingFace(CDib& target, int x, int y, TileCode tile) const {
    if (!m_sheets.cardDown) return;
    const CRect source = GetTileSourceRect(0, tile, true);
    // An invalid code draws the large back, which lies in this same sheet. Pixels of the key
    // colour are skipped, so the target shows through there.
    target.BltTransparent(m_sheets.cardDown, x, y, source.left, source.top, source.Width(),
                          source.Height(), CLR_SKIN_KEY);
}
