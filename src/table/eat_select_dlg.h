// CEatSelectDlg: the chow chooser, for a chow the server offers in two or three ways. The
// opener fills m_byTiles with the runs (three tiles each, 0 after the last) and runs DoModal;
// after IDOK the chosen run stands in m_byTiles[0..2].
#pragma once

#include "table/tile_choice_dlg.h"

class CEatSelectDlg : public CTileChoiceDlg {
public:
    static constexpr int kTemplateId = 149;
    static constexpr int kFirstButtonId = 1050;
    static constexpr int kMaxRuns = 3;

    CEatSelectDlg();

    TileCode m_byTiles[3 * kMaxRuns] = {};

protected:
    int ChoiceCount() const override;
    bool HasChoice(int k) const override;
    void PaintTiles(CImage& picture, const CImage& sheet) const override;
    void TakeChoice(int k) override;
};
