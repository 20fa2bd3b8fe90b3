// A dialog background: the framed card plus its areas, each an item of the art list:
//   header=Y               a header band of the exact title colour down to row Y
//   panel=x,y,w,h[,RRGGBB] an opaque label's place: bevelled, filled with exactly that colour
//   well=x,y,w,h           a button's place: a dark recess around it
//   flat=x,y,w,h[,RRGGBB]  an exact flat colour (under an animation), felt by default
//   text=x,y,w,h,PIXELS,TEXT[,RRGGBB[,kai|ming|sans]]
//   tile=x,y,w,h,FACE[,RRGGBB]   a mahjong tile; tileback=x,y,w,h a face-down one
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>

namespace {

void DrawBevel(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect.adjusted(-3, -3, 3, 3), art::kWoodDark);
    painter.fillRect(rect.adjusted(-2, -2, 2, 2), art::kGold);
    painter.fillRect(rect.adjusted(-1, -1, 1, 1), art::kWoodDark);
}

QFont FontByName(const QString& name, int pixels) {
    if (name == QLatin1String("ming")) return art::MingFont(pixels, true);
    if (name == QLatin1String("sans")) return art::SansFont(pixels, true);
    return art::KaiFont(pixels);
}

} // namespace

bool DrawDialogArt(const ArtEntry& entry, Artwork& art, QString& error) {
    art::Card card;
    card.border = entry.Int(QStringLiteral("border"), 7);
    card.radiusTop = card.radiusBottom = entry.Int(QStringLiteral("radius"), 12);
    card.headerBottom = entry.Int(QStringLiteral("header"), 0);
    QImage image = art::DrawCard(entry.width, entry.height, card);
    QPainter painter(&image);

    for (const auto& [key, value] : entry.params) {
        QStringList rest;
        const QRect rect = ParseRect(value, &rest);
        if (key == QLatin1String("panel")) {
            DrawBevel(painter, rect);
            painter.fillRect(rect, art::ParseColour(rest.value(0), art::kCream));
        } else if (key == QLatin1String("flat")) {
            painter.fillRect(rect, art::ParseColour(rest.value(0), art::kFelt));
        } else if (key == QLatin1String("well")) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0xE0, 0xC0, 0x80, 90), 1));
            painter.setBrush(art::kFeltDark);
            painter.drawRoundedRect(QRectF(rect).adjusted(-3.5, -3.5, 3.5, 3.5), 7, 7);
            painter.setRenderHint(QPainter::Antialiasing, false);
        } else if (key == QLatin1String("text")) {
            if (rest.size() < 2) {
                error = QStringLiteral("text needs x,y,w,h,PIXELS,TEXT");
                return false;
            }
            painter.setRenderHint(QPainter::TextAntialiasing);
            art::DrawShadowText(painter, rect, rest[1], FontByName(rest.value(3), rest[0].toInt()),
                                art::ParseColour(rest.value(2), art::kGoldLight));
        } else if (key == QLatin1String("tile")) {
            art::DrawTile(painter, rect, rest.value(0), art::ParseColour(rest.value(1), art::kInk));
        } else if (key == QLatin1String("tileback")) {
            art::DrawTileBack(painter, rect);
        }
    }
    painter.end();
    art.frames.push_back(image);
    return true;
}
