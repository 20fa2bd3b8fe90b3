// A button strip: frames of WIDTH x (HEIGHT / frames) stacked from the top in the order the
// button reads them: normal, hover, pressed, disabled (and focus with frames=5); with
// checkable=1 the checked set comes first and the unchecked set after it.
//   label=TEXT          caption drawn into every frame (the button's own caption stays empty)
//   glyph=close         a cross instead of a caption; minimize, music, sound and smiley the
//                       other pictures DrawGlyph knows
//   surround=RRGGBB     colour outside the rounded face: what the dialog shows around it
//   frames=4|5
//   lamp=1              a lamp left of the caption, lit in every frame of the checked set
//                       (disabled ones too), so that a switch reads as on at any moment
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

enum class Look { Normal, Hover, Pressed, Disabled, Focus };

struct FaceColours {
    QColor top, middle, bottom, text;
};

FaceColours ColoursFor(Look look, bool checked) {
    switch (look) {
    case Look::Hover:
        return {QColor(0xFF, 0xF4, 0xC8), QColor(0xF6, 0xCB, 0x66), QColor(0xC8, 0x8A, 0x2C),
                art::kInk};
    case Look::Pressed:
        return {QColor(0xA8, 0x70, 0x26), QColor(0xC8, 0x92, 0x3C), QColor(0xE6, 0xBC, 0x64),
                art::kInk};
    case Look::Disabled:
        return {QColor(0xD8, 0xD2, 0xC4), QColor(0xBC, 0xB4, 0xA4), QColor(0x98, 0x90, 0x80),
                QColor(0x80, 0x78, 0x6C)};
    default:
        if (checked) {
            return {QColor(0xC8, 0x90, 0x40), QColor(0xE0, 0xAC, 0x50), QColor(0xF0, 0xCC, 0x7C),
                    art::kInk};
        }
        return {QColor(0xFF, 0xEC, 0xB4), QColor(0xE4, 0xB2, 0x52), QColor(0xB0, 0x76, 0x26),
                art::kInk};
    }
}

// The small pictures that stand for a caption: minimize (a bar), music (a note), sound (a
// speaker), smiley (a face). Music and sound are switches: off (unchecked) crosses them out.
void DrawGlyph(QPainter& painter, const QRectF& content, const QString& glyph, const QColor& ink,
               bool checked) {
    const double unit = content.height() / 10.0;
    const QPointF c = content.center();
    painter.setPen(QPen(ink, std::max(1.4, unit), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(ink);
    if (glyph == QLatin1String("minimize")) {
        painter.drawLine(QPointF(c.x() - 3 * unit, c.y() + 2.5 * unit),
                         QPointF(c.x() + 3 * unit, c.y() + 2.5 * unit));
    } else if (glyph == QLatin1String("music")) {
        painter.drawEllipse(QPointF(c.x() - 1.5 * unit, c.y() + 2.2 * unit), 1.6 * unit,
                            1.2 * unit);
        painter.drawLine(QPointF(c.x(), c.y() + 2 * unit), QPointF(c.x(), c.y() - 3.5 * unit));
        painter.drawLine(QPointF(c.x(), c.y() - 3.5 * unit),
                         QPointF(c.x() + 2.2 * unit, c.y() - 2 * unit));
    } else if (glyph == QLatin1String("sound")) {
        QPolygonF speaker;
        speaker << QPointF(c.x() - 3.5 * unit, c.y() - 1.2 * unit)
                << QPointF(c.x() - 2 * unit, c.y() - 1.2 * unit)
                << QPointF(c.x() + 0.5 * unit, c.y() - 3.5 * unit)
                << QPointF(c.x() + 0.5 * unit, c.y() + 3.5 * unit)
                << QPointF(c.x() - 2 * unit, c.y() + 1.2 * unit)
                << QPointF(c.x() - 3.5 * unit, c.y() + 1.2 * unit);
        painter.drawPolygon(speaker);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(c.x() - unit, c.y() - 2.5 * unit, 4 * unit, 5 * unit), -50 * 16,
                        100 * 16);
    } else if (glyph == QLatin1String("smiley")) {
        painter.setBrush(art::kGoldLight);
        painter.setPen(QPen(ink, 1));
        const double r = 3.8 * unit;
        painter.drawEllipse(c, r, r);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(c.x() - 1.3 * unit, c.y() - unit), 0.6 * unit, 0.6 * unit);
        painter.drawEllipse(QPointF(c.x() + 1.3 * unit, c.y() - unit), 0.6 * unit, 0.6 * unit);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(c.x() - 2 * unit, c.y() - 1.5 * unit, 4 * unit, 4 * unit), -30 * 16,
                        -120 * 16);
    }
    const bool isSwitch = glyph == QLatin1String("music") || glyph == QLatin1String("sound");
    if (isSwitch && !checked) {
        painter.setPen(QPen(art::kRed, std::max(1.6, unit * 1.2), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(c.x() - 4 * unit, c.y() + 4 * unit),
                         QPointF(c.x() + 4 * unit, c.y() - 4 * unit));
    }
}

