// A check box strip: a small box with its caption beside it, frames of WIDTH x (HEIGHT / 8)
// stacked from the top in the order a check box reads them: checked normal, hover, pressed,
// disabled, then the same four unchecked. The box is ivory with a dark rim (gold while the
// mouse is over it), a green tick when checked; disabled frames are grey.
//   label=TEXT          the caption, right of the box
//   surround=RRGGBB     the colour of the frame around box and caption: what the picture
//                       under the check box shows there
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>
#include <QPainterPath>

namespace {

enum class Look { Normal, Hover, Pressed, Disabled };

void DrawCheckFrame(QPainter& painter, const QRect& frame, Look look, bool checked,
                    const QString& label) {
    const bool disabled = look == Look::Disabled;
    const int side = std::min(16, frame.height() - 6);
    const QRectF box(frame.left() + 3.5, frame.top() + (frame.height() - side) / 2 + 0.5, side - 1,
                     side - 1);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = art::kIvory;
    if (look == Look::Pressed) fill = QColor(0xE6, 0xD6, 0xB0);
    if (disabled) fill = QColor(0xD8, 0xD2, 0xC4);
    QColor rim = look == Look::Hover ? art::kGold : art::kWoodDark;
    if (disabled) rim = QColor(0x98, 0x90, 0x80);
    painter.setPen(QPen(rim, look == Look::Hover ? 2.0 : 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 3, 3);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.75);
        tick.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.24);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(disabled ? QColor(0x80, 0x78, 0x6C) : art::kTileBack, 2.4,
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(tick);
    }
    const QRectF text(box.right() + 7, frame.top(), frame.right() - box.right() - 7,
                      frame.height());
    painter.setFont(art::MingFont(std::max(11, frame.height() / 2 + 2), true));
    painter.setPen(disabled ? QColor(0x80, 0x78, 0x6C) : art::kInk);
    const QPointF shift = look == Look::Pressed ? QPointF(1, 1) : QPointF(0, 0);
    painter.drawText(text.translated(shift), Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace

bool DrawCheckBoxArt(const ArtEntry& entry, Artwork& art, QString& error) {
    constexpr int kFrames = 8;
    if (entry.height % kFrames != 0) {
        error = QStringLiteral("a check box has 8 frames: the height must divide by 8");
        return false;
    }
    const int frameHeight = entry.height / kFrames;
    QImage image =
        art::NewImage(entry.width, entry.height,
                      art::ParseColour(entry.Value(QStringLiteral("surround")), art::kCream));
    QPainter painter(&image);
    const Look order[] = {Look::Normal, Look::Hover, Look::Pressed, Look::Disabled};
    for (int i = 0; i < kFrames; ++i)
        DrawCheckFrame(painter, QRect(0, i * frameHeight, entry.width, frameHeight), order[i % 4],
                       i < 4, entry.Value(QStringLiteral("label")));
    painter.end();
    art.frames.push_back(image);
    return true;
}
