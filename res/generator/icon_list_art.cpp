// The icon list: a strip of 16x16 cells, magenta where transparent. Cells 0-35 are menu icons
// (19 is the custom-phrases icon), from 36 on emoticon faces.
//   cells=N (at least 73), size=16
#include "art_kinds.h"
#include "art_style.h"
#include "emoticon_art.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Emoticon numbers count from this cell: cell 36 is number 0 and cell 72, the last one the
// smallest permitted strip holds, is number 36. Moving it shifts every face and leaves MenuIcon
// with a different range of cells.
constexpr int kFirstEmoticon = 36;

// The half-pixel corners put the one-pixel outline on whole pixels (columns 1 and 14), so it stays
// crisp under antialiasing. The text is centred on the full cell, and the pen has to change in
// between because it colours both the outline and the text.
void Badge(QPainter& p, const QColor& colour, const QString& text) {
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3.5, 3.5);
    QFont font = art::MingFont(11, true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

// Ten points at 36 degree steps alternate between radius 7.2 (tips) and 3.2 (notches). The start
// angle of -90 degrees is straight up because y grows downward: i = 0 gives (8, 1.3), i = 1 about
// (9.9, 5.9). The centre sits at 8.5 since the lower tips reach down less far than the top one
// reaches up.
void Star(QPainter& p, const QColor& colour) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.2 : 7.2, a = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        // The first point has to be a moveTo; a lineTo would start from the path's default
        // position (0, 0) and drag a spike in from the cell's corner.
        i ? path.lineTo(point) : path.moveTo(point);
    }
    path.closeSubpath();
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawPath(path);
}

// Four curves run from the bottom tip up the left lobe, through the notch at (8, 5.5) and down the
// right lobe. The halves mirror each other about x = 8, so a change to one control point needs its
// twin changed too. The last curve ends on the starting point, which closes the outline.
void Heart(QPainter& p, const QColor& colour) {
    QPainterPath path(QPointF(8, 14));
    path.cubicTo(1, 9, 1, 3, 5, 3);
    path.cubicTo(7, 3, 8, 5, 8, 5.5);
    path.cubicTo(8, 5, 9, 3, 11, 3);
    path.cubicTo(15, 3, 15, 9, 8, 14);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawPath(path);
}

// The shape is defined pointing up around (0, 0) and turned clockwise by the angle in degrees: 0
// is up, 90 right, 180 down, -90 left.
void Arrow(QPainter& p, double angle, const QColor& colour) {
    p.save();
    // Translate comes before rotate so that the turn is about the cell's centre; the other way
    // round, the offset itself would be rotated and the arrow would land elsewhere.
    p.translate(8, 8);
    p.rotate(angle);
    QPainterPath path;
    path.moveTo(0, -7);
    path.lineTo(6, 0);
    path.lineTo(2.5, 0);
    path.lineTo(2.5, 6.5);
    path.lineTo(-2.5, 6.5);
    path.lineTo(-2.5, 0);
    path.lineTo(-6, 0);
    path.closeSubpath();
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawPath(path);
    p.restore();
}

// Body and tail are merged into one path before stroking, otherwise the outline would cut across
// the place where they overlap. The optional dots lie at x = 5, 8 and 11.
void Bubble(QPainter& p, const QColor& colour, bool dots) {
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 2.5, 13, 9), 3.5, 3.5);
    QPainterPath tail(QPointF(4, 10));
    tail.lineTo(3, 14.5);
    tail.lineTo(8, 10.5);
    path = path.united(tail);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawPath(path);
    if (!dots) return;
    p.setPen(Qt::NoPen);
    p.setBrush(art::kInk);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(5 + i * 3, 7), 1.1, 1.1);
}

void Person(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
    p.drawRoundedRect(QRectF(2.5, 9, 11, 6), 3, 3);
}

// The pen itself is the shape here, so the colour is used undarkened and there is no outline or
// fill.
void Check(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
}

void Cross(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void Note(QPainter& p, const QColor& colour) {
    // Bold strokes: thin ones fall apart once the soft edge is keyed out at 16 pixels.
    const QColor ink = colour.darker(130);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6.2, 12.5), QPointF(6.2, 3.5));
    p.drawLine(QPointF(13.2, 10.5), QPointF(13.2, 2.5));
    p.setPen(QPen(ink, 3.2, Qt::SolidLine, Qt::FlatCap));
    // The beam's ends are the outer edges of the stems: 6.2 - 1.1 = 5.1 and 13.2 + 1.1 = 14.3,
    // half the 2.2 stem width on either side. Flat caps keep it from sticking out further.
    p.drawLine(QPointF(5.1, 3.6), QPointF(14.3, 2.2));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(4.4, 12.6), 3.0, 2.4);
    p.drawEllipse(QPointF(11.4, 10.6), 3.0, 2.4);
}

void Envelope(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
}

void Coin(QPainter& p) {
    p.setPen(QPen(QColor(0x8A, 0x5A, 0x10), 1));
    p.setBrush(art::kGold);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setBrush(art::kGoldLight);
    p.drawRect(QRectF(6, 6, 4, 4));
}

