// Small animations, drawn on an exact flat background so they sit seamlessly on the dialog
// area the skin leaves for them (a "flat=" area of the same colour).
//   spinner: a red-dragon tile circled by gold beads, one bead lit in turn
//   tilerow: a row of tiles turning face up one after another
//   frames=N delay=MS back=RRGGBB
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>

#include <cmath>

bool DrawSpinnerArt(const ArtEntry& entry, Artwork& art, QString&) {
    const int frames = std::max(1, entry.Int(QStringLiteral("frames"), 12));
    const QColor back = art::ParseColour(entry.Value(QStringLiteral("back")), art::kFelt);
    art.delayMs = entry.Int(QStringLiteral("delay"), 90);
    const double cx = entry.width / 2.0, cy = entry.height / 2.0;
    const double ring = std::min(cx, cy) - 4;
    for (int f = 0; f < frames; ++f) {
        QImage image = art::NewImage(entry.width, entry.height, back);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < frames; ++i) {
            const double a = -M_PI / 2 + i * 2 * M_PI / frames;
            const int age = (f - i + frames) % frames; // 0: the lit bead
            const double fade = std::max(0.0, 1.0 - age / 4.0);
            QColor bead = QColor::fromRgbF(static_cast<float>(0.55 + 0.45 * fade),
                                           static_cast<float>(0.42 + 0.5 * fade),
                                           static_cast<float>(0.18 + 0.45 * fade));
            p.setPen(Qt::NoPen);
            p.setBrush(bead);
            p.drawEllipse(QPointF(cx + ring * std::cos(a), cy + ring * std::sin(a)),
                          2.0 + fade * 1.2, 2.0 + fade * 1.2);
        }
        const double tw = entry.width * 0.4, th = tw * 1.32;
        art::DrawTile(p, QRectF(cx - tw / 2, cy - th / 2, tw, th), QStringLiteral("中"), art::kRed);
        p.end();
        art.frames.push_back(image);
    }
    return true;
}

bool DrawTileRowArt(const ArtEntry& entry, Artwork& art, QString&) {
    const QStringList faces = entry.Value(QStringLiteral("faces"), QStringLiteral("東南西北中發"))
                                  .split(QString(), Qt::SkipEmptyParts);
    const QColor back = art::ParseColour(entry.Value(QStringLiteral("back")), art::kFelt);
    art.delayMs = entry.Int(QStringLiteral("delay"), 180);
    const int count = static_cast<int>(faces.size());
    const double gap = 4;
    double tw = (entry.width - gap * (count + 1)) / count;
    const double th = std::min(entry.height - 8.0, tw * 1.34);
    tw = std::min(tw, th * 0.76);
    const double left = (entry.width - count * tw - (count - 1) * gap) / 2;
    // Every tile turns up in turn, all stay up a while, then all turn down again.
    const int frames = count + 4;
    for (int f = 0; f < frames; ++f) {
        QImage image = art::NewImage(entry.width, entry.height, back);
        QPainter p(&image);
        for (int i = 0; i < count; ++i) {
            const QRectF rect(left + i * (tw + gap), (entry.height - th) / 2, tw, th);
            const bool up = f > i && f < count + 3;
            const QColor ink = faces[i] == QLatin1String("中")   ? art::kRed
                               : faces[i] == QLatin1String("發") ? QColor(0x1A, 0x7A, 0x3A)
                                                                 : art::kInk;
            const QRectF lifted = rect.translated(0, f == i + 1 ? -3 : 0);
            up ? art::DrawTile(p, lifted, faces[i], ink) : art::DrawTileBack(p, rect);
        }
        p.end();
        art.frames.push_back(image);
    }
    return true;
}
