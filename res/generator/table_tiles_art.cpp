// The table's six tile sheets ([Image] CardUp, CardDown, SmallCardUp, SmallCardBottom,
// SmallCardLeft, SmallCardRight), chosen by view=:
//   up           30x44 standing faces of the own hand
//   down         30x44 lying faces (melds, wind tiles, the last discard)
//   smallbottom  18x24 lying faces of the pool and the horizontal wall sides
//   smallup      18x24 lying faces of the seat across, turned half round
//   smallright   24x20 lying faces of the right seat, turned a quarter to the left
//   smallleft    24x20 lying faces of the left seat, turned a quarter to the right
// A tile code (row r = code / 10, column c = code % 10; dragons 51-53 sit in row 4 columns
// 5-7, flowers 61-62 in row 4 columns 8-9, flowers 63-68 in row 5 columns 1-6) has its cell at
//   up, down, smallbottom  (w (c-1), h (r-1))
//   smallright             (24 (r-1), 20 (9-c))
//   smallup                (18 (9-c), 24 (5-r))
//   smallleft              (24 (5-r), 20 (c-1))
// which is the bottom sheet turned with the seat. The cells row 5 leaves free hold the rest:
//   up, down     tile back 30x44 at (180,176)
//   smallbottom  wall stack 18x30 at (108,96) (a face-down tile over the side of the one
//                beneath), single face-down tile 18x24 at (109,96), the 18x6 lower side of a
//                face at (144,96) (the same rows every face ends in)
//   smallup      face-down tile 18x24 at (36,0), standing tile seen from behind 18x24 at (18,0)
//   smallright   face-down stack 24x20 at (96,20) and again at (96,40); the lower 12 rows of a
//                stack 24x12 at (96,0); 24x14 at (96,34) the stack's side with the top of the
//                next stack below it; standing tile from the side 11x31 at (119,0)
//   smallleft    face-down stack 24x20 at (0,120), standing tile from the side 11x31 at (0,141)
// Every lying tile is its face over a side band (the ivory face layer over the green back), so
// the side seats' tiles overlap 14 px apart showing whole faces.
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

enum class Turn { None, Left, Right, Half };

struct View {
    int cellWidth, cellHeight;
    int side;      // rows of the side band under a lying face; 0 for a standing tile
    int placement; // the seat orientation of the cell formula, 0-3
    Turn turn;
};

const QColor kNavy(0x1B, 0x2C, 0x6E);
const QColor kBambooGreen(0x1A, 0x7A, 0x3A);
const QColor kDotBlue(0x1F, 0x4E, 0xA8);
const QColor kSideIvory(0xD9, 0xCF, 0xB2);
const QColor kBackLight(0x3A, 0xA0, 0x70);
const QColor kBackDark(0x14, 0x5C, 0x3C);

bool FindView(const QString& name, View& view) {
    if (name == QLatin1String("up"))
        view = {30, 44, 0, 0, Turn::None};
    else if (name == QLatin1String("down"))
        view = {30, 44, 8, 0, Turn::None};
    else if (name == QLatin1String("smallbottom"))
        view = {18, 24, 6, 0, Turn::None};
    else if (name == QLatin1String("smallup"))
        view = {18, 24, 6, 2, Turn::Half};
    else if (name == QLatin1String("smallright"))
        view = {24, 20, 6, 1, Turn::Left};
    else if (name == QLatin1String("smallleft"))
        view = {24, 20, 6, 3, Turn::Right};
    else
        return false;
    return true;
}

// Every tile code the sheets hold.
std::vector<int> AllTiles() {
    std::vector<int> codes;
    for (int suit = 1; suit <= 3; ++suit) {
        for (int n = 1; n <= 9; ++n)
            codes.push_back(suit * 10 + n);
    }
    for (int code : {41, 42, 43, 44, 51, 52, 53, 61, 62, 63, 64, 65, 66, 67, 68})
        codes.push_back(code);
    return codes;
}

