// The avatar composer's part sheet: every style of every face part in its own cell, magenta
// around the drawing. The cells lie five to a row from each part's base point, style 1 first,
// at the places the composer cuts them from; a part is drawn into its cell as it must appear
// when the composer puts the cell at its usual place on the 100 by 100 avatar, so any choice
// of parts makes one face.
//   (no parameters; the sheet is 1305x900)
#include "art_kinds.h"
#include "art_style.h"
#include "avatar_drawing.h"

#include <QPainter>

namespace {

using PartRoutine = void (*)(QPainter&, int);

struct PartCells {
    PartRoutine draw;
    int styles;
    int width, height; // of one cell
    int baseX, baseY;  // of the first cell
    int atX, atY;      // where the cell's corner falls on the avatar
};

// The avatar places of the cells are the composer's, moved by the -1 of the usual offsets.
const PartCells kParts[] = {
    {avatar::DrawHair, avatar::kHairStyles, 98, 100, 0, 0, 0, -1},
    {avatar::DrawFace, avatar::kFaceStyles, 98, 100, 500, 0, 0, -1},
    {avatar::DrawHairTail, avatar::kHairTailStyles, 98, 100, 500, 400, 0, -1},
    {avatar::DrawBrows, avatar::kBrowStyles, 61, 33, 1000, 0, 19, 29},
    {avatar::DrawNose, avatar::kNoseStyles, 53, 36, 1000, 239, 25, 47},
    {avatar::DrawEyes, avatar::kEyeStyles, 61, 26, 1000, 460, 20, 43},
    {avatar::DrawMouth, avatar::kMouthStyles, 51, 26, 1000, 620, 25, 67},
};

// The decorations' cells and where each falls on the avatar when placed at 0, 0.
const QRect kDecorationCells[avatar::kDecorations] = {
    {500, 621, 67, 14}, {590, 621, 67, 14}, {670, 621, 20, 24},
    {710, 621, 21, 24}, {740, 621, 81, 24},
};
const QPoint kDecorationPlaces[avatar::kDecorations] = {
    {18, 49}, {18, 49}, {57, 60}, {27, 59}, {10, 3},
};

// Draws in avatar coordinates into the cell, which shows the avatar from `at`.
template <typename Draw>
void InCell(QPainter& p, const QRect& cell, const QPoint& at, Draw draw) {
    p.save();
    p.setClipRect(cell);
    p.translate(cell.x() - at.x(), cell.y() - at.y());
    draw();
    p.restore();
}

} // namespace

bool DrawAvatarPartsArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.width != 1305 || entry.height != 900) {
        error = QStringLiteral("avatarparts: the sheet is 1305x900");
        return false;
    }
    QImage soft(entry.width, entry.height, QImage::Format_ARGB32);
    soft.fill(Qt::transparent);
    QPainter p(&soft);
    p.setRenderHint(QPainter::Antialiasing);
    for (const PartCells& part : kParts) {
        for (int k = 0; k < part.styles; ++k) {
            const QRect cell(part.baseX + k % 5 * part.width, part.baseY + k / 5 * part.height,
                             part.width, part.height);
            InCell(p, cell, QPoint(part.atX, part.atY), [&] { part.draw(p, k); });
        }
    }
    for (int n = 0; n < avatar::kDecorations; ++n) {
        InCell(p, kDecorationCells[n], kDecorationPlaces[n], [&] { avatar::DrawDecoration(p, n); });
    }
    p.end();
    art.frames.push_back(art::KeyOut(soft));
    return true;
}
