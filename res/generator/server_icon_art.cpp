// The server icons of the welcome screen's list: a row of square cells, each a small mahjong
// tile on a coloured disc that tells the server's state, magenta around it.
//   cells=N   cell size = the picture's height; the states cycle: open (green), busy (gold),
//             full (red), closed (grey)
//   custom=I  cell I marks a server the user added himself (blue)
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>

#include <algorithm>

namespace {

struct State {
    QColor disc;
    QString face;
};

const State kCustom = {QColor(0x2E, 0x5C, 0xA8), QStringLiteral("自")};

const State kStates[] = {
    {QColor(0x2F, 0x9A, 0x4E), QStringLiteral("東")},
    {QColor(0xD8, 0xA9, 0x4A), QStringLiteral("南")},
    {QColor(0xC0, 0x1E, 0x1E), QStringLiteral("西")},
    {QColor(0x8A, 0x8A, 0x8A), QStringLiteral("北")},
};

} // namespace

bool DrawServerIconArt(const ArtEntry& entry, Artwork& art, QString& error) {
    const int size = entry.height;
    const int cells = entry.Int(QStringLiteral("cells"), entry.width / std::max(1, size));
    if (size <= 0 || cells * size != entry.width) {
        error = QStringLiteral("servericon: the width must be cells x height");
        return false;
    }
    QImage soft(entry.width, entry.height, QImage::Format_ARGB32);
    soft.fill(Qt::transparent);
    QPainter painter(&soft);
    painter.setRenderHint(QPainter::Antialiasing);
    const int custom = entry.Int(QStringLiteral("custom"), -1);
    for (int i = 0; i < cells; ++i) {
        const State& state = i == custom ? kCustom : kStates[i % 4];
        const QRectF cell(i * size, 0, size, size);
        painter.setPen(QPen(state.disc.darker(150), 1));
        painter.setBrush(state.disc);
        painter.drawEllipse(cell.adjusted(1.5, 1.5, -1.5, -1.5));
        const double w = size * 0.46, h = size * 0.62;
        const QRectF tile(cell.center().x() - w / 2, cell.center().y() - h / 2, w, h);
        art::DrawTile(painter, tile, state.face, art::kInk);
    }
    painter.end();
    art.frames.push_back(art::KeyOut(soft));
    return true;
}
