// Advertising banners of the test server's web service, shaped like a real service's: a coloured
// ground with a light falling from the top, an emblem on the left, a heading and a line below it
// on the right, and a small tag in the corner. Three frames: a glint sweeps across the banner,
// sparkles twinkle and the tag blinks, so the banner plainly moves in its pane.
//   banner: text=HEADING sub=LINE back=RRGGBB mark=trophy|tiles|lantern badge=TAG delay=MS
//           frames=N (1 to 3, 3 by default; 1 makes a still picture)
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int kFrames = 3;

void DrawTrophy(QPainter& p, const QRectF& box) {
    const double w = box.width(), h = box.height();
    const double cx = box.center().x();
    QLinearGradient gold(box.left(), 0, box.right(), 0);
    gold.setColorAt(0, art::kGold.darker(130));
    gold.setColorAt(0.4, art::kGoldLight);
    gold.setColorAt(1, art::kGold.darker(140));
    p.setPen(QPen(art::kWoodDark, 1));
    p.setBrush(Qt::NoBrush);
    // Handles either side of the cup.
    p.drawEllipse(QRectF(box.left(), box.top() + h * 0.08, w * 0.34, h * 0.3));
    p.drawEllipse(QRectF(box.right() - w * 0.34, box.top() + h * 0.08, w * 0.34, h * 0.3));
    QPainterPath cup;
    cup.moveTo(box.left() + w * 0.16, box.top());
    cup.lineTo(box.right() - w * 0.16, box.top());
    cup.quadTo(box.right() - w * 0.16, box.top() + h * 0.55, cx + w * 0.06, box.top() + h * 0.6);
    cup.lineTo(cx - w * 0.06, box.top() + h * 0.6);
    cup.quadTo(box.left() + w * 0.16, box.top() + h * 0.55, box.left() + w * 0.16, box.top());
    p.setBrush(gold);
    p.drawPath(cup);
    p.drawRect(QRectF(cx - w * 0.07, box.top() + h * 0.6, w * 0.14, h * 0.18));
    p.setBrush(art::kWood);
    p.drawRect(QRectF(box.left() + w * 0.18, box.top() + h * 0.78, w * 0.64, h * 0.2));
    p.setFont(art::SansFont(int(h * 0.28), true));
    p.setPen(art::kRed);
    p.drawText(QRectF(box.left(), box.top() + h * 0.05, w, h * 0.45), Qt::AlignCenter,
               QStringLiteral("1"));
}

void DrawTiles(QPainter& p, const QRectF& box) {
    // Two tiles leaning on each other, the way a new table's first hand is shown.
    const double tw = box.width() * 0.52, th = tw * 1.34;
    const double top = box.center().y() - th / 2;
    p.save();
    p.translate(box.left() + tw * 0.55, top + th / 2);
    p.rotate(-12);
    art::DrawTile(p, QRectF(-tw / 2, -th / 2, tw, th), QStringLiteral("發"),
                  QColor(0x1A, 0x7A, 0x3A));
    p.restore();
    p.save();
    p.translate(box.right() - tw * 0.55, top + th / 2 + 2);
    p.rotate(10);
    art::DrawTile(p, QRectF(-tw / 2, -th / 2, tw, th), QStringLiteral("中"), art::kRed);
    p.restore();
}

void DrawLantern(QPainter& p, const QRectF& box, int frame) {
    const double cx = box.center().x(), w = box.width() * 0.8, h = box.height() * 0.62;
    const double swing = (frame - 1) * 2.0; // it sways on its cord
    p.setPen(QPen(art::kGold, 1));
    p.drawLine(QPointF(cx, box.top()), QPointF(cx + swing, box.top() + h * 0.2));
    const QRectF body(cx + swing - w / 2, box.top() + h * 0.2, w, h);
    QRadialGradient glow(body.center(), w * 0.6);
    glow.setColorAt(0, QColor(0xFF, 0x6A, 0x3A));
    glow.setColorAt(1, QColor(0xB0, 0x10, 0x10));
    p.setPen(QPen(art::kWoodDark, 1));
    p.setBrush(glow);
    p.drawEllipse(body);
    p.setBrush(art::kGold);
    p.drawRect(QRectF(body.center().x() - w * 0.25, body.top() - 2, w * 0.5, 4));
    p.drawRect(QRectF(body.center().x() - w * 0.25, body.bottom() - 2, w * 0.5, 4));
    p.setPen(QPen(art::kGold, 1));
    for (int i = -1; i <= 1; ++i)
        p.drawLine(QPointF(body.center().x() + i * 3, body.bottom() + 2),
                   QPointF(body.center().x() + i * 3 + swing / 2, body.bottom() + h * 0.3));
    p.setFont(art::KaiFont(int(w * 0.55)));
    p.setPen(art::kGoldLight);
    p.drawText(body, Qt::AlignCenter, QStringLiteral("福"));
}