void Clock(QPainter& p) {
    p.setPen(QPen(art::kInk, 1));
    p.setBrush(art::kIvory);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(QPen(art::kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
}

void MiniTile(QPainter& p, const QString& face, const QColor& ink) {
    art::DrawTile(p, QRectF(2, 0.5, 12, 15), face, ink);
}

// The index is the cell's position in the strip, so renumbering a case changes which picture a
// user of that cell gets. The caller passes 0 to 35, which leaves 35 as the one index that reaches
// the default, an orange star to tell it from the yellow one in cell 4.
void MenuIcon(QPainter& p, int index) {
    const QColor green(0x2E, 0x9A, 0x58), red(0xD0, 0x34, 0x2C), blue(0x2C, 0x6C, 0xC8),
        yellow(0xF4, 0xC2, 0x30), brown = art::kWood, purple(0x8A, 0x4C, 0xB8);
    switch (index) {
    case 0:
        Person(p, blue);
        break;
    case 1:
        Person(p, green);
        break;
    case 2:
        Person(p, red);
        break;
    case 3:
        Person(p, QColor(0x90, 0x90, 0x90));
        break;
    case 4:
        Star(p, yellow);
        break;
    case 5:
        Heart(p, red);
        break;
    case 6:
        Check(p, green);
        break;
    case 7:
        Cross(p, red);
        break;
    case 8:
        Arrow(p, 0, green);
        break;
    case 9:
        Arrow(p, 180, red);
        break;
    case 10:
        Arrow(p, -90, blue);
        break;
    case 11:
        Arrow(p, 90, blue);
        break;
    case 12:
        Note(p, purple);
        break;
    case 13:
        Envelope(p, art::kIvory);
        break;
    case 14:
        Coin(p);
        break;
    case 15:
        Clock(p);
        break;
    case 16:
        Bubble(p, art::kIvory, false);
        break;
    case 17:
        Bubble(p, QColor(0xCC, 0xE8, 0xFF), false);
        break;
    case 18:
        Bubble(p, QColor(0xFF, 0xE0, 0xE0), false);
        break;
    case 19:
        Bubble(p, art::kGoldLight, true);
        break;
    case 20:
        Badge(p, green, QStringLiteral("友"));
        break;
    case 21:
        Badge(p, QColor(0x40, 0x40, 0x40), QStringLiteral("黑"));
        break;
    case 22:
        Badge(p, blue, QStringLiteral("訊"));
        break;
    case 23:
        Badge(p, red, QStringLiteral("踢"));
        break;
    case 24:
        Badge(p, brown, QStringLiteral("桌"));
        break;
    case 25:
        Badge(p, purple, QStringLiteral("觀"));
        break;
    case 26:
        Badge(p, green, QStringLiteral("設"));
        break;
    case 27:
        Badge(p, blue, QStringLiteral("說"));
        break;
    case 28:
        MiniTile(p, QStringLiteral("東"), art::kInk);
        break;
    case 29:
        MiniTile(p, QStringLiteral("南"), art::kInk);
        break;
    case 30:
        MiniTile(p, QStringLiteral("西"), art::kInk);
        break;
    case 31:
        MiniTile(p, QStringLiteral("北"), art::kInk);
        break;
    case 32:
        MiniTile(p, QStringLiteral("中"), art::kRed);
        break;
    case 33:
        MiniTile(p, QStringLiteral("發"), QColor(0x1A, 0x7A, 0x3A));
        break;
    case 34:
        MiniTile(p, QString(), art::kInk);
        break;
    default:
        Star(p, QColor(0xFF, 0x8A, 0x30));
        break;
    }
}

// Emoticons past the faces of emoticon_art.cpp: a round face; the number picks eyes, mouth and
// extras so no two are alike.
void Emoticon(QPainter& p, int number) {
    static const QColor faces[] = {QColor(0xFF, 0xD2, 0x3C), QColor(0xFF, 0xC0, 0x30),
                                   QColor(0xFF, 0xDE, 0x6A)};
    // The number is read as base-6 digits: eyes change fastest, then the mouth, and the pair
    // repeats after 36 numbers. Number 40 gives eyes 4, mouth 0 and extra 1. The face colour,
    // number % 3, follows from the eyes because 6 is a multiple of 3.
    const int eyes = number % 6, mouth = (number / 6) % 6, extra = number / 36;
    QColor face = faces[number % 3];
    // Slanted brows with a downturned mouth occur together at number 23 (23 % 6 = 5, 23 / 6 = 3)
    // and again at 59.
    if (mouth == 3 && eyes == 5) face = QColor(0xF0, 0x70, 0x50); // angry: red face
    p.setPen(QPen(QColor(0xA0, 0x60, 0x10), 1));
    p.setBrush(face);
    p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
    p.setPen(QPen(art::kInk, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(art::kInk);
    switch (eyes) {
    case 0:
        p.drawEllipse(QPointF(5.6, 6.4), 0.9, 1.3);
        p.drawEllipse(QPointF(10.4, 6.4), 0.9, 1.3);
        break;
    case 1:
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock, so 0
        // to 180 is the upper half: an eye closed in a smile.
        p.drawArc(QRectF(4, 5.5, 3.5, 3), 0, 180 * 16);
        p.drawArc(QRectF(8.5, 5.5, 3.5, 3), 0, 180 * 16);
        break;
    case 2:
        p.drawLine(QPointF(4.5, 6.5), QPointF(7, 6.5));
        p.drawLine(QPointF(9, 6.5), QPointF(11.5, 6.5));
        break;
    case 3:
        p.drawEllipse(QPointF(5.6, 6.4), 0.9, 1.3);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(8.5, 5.5, 3.5, 3), 0, 180 * 16);
        break;
    case 4:
        p.drawLine(QPointF(4.5, 5), QPointF(6.8, 7.5));
        p.drawLine(QPointF(6.8, 5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(9.2, 5), QPointF(11.5, 7.5));
        p.drawLine(QPointF(11.5, 5), QPointF(9.2, 7.5));
        break;
    default:
        p.drawLine(QPointF(4.2, 4.6), QPointF(7, 5.8));
        p.drawLine(QPointF(11.8, 4.6), QPointF(9, 5.8));
        p.drawEllipse(QPointF(5.8, 7.2), 0.8, 0.9);
        p.drawEllipse(QPointF(10.2, 7.2), 0.8, 0.9);
        break;
    }
    p.setBrush(Qt::NoBrush);
    switch (mouth) {
    case 0:
        // From 200 to 340 degrees is the lower part of the ellipse, which curves up at the ends as
        // a smile. Case 3 uses 20 to 160, the upper part, for a frown.
        p.drawArc(QRectF(4.5, 7, 7, 4.5), 200 * 16, 140 * 16);
        break;
    case 1:
        p.setBrush(QColor(0x8A, 0x20, 0x20));
        p.drawChord(QRectF(4.5, 6.5, 7, 6), 180 * 16, 180 * 16);
        break;
    case 2:
        p.drawLine(QPointF(5.5, 11), QPointF(10.5, 11));
        break;
    case 3:
        p.drawArc(QRectF(4.5, 10, 7, 4), 20 * 16, 140 * 16);
        break;
    case 4:
        p.setBrush(QColor(0x8A, 0x20, 0x20));
        p.drawEllipse(QPointF(8, 11), 1.6, 1.9);
        break;
    default:
        p.drawArc(QRectF(4.5, 7, 7, 4.5), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0x50, 0x60));
        p.drawEllipse(QPointF(9.5, 12), 1.5, 1.3);
        break;
    }
    p.setPen(Qt::NoPen);
    // True for numbers 36 to 71, which sets them apart from the same eyes and mouth 36 earlier.
    // The partly transparent red lets the face colour show through.
    if (extra == 1) { // blushing
        p.setBrush(QColor(0xFF, 0x70, 0x70, 170));
        p.drawEllipse(QPointF(3.8, 9.5), 1.5, 1);
        p.drawEllipse(QPointF(12.2, 9.5), 1.5, 1);
    }
    // Independent of the digits above: numbers 4, 11, 18 and so on. It is painted last, so at
    // number 39, which also blushes, the tear lies over the left cheek.
    if (number % 7 == 4) { // a tear
        p.setBrush(QColor(0x50, 0xA8, 0xF0));
        p.drawEllipse(QPointF(4.5, 10), 1.2, 1.7);
    }
}

} // namespace

// Sizes are checked before anything is painted, and a mismatch leaves the artwork untouched. The
// default of 80 cells needs an entry of 1280 x 16. The strip is painted with soft edges on a
// transparent image and goes through KeyOut once, as a whole, to become a single frame.
bool DrawIconListArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const int cells = entry.Int(QStringLiteral("cells"), 80);
    if (cells < 73 || entry.width != cells * 16 || entry.height != 16) {
        error = QStringLiteral("an icon list is cells x 16 wide (at least 73 cells) and 16 high");
        return false;
    }
    QImage soft(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
    soft.fill(Qt::transparent);
    QPainter painter(&soft);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < cells; ++i) {
        // Saving and restoring gives each cell the same starting state. Without it the offsets
        // would add up, putting cell 2 at 0 + 16 + 32 = 48 instead of 32, and pens and clips would
        // carry over.
        painter.save();
        painter.translate(i * 16, 0);
        // Set after the translation, so the rectangle is in the cell's own coordinates. It stops
        // wide strokes and text from spilling into the neighbouring icon.
        painter.setClipRect(0, 0, 16, 16);
        // DrawChatEmoticon both draws and reports whether it had a face; on false the same number
        // goes to the generated faces, so the cell is still filled.
        if (i < kFirstEmoticon) {
            MenuIcon(painter, i);
        } else if (!DrawChatEmoticon(painter, i - kFirstEmoticon)) {
            Emoticon(painter, i - kFirstEmoticon);
        }
        painter.restore();
    }
    // Painting has to be finished before the image is read by KeyOut.
    painter.end();
    art.frames.push_back(art::KeyOut(soft));
    return true;
}
