// The lobby's sprite sheet ([LobbyScreen] ImageStuff), magenta around every drawing, at the
// places the lobby cuts them from:
//   table pictures  72x60 cells, column = table mode 0-7 (the cloth colour), row 0 a table
//                   waiting for players, row 1 a table whose game has started (tile walls)
//   seats           29x48 at (29 k + 116 f, 121): seat k 0-3 (0 and 3 face right, 1 and 2
//                   face left), f 0 an empty chair, 1-3 a seated player in three colours
//   lock            25x25 at (137,169); playing 57x30 at (80,169); note 16x16 at (63,178)
// The sheet is 576x200 at least.
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTableWidth = 72, kTableHeight = 60;
constexpr int kSeatWidth = 29, kSeatHeight = 48, kSeatTop = 121, kFlagPitch = 116;

const QColor kCloths[8] = {
    QColor(0x2F, 0x8A, 0x4E), QColor(0x2E, 0x6C, 0xB8), QColor(0xB8, 0x3A, 0x2E),
    QColor(0x7E, 0x4A, 0xA8), QColor(0x1F, 0x8C, 0x8C), QColor(0x9A, 0x6A, 0x2A),
    QColor(0x3A, 0x46, 0x8C), QColor(0x7A, 0x86, 0x2A),
};

// A player's shirt by flags 1-3.
const QColor kShirts[3] = {QColor(0x2E, 0x5C, 0xA8), QColor(0xC0, 0x3A, 0x6A),
                           QColor(0xD8, 0xA9, 0x4A)};

void DrawTable(QPainter& painter, const QRectF& cell, const QColor& cloth, bool started) {
    // A square table seen from above, its wooden rim and cloth.
    const QRectF rim(cell.left() + 14.5, cell.top() + 8.5, 43, 43);
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kWood);
    painter.drawRoundedRect(rim, 6, 6);
    const QRectF top = rim.adjusted(4, 4, -4, -4);
    painter.setPen(QPen(cloth.darker(150), 1));
    painter.setBrush(cloth);
    painter.drawRoundedRect(top, 3, 3);
    if (!started) {
        // A centre mark on the waiting cloth.
        painter.setPen(QPen(cloth.lighter(140), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(top.center(), 7, 7);
        return;
    }
    // Four walls of face-down tiles and two dice in the middle.
    painter.setPen(QPen(QColor(0x6A, 0x5A, 0x3A), 0.8));
    painter.setBrush(art::kIvory);
    const double inset = 5, thick = 4.5;
    painter.drawRect(
        QRectF(top.left() + inset + 3, top.top() + inset - 1, top.width() - 2 * inset - 6, thick));
    painter.drawRect(QRectF(top.left() + inset + 3, top.bottom() - inset - thick + 1,
                            top.width() - 2 * inset - 6, thick));
    painter.drawRect(
        QRectF(top.left() + inset - 1, top.top() + inset + 3, thick, top.height() - 2 * inset - 6));
    painter.drawRect(QRectF(top.right() - inset - thick + 1, top.top() + inset + 3, thick,
                            top.height() - 2 * inset - 6));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(Qt::black, 0.6));
    const QPointF c = top.center();
    painter.drawRoundedRect(QRectF(c.x() - 6, c.y() - 3, 5, 5), 1, 1);
    painter.drawRoundedRect(QRectF(c.x() + 1, c.y() - 2, 5, 5), 1, 1);
    painter.setBrush(art::kRed);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(c.x() - 3.5, c.y() - 0.5), 1, 1);
    painter.drawEllipse(QPointF(c.x() + 3.5, c.y() + 0.5), 1, 1);
}

