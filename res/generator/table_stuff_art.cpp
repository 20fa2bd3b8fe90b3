// The table's sprite sheet ([GamesScreen] ImageStuff), magenta around every drawing, at the
// places the table cuts them from (x,y wxh):
//   seat-wind plates   (36w,0) 36x20, w 0-3 東風 南風 西風 北風
//   insertion arrows   (155,0) and (171,0) 16x27, pointing down at the gap
//   auto-play badge    (187,0) 27x29
//   panel backs        (214,0) the own seat, (322,0) the others, 108x170: picture well
//                      (4,5) 100x100, mark row at y 106, name and points plates (4,128) and
//                      (4,147) 100x17 (the points strip is read back at (218,147))
//   hand-wind discs    (20h,21) 20x20; dealer (81,21) 25x20; master (108,22) 21x17;
//                      repeat (130,21) 24x20 with a window for two digits at (7,5)
//   small digits       (6d,42) 6x9; listen bars (107,41) 67x12 and (204,52) 10x58
//   turn arrows        (0,53) down and (16,53) up 16x31; (32,53) right and (32,69) left 31x16
//   round frame        (63,53) 46x46, two glyph windows at (4,6) and (4,26); round glyphs
//                      (57+18(d-1),100) 18x14 for d 1-4
//   wind marks         (149,53+17w) 15x17
//   last-discard frame (0,86) 57x77: wind mark place (5,3), tile well around (13,26) 30x44
//   hover pointer      (57,114) 45x47; prompt icon (102,114) 47x47
//   number box         (168,122) 46x39, two big digits at (8,10) and (22,10)
//   result slot frame  (216,170) 102x165; result marks (323,188+17w) 32x17, (358,188+17h)
//                      17x17, dealer (326,263) and repeat (351,263) 21x17
//   prompt sign        (0,244) 93x31
//   dice               (19f,302) and (19f,326) 19x24, f 0-5 the faces 1-6, two looks
//   big digits         (430,19d) 14x19
// The sheet is 444x352 at least.
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

namespace {

const char* const kWinds[] = {"東", "南", "西", "北"};
const QColor kPlaqueRed(0xA8, 0x1C, 0x1C);
const QColor kWindBlue(0x23, 0x4A, 0x9A);
const QColor kDigitInk(0x2A, 0x1A, 0x0A);
const QColor kLed(0xFF, 0xB8, 0x30);

QString Wind(int w) {
    return QString::fromUtf8(kWinds[w]);
}

// A rounded plate with a centred text.
void Plaque(QPainter& painter, const QRectF& box, const QColor& fill, const QString& text,
            const QColor& ink, int pixels, const QColor& edge = art::kWoodDark, double radius = 3) {
    painter.setPen(QPen(edge, 1));
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, fill.lighter(125));
    shade.setColorAt(1, fill.darker(115));
    painter.setBrush(shade);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (text.isEmpty()) return;
    painter.setFont(art::MingFont(pixels, true));
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

// ---- Digits -------------------------------------------------------------------------------

// 5x7 dot patterns, one row a byte, the top bit the left column.
const std::array<std::array<unsigned char, 7>, 10> kSmallDigits = {{
    {0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70},
    {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70},
    {0x70, 0x88, 0x08, 0x10, 0x20, 0x40, 0xF8},
    {0xF8, 0x10, 0x20, 0x10, 0x08, 0x88, 0x70},
    {0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10},
    {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70},
    {0x30, 0x40, 0x80, 0xF0, 0x88, 0x88, 0x70},
    {0xF8, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40},
    {0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70},
    {0x70, 0x88, 0x88, 0x78, 0x08, 0x10, 0x60},
}};

void SmallDigit(QPainter& painter, int x, int y, int digit) {
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (kSmallDigits[digit][row] & (0x80 >> column))
                painter.fillRect(QRect(x + column, y + 1 + row, 1, 1), kDigitInk);
        }
    }
}

// Seven segments, lit in amber, in a 14x19 cell.
void BigDigit(QPainter& painter, const QRectF& cell, int digit) {
    static const unsigned char lit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                          0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const double l = cell.left() + 2, r = cell.right() - 2, t = cell.top() + 1.5,
                 m = cell.center().y(), b = cell.bottom() - 1.5, w = 3;
    const QLineF segments[7] = {{l + 1, t, r - 1, t}, {r, t + 1, r, m - 1}, {r, m + 1, r, b - 1},
                                {l + 1, b, r - 1, b}, {l, m + 1, l, b - 1}, {l, t + 1, l, m - 1},
                                {l + 1, m, r - 1, m}};
    painter.setPen(QPen(kLed, w, Qt::SolidLine, Qt::RoundCap));
    for (int s = 0; s < 7; ++s) {
        if (lit[digit] & (1 << s)) painter.drawLine(segments[s]);
    }
}

