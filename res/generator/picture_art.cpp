// Still pictures of the About box.
//   picture: a felt table with a spread of tiles and a greeting (the hidden picture)
//   logo: a company emblem on silver (0xC0C0C0, the colour the credits scroller leaves out)
//     text=NAME sub=LINE
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>

bool DrawPictureArt(const ArtEntry& entry, Artwork& art, QString&) {
    art::Card card;
    card.border = 10;
    card.radiusTop = card.radiusBottom = 0;
    QImage image = art::DrawCard(entry.width, entry.height, card);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString faces = entry.Value(QStringLiteral("faces"), QStringLiteral("東南西北中發白"));
    const double tw = entry.width / 12.0, th = tw * 1.34;
    const double left = (entry.width - static_cast<double>(faces.size()) * (tw + 4)) / 2;
    for (int i = 0; i < faces.size(); ++i) {
        const QString face = faces.mid(i, 1);
        const QColor ink = face == QLatin1String("中")   ? art::kRed
                           : face == QLatin1String("發") ? QColor(0x1A, 0x7A, 0x3A)
                                                         : art::kInk;
        art::DrawTile(p, QRectF(left + i * (tw + 4), entry.height * 0.58, tw, th), face, ink);
    }
    art::DrawShadowText(p, QRect(0, entry.height / 8, entry.width, entry.height / 3),
                        entry.Value(QStringLiteral("text"), QStringLiteral("恭喜發財")),
                        art::KaiFont(entry.height / 5), art::kGoldLight);
    p.end();
    art.frames.push_back(image);
    return true;
}

bool DrawLogoArt(const ArtEntry& entry, Artwork& art, QString&) {
    // A parchment badge in a wood rim with a gold inner line, the name in felt green and the
    // line under it in wood: it sits on the cream of the credits panel like a printed seal.
    // Drawn soft, then keyed hard, so no edge blends into the silver that is left out.
    art::SoftSheet sheet(entry.width, entry.height);
    QPainter& p = sheet.Painter();
    const QRectF badge(2, 2, entry.width - 4, entry.height - 4);
    p.setPen(QPen(art::kWood, 2));
    p.setBrush(QColor(0xF1, 0xE2, 0xBE));
    p.drawRoundedRect(badge, 8, 8);
    p.setPen(QPen(art::kGold, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(badge.adjusted(4, 4, -4, -4), 5, 5);
    const double tile = entry.height * 0.6;
    art::DrawTile(p, QRectF(12, (entry.height - tile * 1.3) / 2, tile, tile * 1.3),
                  entry.Value(QStringLiteral("mark"), QStringLiteral("發")),
                  QColor(0x1A, 0x7A, 0x3A));
    const QRect textRect(int(20 + tile), 6, int(entry.width - tile - 28), entry.height / 2);
    p.setFont(art::KaiFont(entry.height / 3));
    p.setPen(art::kFelt);
    p.drawText(textRect, Qt::AlignCenter, entry.Value(QStringLiteral("text")));
    p.setFont(art::SansFont(entry.height / 6, true));
    p.setPen(art::kWood);
    p.drawText(textRect.translated(0, entry.height / 2 - 8), Qt::AlignCenter,
               entry.Value(QStringLiteral("sub")));
    QImage image = sheet.Keyed();
    // The key of the credits is silver, not magenta; silver drawn inside is nudged off it.
    const QRgb silver = qRgb(0xC0, 0xC0, 0xC0);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == silver)
                row[x] = qRgb(0xC1, 0xC0, 0xC0);
            else if (row[x] == art::kKey.rgb())
                row[x] = silver;
        }
    }
    art.frames.push_back(image);
    return true;
}
