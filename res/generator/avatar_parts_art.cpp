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
    bool onSkin;       // always drawn over the face
};

// The avatar places of the cells are the composer's, moved by the -1 of the usual offsets.
const PartCells kParts[] = {
    {avatar::DrawHair, avatar::kHairStyles, 98, 100, 0, 0, 0, -1, false},
    {avatar::DrawFace, avatar::kFaceStyles, 98, 100, 500, 0, 0, -1, false},
    {avatar::DrawHairTail, avatar::kHairTailStyles, 98, 100, 500, 400, 0, -1, false},
    {avatar::DrawBrows, avatar::kBrowStyles, 61, 33, 1000, 0, 19, 29, true},
    {avatar::DrawNose, avatar::kNoseStyles, 53, 36, 1000, 239, 25, 47, true},
    {avatar::DrawEyes, avatar::kEyeStyles, 61, 26, 1000, 460, 20, 43, true},
    {avatar::DrawMouth, avatar::kMouthStyles, 51, 26, 1000, 620, 25, 67, true},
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

// A key cannot be half transparent, so the edges of the features that always lie on the face
// are blended with a middle skin tone instead of being cut off: eyes and mouths stay smooth.
void SoftenOnSkin(const QImage& soft, QImage& keyed, const QRect& area) {
    const QColor skin(0xD8, 0xA6, 0x80);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(soft.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha < 100 || alpha == 255) continue;
            const auto mix = [alpha](int c, int under) {
                return (c * alpha + under * (255 - alpha)) / 255;
            };
            keyed.setPixel(x, y,
                           qRgb(mix(qRed(in[x]), skin.red()), mix(qGreen(in[x]), skin.green()),
                                mix(qBlue(in[x]), skin.blue())));
        }
    }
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
    QImage keyed = art::KeyOut(soft);
    for (const PartCells& part : kParts) {
        if (!part.onSkin) continue;
        const int rows = (part.styles + 4) / 5;
        SoftenOnSkin(soft, keyed,
                     QRect(part.baseX, part.baseY, part.width * 5, part.height * rows));
    }
    art.frames.push_back(keyed);
    return true;
}
