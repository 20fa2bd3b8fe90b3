// The friend tree's pictures: a row of 16x16 cells, magenta around each, indexed as the tree
// uses them: 0 a closed group, 1 an open group, 2 and 3 a pending notice, 4 unread messages,
// 5 a friend on line, 6 a player who is no friend yet, 7 a friend off line, 8 a friend who
// has not answered yet, 9 a player on the black list, 10 a spare grey figure.
//   (no parameters; the width must be 11 x the height)
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCells = 11;

// A folder tab and body, open (lid tilted) or closed.
void Folder(QPainter& p, const QRectF& cell, bool open) {
    const QColor body(0xE4, 0xB2, 0x52);
    p.setPen(QPen(art::kWood, 1));
    p.setBrush(body.darker(115));
    p.drawRoundedRect(QRectF(cell.left() + 1.5, cell.top() + 3.5, 6, 3), 1, 1);
    p.setBrush(body);
    p.drawRect(QRectF(cell.left() + 1.5, cell.top() + 5.5, 13, 8.5));
    if (!open) return;
    QPainterPath lid;
    lid.moveTo(cell.left() + 3.5, cell.top() + 8.5);
    lid.lineTo(cell.left() + 15.0, cell.top() + 8.5);
    lid.lineTo(cell.left() + 13.0, cell.top() + 14.0);
    lid.lineTo(cell.left() + 1.5, cell.top() + 14.0);
    lid.closeSubpath();
    p.setBrush(art::kGoldLight);
    p.drawPath(lid);
}

// A sealed envelope in a colour.
void Envelope(QPainter& p, const QRectF& cell, const QColor& colour) {
    const QRectF body(cell.left() + 1.5, cell.top() + 3.5, 13, 9);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawRect(body);
    p.drawLine(body.topLeft(), QPointF(body.center().x(), body.center().y() + 1));
    p.drawLine(body.topRight(), QPointF(body.center().x(), body.center().y() + 1));
}

// A head and shoulders in a colour.
void Person(QPainter& p, const QRectF& cell, const QColor& colour) {
    p.setPen(QPen(colour.darker(180), 1));
    p.setBrush(colour);
    QPainterPath shoulders;
    shoulders.moveTo(cell.left() + 2.5, cell.top() + 15.0);
    shoulders.cubicTo(cell.left() + 2.5, cell.top() + 9.0, cell.left() + 13.5, cell.top() + 9.0,
                      cell.left() + 13.5, cell.top() + 15.0);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.drawEllipse(QRectF(cell.left() + 4.5, cell.top() + 1.5, 7, 7));
}

// A small round mark in the lower right corner, with an optional red bar across it.
void Mark(QPainter& p, const QRectF& cell, const QColor& colour, bool bar) {
    const QRectF dot(cell.left() + 9.5, cell.top() + 9.5, 6, 6);
    p.setPen(QPen(colour.darker(170), 1));
    p.setBrush(colour);
    p.drawEllipse(dot);
    if (!bar) return;
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(dot.left() + 1.5, dot.center().y()),
               QPointF(dot.right() - 1.5, dot.center().y()));
}

} // namespace

bool DrawFriendIconArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const int size = entry.height;
    if (size != 16 || entry.width != kCells * size) {
        error = QStringLiteral("friendicon: 11 cells of 16x16");
        return false;
    }
    QImage soft(entry.width, entry.height, QImage::Format_ARGB32);
    soft.fill(Qt::transparent);
    QPainter p(&soft);
    p.setRenderHint(QPainter::Antialiasing);
    const auto cell = [size](int i) { return QRectF(i * size, 0, size, size); };
    const QColor online(0x2F, 0x9A, 0x4E), stranger(0x3A, 0x78, 0xC8), offline(0x9A, 0x9A, 0x9A);
    const QColor waiting(0xD8, 0xA9, 0x4A), banned(0x50, 0x46, 0x40);
    Folder(p, cell(0), false);
    Folder(p, cell(1), true);
    Envelope(p, cell(2), art::kCream);
    Envelope(p, cell(3), art::kGoldLight);
    Envelope(p, cell(4), QColor(0xF0, 0x80, 0x70));
    Person(p, cell(5), online);
    Person(p, cell(6), stranger);
    Mark(p, cell(6), art::kGoldLight, false);
    Person(p, cell(7), offline);
    Person(p, cell(8), waiting);
    Mark(p, cell(8), art::kCream, false);
    Person(p, cell(9), banned);
    Mark(p, cell(9), art::kRed, true);
    Person(p, cell(10), offline.lighter(120));
    p.end();
    art.frames.push_back(art::KeyOut(soft));
    return true;
}
