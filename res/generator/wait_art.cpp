// The waiting room's sprite sheet ([WaitScreen] ImageStuff), magenta around every drawing, at
// the places the room cuts them from:
//   table        213x213 at (0,0): the table seen from above, walls of tiles and dice on its
//                cloth, and a front board with the captions of the base (底) and Tai (台) and
//                their two cream plates at (40,186) and (130,186), 50x18 each
//   seat frame   108x170 at (213,0): a wooden card with the picture well (100x100 at 4,5),
//                an empty chair waiting in it, and the name and points plates (100x17 at
//                4,128 and 4,147)
//   master frame 108x170 at (321,0): the same card in gold with the red 桌長 ribbon
//   lock         23x25 at (0,213); note 21x25 at (23,213)
// The sheet is 429x238 at least.
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSeatLeft = 213, kMasterLeft = 321;
constexpr QRectF kPictureWell(4, 5, 100, 100);
constexpr QRectF kNamePlate(4, 128, 100, 17);
constexpr QRectF kPointsPlate(4, 147, 100, 17);

void DrawTableArt(QPainter& painter) {
    // Shadow, the wooden rim, the cloth.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(QRectF(9, 10, 202, 201), 14, 14);
    QLinearGradient wood(0, 4, 0, 208);
    wood.setColorAt(0, art::kWoodLight);
    wood.setColorAt(0.5, art::kWood);
    wood.setColorAt(1, art::kWoodDark.lighter(160));
    painter.setPen(QPen(art::kWoodDark, 1.5));
    painter.setBrush(wood);
    painter.drawRoundedRect(QRectF(4.5, 4.5, 203, 203), 14, 14);
    const QRectF cloth(17.5, 17.5, 177, 160);
    QLinearGradient felt(cloth.topLeft(), cloth.bottomRight());
    felt.setColorAt(0, art::kFeltLight);
    felt.setColorAt(1, art::kFelt);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(felt);
    painter.drawRoundedRect(cloth, 6, 6);
    painter.setPen(QPen(art::kGold, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(cloth.adjusted(3, 3, -3, -3), 4, 4);

    // Four walls of face-down tiles around the middle.
    const double tileW = 11, tileH = 8;
    for (int i = 0; i < 9; ++i) {
        const double x = 47 + i * (tileW + 1);
        art::DrawTileBack(painter, QRectF(x, 32, tileW, tileH + 4));
        art::DrawTileBack(painter, QRectF(x, 148, tileW, tileH + 4));
    }
    for (int i = 0; i < 8; ++i) {
        const double y = 50 + i * (tileW + 1);
        art::DrawTileBack(painter, QRectF(30, y, tileH + 4, tileW));
        art::DrawTileBack(painter, QRectF(170, y, tileH + 4, tileW));
    }
    // Two dice and a few tiles turned up in the middle.
    painter.setPen(QPen(Qt::black, 0.8));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(85.5, 74.5, 16, 16), 3, 3);
    painter.drawRoundedRect(QRectF(108.5, 80.5, 16, 16), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(art::kRed);
    painter.drawEllipse(QPointF(93.5, 82.5), 2.6, 2.6);
    painter.setBrush(Qt::black);
    for (const QPointF& pip : {QPointF(112.5, 84.5), QPointF(120.5, 92.5), QPointF(116.5, 88.5)})
        painter.drawEllipse(pip, 1.7, 1.7);
    art::DrawTile(painter, QRectF(74, 108, 20, 27), QStringLiteral("中"), art::kRed);
    art::DrawTile(painter, QRectF(96, 108, 20, 27), QStringLiteral("發"), QColor(0x1A, 0x7A, 0x3A));
    art::DrawTile(painter, QRectF(118, 108, 20, 27), QStringLiteral("東"), art::kInk);

    // The front board: the captions and the cream plates the labels cover.
    painter.setPen(QPen(art::kGold, 1));
    painter.setBrush(art::kHeader);
    painter.drawRoundedRect(QRectF(10.5, 182.5, 192, 22), 5, 5);
    painter.setFont(art::MingFont(15, true));
    painter.setPen(art::kGoldLight);
    painter.drawText(QRectF(14, 184, 24, 20), Qt::AlignCenter, QStringLiteral("底"));
    painter.drawText(QRectF(104, 184, 24, 20), Qt::AlignCenter, QStringLiteral("台"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(art::kCream);
    painter.drawRect(QRectF(40, 186, 50, 18));
    painter.drawRect(QRectF(130, 186, 50, 18));
}

// An empty chair waiting in the picture well.
void DrawWaitingChair(QPainter& painter, const QRectF& well) {
    const double cx = well.center().x();
    const QColor wood = art::kWoodLight.darker(115);
    painter.setPen(QPen(art::kWoodDark, 1.5));
    painter.setBrush(wood);
    painter.drawRoundedRect(QRectF(cx - 18, well.top() + 16, 36, 40), 8, 8);
    painter.setBrush(QColor(0xC8, 0x4A, 0x32));
    painter.drawRoundedRect(QRectF(cx - 11, well.top() + 23, 22, 26), 5, 5);
    painter.setBrush(wood);
    painter.drawRoundedRect(QRectF(cx - 25, well.top() + 56, 50, 11), 4, 4);
    painter.setPen(QPen(art::kWoodDark, 3));
    painter.drawLine(QPointF(cx - 19, well.top() + 68), QPointF(cx - 21, well.top() + 86));
    painter.drawLine(QPointF(cx + 19, well.top() + 68), QPointF(cx + 21, well.top() + 86));
    painter.setPen(art::kGoldLight);
    painter.setFont(art::MingFont(12));
    painter.drawText(QRectF(well.left(), well.bottom() - 14, well.width(), 13), Qt::AlignCenter,
                     QStringLiteral("等待入座"));
}

void DrawSeatFrame(QPainter& painter, double left, bool master) {
    painter.save();
    painter.translate(left, 0);
    const QColor edge = master ? QColor(0x8A, 0x5A, 0x10) : art::kWoodDark;
    QLinearGradient face(0, 0, 0, 170);
    if (master) {
        face.setColorAt(0, art::kGoldLight);
        face.setColorAt(0.45, art::kGold);
        face.setColorAt(1, QColor(0x9A, 0x6A, 0x20));
    } else {
        face.setColorAt(0, art::kWoodLight);
        face.setColorAt(0.5, art::kWood);
        face.setColorAt(1, art::kWoodDark.lighter(170));
    }
    painter.setPen(QPen(edge, master ? 2 : 1.5));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(1, 1, 106, 168), 9, 9);
    painter.setPen(QPen(master ? art::kRed : art::kGold, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3.5, 3.5, 101, 163), 7, 7);

    // The picture well.
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kFeltDark);
    painter.drawRect(kPictureWell.adjusted(-1, -1, 0, 0));
    DrawWaitingChair(painter, kPictureWell);

    // Between the picture and the name: a gold line, or the master's ribbon.
    if (master) {
        QPainterPath ribbon;
        ribbon.moveTo(8, 108);
        ribbon.lineTo(100, 108);
        ribbon.lineTo(94, 116.5);
        ribbon.lineTo(100, 125);
        ribbon.lineTo(8, 125);
        ribbon.lineTo(14, 116.5);
        ribbon.closeSubpath();
        painter.setPen(QPen(QColor(0x6A, 0x10, 0x10), 1));
        painter.setBrush(art::kRed);
        painter.drawPath(ribbon);
        painter.setPen(art::kGoldLight);
        painter.setFont(art::MingFont(14, true));
        painter.drawText(QRectF(8, 108, 92, 17), Qt::AlignCenter, QStringLiteral("桌 長"));
    } else {
        painter.setPen(QPen(art::kGold, 1));
        painter.drawLine(QPointF(14, 116.5), QPointF(94, 116.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(art::kGold);
        painter.drawEllipse(QPointF(54, 116.5), 3, 3);
    }

    // The name and points plates the room writes on.
    painter.setPen(Qt::NoPen);
    painter.setBrush(art::kCream);
    painter.drawRect(kNamePlate);
    painter.drawRect(kPointsPlate);
    painter.restore();
}

void DrawLockArt(QPainter& painter, const QRectF& box) {
    art::DrawPadlock(painter, QRectF(box.left() + 6.5, box.top() + 2.5, 10, 17),
                     QRectF(box.left() + 3.5, box.top() + 11.5, 16, 12));
}

void DrawNoteArt(QPainter& painter, const QRectF& box) {
    art::DrawNoteSheet(painter, box.adjusted(1.5, 1.5, -1.5, -1.5), {5, 4, 7.5, 4, 3});
}

} // namespace

bool DrawWaitStuffArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.width < 429 || entry.height < 238) {
        error = QStringLiteral("waitstuff: the sheet must be at least 429x238");
        return false;
    }
    art::SoftSheet sheet(entry.width, entry.height);
    QPainter& painter = sheet.Painter();
    DrawTableArt(painter);
    DrawSeatFrame(painter, kSeatLeft, false);
    DrawSeatFrame(painter, kMasterLeft, true);
    DrawLockArt(painter, QRectF(0, 213, 23, 25));
    DrawNoteArt(painter, QRectF(23, 213, 21, 25));
    art.frames.push_back(sheet.Keyed());
    return true;
}
