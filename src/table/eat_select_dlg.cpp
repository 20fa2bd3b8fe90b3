#include "table/eat_select_dlg.h"

#include <algorithm>

namespace {

constexpr int kTilesPerRun = 3;

} // namespace

CEatSelectDlg::CEatSelectDlg()
    : CTileChoiceDlg(Look{"EatSelect", "EatSelectIni", "", 270, 44, 50, kFirstButtonId, kMaxRuns}) {
}

int CEatSelectDlg::ChoiceCount() const {
    const TileCode* end = std::find(std::begin(m_byTiles), std::end(m_byTiles), kNoTile);
    // Only whole runs count: a run cut short by a 0 would be sent with a missing tile.
    return static_cast<int>(end - std::begin(m_byTiles)) / kTilesPerRun;
}

bool CEatSelectDlg::HasChoice(int k) const {
    return k >= 0 && k < ChoiceCount();
}

void CEatSelectDlg::PaintTiles(CImage& picture, const CImage& sheet) const {
    for (int i = 0; i < 3 * kMaxRuns && m_byTiles[i] != kNoTile; ++i)
        tile_choice::PasteTile(picture, sheet, m_byTiles[i], tile_choice::kTileWidth * i, 0);
}

void CEatSelectDlg::TakeChoice(int k) {
    std::copy_n(m_byTiles + kTilesPerRun * k, kTilesPerRun, m_byTiles);
}
