// The stock-icon strip: one row of 100x100 pictures. The program counts its stock icons as
// (width / 100 - 9): cells 0 to N-1 are friendly portraits a player can pick, then come the
// placeholders: N+1 an avatar that cannot be drawn, N+2 a picture that cannot be drawn, N+4 a
// stock icon that cannot be drawn, N+5 to N+8 the four computer players (robots holding the
// wind tiles); N and N+3 are spare grey figures.
//   (no parameters; the width is a multiple of 100 and holds the 9 placeholders after the
//   portraits, the height is 100)
#include "art_kinds.h"
#include "art_style.h"
#include "avatar_drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <iterator>

namespace {

constexpr int kCell = 100;
constexpr int kPlaceholders = 9;

// A portrait's parts, as style numbers of the face routines; -1 leaves a part out.
struct Portrait {
    int face, eyes, brows, nose, mouth, tail, hair, decoration;
};

const Portrait kPortraits[] = {
    {0, 1, 0, 0, 0, -1, 0, -1},      {5, 16, 8, 13, 8, 0, 10, -1},  {10, 2, 7, 2, 5, -1, 13, -1},
    {3, 21, 4, 8, 1, -1, 42, 2},     {12, 6, 3, 11, 4, -1, 8, 0},   {17, 7, 6, 14, 10, -1, 7, 3},
    {2, 5, 14, 5, 9, -1, 23, -1},    {7, 4, 12, 6, 11, 5, 11, -1},  {8, 13, 28, 1, 7, -1, 6, -1},
    {1, 24, 23, 7, 3, -1, 41, 0},    {14, 3, 1, 9, 1, -1, 14, -1},  {19, 10, 2, 12, 8, -1, 5, 2},
    {4, 19, 12, 3, 6, -1, 31, -1},   {9, 8, 9, 10, 16, -1, 2, 1},   {6, 12, 24, 4, 0, -1, 43, 3},
    {15, 11, 10, 11, 9, -1, 18, -1}, {16, 0, 7, 15, 10, -1, 1, -1}, {13, 28, 0, 0, 14, -1, 4, 4},
    {18, 25, 8, 21, 7, -1, 28, -1},  {11, 15, 5, 2, 4, -1, 33, 0},  {0, 22, 6, 5, 2, 2, 3, -1},
    {5, 14, 21, 6, 6, 7, 16, -1},    {10, 18, 4, 8, 12, 5, 20, -1}, {15, 7, 18, 13, 11, -1, 35, 2},
};

const QColor kBackdrops[] = {QColor(0xBF, 0xDD, 0xF2), QColor(0xF6, 0xD3, 0xDC),
                             QColor(0xCF, 0xEA, 0xC8), QColor(0xFA, 0xE3, 0xB0),
                             QColor(0xDD, 0xD2, 0xF2), QColor(0xC6, 0xE8, 0xE4),
                             QColor(0xF8, 0xCF, 0xB8), QColor(0xE4, 0xE8, 0xC0)};

// A soft backdrop: a gentle top-to-bottom shade with a light glow behind the head.
void Backdrop(QPainter& p, const QColor& colour) {
    QLinearGradient shade(0, 0, 0, kCell);
    shade.setColorAt(0, colour.lighter(108));
    shade.setColorAt(1, colour.darker(112));
    p.fillRect(QRect(0, 0, kCell, kCell), shade);
    QRadialGradient glow(QPointF(49.5, 48), 46);
    glow.setColorAt(0, QColor(255, 255, 255, 150));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, kCell, kCell), glow);
}

void DrawPortrait(QPainter& p, const Portrait& look, int index) {
    Backdrop(p, kBackdrops[index % std::size(kBackdrops)]);
    avatar::DrawFace(p, look.face);
    if (look.decoration >= 2) avatar::DrawDecoration(p, look.decoration);
    avatar::DrawEyes(p, look.eyes);
    avatar::DrawBrows(p, look.brows);
    if (look.decoration == 0 || look.decoration == 1) avatar::DrawDecoration(p, look.decoration);
    avatar::DrawNose(p, look.nose);
    avatar::DrawMouth(p, look.mouth);
    if (look.tail >= 0) avatar::DrawHairTail(p, look.tail);
    avatar::DrawHair(p, look.hair);
}

// A plain grey head and shoulders.
void Figure(QPainter& p, const QColor& back, const QColor& figure) {
    Backdrop(p, back);
    p.setPen(QPen(figure.darker(125), 1.2));
    p.setBrush(figure);
    QPainterPath body;
    body.moveTo(12, 100);
    body.cubicTo(14, 78, 32, 72, 49.5, 72);
    body.cubicTo(67, 72, 85, 78, 87, 100);
    body.closeSubpath();
    p.drawPath(body);
    p.drawEllipse(QPointF(49.5, 44), 21, 23);
}

// A round badge with a sign in it, in the lower right corner.
void Badge(QPainter& p, const QColor& colour, const QString& sign) {
    const QRectF badge(64, 64, 30, 30);
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(colour);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    p.setFont(art::SansFont(20, true));
    p.drawText(badge, Qt::AlignCenter, sign);
}