// ---- Marks --------------------------------------------------------------------------------

void Arrow(QPainter& painter, const QRectF& box, double degrees) {
    // Drawn pointing down in a 16x31 box, then turned about the box's centre.
    painter.save();
    painter.translate(box.center());
    painter.rotate(degrees);
    const bool across = degrees == 90 || degrees == -90;
    const double w = across ? box.height() : box.width();
    const double h = across ? box.width() : box.height();
    QPolygonF shape;
    shape << QPointF(-w * 0.22, -h / 2 + 1) << QPointF(w * 0.22, -h / 2 + 1)
          << QPointF(w * 0.22, h * 0.05) << QPointF(w / 2 - 0.5, h * 0.05)
          << QPointF(0, h / 2 - 0.5) << QPointF(-w / 2 + 0.5, h * 0.05)
          << QPointF(-w * 0.22, h * 0.05);
    QLinearGradient gold(0, -h / 2, 0, h / 2);
    gold.setColorAt(0, art::kGoldLight);
    gold.setColorAt(1, QColor(0xE0, 0x60, 0x10));
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(gold);
    painter.drawPolygon(shape);
    painter.restore();
}

// An insertion arrow: pointing down at the gap; the table places the one before a tile at
// the tile's left edge and the one after it 14 px further right.
void InsertArrow(QPainter& painter, double left) {
    QPolygonF shape;
    shape << QPointF(left + 5, 1) << QPointF(left + 11, 1) << QPointF(left + 11, 14)
          << QPointF(left + 15.5, 14) << QPointF(left + 8, 26) << QPointF(left + 0.5, 14)
          << QPointF(left + 5, 14);
    QLinearGradient blue(0, 0, 0, 27);
    blue.setColorAt(0, QColor(0xB0, 0xE0, 0xFF));
    blue.setColorAt(1, QColor(0x20, 0x70, 0xD0));
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(blue);
    painter.drawPolygon(shape);
}

void Die(QPainter& painter, const QRectF& cell, int face, bool turned) {
    // The top face 19x19 over a 5-pixel front; red pips for one and four.
    const QRectF top(cell.left() + 0.5, cell.top() + 0.5, cell.width() - 1, 18);
    painter.setPen(QPen(QColor(0x50, 0x40, 0x30), 1));
    painter.setBrush(QColor(0xD8, 0xD0, 0xC0));
    painter.drawRoundedRect(QRectF(top.left(), top.top() + 4, top.width(), top.height() + 1), 4, 4);
    painter.setBrush(QColor(0xFF, 0xFE, 0xF8));
    painter.drawRoundedRect(top, 4, 4);
    static const double pips[6][6][2] = {
        {{0, 0}},
        {{-1, -1}, {1, 1}},
        {{-1, -1}, {0, 0}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}},
    };
    const QPointF centre = top.center();
    const bool red = face == 1 || face == 4;
    painter.setPen(Qt::NoPen);
    painter.setBrush(red ? art::kRed : QColor(0x20, 0x20, 0x20));
    for (int i = 0; i < face; ++i) {
        const double x = pips[face - 1][i][0], y = pips[face - 1][i][1];
        // The second look: the die turned a quarter.
        const double px = turned ? y : x, py = turned ? -x : y;
        const double radius = face == 1 ? 3.4 : 1.9;
        painter.drawEllipse(QPointF(centre.x() + px * 5, centre.y() + py * 5), radius, radius);
    }
}

// ---- Panels and frames ---------------------------------------------------------------------

void WoodCard(QPainter& painter, const QRectF& box, bool gold) {
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    face.setColorAt(0, gold ? art::kGoldLight : art::kWoodLight);
    face.setColorAt(0.5, gold ? art::kGold : art::kWood);
    face.setColorAt(1, gold ? QColor(0x9A, 0x6A, 0x20) : art::kWoodDark.lighter(170));
    painter.setPen(QPen(gold ? QColor(0x8A, 0x5A, 0x10) : art::kWoodDark, 1.5));
    painter.setBrush(face);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
}

void SeatPanel(QPainter& painter, double left, bool own) {
    painter.save();
    painter.translate(left, 0);
    WoodCard(painter, QRectF(0, 0, 108, 170), own);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kFeltDark);
    painter.drawRect(QRectF(3.5, 4.5, 101, 101));
    // The mark row and the two plates the table writes the name and points on.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawRoundedRect(QRectF(2, 106, 104, 20), 3, 3);
    painter.setBrush(art::kCream);
    painter.drawRect(QRectF(4, 128, 100, 17));
    painter.drawRect(QRectF(4, 147, 100, 17));
    painter.restore();
}