QPoint CellOrigin(const View& view, int code) {
    int r = code / 10, c = code % 10;
    if (r == 5) {
        r = 4;
        c += 4;
    } else if (code == 61 || code == 62) {
        r = 4;
        c += 7;
    } else if (r == 6) {
        r = 5;
        c -= 2;
    }
    const int w = view.cellWidth, h = view.cellHeight;
    switch (view.placement) {
    case 1:
        return {24 * (r - 1), 20 * (9 - c)};
    case 2:
        return {18 * (9 - c), 24 * (5 - r)};
    case 3:
        return {24 * (5 - r), 20 * (c - 1)};
    default:
        return {w * (c - 1), h * (r - 1)};
    }
}

// ---- Faces, drawn in a 60x80 portrait design space --------------------------------------

QString Numeral(int n) {
    static const char* const numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    return QString::fromUtf8(numerals[n - 1]);
}

// Text is set at its real pixel size in device space, so small faces get hinted glyphs
// rather than a scaled outline; it is bold only where strokes have room.
void Glyph(QPainter& painter, const QRectF& box, const QString& text, int pixels,
           const QColor& colour, bool latin = false) {
    const QTransform design = painter.transform();
    const QRectF device = design.mapRect(box);
    const int size = std::max(7, static_cast<int>(std::lround(pixels * design.m22())));
    QFont font = latin        ? art::SansFont(size, true)
                 : size >= 16 ? art::KaiFont(size)
                              : art::MingFont(size);
    if (!latin) font.setBold(size >= 16);
    painter.resetTransform();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(device, Qt::AlignCenter, text);
    painter.setTransform(design);
}

// Pip places for 1-9 in the design space, as the usual sets arrange them.
std::vector<QPointF> PipPlaces(int n) {
    const double l = 15, m = 30, r = 45, t = 14, mid = 40, b = 66;
    switch (n) {
    case 1:
        return {{m, mid}};
    case 2:
        return {{m, 22}, {m, 58}};
    case 3:
        return {{l, t}, {m, mid}, {r, b}};
    case 4:
        return {{l, 22}, {r, 22}, {l, 58}, {r, 58}};
    case 5:
        return {{l, t}, {r, t}, {m, mid}, {l, b}, {r, b}};
    case 6:
        return {{l, t}, {r, t}, {l, mid}, {r, mid}, {l, b}, {r, b}};
    case 7:
        return {{l, 10}, {m, 18}, {r, 26}, {l, 48}, {r, 48}, {l, 70}, {r, 70}};
    case 8:
        return {{l, 10}, {r, 10}, {l, 30}, {r, 30}, {l, 50}, {r, 50}, {l, 70}, {r, 70}};
    default:
        return {{l, t}, {m, t}, {r, t}, {l, mid}, {m, mid}, {r, mid}, {l, b}, {m, b}, {r, b}};
    }
}

void DrawDots(QPainter& painter, int n) {
    const double radius = n == 1 ? 22 : n <= 4 ? 11 : n <= 6 ? 9.5 : 7.4;
    const auto places = PipPlaces(n);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // Blue, green and red rings in turn; the one dot of the 1 is red at heart.
        const QColor ring = n == 1       ? kDotBlue
                            : i % 3 == 0 ? kDotBlue
                            : i % 3 == 1 ? kBambooGreen
                                         : art::kRed;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawEllipse(places[i], radius, radius);
        painter.setBrush(art::kIvory);
        painter.drawEllipse(places[i], radius * 0.62, radius * 0.62);
        painter.setBrush(n == 1 ? art::kRed : ring);
        painter.drawEllipse(places[i], radius * 0.34, radius * 0.34);
    }
}

void DrawStick(QPainter& painter, const QPointF& centre, double length, const QColor& colour) {
    const double width = length * 0.34;
    const QRectF stick(centre.x() - width / 2, centre.y() - length / 2, width, length);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(stick, width / 2, width / 2);
    painter.setBrush(art::kIvory);
    painter.drawRect(QRectF(stick.left(), centre.y() - 1.2, width, 2.4)); // the node
}

