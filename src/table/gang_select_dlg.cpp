/*
 * Supplies the kong chooser's own part of CTileChoiceDlg: counting the choices, drawing them and
 * taking one. All of it works on m_byTiles, whose codes must stand at the front without gaps,
 * since counting and drawing stop at the first kNoTile.
 */
#include "table/gang_select_dlg.h"

#include <algorithm>

CGangSelectDlg::CGangSelectDlg()
    : CTileChoiceDlg(Look{"GangSelect", "GangSelectIni", "SelectGang_close.bmp", 360, 54, 64,
                          kFirstButtonId, kMaxTiles}) {}

int CGangSelectDlg::ChoiceCount() const {
    return static_cast<int>(std::find(std::begin(m_byTiles), std::end(m_byTiles), kNoTile) -
                            std::begin(m_byTiles));
}

bool CGangSelectDlg::HasChoice(int k) const {
    return k >= 0 && k < ChoiceCount();
}

void CGangSelectDlg::PaintTiles(CImage& picture, const CImage& sheet) const {
    using tile_choice::kSliceWidth;
    using tile_choice::kTileWidth;
    for (int k = 0; k < kMaxTiles && m_byTiles[k] != kNoTile; ++k) {
        // Three tiles side by side, a fourth laid on the middle one.
        for (int j = 0; j < 3; ++j)
            tile_choice::PasteTile(picture, sheet, m_byTiles[k], kSliceWidth * k + kTileWidth * j,
                                   10);
        tile_choice::PasteTile(picture, sheet, m_byTiles[k], kSliceWidth * k + kTileWidth, 0);
    }
}

void CGangSelectDlg::TakeChoice(int k) {
    // The value is a reference into the array being filled, which works because element k is only
    // overwritten with itself.
    std::fill(std::begin(m_byTiles), std::end(m_byTiles), m_byTiles[k]);
}
