// The result board ([GamesScreen] WinnerBmp), pasted over the whole table when a hand ends. A
// framed card with its title band, and under it the places the table writes into (board
// coordinates, kept equal to the table's result-board layout):
//   winner's slot      (12,40) 102x165 in gold: marks strip, picture well (13,59) 100x100,
//                      the "胡牌" plate under it
//   winner's fields    cream fields (130,68), (130,121), (130,174) 164x22 under their
//                      captions 贏家, 積分, 總計, on a panel (122,40)-(302,205)
//   paying slots       (310,40), (418,40), (526,40): the table pastes its slot frames there,
//                      the board shows a dark recess around each place
//   winning hand       a felt panel (12,212)-(628,274) with its caption on the left; tiles
//                      from x 62, y 214 (a kong's top tile) and 224
//   pattern lines      two cream plates (18,301)-(252,399) and (258,301)-(492,399) striped in
//                      rows of 16 from y 302, under a heading strip
//   flowers            a felt well (503,301)-(627,399) for two rows of four, under 花牌
// Every field and plate the table writes on is light, so black, red and blue text reads.
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

const QColor kStripe(0xF1, 0xE6, 0xC8);
const QColor kSlotRecess(0x0C, 0x30, 0x1B);

// A 3-pixel bevel around a place: dark wood, gold, dark wood.
void Bevel(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect.adjusted(-3, -3, 3, 3), art::kWoodDark);
    painter.fillRect(rect.adjusted(-2, -2, 2, 2), art::kGold);
    painter.fillRect(rect.adjusted(-1, -1, 1, 1), art::kWoodDark);
}

void Caption(QPainter& painter, const QRect& rect, const QString& text, int pixels,
             int flags = Qt::AlignCenter) {
    art::DrawShadowText(painter, rect, text, art::MingFont(pixels, true), art::kGoldLight, flags);
}

// A panel: a dark felt inside a bevel.
void Panel(QPainter& painter, const QRect& rect) {
    Bevel(painter, rect);
    painter.fillRect(rect, art::kFeltDark);
}

void WinnerSlot(QPainter& painter) {
    const QRectF box(12, 40, 102, 165);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(box.topLeft(), box.bottomLeft());
    gold.setColorAt(0, art::kGoldLight);
    gold.setColorAt(0.5, art::kGold);
    gold.setColorAt(1, QColor(0x9A, 0x6A, 0x20));
    painter.setPen(QPen(QColor(0x6A, 0x44, 0x10), 1.5));
    painter.setBrush(gold);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(14, 42, 98, 16), art::kHeader);
    painter.fillRect(QRect(13, 59, 100, 100), art::kFeltDark);
    // The plate under the picture.
    const QRect plate(16, 163, 94, 38);
    painter.fillRect(plate, art::kRed);
    painter.setPen(QPen(art::kGoldLight, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plate.adjusted(2, 2, -3, -3));
    Caption(painter, plate, QStringLiteral("胡　牌"), 20);
}

void WinnerFields(QPainter& painter) {
    Panel(painter, QRect(122, 40, 180, 165));
    const char* const captions[] = {"贏家", "積分", "總計"};
    const int fieldTops[] = {68, 121, 174};
    for (int i = 0; i < 3; ++i) {
        Caption(painter, QRect(130, fieldTops[i] - 20, 164, 17), QString::fromUtf8(captions[i]), 13,
                Qt::AlignLeft | Qt::AlignVCenter);
        const QRect field(130, fieldTops[i], 164, 22);
        Bevel(painter, field);
        painter.fillRect(field, art::kCream);
    }
}

void PayerRecesses(QPainter& painter) {
    for (int x : {310, 418, 526}) {
        painter.fillRect(QRect(x - 2, 38, 106, 169), art::kWoodDark);
        painter.fillRect(QRect(x, 40, 102, 165), kSlotRecess);
    }
}

void HandPanel(QPainter& painter) {
    Panel(painter, QRect(12, 212, 616, 62));
    painter.fillRect(QRect(16, 216, 40, 54), art::kHeader);
    Caption(painter, QRect(16, 217, 40, 26), QStringLiteral("胡"), 20);
    Caption(painter, QRect(16, 243, 40, 26), QStringLiteral("牌"), 20);
}

void PatternLines(QPainter& painter) {
    Panel(painter, QRect(12, 281, 482, 121));
    for (int column = 0; column < 2; ++column) {
        const int left = 18 + 240 * column;
        Caption(painter, QRect(left + 4, 283, 100, 16), QStringLiteral("牌型"), 12,
                Qt::AlignLeft | Qt::AlignVCenter);
        Caption(painter, QRect(left + 130, 283, 100, 16), QStringLiteral("台數"), 12,
                Qt::AlignRight | Qt::AlignVCenter);
        painter.fillRect(QRect(left, 301, 234, 98), art::kCream);
        for (int row = 1; row < 6; row += 2)
            painter.fillRect(QRect(left, 302 + 16 * row, 234, 16), kStripe);
    }
}

void FlowerWell(QPainter& painter) {
    Panel(painter, QRect(502, 281, 126, 121));
    Caption(painter, QRect(502, 283, 126, 16), QStringLiteral("花　牌"), 12);
    painter.fillRect(QRect(503, 301, 124, 98), kSlotRecess);
}

} // namespace

bool DrawResultBoardArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.width != 640 || entry.height != 416) {
        error = QStringLiteral("resultboard: the board is 640x416");
        return false;
    }
    art::Card card;
    card.border = 8;
    card.radiusTop = card.radiusBottom = 0;
    card.headerBottom = 34;
    QImage image = art::DrawCard(entry.width, entry.height, card);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    art::DrawShadowText(painter, QRect(0, 4, 640, 28), QStringLiteral("本　局　結　果"),
                        art::KaiFont(22), art::kGoldLight);
    WinnerSlot(painter);
    WinnerFields(painter);
    PayerRecesses(painter);
    HandPanel(painter);
    PatternLines(painter);
    FlowerWell(painter);
    painter.end();
    art.frames.push_back(image);
    return true;
}
