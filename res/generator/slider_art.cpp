// A slider's pictures: its channel (a sunken groove along the long side, magenta around it)
// or its thumb (a raised gold knob), horizontal or vertical.
//   part=channel|active|thumb|thumbactive   the groove empty or filled, the knob at rest or held
//   vertical=1                              the groove runs from top to bottom
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Fixed whatever the picture's size: a larger picture only gets more empty space beside the
// groove.
constexpr int kGrooveThickness = 8;

void DrawGroove(QPainter& painter, const QRectF& box, bool vertical, bool filled) {
    const double radius = kGrooveThickness / 2.0;
    // Centred across the short side and one pixel short of both ends. A horizontal 100x20 box
    // gives (1, 6) 98x8, which the half-pixel inset below turns into (1.5, 6.5) 97x7, so the
    // 1-pixel outline falls on whole pixels.
    QRectF groove =
        vertical
            ? QRectF(box.center().x() - radius, box.top() + 1, kGrooveThickness, box.height() - 2)
            : QRectF(box.left() + 1, box.center().y() - radius, box.width() - 2, kGrooveThickness);
    groove.adjust(0.5, 0.5, -0.5, -0.5);
    // The shading runs across the groove, not along it: left to right when vertical, top to bottom
    // otherwise.
    QLinearGradient fill(vertical ? groove.topLeft() : groove.topLeft(),
                         vertical ? groove.topRight() : groove.bottomLeft());
    if (filled) {
        fill.setColorAt(0, art::kGoldLight);
        fill.setColorAt(0.6, art::kGold);
        fill.setColorAt(1, art::kWood);
    } else {
        fill.setColorAt(0, art::kWoodDark);
        fill.setColorAt(0.5, art::kFeltDark);
        fill.setColorAt(1, art::kFelt);
    }
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(fill);
    // The radius of 4 exceeds half of the 7 pixels left after the inset; Qt caps it, so the ends
    // are half circles.
    painter.drawRoundedRect(groove, radius, radius);
}

void DrawKnob(QPainter& painter, const QRectF& box, bool vertical, bool held) {
    // The inset leaves room for the outer half of the 1.2-pixel outline, which the picture's edge
    // would otherwise cut off.
    const QRectF knob = box.adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = std::min(knob.width(), knob.height()) / 3.0;
    QLinearGradient fill(knob.topLeft(), vertical ? knob.topRight() : knob.bottomLeft());
    fill.setColorAt(0, held ? QColor(0xFF, 0xF6, 0xD0) : art::kGoldLight);
    fill.setColorAt(0.5, held ? QColor(0xF6, 0xCB, 0x66) : art::kGold);
    fill.setColorAt(1, held ? art::kWood : QColor(0xB0, 0x76, 0x26));
    painter.setPen(QPen(art::kWoodDark, 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(knob, radius, radius);
    // Three grip lines across the knob.
    painter.setPen(QPen(QColor(0x6A, 0x3A, 0x12), 1));
    const QPointF c = knob.center();
    // The lines lie 3 pixels apart around the centre, at right angles to the direction of travel.
    for (int i = -1; i <= 1; ++i) {
        if (vertical)
            painter.drawLine(QPointF(knob.left() + 3, c.y() + i * 3),
                             QPointF(knob.right() - 3, c.y() + i * 3));
        else
            painter.drawLine(QPointF(c.x() + i * 3, knob.top() + 3),
                             QPointF(c.x() + i * 3, knob.bottom() - 3));
    }
}

} // namespace

bool DrawSliderArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const QString part = entry.Value(QStringLiteral("part"), QStringLiteral("channel"));
    const bool vertical = entry.Int(QStringLiteral("vertical"), 0) != 0;
    QImage soft(entry.width, entry.height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    soft.fill(Qt::transparent);
    QPainter painter(&soft);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, entry.width, entry.height);
    if (part == QLatin1String("channel") || part == QLatin1String("active")) {
        DrawGroove(painter, box, vertical, part == QLatin1String("active"));
    } else if (part == QLatin1String("thumb") || part == QLatin1String("thumbactive")) {
        DrawKnob(painter, box, vertical, part == QLatin1String("thumbactive"));
    } else {
        // Failing here leaves art without a new frame; the painter, declared after the image, is
        // destroyed before it.
        error = QStringLiteral("unknown slider part ") + part;
        return false;
    }
    // Painting has to be finished before the image is read for keying.
    painter.end();
    art.frames.push_back(art::KeyOut(soft));
    return true;
}
