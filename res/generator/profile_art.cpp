// The player profile dialogs' arrow buttons: a button strip as button art draws it (normal,
// hover, pressed, disabled, 4 frames stacked) with a solid arrow in each frame instead of a
// caption.
//   dir=left|right|up|down   where the arrow points
//   surround=RRGGBB          as for button art
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>

namespace {

constexpr int kFrames = 4;

// The arrow's three corners in a unit box centred on 0, pointing right.
QPolygonF Arrow(const QRectF& box, const QString& dir) {
    const QPointF c = box.center();
    const double r = std::min(box.width(), box.height()) * 0.28;
    QPolygonF right;
    right << QPointF(r, 0) << QPointF(-0.7 * r, -r) << QPointF(-0.7 * r, r);
    const double turn = dir == QLatin1String("left")   ? 180
                        : dir == QLatin1String("up")   ? 270
                        : dir == QLatin1String("down") ? 90
                                                       : 0;
    QTransform transform;
    transform.translate(c.x(), c.y());
    transform.rotate(turn);
    return transform.map(right);
}

} // namespace

bool DrawArrowButtonArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const QString dir = entry.Value(QStringLiteral("dir"));
    if (dir != QLatin1String("left") && dir != QLatin1String("right") &&
        dir != QLatin1String("up") && dir != QLatin1String("down")) {
        error = QStringLiteral("dir must be left, right, up or down");
        return false;
    }
    if (entry.Int(QStringLiteral("frames"), kFrames) != kFrames ||
        entry.Int(QStringLiteral("checkable"), 0) != 0) {
        error = QStringLiteral("arrow buttons have four frames and no checked set");
        return false;
    }
    if (!DrawButtonArt(entry, art, error)) return false;
    QImage& image = art.frames[0];
    const int frameHeight = entry.height / kFrames;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kFrames; ++i) {
        const bool pressed = i == 2, disabled = i == 3;
        QRectF box(0, i * frameHeight, entry.width, frameHeight);
        if (pressed) box.translate(1, 1);
        if (!disabled) {
            painter.setBrush(QColor(0xFF, 0xF8, 0xE0, 160));
            painter.drawPolygon(Arrow(box.translated(1, 1), dir));
        }
        painter.setBrush(disabled ? QColor(0x80, 0x78, 0x6C) : art::kInk);
        painter.drawPolygon(Arrow(box, dir));
    }
    painter.end();
    return true;
}