void DrawBamboo(QPainter& painter, int n) {
    if (n == 1) {
        // One tall stick in green with a red crown, as the one of bamboo stands out.
        DrawStick(painter, {30, 44}, 56, kBambooGreen);
        painter.setBrush(art::kRed);
        painter.drawEllipse(QPointF(30, 12), 9, 7);
        return;
    }
    const double length = n <= 4 ? 30 : n <= 6 ? 24 : n == 8 ? 28 : 20;
    // Eight sticks stand in two rows of four rather than the pips' two columns.
    const auto places = n == 8 ? std::vector<QPointF>{{12, 22}, {24, 22}, {36, 22}, {48, 22},
                                                      {12, 58}, {24, 58}, {36, 58}, {48, 58}}
                               : PipPlaces(n);
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The middle stick of the odd counts is red.
        const bool red = (n == 5 || n == 9 || n == 3 || n == 7) && places[i].x() == 30;
        DrawStick(painter, places[i], length, red ? art::kRed : kBambooGreen);
    }
}

void DrawWhiteDragon(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kDotBlue, 4));
    painter.drawRect(QRectF(9, 10, 42, 60));
    painter.setPen(QPen(kDotBlue, 1.6));
    painter.drawRect(QRectF(16, 17, 28, 46));
}

void DrawFaceContent(QPainter& painter, int code) {
    const int suit = code / 10, n = code % 10;
    const QRectF whole(0, 0, 60, 80);
    if (suit == 1) {
        Glyph(painter, QRectF(0, 0, 60, 38), Numeral(n), 34, kNavy);
        Glyph(painter, QRectF(0, 36, 60, 44), QStringLiteral("萬"), 38, art::kRed);
    } else if (suit == 2) {
        DrawDots(painter, n);
    } else if (suit == 3) {
        DrawBamboo(painter, n);
    } else if (suit == 4) {
        static const char* const winds[] = {"東", "南", "西", "北"};
        Glyph(painter, whole, QString::fromUtf8(winds[n - 1]), 54, kNavy);
    } else if (code == 51) {
        Glyph(painter, whole, QStringLiteral("中"), 56, art::kRed);
    } else if (code == 52) {
        Glyph(painter, whole, QStringLiteral("發"), 54, kBambooGreen);
    } else if (code == 53) {
        DrawWhiteDragon(painter);
    } else {
        // Flowers: the four seasons in red, the four plants in blue, each with its number.
        static const char* const flowers[] = {"春", "夏", "秋", "冬", "梅", "蘭", "竹", "菊"};
        const bool season = n <= 4;
        Glyph(painter, QRectF(4, 12, 56, 68), QString::fromUtf8(flowers[n - 1]), 46,
              season ? art::kRed : kDotBlue);
        Glyph(painter, QRectF(1, 0, 22, 24), QString::number(season ? n : n - 4), 22,
              season ? kBambooGreen : art::kRed, true);
    }
}

// The design space mapped onto `face` (a portrait box once turned), turned with the seat:
// the face is drawn upright at its size and then turned by whole quarters, pixel for pixel.
void PaintFace(QPainter& painter, const QRect& face, int code, Turn turn) {
    const bool sideways = turn == Turn::Left || turn == Turn::Right;
    const int across = sideways ? face.height() : face.width();
    const int along = sideways ? face.width() : face.height();
    QImage upright(across, along, QImage::Format_ARGB32);
    upright.fill(Qt::transparent);
    QPainter facePainter(&upright);
    facePainter.setRenderHint(QPainter::Antialiasing);
    facePainter.setRenderHint(QPainter::TextAntialiasing);
    facePainter.scale(across / 60.0, along / 80.0);
    DrawFaceContent(facePainter, code);
    facePainter.end();
    const int degrees = turn == Turn::Left    ? -90
                        : turn == Turn::Right ? 90
                        : turn == Turn::Half  ? 180
                                              : 0;
    painter.drawImage(face.topLeft(), upright.transformed(QTransform().rotate(degrees)));
}

