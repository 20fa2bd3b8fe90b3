// CIconList: the program's list of 16 x 16 pictures, cut from one skin strip of cells side by
// side, with magenta (CLR_SKIN_KEY) marking where a picture is transparent. Index 19 is the
// custom-phrases menu icon; the emoticons are the cells from 36 on.
#pragma once

#include "media/dib.h"

class CIconList {
public:
    static constexpr int kCellSize = 16;

    // Takes the strip's pictures (a copy): one per whole cell of its width, in its top 16 rows.
    // False, and the list left empty, when the strip holds no whole cell.
    bool Create(const CDib& strip);
    void Clear();

    int GetImageCount() const { return count_; }
    // Draws picture `index` with its top-left corner at (x, y), its key pixels left out.
    // False when the list has no such picture.
    bool Draw(int index, CDib& target, int x, int y) const;

private:
    CImage strip_;
    int count_ = 0;
};
