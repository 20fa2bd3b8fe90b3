// CFadedCreditStatic: a credits roll whose lines fade into its background over a band of rows
// at the top and the bottom, so that a line leaves and enters whole instead of being cut
// through its glyphs at the control's edge.
#pragma once

#include "skin/credits_static.h"

class CFadedCreditStatic : public CCreditStatic {
public:
    // Rows of the band at each edge (0: none), and the colour the lines fade into.
    void SetFade(int rows, COLORREF background);

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;

private:
    int fadeRows_ = 0;
    COLORREF fadeColour_ = 0;
};