// ---- Tile bodies --------------------------------------------------------------------------

double Radius(const QRectF& cell) {
    return std::max(2.0, std::min(cell.width(), cell.height()) / 7);
}

// The side band of a lying tile: face layer over back layer, or the other way for a tile
// lying face down.
void PaintSide(QPainter& painter, const QRectF& band, bool faceDown) {
    const QRectF upper(band.left(), band.top(), band.width(), band.height() / 2);
    const QRectF lower(band.left(), band.top() + band.height() / 2, band.width(),
                       band.height() / 2);
    painter.fillRect(upper, faceDown ? kBackDark : kSideIvory);
    painter.fillRect(lower, faceDown ? kSideIvory.darker(115) : kBackDark);
}

void PaintOutline(QPainter& painter, const QRectF& cell) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), Radius(cell), Radius(cell));
}

void PaintIvory(QPainter& painter, const QRectF& face) {
    QLinearGradient ivory(face.topLeft(), face.bottomRight());
    ivory.setColorAt(0, QColor(0xFF, 0xFD, 0xF4));
    ivory.setColorAt(1, QColor(0xEA, 0xE1, 0xC6));
    painter.fillRect(face, ivory);
}

void PaintGreen(QPainter& painter, const QRectF& top) {
    QLinearGradient green(top.topLeft(), top.bottomRight());
    green.setColorAt(0, kBackLight);
    green.setColorAt(1, kBackDark);
    painter.fillRect(top, green);
}

// A tile in a cell: its face (code 0 for face down) over its side band, or standing up with
// the green back showing below the face when the view has no side band.
void PaintTile(QPainter& painter, const QRect& cellRect, const View& view, int code) {
    const QRectF cell(cellRect);
    painter.save();
    QPainterPath shape;
    shape.addRoundedRect(cell, Radius(cell), Radius(cell));
    painter.setClipPath(shape);
    const int band = view.side ? view.side : 5;
    const QRectF top(cell.left(), cell.top(), cell.width(), cell.height() - band);
    const QRectF under(cell.left(), top.bottom(), cell.width(), band);
    if (code == 0) {
        PaintGreen(painter, top);
        PaintSide(painter, under, true);
    } else {
        PaintIvory(painter, top);
        if (view.side)
            PaintSide(painter, under, false);
        else
            PaintGreen(painter, under);
        PaintFace(painter, top.toRect().adjusted(1, 1, -1, -1), code, view.turn);
    }
    painter.setClipping(false);
    PaintOutline(painter, cell);
    if (code == 0) {
        // A lighter inner line on the green, as on the dialogs' tile backs.
        painter.setPen(QPen(QColor(0x8F, 0xD0, 0xB0), 1));
        const double inset = std::max(2.0, top.height() / 6);
        painter.drawRoundedRect(top.adjusted(inset, inset, -inset, -inset), 1, 1);
    }
    painter.restore();
}

// A standing tile seen from its side: its green back towards the centre of the table.
void PaintStandingSide(QPainter& painter, const QRect& rect, bool backOnLeft) {
    const QRectF cell(rect);
    painter.save();
    QPainterPath shape;
    shape.addRoundedRect(cell, 2, 2);
    painter.setClipPath(shape);
    const double split = cell.width() * 0.55;
    const QRectF back(backOnLeft ? cell.left() : cell.right() - split, cell.top(), split,
                      cell.height());
    const QRectF face(backOnLeft ? cell.left() + split : cell.left(), cell.top(),
                      cell.width() - split, cell.height());
    PaintGreen(painter, back);
    PaintIvory(painter, face);
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.restore();
}

