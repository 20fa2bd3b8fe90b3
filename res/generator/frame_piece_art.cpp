// One piece of an eight-piece frame, cut from a reference card drawn at the smallest size that
// holds every piece once. The card's edges shade by depth only, so the edge pieces tile
// without seams.
//   part=tl|tr|bl|br|t|l|r|b   which piece (its size is the entry's size)
//   corner=16 top=32 bottom=8 side=6 tile=8 radius=10 client=RRGGBB
// top is the header height (title band to top - 2, a gold and a dark line below it).
#include "art_kinds.h"
#include "art_style.h"

#include <map>

bool DrawFramePieceArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const int corner = entry.Int(QStringLiteral("corner"), 16);
    const int top = entry.Int(QStringLiteral("top"), 32);
    const int bottom = entry.Int(QStringLiteral("bottom"), 8);
    const int side = entry.Int(QStringLiteral("side"), 6);
    const int tile = entry.Int(QStringLiteral("tile"), 8);
    const int width = corner * 2 + tile;
    const int height = top + tile + bottom;

    art::Card card;
    card.border = side;
    card.radiusTop = entry.Int(QStringLiteral("radius"), 10);
    card.radiusBottom = std::min(card.radiusTop, bottom);
    card.headerBottom = top - 2;
    card.textured = false;
    card.inside = art::ParseColour(entry.Value(QStringLiteral("client")), art::kCream);
    const QImage reference = art::DrawCard(width, height, card);

    const std::map<QString, QRect> pieces = {
        {QStringLiteral("tl"), QRect(0, 0, corner, top)},
        {QStringLiteral("t"), QRect(corner, 0, tile, top)},
        {QStringLiteral("tr"), QRect(corner + tile, 0, corner, top)},
        {QStringLiteral("l"), QRect(0, top, side, tile)},
        {QStringLiteral("r"), QRect(width - side, top, side, tile)},
        {QStringLiteral("bl"), QRect(0, top + tile, corner, bottom)},
        {QStringLiteral("b"), QRect(corner, top + tile, tile, bottom)},
        {QStringLiteral("br"), QRect(corner + tile, top + tile, corner, bottom)},
    };
    const auto piece = pieces.find(entry.Value(QStringLiteral("part")));
    if (piece == pieces.end()) {
        error = QStringLiteral("part must be one of tl t tr l r bl b br");
        return false;
    }
    if (piece->second.size() != QSize(entry.width, entry.height)) {
        error = QStringLiteral("size does not match the piece (%1x%2)")
                    .arg(piece->second.width())
                    .arg(piece->second.height());
        return false;
    }
    art.frames.push_back(reference.copy(piece->second));
    return true;
}
