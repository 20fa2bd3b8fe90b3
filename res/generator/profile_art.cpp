// The player profile dialogs' buttons, drawn over the strips button art makes:
//   arrowbutton   4 frames (normal, hover, pressed, disabled) with a solid arrow instead of a
//                 caption; dir=left|right|up|down where it points
//   partswitch    a checkable button (the checked set first) with its caption and a lamp at
//                 the left, lit red while checked, so that the part being moved stands out
//   surround=RRGGBB, label=TEXT as for button art
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>

namespace {

constexpr int kFrames = 4;
constexpr int kSwitchFrames = 8;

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

bool DrawPartSwitchArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.Int(QStringLiteral("checkable"), 0) != 1 ||
        entry.Int(QStringLiteral("frames"), kFrames) != kFrames) {
        error = QStringLiteral("part switches are checkable with four frames a set");
        return false;
    }
    if (!DrawButtonArt(entry, art, error)) return false;
    QImage& image = art.frames[0];
    const int frameHeight = entry.height / kSwitchFrames;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kSwitchFrames; ++i) {
        const bool checked = i < kFrames;
        const bool disabled = i % kFrames == 3;
        const double radius = frameHeight * 0.2;
        const QPointF centre(frameHeight * 0.6 + (i % kFrames == 2 ? 1 : 0),
                             i * frameHeight + frameHeight / 2.0 + (i % kFrames == 2 ? 1 : 0));
        painter.setPen(QPen(art::kWoodDark, 1));
        painter.setBrush(checked && !disabled ? art::kRed : QColor(0xE8, 0xD8, 0xB0));
        painter.drawEllipse(centre, radius, radius);
        if (checked && !disabled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xFF, 0xC0, 0xA0));
            painter.drawEllipse(centre - QPointF(radius * 0.35, radius * 0.35), radius * 0.3,
                                radius * 0.3);
        }
    }
    painter.end();
    return true;
}
