// The table's word sheet ([GamesScreen] ImageText), magenta around every drawing. Gold words
// with a dark outline, laid over the table or the action frame, at the places the table cuts
// them from:
//   58x58 words        (0,0) 胡  (58,0) 聽  (0,58) 槓  (58,58) 碰  (0,116) 吃  (58,116) 牌
//                      (0,174) 自  (58,174) 摸  (116,174) 四  (174,174) 風  (232,174) 連
//                      (0,232) 打  (58,232) 槓  (116,232) 和  (174,232) 三  (232,232) 家
//                      (0,290) 和  (58,290) 九  (116,290) 么  (174,290) 立  (232,290) 直
//   centre pictures    173x85 at (116,0) 開始 and (116,85) 流局
//   round title words  61x55 at (61(a-1),348) 東 南 西 北; (0,403) 風 and (61,403) 局
//   action frame       163x81 at (0,460): words go at y 11, the claimed tile at (98,18)
// The sheet is 290x541 at least.
#include "art_kinds.h"
#include "art_style.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

struct Word {
    int x, y;
    const char* text;
};

const Word kWords[] = {
    {0, 0, "胡"},     {58, 0, "聽"},  {0, 58, "槓"},   {58, 58, "碰"},   {0, 116, "吃"},
    {58, 116, "牌"},  {0, 174, "自"}, {58, 174, "摸"}, {116, 174, "四"}, {174, 174, "風"},
    {232, 174, "連"}, {0, 232, "打"}, {58, 232, "槓"}, {116, 232, "和"}, {174, 232, "三"},
    {232, 232, "家"}, {0, 290, "和"}, {58, 290, "九"}, {116, 290, "么"}, {174, 290, "立"},
    {232, 290, "直"},
};

// A word in gold with a dark red outline, centred in its box.
void GoldWord(QPainter& painter, const QRectF& box, const QString& text, int pixels) {
    QFont font = art::KaiFont(pixels);
    font.setBold(true);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    path.translate(box.center() - bounds.center());
    QLinearGradient gold(0, box.top() + 4, 0, box.bottom() - 4);
    gold.setColorAt(0, QColor(0xFF, 0xF6, 0xC0));
    gold.setColorAt(0.5, art::kGold);
    gold.setColorAt(1, QColor(0xE0, 0x70, 0x10));
    painter.setPen(QPen(QColor(0x5A, 0x0A, 0x0A), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gold);
    painter.drawPath(path);
}

void CentrePicture(QPainter& painter, const QRectF& box, const QString& text) {
    const QRectF plate = box.adjusted(2, 8, -2, -8);
    QLinearGradient red(plate.topLeft(), plate.bottomLeft());
    red.setColorAt(0, QColor(0xD0, 0x30, 0x20));
    red.setColorAt(1, QColor(0x80, 0x10, 0x10));
    painter.setPen(QPen(art::kWoodDark, 1.5));
    painter.setBrush(red);
    painter.drawRoundedRect(plate, 10, 10);
    painter.setPen(QPen(art::kGold, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plate.adjusted(4, 4, -4, -4), 7, 7);
    GoldWord(painter, box, text, 50);
}

void ActionFrame(QPainter& painter, const QRectF& box) {
    QLinearGradient wood(box.topLeft(), box.bottomLeft());
    wood.setColorAt(0, art::kWoodLight);
    wood.setColorAt(1, art::kWood);
    painter.setPen(QPen(art::kWoodDark, 1.5));
    painter.setBrush(wood);
    painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 12, 12);
    painter.setPen(QPen(art::kGold, 1));
    painter.setBrush(art::kFeltDark);
    painter.drawRoundedRect(box.adjusted(6, 6, -6, -6), 8, 8);
}

} // namespace

bool DrawTableTextArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (entry.width < 290 || entry.height < 541) {
        error = QStringLiteral("tabletext: the sheet must be at least 290x541");
        return false;
    }
    QImage soft(entry.width, entry.height, QImage::Format_ARGB32);
    soft.fill(Qt::transparent);
    QPainter painter(&soft);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Word& word : kWords)
        GoldWord(painter, QRectF(word.x, word.y, 58, 58), QString::fromUtf8(word.text), 48);
    CentrePicture(painter, QRectF(116, 0, 173, 85), QStringLiteral("開始"));
    CentrePicture(painter, QRectF(116, 85, 173, 85), QStringLiteral("流局"));
    const char* const winds[] = {"東", "南", "西", "北"};
    for (int a = 0; a < 4; ++a)
        GoldWord(painter, QRectF(61 * a, 348, 61, 55), QString::fromUtf8(winds[a]), 46);
    GoldWord(painter, QRectF(0, 403, 61, 55), QStringLiteral("風"), 46);
    GoldWord(painter, QRectF(61, 403, 61, 55), QStringLiteral("局"), 46);
    ActionFrame(painter, QRectF(0, 460, 163, 81));
    painter.end();
    art.frames.push_back(art::KeyOut(soft));
    return true;
}