// A chair, turned a little toward the table, and the player sitting on it.
void DrawSeat(QPainter& painter, const QRectF& box, bool facesRight, int flags) {
    const double lean = facesRight ? 1.5 : -1.5;
    const double cx = box.center().x();
    // Back, seat and legs.
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kWood);
    painter.drawRoundedRect(QRectF(cx - 9 - lean, box.top() + 3.5, 18, 25), 4, 4);
    painter.setPen(QPen(art::kWoodDark, 2));
    painter.drawLine(QPointF(cx - 8, box.top() + 36), QPointF(cx - 8, box.top() + 46));
    painter.drawLine(QPointF(cx + 8, box.top() + 36), QPointF(cx + 8, box.top() + 46));
    painter.setPen(QPen(art::kWoodDark, 1));
    painter.setBrush(art::kWoodLight);
    painter.drawRoundedRect(QRectF(cx - 12.5, box.top() + 29.5, 25, 7), 3, 3);
    if (flags == 0) {
        // An empty chair: its red cushion.
        painter.setPen(QPen(QColor(0x8A, 0x2A, 0x1A), 1));
        painter.setBrush(QColor(0xC8, 0x4A, 0x32));
        painter.drawRoundedRect(QRectF(cx - 6 - lean, box.top() + 8.5, 12, 16), 3, 3);
        painter.drawRoundedRect(QRectF(cx - 9.5, box.top() + 27.5, 19, 5), 2, 2);
        return;
    }
    const QColor shirt = kShirts[(flags - 1) % 3];
    const double px = cx + lean;
    // Body and arms reaching toward the table.
    painter.setPen(QPen(shirt.darker(170), 1));
    painter.setBrush(shirt);
    QPainterPath body;
    body.addRoundedRect(QRectF(px - 9.5, box.top() + 17.5, 19, 17), 6, 6);
    painter.drawPath(body);
    painter.drawRoundedRect(QRectF(facesRight ? px + 5 : px - 13, box.top() + 21.5, 8, 5), 2, 2);
    // Head: face, hair, an eye toward the table.
    painter.setPen(QPen(QColor(0x8A, 0x5A, 0x3A), 0.8));
    painter.setBrush(QColor(0xF2, 0xC9, 0x9A));
    painter.drawEllipse(QPointF(px, box.top() + 11.5), 6.5, 7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2A, 0x1C, 0x10));
    painter.drawChord(QRectF(px - 6.8, box.top() + 4.2, 13.6, 14), 20 * 16, 140 * 16);
    painter.drawEllipse(QPointF(px + (facesRight ? 3 : -3), box.top() + 12), 0.9, 1.1);
}

void DrawLock(QPainter& painter, const QRectF& box) {
    art::DrawPadlock(painter, QRectF(box.left() + 7.5, box.top() + 3, 10, 16),
                     QRectF(box.left() + 4.5, box.top() + 11.5, 16, 12));
}

void DrawPlaying(QPainter& painter, const QRectF& box) {
    const QRectF badge = box.adjusted(1.5, 4.5, -1.5, -4.5);
    painter.setPen(QPen(art::kGoldLight, 1.5));
    painter.setBrush(art::kRed);
    painter.drawRoundedRect(badge, 6, 6);
    painter.setPen(art::kGoldLight);
    painter.setFont(art::MingFont(13, true));
    painter.drawText(badge, Qt::AlignCenter, QStringLiteral("遊戲中"));
}

void DrawNote(QPainter& painter, const QRectF& box) {
    art::DrawNoteSheet(painter, box.adjusted(1.5, 0.5, -1.5, -0.5), {4, 3, 5.5, 3, 2.5});
}

} // namespace

bool DrawLobbyStuffArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.width < 8 * kTableWidth || entry.height < 200) {
        error = QStringLiteral("lobbystuff: the sheet must be at least 576x200");
        return false;
    }
    art::SoftSheet sheet(entry.width, entry.height);
    QPainter& painter = sheet.Painter();
    for (int mode = 0; mode < 8; ++mode)
        for (int started = 0; started < 2; ++started)
            DrawTable(painter,
                      QRectF(kTableWidth * mode, kTableHeight * started, kTableWidth, kTableHeight),
                      kCloths[mode], started != 0);
    for (int flags = 0; flags < 4; ++flags)
        for (int k = 0; k < 4; ++k)
            DrawSeat(painter,
                     QRectF(kSeatWidth * k + kFlagPitch * flags, kSeatTop, kSeatWidth, kSeatHeight),
                     k == 0 || k == 3, flags);
    DrawNote(painter, QRectF(63, 178, 16, 16));
    DrawPlaying(painter, QRectF(80, 169, 57, 30));
    DrawLock(painter, QRectF(137, 169, 25, 25));
    art.frames.push_back(sheet.Keyed());
    return true;
}