// A framed landscape crossed out.
void BrokenPicture(QPainter& p) {
    Backdrop(p, QColor(0xE2, 0xE2, 0xE2));
    const QRectF frame(16, 22, 68, 56);
    p.setPen(QPen(art::kWood, 4));
    p.setBrush(QColor(0xCC, 0xE4, 0xF4));
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xC9, 0x4C));
    p.drawEllipse(QPointF(66, 38), 6, 6);
    QPainterPath hills;
    hills.moveTo(18, 76);
    hills.lineTo(38, 48);
    hills.lineTo(52, 64);
    hills.lineTo(62, 54);
    hills.lineTo(82, 76);
    hills.closeSubpath();
    p.setBrush(QColor(0x6F, 0xA8, 0x6A));
    p.drawPath(hills);
    p.setPen(QPen(art::kRed, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 30), QPointF(74, 70));
    p.drawLine(QPointF(74, 30), QPointF(26, 70));
}

// A friendly robot in a colour holding a wind tile.
void Robot(QPainter& p, const QColor& colour, const QString& wind) {
    Backdrop(p, QColor(0xF2, 0xEA, 0xD6));
    const QPen outline(colour.darker(150), 1.5);
    p.setPen(outline);
    p.setBrush(colour.darker(110));
    p.drawRoundedRect(QRectF(16, 78, 67, 30), 10, 10);
    p.drawLine(QPointF(49.5, 8), QPointF(49.5, 20));
    p.setBrush(art::kRed);
    p.drawEllipse(QPointF(49.5, 8), 4.5, 4.5);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(12, 44, 10, 18), 4, 4);
    p.drawRoundedRect(QRectF(77, 44, 10, 18), 4, 4);
    p.drawRoundedRect(QRectF(19, 20, 61, 54), 16, 16);
    p.setBrush(QColor(0xF4, 0xF8, 0xFC));
    p.drawRoundedRect(QRectF(25, 30, 49, 30), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x30, 0x44));
    p.drawEllipse(QPointF(38, 43), 5.5, 6.5);
    p.drawEllipse(QPointF(61, 43), 5.5, 6.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(40, 41), 1.8, 1.8);
    p.drawEllipse(QPointF(63, 41), 1.8, 1.8);
    p.setBrush(QColor(0xF5, 0x9A, 0x9A));
    p.drawEllipse(QPointF(30, 53), 3.5, 2.2);
    p.drawEllipse(QPointF(69, 53), 3.5, 2.2);
    QPainterPath smile;
    smile.moveTo(43, 52);
    smile.quadTo(49.5, 58, 56, 52);
    p.setPen(QPen(QColor(0x22, 0x30, 0x44), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
    art::DrawTile(p, QRectF(66, 62, 24, 32), wind, art::kInk);
}

} // namespace

bool DrawStockIconArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const int cells = entry.width / kCell;
    if (entry.height != kCell || entry.width % kCell != 0 || cells <= kPlaceholders) {
        error = QStringLiteral("stockicons: 100 pixels high, portraits and 9 placeholders of 100");
        return false;
    }
    const int portraits = cells - kPlaceholders;
    QImage image = art::NewImage(entry.width, entry.height, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto inCell = [&](int cell, auto draw) {
        p.save();
        p.setClipRect(QRect(cell * kCell, 0, kCell, kCell));
        p.translate(cell * kCell, 0);
        draw();
        p.restore();
    };
    const int looks = static_cast<int>(std::size(kPortraits));
    for (int i = 0; i < portraits; ++i) {
        // Beyond the table the looks repeat with the next skin tone, eyes and hair.
        Portrait look = kPortraits[i % looks];
        const int round = i / looks;
        look.face += round * 4;
        look.eyes += round * 7;
        look.hair += round * 3;
        inCell(i, [&] { DrawPortrait(p, look, i); });
    }
    const QColor grey(0xB4, 0xB8, 0xBE), pale(0xEC, 0xEE, 0xF0);
    const int n = portraits;
    inCell(n, [&] { Figure(p, pale, grey); });
    inCell(n + 1, [&] {
        Figure(p, QColor(0xF4, 0xE6, 0xC8), grey);
        Badge(p, art::kGold.darker(115), QStringLiteral("?"));
    });
    inCell(n + 2, [&] { BrokenPicture(p); });
    inCell(n + 3, [&] { Figure(p, pale, grey); });
    inCell(n + 4, [&] {
        Figure(p, QColor(0xD6, 0xE6, 0xF4), grey);
        Badge(p, QColor(0x3A, 0x78, 0xC8), QStringLiteral("?"));
    });
    const QColor robots[] = {QColor(0x6C, 0xA6, 0xE0), QColor(0x6C, 0xC0, 0x84),
                             QColor(0xEE, 0xA4, 0x5A), QColor(0xB0, 0x8C, 0xDC)};
    const QString winds = QStringLiteral("東南西北");
    for (int r = 0; r < 4; ++r)
        inCell(n + 5 + r, [&] { Robot(p, robots[r], winds.mid(r, 1)); });
    p.end();
    art.frames.push_back(image);
    return true;
}