void LastDiscardFrame(QPainter& painter) {
    WoodCard(painter, QRectF(0, 86, 57, 77), false);
    painter.setFont(art::MingFont(12, true));
    painter.setPen(art::kGoldLight);
    painter.drawText(QRectF(21, 88, 34, 17), Qt::AlignCenter, QStringLiteral("打出"));
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kFeltDark);
    painter.drawRoundedRect(QRectF(10.5, 109.5, 36, 50), 3, 3);
}

void RoundFrame(QPainter& painter) {
    WoodCard(painter, QRectF(63, 53, 46, 46), false);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kCream);
    painter.drawRect(QRectF(66.5, 58.5, 19, 15));
    painter.drawRect(QRectF(66.5, 78.5, 19, 15));
    painter.setFont(art::MingFont(13, true));
    painter.setPen(art::kGoldLight);
    painter.drawText(QRectF(87, 57, 20, 17), Qt::AlignCenter, QStringLiteral("風"));
    painter.drawText(QRectF(87, 77, 20, 17), Qt::AlignCenter, QStringLiteral("局"));
}

void NumberBox(QPainter& painter) {
    WoodCard(painter, QRectF(168, 122, 46, 39), false);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(QColor(0x10, 0x10, 0x10));
    painter.drawRoundedRect(QRectF(173.5, 129.5, 35, 24), 2, 2);
}

// A paying seat's slot on the result board: the marks strip on top, the picture well
// (1,19) 100x100, and three cream rows (y 120, 135, 150, 14 high) for the name and amount, the
// name and the points, split by gold lines.
void ResultSlot(QPainter& painter) {
    const QRectF box(216, 170, 102, 165);
    painter.setPen(QPen(art::kWoodDark, 1.5));
    QLinearGradient wood(box.topLeft(), box.bottomLeft());
    wood.setColorAt(0, art::kWoodLight);
    wood.setColorAt(1, art::kWood);
    painter.setBrush(wood);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillRect(QRectF(218, 172, 98, 16), art::kHeader);
    painter.fillRect(QRectF(217, 189, 100, 100), art::kFeltDark);
    painter.fillRect(QRectF(219, 290, 96, 44), art::kCream);
    painter.fillRect(QRectF(219, 304, 96, 1), art::kGold);
    painter.fillRect(QRectF(219, 319, 96, 1), art::kGold);
}

