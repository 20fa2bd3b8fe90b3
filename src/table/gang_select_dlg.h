// CGangSelectDlg: the kong chooser, for a kong the server offers of two to four tiles. The
// opener fills m_byTiles (plain tile codes, 0 after the last) and runs DoModal; after IDOK
// every byte of m_byTiles holds the chosen tile.
#pragma once

#include "table/tile_choice_dlg.h"

class CGangSelectDlg : public CTileChoiceDlg {
public:
    static constexpr int kTemplateId = 148;
    static constexpr int kFirstButtonId = 1062;
    static constexpr int kMaxTiles = 4;

    CGangSelectDlg();

    TileCode m_byTiles[kMaxTiles] = {};

protected:
    int ChoiceCount() const override;
    bool HasChoice(int k) const override;
    void PaintTiles(CImage& picture, const CImage& sheet) const override;
    void TakeChoice(int k) override;
};
