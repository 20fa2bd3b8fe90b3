// The picture upload dialog: a dialog card (every item of the dialog kind) with a photo
// frame around the picture's place:
//   photo=x,y,w,h   the picture's place: a wood and gold frame on a cream mat around it, and
//                   inside an empty portrait (a silhouette on a soft ground) that shows until
//                   a picture is chosen
#include "art_kinds.h"
#include "art_style.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kMat(0xF4, 0xE9, 0xCC);
const QColor kPortraitGround(0xE6, 0xDC, 0xC4);
const QColor kSilhouette(0xC4, 0xB4, 0x94);

void DrawPhotoFrame(QPainter& p, const QRect& place) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(place);
    // A soft shadow under the frame, then the frame, the gold line and the mat.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(picture.adjusted(-13, -11, 15, 17), 6, 6);
    p.setBrush(art::kWoodDark);
    p.drawRoundedRect(picture.adjusted(-15, -15, 15, 15), 5, 5);
    p.setBrush(art::kWood);
    p.drawRoundedRect(picture.adjusted(-13, -13, 13, 13), 4, 4);
    p.setPen(QPen(art::kGold, 2));
    p.setBrush(kMat);
    p.drawRect(picture.adjusted(-8, -8, 8, 8));
    p.setPen(QPen(art::kWoodLight, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(picture.adjusted(-1.5, -1.5, 1.5, 1.5));
    p.setRenderHint(QPainter::Antialiasing, false);

    // The empty portrait: head and shoulders, cut to the picture's place.
    p.fillRect(place, kPortraitGround);
    p.save();
    p.setClipRect(place);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kSilhouette);
    const double cx = picture.center().x(), w = picture.width(), h = picture.height();
    p.drawEllipse(QPointF(cx, picture.top() + h * 0.40), w * 0.19, h * 0.21);
    QPainterPath shoulders;
    shoulders.addRoundedRect(QRectF(cx - w * 0.36, picture.top() + h * 0.66, w * 0.72, h * 0.5),
                             w * 0.3, h * 0.3);
    p.drawPath(shoulders);
    p.restore();
}

} // namespace

bool DrawUploadPictureArt(const ArtEntry& entry, Artwork& art, QString& error) {
    if (!DrawDialogArt(entry, art, error)) return false;
    const QString photo = entry.Value(QStringLiteral("photo"));
    if (photo.isEmpty()) {
        error = QStringLiteral("uploadpicture needs photo=x,y,w,h");
        return false;
    }
    QPainter painter(&art.frames.front());
    DrawPhotoFrame(painter, ParseRect(photo));
    painter.end();
    return true;
}