// A standing tile of the seat across seen from behind: all green, a pale top edge.
void PaintStandingBack(QPainter& painter, const QRect& rect) {
    const QRectF cell(rect);
    painter.save();
    QPainterPath shape;
    shape.addRoundedRect(cell, Radius(cell), Radius(cell));
    painter.setClipPath(shape);
    PaintGreen(painter, cell);
    painter.fillRect(QRectF(cell.left(), cell.top(), cell.width(), 4), kSideIvory);
    painter.setClipping(false);
    PaintOutline(painter, cell);
    painter.restore();
}

// One tile of the view on its own, to be copied whole or in part.
QImage TileImage(const View& view, int code) {
    QImage tile(view.cellWidth, view.cellHeight, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintTile(painter, tile.rect(), view, code);
    return tile;
}

void PaintExtras(QPainter& painter, const QString& name, const View& view) {
    if (name == QLatin1String("up") || name == QLatin1String("down")) {
        PaintTile(painter, QRect(180, 176, 30, 44), view, 0);
    } else if (name == QLatin1String("smallbottom")) {
        // The wall stack: the lower tile's side band shows under the upper tile. The single
        // face-down tile is read one pixel to the right of the stack, so the stack is drawn
        // 19 wide and keeps its outline on both readings.
        PaintSide(painter, QRectF(109, 120, 17, 6), true);
        painter.setPen(QPen(art::kWoodDark, 1));
        painter.drawLine(QPointF(108.5, 118), QPointF(108.5, 125.5));
        painter.drawLine(QPointF(126.5, 118), QPointF(126.5, 125.5));
        painter.drawLine(QPointF(108.5, 125.5), QPointF(126.5, 125.5));
        PaintTile(painter, QRect(108, 96, 19, 24), view, 0);
        // The lower side of a face: the last rows of any face tile.
        painter.drawImage(QPoint(144, 96), TileImage(view, 11), QRect(0, 18, 18, 6));
    } else if (name == QLatin1String("smallup")) {
        PaintTile(painter, QRect(36, 0, 18, 24), view, 0);
        PaintStandingBack(painter, QRect(18, 0, 18, 24));
    } else if (name == QLatin1String("smallright")) {
        // Stacks of the vertical wall: one at 20, one at 40, the lower part of one above.
        const QImage stack = TileImage(view, 0);
        painter.drawImage(QPoint(96, 0), stack, QRect(0, 8, 24, 12));
        painter.drawImage(QPoint(96, 40), stack);
        painter.drawImage(QPoint(96, 20), stack);
        PaintStandingSide(painter, QRect(119, 0, 11, 31), true);
    } else if (name == QLatin1String("smallleft")) {
        PaintTile(painter, QRect(0, 120, 24, 20), view, 0);
        PaintStandingSide(painter, QRect(0, 141, 11, 31), false);
    }
}

QSize SheetSize(const QString& name) {
    if (name == QLatin1String("up") || name == QLatin1String("down")) return {270, 220};
    if (name == QLatin1String("smallbottom")) return {162, 126};
    if (name == QLatin1String("smallup")) return {162, 120};
    if (name == QLatin1String("smallright")) return {130, 180};
    return {120, 180};
}

} // namespace

bool DrawTableTilesArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const QString name = entry.Value(QStringLiteral("view"));
    View view{};
    if (!FindView(name, view)) {
        error = QStringLiteral("unknown tile view \"%1\"").arg(name);
        return false;
    }
    const QSize needed = SheetSize(name);
    if (entry.width < needed.width() || entry.height < needed.height()) {
        error = QStringLiteral("the %1 sheet needs %2x%3")
                    .arg(name)
                    .arg(needed.width())
                    .arg(needed.height());
        return false;
    }
    QImage sheet(entry.width, entry.height, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int code : AllTiles()) {
        PaintTile(painter, QRect(CellOrigin(view, code), QSize(view.cellWidth, view.cellHeight)),
                  view, code);
    }
    PaintExtras(painter, name, view);
    painter.end();
    art.frames.push_back(art::KeyOut(sheet));
    return true;
}