// The switch lamp at the face's left: red with a highlight while on, a dull socket while off.
void DrawLamp(QPainter& painter, const QRectF& content, bool lit) {
    const double radius = std::max(2.5, content.height() * 0.14);
    const QPointF centre(content.left() + radius + 4, content.center().y());
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(lit ? art::kRed : QColor(0x8A, 0x7A, 0x60));
    painter.drawEllipse(centre, radius, radius);
    if (!lit) return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xC0, 0xA0));
    painter.drawEllipse(centre - QPointF(radius * 0.35, radius * 0.35), radius * 0.35,
                        radius * 0.35);
}

void DrawFrame(QPainter& painter, const QRect& frame, Look look, bool checked, const QString& label,
               const QString& glyph, bool lamp) {
    const FaceColours colours = ColoursFor(look, checked);
    const double radius = std::min(7.0, frame.height() / 3.0);
    const QRectF face = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, colours.top);
    fill.setColorAt(0.5, colours.middle);
    fill.setColorAt(1, colours.bottom);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, radius, radius);
    // A highlight line inside the rim, light when raised, dark when pushed in.
    const bool sunk = look == Look::Pressed || checked;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(sunk ? QColor(0x5A, 0x32, 0x10, 120) : QColor(0xFF, 0xFF, 0xF0, 150), 1));
    painter.drawRoundedRect(face.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    if (look == Look::Focus) {
        painter.setPen(QPen(art::kRed, 1.2));
        painter.drawRoundedRect(face.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    }
    QRectF content = QRectF(frame).translated(sunk ? 1 : 0, sunk ? 1 : 0);
    if (lamp) {
        DrawLamp(painter, content, checked);
        // The caption centred in what the lamp leaves.
        content.setLeft(content.left() + content.height() * 0.28 + 4);
    }
    if (glyph == QLatin1String("close")) {
        const double inset = frame.height() * 0.3;
        const QRectF cross = content.adjusted(inset, inset, -inset, -inset);
        painter.setPen(
            QPen(colours.text, std::max(1.6, frame.height() / 9.0), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        return;
    }
    if (!glyph.isEmpty()) {
        DrawGlyph(painter, content, glyph, colours.text, checked);
        return;
    }
    QFont font = art::MingFont(std::max(10, frame.height() / 2 + 1), true);
    painter.setFont(font);
    if (look != Look::Disabled) {
        painter.setPen(QColor(0xFF, 0xF8, 0xE0, 160));
        painter.drawText(content.translated(1, 1), Qt::AlignCenter, label);
    }
    painter.setPen(colours.text);
    painter.drawText(content, Qt::AlignCenter, label);
}

} // namespace

bool DrawButtonArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const int looks = entry.Int(QStringLiteral("frames"), 4);
    const bool checkable = entry.Int(QStringLiteral("checkable"), 0) != 0;
    const int frames = looks * (checkable ? 2 : 1);
    if ((looks != 4 && looks != 5) || entry.height % frames != 0) {
        error = QStringLiteral("frames must be 4 or 5 and divide the height");
        return false;
    }
    const bool lamp = entry.Int(QStringLiteral("lamp"), 0) != 0;
    const int frameHeight = entry.height / frames;
    QImage image =
        art::NewImage(entry.width, entry.height,
                      art::ParseColour(entry.Value(QStringLiteral("surround")), art::kFeltDark));
    QPainter painter(&image);
    const Look order[] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled, Look::Focus};
    for (int i = 0; i < frames; ++i) {
        const bool checked = checkable && i < looks;
        DrawFrame(painter, QRect(0, i * frameHeight, entry.width, frameHeight), order[i % looks],
                  checked, entry.Value(QStringLiteral("label")),
                  entry.Value(QStringLiteral("glyph")), lamp);
    }
    painter.end();
    art.frames.push_back(image);
    return true;
}