void PromptSign(QPainter& painter) {
    const QRectF box(0, 244, 93, 31);
    Plaque(painter, box, kPlaqueRed, QStringLiteral("輪到您了"), art::kGoldLight, 17,
           art::kWoodDark);
    painter.setPen(QPen(art::kGold, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
}

void PromptIcon(QPainter& painter) {
    const QRectF box(102.5, 114.5, 46, 46);
    QRadialGradient gold(box.center(), 23);
    gold.setColorAt(0, art::kGoldLight);
    gold.setColorAt(1, QColor(0xB0, 0x78, 0x20));
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(gold);
    painter.drawEllipse(box);
    art::DrawTile(painter, QRectF(115, 122, 21, 28), QStringLiteral("出"), art::kRed);
}

void HoverPointer(QPainter& painter) {
    // A pointing hand's finger, drawn as a bold arrow leaning down into the tile.
    QPainterPath path;
    path.moveTo(66, 116);
    path.lineTo(82, 116);
    path.lineTo(82, 138);
    path.lineTo(92, 138);
    path.lineTo(74, 159);
    path.lineTo(56.5, 138);
    path.lineTo(66, 138);
    path.closeSubpath();
    QLinearGradient fill(0, 116, 0, 159);
    fill.setColorAt(0, QColor(0xFF, 0xF0, 0xC0));
    fill.setColorAt(1, QColor(0xF0, 0x80, 0x20));
    painter.setPen(QPen(art::kWoodDark, 1.2));
    painter.setBrush(fill);
    painter.drawPath(path);
}

void ListenBars(QPainter& painter) {
    Plaque(painter, QRectF(107, 41, 67, 12), kPlaqueRed, QStringLiteral("聽　牌"), art::kGoldLight,
           11);
    Plaque(painter, QRectF(204, 52, 10, 58), kPlaqueRed, QString(), art::kGoldLight, 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(art::kGoldLight);
    for (int i = 0; i < 4; ++i)
        painter.drawEllipse(QPointF(209, 60 + 14 * i), 2, 2);
}

void AutoBadge(QPainter& painter) {
    const QRectF box(187, 0, 27, 29);
    Plaque(painter, box, QColor(0x2A, 0x6A, 0xC0), QString(), Qt::white, 11);
    painter.setFont(art::MingFont(11, true));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(187, 2, 27, 13), Qt::AlignCenter, QStringLiteral("自"));
    painter.drawText(QRectF(187, 14, 27, 13), Qt::AlignCenter, QStringLiteral("動"));
}

// The repeat mark: a plate with a cream window where the table writes the count.
void RepeatMark(QPainter& painter, const QRectF& box, double windowLeft) {
    Plaque(painter, box, QColor(0xD0, 0x70, 0x10), QString(), Qt::white, 10);
    painter.setPen(QPen(art::kGoldLight, 1.4));
    const double x = box.left() + 1.5, y = box.center().y();
    painter.drawLine(QPointF(x + 0.5, y - 2.5), QPointF(x + 3.5, y + 2.5));
    painter.drawLine(QPointF(x + 0.5, y + 2.5), QPointF(x + 3.5, y - 2.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(art::kCream);
    painter.drawRect(QRectF(windowLeft, box.top() + 3, 13, 11));
}

void Marks(QPainter& painter) {
    for (int w = 0; w < 4; ++w) {
        // The seat-wind plate is copied onto the panel, not keyed: square corners.
        Plaque(painter, QRectF(36 * w, 0, 36, 20), kPlaqueRed, Wind(w) + QStringLiteral("風"),
               art::kGoldLight, 13, art::kWoodDark, 0);
        Plaque(painter, QRectF(20 * w, 21, 20, 20), kWindBlue, Wind(w), Qt::white, 13);
        Plaque(painter, QRectF(149, 53 + 17 * w, 15, 17), kPlaqueRed, Wind(w), Qt::white, 12);
        Plaque(painter, QRectF(323, 188 + 17 * w, 32, 17), kPlaqueRed,
               Wind(w) + QStringLiteral("風"), art::kGoldLight, 12);
        Plaque(painter, QRectF(358, 188 + 17 * w, 17, 17), kWindBlue, Wind(w), Qt::white, 12);
    }
    Plaque(painter, QRectF(81, 21, 25, 20), QColor(0xC0, 0x20, 0x20), QStringLiteral("莊"),
           art::kGoldLight, 14);
    Plaque(painter, QRectF(108, 22, 21, 17), art::kGold, QStringLiteral("長"), kPlaqueRed, 12);
    RepeatMark(painter, QRectF(130, 21, 24, 20), 136);
    Plaque(painter, QRectF(326, 263, 21, 17), QColor(0xC0, 0x20, 0x20), QStringLiteral("莊"),
           art::kGoldLight, 12);
    RepeatMark(painter, QRectF(351, 263, 21, 17), 355);
    for (int d = 0; d < 10; ++d) {
        SmallDigit(painter, 6 * d, 42, d);
        BigDigit(painter, QRectF(430, 19 * d, 14, 19), d);
    }
    for (int d = 0; d < 4; ++d) {
        painter.fillRect(QRectF(57 + 18 * d, 100, 18, 14), art::kCream);
        painter.setFont(art::MingFont(13, true));
        painter.setPen(d == 0 ? art::kRed : QColor(0x1B, 0x2C, 0x6E));
        painter.drawText(QRectF(57 + 18 * d, 100, 18, 14), Qt::AlignCenter, Wind(d));
    }
}

} // namespace

bool DrawTableStuffArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.width < 444 || entry.height < 352) {
        error = QStringLiteral("tablestuff: the sheet must be at least 444x352");
        return false;
    }
    art::SoftSheet sheet(entry.width, entry.height);
    QPainter& painter = sheet.Painter();
    SeatPanel(painter, 214, true);
    SeatPanel(painter, 322, false);
    Marks(painter);
    Arrow(painter, QRectF(0, 53, 16, 31), 0);
    Arrow(painter, QRectF(16, 53, 16, 31), 180);
    Arrow(painter, QRectF(32, 53, 31, 16), -90);
    Arrow(painter, QRectF(32, 69, 31, 16), 90);
    InsertArrow(painter, 155);
    InsertArrow(painter, 171);
    AutoBadge(painter);
    ListenBars(painter);
    LastDiscardFrame(painter);
    RoundFrame(painter);
    NumberBox(painter);
    ResultSlot(painter);
    HoverPointer(painter);
    PromptIcon(painter);
    PromptSign(painter);
    for (int f = 0; f < 6; ++f) {
        Die(painter, QRectF(19 * f, 302, 19, 24), f + 1, false);
        Die(painter, QRectF(19 * f, 326, 19, 24), f + 1, true);
    }
    art.frames.push_back(sheet.Keyed());
    return true;
}