void DrawSparkle(QPainter& p, const QPointF& at, double size, const QColor& colour) {
    QPainterPath star;
    star.moveTo(at.x(), at.y() - size);
    star.quadTo(at, QPointF(at.x() + size, at.y()));
    star.quadTo(at, QPointF(at.x(), at.y() + size));
    star.quadTo(at, QPointF(at.x() - size, at.y()));
    star.quadTo(at, QPointF(at.x(), at.y() - size));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(star);
}

QImage DrawFrame(const ArtEntry& entry, int frame) {
    const int w = entry.width, h = entry.height;
    const QColor back = art::ParseColour(entry.Value(QStringLiteral("back")), art::kFelt);
    QImage image = art::NewImage(w, h, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Ground: light from the top, dark toward the bottom, a gold rule round the edge.
    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0, back.lighter(150));
    ground.setColorAt(0.5, back);
    ground.setColorAt(1, back.darker(170));
    p.fillRect(image.rect(), ground);
    // The glint: a pale diagonal band, further right in each frame.
    const double glintX = -20 + frame * (w + 40) / double(kFrames);
    QLinearGradient glint(glintX, 0, glintX + 24, h * 0.4);
    glint.setColorAt(0, QColor(255, 255, 255, 0));
    glint.setColorAt(0.5, QColor(255, 255, 255, 70));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), glint);
    p.setPen(QPen(art::kGold, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    p.setPen(QPen(art::kWoodDark, 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));

    const QRectF emblem(5, h * 0.18, h * 0.56, h * 0.7);
    const QString mark = entry.Value(QStringLiteral("mark"));
    if (mark == QLatin1String("trophy"))
        DrawTrophy(p, emblem);
    else if (mark == QLatin1String("lantern"))
        DrawLantern(p, emblem, frame);
    else
        DrawTiles(p, emblem);

    const int textLeft = int(emblem.right()) + 3;
    const QRect heading(textLeft, int(h * 0.2), w - textLeft - 4, int(h * 0.42));
    art::DrawShadowText(p, heading, entry.Value(QStringLiteral("text")), art::KaiFont(int(h * 0.3)),
                        art::kGoldLight);
    // The line below on a dark strip, so it reads on any ground.
    const QRect line(textLeft, int(h * 0.64), w - textLeft - 5, int(h * 0.26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(line, 3, 3);
    p.setFont(art::MingFont(int(h * 0.19), true));
    p.setPen(art::kCream);
    p.drawText(line, Qt::AlignCenter, entry.Value(QStringLiteral("sub")));

    // The tag top right: red on gold, then gold on red, then red on gold.
    const QString badge = entry.Value(QStringLiteral("badge"));
    if (!badge.isEmpty()) {
        const bool lit = frame % 2 == 0;
        const QFont font = art::MingFont(int(h * 0.16), true);
        const int tagWidth = QFontMetrics(font).horizontalAdvance(badge) + 6;
        const QRectF tag(w - tagWidth - 4, 3, tagWidth, h * 0.2);
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? art::kGold : art::kRed);
        p.drawRoundedRect(tag, 3, 3);
        p.setFont(font);
        p.setPen(lit ? art::kRed : art::kGoldLight);
        p.drawText(tag, Qt::AlignCenter, badge);
    }

    // Sparkles along the top, clear of the texts and the tag, twinkling from frame to frame.
    for (int i = 0; i < 3; ++i) {
        const int k = (i + frame) % kFrames;
        const QPointF at(textLeft + 4 + i * 13 + k * 2, h * 0.1);
        DrawSparkle(p, at, 1.5 + k, QColor(0xFF, 0xF6, 0xC8));
    }
    p.end();
    return image;
}

} // namespace

bool DrawBannerArt(const ArtEntry& entry, Artwork& art, QString& error) {
    art.delayMs = entry.Int(QStringLiteral("delay"), 500);
    const int frames = entry.Int(QStringLiteral("frames"), kFrames);
    if (frames < 1 || frames > kFrames) {
        error = QStringLiteral("frames must be 1 to 3");
        return false;
    }
    for (int frame = 0; frame < frames; ++frame)
        art.frames.push_back(DrawFrame(entry, frame));
    return true;
}
