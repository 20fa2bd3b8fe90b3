/*
 * Paints the pieces of a cartoon face onto a caller's painter, at fixed places in the coordinates
 * of one avatar, so pieces drawn by separate calls still fit together. The style number of the
 * part routines other than DrawDecoration is wrapped and then split: the remainder picks the shape
 * and the quotient picks the colour from a table. Symmetric pieces are written for the left side
 * only and repeated by BothSides about x 49.5. Each Draw routine sets its own pen and brush and
 * leaves them changed, but puts back any transform or clip, so the caller's placement and cell
 * clip survive the call.
 */
#include "avatar_drawing.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace avatar {

namespace {

// The eye centres mirror each other: 37 + 62 = 99, the sum BothSides uses. Moving one alone would
// part the eyes drawn at both centres from those drawn once and mirrored.
const QPointF kLeftEye(37, 56);
const QPointF kRightEye(62, 56);
const QColor kLine(0x3A, 0x2A, 0x20);

// Indexed by style / 4 in DrawFace. The 20 face styles reach 19 / 4 = 4, so the table must hold a
// tone for every four styles; the same tie binds the other colour tables to their style counts.
const QColor kSkins[] = {QColor(0xFF, 0xE3, 0xCB), QColor(0xF5, 0xC9, 0xA3),
                         QColor(0xE2, 0xAE, 0x84), QColor(0xC2, 0x8A, 0x60),
                         QColor(0x8E, 0x5E, 0x3E)};
const QColor kShirts[] = {QColor(0x5B, 0x8D, 0xD6), QColor(0xE0, 0x7A, 0x5F),
                          QColor(0x5F, 0xAE, 0x7E), QColor(0x9B, 0x7B, 0xD0)};
const QColor kIrises[] = {QColor(0x5A, 0x36, 0x20), QColor(0x2B, 0x2B, 0x2B),
                          QColor(0x3C, 0x74, 0xB5), QColor(0x3E, 0x8A, 0x5A),
                          QColor(0x9A, 0x6A, 0x2E)};
const QColor kBrowColours[] = {QColor(0x2A, 0x20, 0x1C), QColor(0x4A, 0x2E, 0x1C),
                               QColor(0x74, 0x46, 0x2A), QColor(0x5E, 0x5E, 0x66),
                               QColor(0xA0, 0x52, 0x2D)};
const QColor kNoseColours[] = {QColor(0xB0, 0x70, 0x54), QColor(0x84, 0x4E, 0x36)};
const QColor kLipColours[] = {QColor(0xA8, 0x44, 0x3A), QColor(0x7A, 0x2E, 0x24)};
// DrawHair reaches all four entries (43 / 11 = 3), DrawHairTail only the first two (7 / 4 = 1).
const QColor kHairColours[] = {QColor(0x2B, 0x23, 0x20), QColor(0x5C, 0x3A, 0x24),
                               QColor(0x8E, 0x5A, 0x2E), QColor(0xD8, 0xB0, 0x60)};
const QColor kMouthInside(0x8A, 0x2A, 0x2A);
const QColor kTongue(0xF0, 0x86, 0x86);

// The second remainder brings negative numbers into range too: -1 with count 20 gives -1, then 19,
// then 19. The result is 0 to count - 1, which the table lookups rely on; count must be positive.
int Wrap(int style, int count) {
    return ((style % count) + count) % count;
}

// Round caps run half the width past each end of a line, so a stroke covers a little more than its
// coordinates say.
QPen Stroke(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Runs the drawing once as it is and once mirrored about the face's middle line.
template <typename Draw>
void BothSides(QPainter& p, Draw draw) {
    // The first run happens before save(), so the pen and brush it sets stay on the painter
    // afterwards, while those of the mirrored run are undone by restore().
    draw();
    p.save();
    // Together with the scale this maps x to 99 - x: a point at 37 lands on 62, and 49.5 stays
    // where it is.
    p.translate(99, 0);
    p.scale(-1, 1);
    draw();
    p.restore();
}

// The four outlines are symmetric about x 49.5 and almost equally wide, so the same ears, features
// and hair fit each of them. A cubic reaches only three quarters of the way to its control points:
// in the square jaw, ends at y 50 and controls at 14 put the crown at 0.25 * 50 + 0.75 * 14 = 23.
QPainterPath HeadPath(int shape) {
    QPainterPath head;
    switch (shape) {
    case 0: // round
        head.addEllipse(QRectF(18, 20, 63, 70));
        break;
    case 1: // oval
        head.addEllipse(QRectF(20, 16, 59, 77));
        break;
    case 2: // square jaw
        head.moveTo(18, 50);
        head.cubicTo(18, 14, 81, 14, 81, 50);
        head.lineTo(81, 72);
        head.cubicTo(81, 86, 66, 91, 49.5, 91);
        head.cubicTo(33, 91, 18, 86, 18, 72);
        head.closeSubpath();
        break;
    default: // pointed chin
        head.moveTo(18, 50);
        head.cubicTo(18, 13, 81, 13, 81, 50);
        head.cubicTo(81, 72, 62, 93, 49.5, 93);
        head.cubicTo(37, 93, 18, 72, 18, 50);
        head.closeSubpath();
        break;
    }
    return head;
}

// One open eye: white, iris, pupil and a highlight; `big` for the large shining kind.
void OpenEye(QPainter& p, const QPointF& c, const QColor& iris, bool big) {
    // w and h are full sizes and are halved for drawEllipse, which takes radii; r is already the
    // iris radius. The pupil and highlights are fractions of r, so they scale with the iris.
    const double w = big ? 13 : 11, h = big ? 14 : 10, r = big ? 5 : 3.4;
    p.setPen(Stroke(kLine, 1.1));
    p.setBrush(Qt::white);
    p.drawEllipse(c, w / 2, h / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(c + QPointF(0, 0.5), r, r);
    p.setBrush(QColor(0x14, 0x10, 0x10));
    p.drawEllipse(c + QPointF(0, 0.5), r / 2, r / 2);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(r * 0.4, -r * 0.4), r * 0.32, r * 0.32);
    if (!big) return;
    // Reuses the white brush and the missing pen of the first highlight, so it has to come before
    // the lash changes them.
    p.drawEllipse(c + QPointF(-r * 0.35, r * 0.45), r * 0.16, r * 0.16);
    QPainterPath lash;
    lash.moveTo(c.x() - w / 2, c.y());
    // A quadratic curve rises half as far as its control point: 14 * 0.78 is about 10.9, so the
    // lash peaks about 5.5 above the centre, between the top of the iris (4.5) and the edge of the
    // white (7).
    lash.quadTo(c.x(), c.y() - h * 0.78, c.x() + w / 2, c.y());
    p.setPen(Stroke(kLine, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lash);
}

void ClosedEye(QPainter& p, const QPointF& c, const QColor& iris) {
    QPainterPath arc;
    arc.moveTo(c.x() - 5, c.y() + 1.5);
    arc.quadTo(c.x(), c.y() - 5, c.x() + 5, c.y() + 1.5);
    // No iris shows in a closed eye, so the lid line takes a darkened iris colour; otherwise the
    // five colour variants of this eye would look the same.
    p.setPen(Stroke(iris.darker(150), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
}

// An almond eye with a lash flick at the outer corner (the left eye; mirrored for the right).
void AlmondEye(QPainter& p, const QPointF& c, const QColor& iris) {
    QPainterPath almond;
    almond.moveTo(c.x() - 7, c.y());
    // The controls at -7 and +6 open the eye 3.5 above and 3 below its centre, so the iris of
    // radius 3.3 practically fills the height between the lids.
    almond.quadTo(c.x(), c.y() - 7, c.x() + 7, c.y());
    almond.quadTo(c.x(), c.y() + 6, c.x() - 7, c.y());
    p.setPen(Stroke(kLine, 1));
    p.setBrush(Qt::white);
    p.drawPath(almond);
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(c, 3.3, 3.3);
    p.setBrush(QColor(0x14, 0x10, 0x10));
    p.drawEllipse(c, 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawEllipse(c + QPointF(1.2, -1.2), 0.9, 0.9);
    QPainterPath lid;
    // The upper lid is traced again from the inner to the outer corner, so that the line can run
    // on into the flick. It comes last, to lie over the white and the iris.
    lid.moveTo(c.x() + 7, c.y());
    lid.quadTo(c.x(), c.y() - 7, c.x() - 7, c.y());
    lid.lineTo(c.x() - 9.5, c.y() - 2.5);
    p.setPen(Stroke(kLine, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lid);
}

// A cap of hair: a dome over the head whose sides end at sideBottom, cut off at the front by a
// fringe whose middle is at fringeMiddle.
QPainterPath Cap(double sideBottom, double fringeMiddle, double domeControl) {
    // Solves for the control height that puts the fringe's middle where asked. Halfway along, the
    // cubic's y is 0.25 * sideBottom + 0.75 * control, so Cap(44, 30, -2) needs (30 - 11) / 0.75,
    // about 25.3. The dome follows the same rule, but takes its control directly: -2 gives a crown
    // at 11 - 1.5 = 9.5.
    const double fringeControl = (fringeMiddle - 0.25 * sideBottom) / 0.75;
    QPainterPath cap;
    cap.moveTo(15, sideBottom);
    cap.cubicTo(12, domeControl, 87, domeControl, 84, sideBottom);
    cap.lineTo(78, sideBottom);
    cap.cubicTo(76, fringeControl, 23, fringeControl, 21, sideBottom);
    cap.closeSubpath();
    return cap;
}

// A lock falling beside the face from y 38 to `bottom`, wavy when asked (the left one).
QPainterPath SideLock(double bottom, bool wavy) {
    QPainterPath lock;
    lock.moveTo(12, 38);
    if (wavy) {
        int i = 0;
        // Only the outer edge waves; the control's x swaps between 6 and 14 every 12 units. The
        // last wave is cut short at bottom - 4, where the rounded tip starts: for bottom 97 the
        // waves begin at 38, 50, 62, 74 and 86, and the fifth ends at 93 instead of 98.
        for (double y = 38; y < bottom - 4; y += 12, ++i)
            lock.quadTo(i % 2 ? 14 : 6, y + 6, 11, std::min(y + 12, bottom - 4));
    } else {
        lock.lineTo(11, bottom - 4);
    }
    lock.quadTo(17, bottom + 1, 24, bottom - 4);
    lock.lineTo(24, 38);
    lock.closeSubpath();
    return lock;
}

void FillHair(QPainter& p, const QPainterPath& path, const QColor& colour) {
    p.setPen(Stroke(colour.darker(140), 1.1));
    p.setBrush(colour);
    p.drawPath(path);
}

} // namespace

void DrawFace(QPainter& p, int style) {
    style = Wrap(style, kFaceStyles);
    // Style 13, for example, gives shape 1 (oval) and skin tone 3.
    const int shape = style % 4;
    const QColor skin = kSkins[style / 4];
    const QColor outline = skin.darker(135);
    // Adding the tone shifts the shirt by one for each skin, so a head shape is not tied to one
    // shirt: shape 0 wears shirt 0 in the first tone and shirt 1 in the second.
    const QColor shirt = kShirts[(style + style / 4) % 4];

    // The order is back to front: shirt, neck, collar, ears, head, blush. Each later piece hides
    // the edges of the one before where they overlap.
    QPainterPath shoulders;
    shoulders.moveTo(6, 100);
    shoulders.cubicTo(8, 90, 24, 86, 38, 85);
    shoulders.lineTo(61, 85);
    shoulders.cubicTo(75, 86, 91, 90, 93, 100);
    shoulders.closeSubpath();
    p.setPen(Stroke(shirt.darker(130), 1.2));
    p.setBrush(shirt);
    p.drawPath(shoulders);

    p.setPen(Stroke(outline, 1));
    p.setBrush(skin.darker(108));
    p.drawRoundedRect(QRectF(38, 74, 23, 16), 4, 4);
    // A triangle of bare skin over the shirt, painted with the neck's pen and brush, which must
    // therefore still be set.
    QPainterPath collar;
    collar.moveTo(40, 86);
    collar.lineTo(49.5, 95);
    collar.lineTo(59, 86);
    collar.closeSubpath();
    p.drawPath(collar);

    // The ears come before the head, which covers their inner part: they span x 13 to 24 while the
    // head starts near 18.
    BothSides(p, [&] {
        p.setPen(Stroke(outline, 1));
        p.setBrush(skin);
        p.drawEllipse(QRectF(13, 49, 11, 17));
        p.setPen(Stroke(outline, 1));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 90 and turning 180 draws the left half, which the mirrored run turns into a
        // right half for the other ear.
        p.drawArc(QRectF(16, 53, 6, 9), 90 * 16, 180 * 16);
    });
    p.setPen(Stroke(outline, 1.2));
    p.setBrush(skin);
    p.drawPath(HeadPath(shape));

    p.setPen(Qt::NoPen);
    // Alpha 70 only tints what lies below, so the blush has to follow the opaque head.
    p.setBrush(QColor(0xF2, 0x8C, 0x8C, 70));
    p.drawEllipse(QRectF(24, 66, 12, 7));
    p.drawEllipse(QRectF(63, 66, 12, 7));
}

void DrawEyes(QPainter& p, int style) {
    style = Wrap(style, kEyeStyles);
    const QColor iris = kIrises[style / 6];
    switch (style % 6) {
    case 0:
        // Open eyes are drawn at both centres rather than mirrored, which keeps the highlight at
        // the upper right in both, as from one light. The almond eye is mirrored instead, because
        // its flick must point outwards on each side.
        OpenEye(p, kLeftEye, iris, false);
        OpenEye(p, kRightEye, iris, false);
        break;
    case 1:
        OpenEye(p, kLeftEye, iris, true);
        OpenEye(p, kRightEye, iris, true);
        break;
    case 2:
        p.setPen(Qt::NoPen);
        for (const QPointF& c : {kLeftEye, kRightEye}) {
            p.setBrush(iris.darker(170));
            p.drawEllipse(c, 2.9, 3.6);
            p.setBrush(Qt::white);
            p.drawEllipse(c + QPointF(0.9, -1.2), 1, 1);
        }
        break;
    case 3:
        ClosedEye(p, kLeftEye, iris);
        ClosedEye(p, kRightEye, iris);
        break;
    case 4:
        BothSides(p, [&] { AlmondEye(p, kLeftEye, iris); });
        break;
    default: // a wink
        OpenEye(p, kLeftEye, iris, false);
        ClosedEye(p, kRightEye, iris);
        break;
    }
}

void DrawBrows(QPainter& p, int style) {
    style = Wrap(style, kBrowStyles);
    const QColor colour = kBrowColours[style / 6];
    const int kind = style % 6;
    // The coordinates are those of the left brow: x 30 is the outer end and 44.5 the end near the
    // nose. A larger y at the inner end thus gives the determined frown, a smaller one the worried
    // look.
    BothSides(p, [&] {
        QPainterPath brow;
        double width = 2.6;
        switch (kind) {
        case 0: // gentle arch
            brow.moveTo(30, 47.5);
            brow.quadTo(37, 42.5, 44.5, 46);
            break;
        case 1: // straight and thick
            brow.moveTo(30.5, 46);
            brow.lineTo(44, 45.5);
            width = 3.8;
            break;
        case 2: // thin and high
            brow.moveTo(30, 45);
            brow.quadTo(37, 40, 44.5, 43.5);
            width = 1.6;
            break;
        case 3: // determined
            brow.moveTo(30, 43.5);
            brow.lineTo(44.5, 47.5);
            width = 3;
            break;
        case 4: // worried
            brow.moveTo(30, 47.5);
            brow.quadTo(38, 46.5, 44.5, 42.5);
            width = 2.4;
            break;
        default: { // bushy, tapering outwards
            QPainterPath bushy;
            bushy.moveTo(29.5, 47.5);
            bushy.cubicTo(32, 42, 40, 41.5, 45, 44.5);
            bushy.lineTo(44.5, 47.5);
            bushy.cubicTo(40, 45.5, 33, 46, 29.5, 47.5);
            p.setPen(Stroke(colour, 0.8));
            p.setBrush(colour);
            p.drawPath(bushy);
            // Leaves only this side's run of the lambda; BothSides still draws the other brow. The
            // shape is already painted, so the stroke below is skipped.
            return;
        }
        }
        p.setPen(Stroke(colour, width));
        p.setBrush(Qt::NoBrush);
        p.drawPath(brow);
    });
}

void DrawNose(QPainter& p, int style) {
    style = Wrap(style, kNoseStyles);
    const QColor colour = kNoseColours[style / 13];
    p.setPen(Stroke(colour, 1.6));
    // The line noses are open paths, and Qt fills an open path as if it were closed. With a brush
    // left on, the L or the triangle's sides would become solid patches; the filled noses set
    // their own brush and return early.
    p.setBrush(Qt::NoBrush);
    QPainterPath nose;
    switch (style % 13) {
    case 0: // small arc
        nose.moveTo(46, 67);
        nose.quadTo(49.5, 70, 53, 67);
        break;
    case 1: // nostrils
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(47, 67), 1.3, 1.1);
        p.drawEllipse(QPointF(52, 67), 1.3, 1.1);
        return;
    case 2: // L
        nose.moveTo(50.5, 58);
        nose.lineTo(48, 67);
        nose.lineTo(52, 67);
        break;
    case 3: // button
        p.setBrush(QColor(0xE8, 0x9A, 0x80));
        p.drawEllipse(QRectF(46.5, 63.5, 6, 5));
        return;
    case 4: // a triangle's sides
        nose.moveTo(49.5, 60);
        nose.lineTo(46, 67);
        nose.lineTo(53, 67);
        break;
    case 5: // curved bridge
        nose.moveTo(50.5, 58);
        nose.quadTo(54, 64, 49, 68);
        break;
    case 6: // v
        nose.moveTo(47, 65);
        nose.lineTo(49.5, 68);
        nose.lineTo(52, 65);
        break;
    case 7: // long, with a nostril line
        nose.moveTo(49.5, 57);
        nose.lineTo(49.5, 65);
        // A second moveTo starts a separate stroke, so no line joins the bridge to the nostrils.
        nose.moveTo(45.5, 66);
        nose.quadTo(49.5, 70, 53.5, 66);
        break;
    case 8: // round pink tip
        p.setBrush(QColor(0xF2, 0xA5, 0x8E));
        p.drawEllipse(QRectF(45.5, 62, 8, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(51, 64), 1, 1);
        return;
    case 9: // hook
        nose.moveTo(51, 58);
        nose.cubicTo(54, 63, 54, 67, 48, 67);
        break;
    case 10: // tiny dash
        p.setPen(Stroke(colour, 2));
        nose.moveTo(48, 67);
        nose.lineTo(51, 67);
        break;
    case 11: // wide arc
        nose.moveTo(44, 66);
        nose.quadTo(49.5, 71, 55, 66);
        break;
    default: // c
        nose.moveTo(52, 61);
        nose.quadTo(45, 65, 51, 68);
        break;
    }
    p.drawPath(nose);
}

void DrawMouth(QPainter& p, int style) {
    style = Wrap(style, kMouthStyles);
    const QColor lip = kLipColours[style / 11];
    p.setPen(Stroke(lip, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    switch (style % 11) {
    case 0: // smile
        mouth.moveTo(42, 77);
        mouth.quadTo(49.5, 84, 57, 77);
        p.drawPath(mouth);
        return;
    case 1:   // open grin
    case 7: { // laugh
        // Both mouths share one construction and are centred on 49.5; the laugh is 21 wide and 16
        // high, the grin 17 by 12.
        const bool wide = style % 11 == 7;
        const double l = wide ? 39 : 41, r = wide ? 60 : 58, top = wide ? 74 : 76;
        const double bottom = wide ? 90 : 88;
        mouth.moveTo(l, top);
        mouth.lineTo(r, top);
        mouth.quadTo(r - 0.5, bottom, 49.5, bottom);
        mouth.quadTo(l + 0.5, bottom, l, top);
        mouth.closeSubpath();
        p.setPen(Stroke(lip, 1.4));
        p.setBrush(kMouthInside);
        p.drawPath(mouth);
        p.save();
        // IntersectClip narrows the clip the caller already set, such as a sheet cell, where the
        // default would replace it. Tongue and teeth are drawn as plain shapes larger than the
        // opening and trimmed here: in the laugh the tongue spans y 84 to 92, but the mouth ends
        // at 90.
        p.setClipPath(mouth, Qt::IntersectClip);
        p.setPen(Qt::NoPen);
        p.setBrush(kTongue);
        p.drawEllipse(QRectF(43, bottom - 6, 13, 8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(l, top, r - l, 3));
        p.restore();
        return;
    }
    case 2: // small o
        p.setPen(Stroke(lip, 1.4));
        p.setBrush(kMouthInside);
        p.drawEllipse(QRectF(46.5, 76, 6, 7));
        return;
    case 3: // calm
        mouth.moveTo(44, 79);
        mouth.quadTo(49.5, 81, 55, 79);
        break;
    case 4: // smirk
        mouth.moveTo(44, 79.5);
        mouth.quadTo(51, 81, 56, 76.5);
        break;
    case 5: // teeth
        p.setPen(Stroke(lip, 1.4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(41, 75, 17, 8), 3.5, 3.5);
        p.setPen(Stroke(QColor(0xB0, 0xA8, 0xA0), 0.8));
        p.drawLine(QPointF(42.5, 79), QPointF(56.5, 79));
        return;
    case 6: // cat
        mouth.moveTo(43, 77);
        mouth.quadTo(46, 81, 49.5, 77);
        mouth.quadTo(53, 81, 56, 77);
        break;
    case 8: // pout
        p.setPen(Stroke(lip, 1));
        p.setBrush(QColor(0xE4, 0x70, 0x7A));
        p.drawEllipse(QRectF(44.5, 75.5, 10, 5));
        p.drawEllipse(QRectF(44.5, 79, 10, 5));
        return;
    case 9: // tongue out
        // The tongue goes down first, so the lip line drawn at the end crosses over it.
        p.setPen(Stroke(lip, 1));
        p.setBrush(kTongue);
        p.drawRoundedRect(QRectF(46.5, 77, 7, 9), 3.5, 3.5);
        p.setPen(Stroke(lip, 2));
        mouth.moveTo(42, 76.5);
        mouth.quadTo(49.5, 81, 57, 76.5);
        break;
    default: // small smile with dimples
        mouth.moveTo(45, 78);
        mouth.quadTo(49.5, 82, 54, 78);
        mouth.moveTo(43.5, 76.5);
        mouth.quadTo(44.5, 78.5, 43.5, 80);
        mouth.moveTo(55.5, 76.5);
        mouth.quadTo(54.5, 78.5, 55.5, 80);
        break;
    }
    // The tongue case arrives here with its pink brush still set, which would fill the area under
    // the lip line.
    p.setBrush(Qt::NoBrush);
    p.drawPath(mouth);
}

void DrawHairTail(QPainter& p, int style) {
    style = Wrap(style, kHairTailStyles);
    const QColor colour = kHairColours[style / 4];
    const QColor tie(0xE0, 0x4A, 0x5A);
    switch (style % 4) {
    case 0: // pigtails
        BothSides(p, [&] {
            QPainterPath tail;
            tail.moveTo(19, 36);
            tail.cubicTo(0, 36, -2, 66, 6, 82);
            tail.cubicTo(10, 70, 16, 56, 21, 44);
            tail.closeSubpath();
            FillHair(p, tail, colour);
            p.setPen(Stroke(tie.darker(130), 1));
            p.setBrush(tie);
            // Drawn after the tail, so the tie covers the place where the tail begins.
            p.drawEllipse(QPointF(17, 39), 3.5, 3.5);
        });
        break;
    case 1: { // ponytail to the right
        QPainterPath tail;
        tail.moveTo(76, 26);
        tail.cubicTo(98, 26, 98, 66, 90, 86);
        tail.cubicTo(88, 66, 84, 48, 78, 38);
        tail.closeSubpath();
        FillHair(p, tail, colour);
        p.setPen(Stroke(tie.darker(130), 1));
        p.setBrush(tie);
        p.drawEllipse(QPointF(81, 30), 3.5, 3.5);
        break;
    }
    case 2: // braids
        BothSides(p, [&] {
            p.setPen(Stroke(colour.darker(140), 1));
            p.setBrush(colour);
            // The beads are 10 high but only 8.5 apart, so each overlaps the one above by 1.5 and
            // the braid has no gaps. They also drift outwards by 0.6 each; the last is centred at
            // x 12.6, just above the tie.
            for (int i = 0; i < 5; ++i)
                p.drawEllipse(QRectF(10 - i * 0.6, 50 + i * 8.5, 10, 10));
            p.setBrush(tie);
            p.drawEllipse(QPointF(12.5, 96), 3, 2.5);
        });
        break;
    default: // side buns
        BothSides(p, [&] {
            p.setPen(Stroke(colour.darker(140), 1.1));
            p.setBrush(colour);
            p.drawEllipse(QRectF(3, 18, 22, 22));
            p.setPen(Stroke(colour.lighter(140), 1.2));
            p.drawArc(QRectF(7, 22, 14, 14), 60 * 16, 120 * 16);
        });
        break;
    }
}

namespace {

// The outline of one of the eleven cuts.
QPainterPath HairShape(int kind) {
    QPainterPath hair;
    switch (kind) {
    case 0: // short crop
        return Cap(44, 30, -2);
    case 1: // side part with a swept fringe
        hair.moveTo(28, 22);
        hair.cubicTo(45, 30, 60, 34, 73, 38);
        hair.lineTo(80, 26);
        hair.cubicTo(66, 16, 44, 14, 28, 22);
        return hair.united(Cap(46, 28, -2));
    case 2: // spiky
        hair.moveTo(16, 42);
        // Eight spikes, 9 apart, the two outermost lower (tip at y 10 instead of 3). The notches
        // at y 20 disappear under the cap in the middle, whose crown is at 12.5. The closing line
        // at y 42 fills the forehead down to there, below the cap's own fringe at 30.
        for (int i = 0; i <= 7; ++i) {
            const double x = 17 + i * 9;
            hair.lineTo(x + 1, 20);
            hair.lineTo(x + 5.5, i == 0 || i == 7 ? 10 : 3);
        }
        hair.lineTo(83, 42);
        hair.closeSubpath();
        return hair.united(Cap(44, 30, 2));
    case 3: // bowl
        hair.moveTo(16, 56);
        hair.cubicTo(12, 0, 87, 0, 83, 56);
        hair.lineTo(77, 56);
        hair.lineTo(76, 38);
        hair.lineTo(23, 38);
        hair.lineTo(22, 56);
        hair.closeSubpath();
        return hair;
    case 4:   // long and straight
    case 5:   // bob
    case 9: { // long and wavy
        const QPainterPath lock = SideLock(kind == 5 ? 80 : 97, kind == 9);
        // The same mirroring as in BothSides, applied to the path so that both locks can join the
        // union before anything is painted.
        QTransform mirror;
        mirror.translate(99, 0);
        mirror.scale(-1, 1);
        return Cap(48, 30, -2).united(lock).united(mirror.map(lock));
    }
    case 6: // curly
        hair = Cap(44, 32, 4);
        // Twelve curls of radius 8 on an arc of radius 34 about (49.5, 48). Neighbours are about
        // 11.8 apart, less than their diameter, so they overlap into one edge. The arc starts and
        // ends 20 degrees below the horizontal to reach past the cap's sides; the sine is
        // subtracted because y grows downwards.
        for (int a = 200; a >= -20; a -= 20) {
            const double rad = a * M_PI / 180;
            QPainterPath curl;
            curl.addEllipse(QPointF(49.5 + 34 * std::cos(rad), 48 - 34 * std::sin(rad)), 8, 8);
            hair = hair.united(curl);
        }
        return hair;
    case 7: // top bun
        // The bun reaches down to y 18 and the cap up to 12.5, so they overlap and unite without a
        // gap.
        hair.addEllipse(QRectF(38, 0, 23, 18));
        return hair.united(Cap(44, 30, 2));
    case 8: // buzz
        return Cap(40, 26, 8);
    default: // parted in the middle, curtains at the sides
        hair.moveTo(15, 58);
        hair.cubicTo(12, -4, 87, -4, 84, 58);
        hair.lineTo(76, 58);
        hair.quadTo(70, 28, 49.5, 20);
        hair.quadTo(29, 28, 23, 58);
        hair.closeSubpath();
        return hair;
    }
}

} // namespace

void DrawHair(QPainter& p, int style) {
    style = Wrap(style, kHairStyles);
    const int kind = style % 11;
    const QColor colour =
        kind == 8 ? kHairColours[style / 11].lighter(118) : kHairColours[style / 11];
    const QPainterPath hair = HairShape(kind);
    FillHair(p, hair, colour);
    // A shine across the crown, inside the hair.
    p.save();
    // Intersecting keeps the caller's cell clip in force while the shine and the parting are held
    // inside the hair.
    p.setClipPath(hair, Qt::IntersectClip);
    QPainterPath shine;
    shine.moveTo(31, 21);
    shine.quadTo(40, 13, 52, 13);
    // The buzz cut's crown is at y 16, lower than that of the other cuts, so the shine at y 13
    // would be clipped away there unless moved down.
    if (kind == 8) shine.translate(0, 5);
    // lighter() multiplies brightness, which hardly shows on dark hair: 43 becomes about 54 at 125
    // percent, but about 95 at 220. The limit of 80 puts the two darker hair colours, with
    // lightness 37 and 64, on the stronger factor.
    p.setPen(Stroke(colour.lighter(colour.lightness() < 80 ? 220 : 125), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shine);
    // The union with the cap drops the part of the swept lock's edge that lies inside the hair, so
    // that edge is drawn again over the fill.
    if (kind == 1) { // the parting's line
        QPainterPath parting;
        parting.moveTo(29, 23);
        parting.cubicTo(45, 30, 60, 34, 73, 38);
        p.setPen(Stroke(colour.darker(140), 1.1));
        p.drawPath(parting);
    }
    p.restore();
    if (kind == 7) { // the bun's band
        p.setPen(Stroke(QColor(0xE0, 0x4A, 0x5A).darker(130), 1));
        p.setBrush(QColor(0xE0, 0x4A, 0x5A));
        p.drawRoundedRect(QRectF(42, 15, 15, 4), 2, 2);
    }
}

void DrawDecoration(QPainter& p, int n) {
    const QColor frame(0x3A, 0x3A, 0x4A);
    switch (Wrap(n, kDecorations)) {
    case 0: // glasses
    case 1: // sunglasses
        p.setPen(Stroke(frame, 1.8));
        p.setBrush(n == 1 ? QBrush(QColor(0x1E, 0x2A, 0x3A)) : QBrush(Qt::NoBrush));
        // With the frame's stroke the lenses span y 49.3 to 62.7, just inside the part sheet's
        // cell, which shows y 49 to 63.
        for (const QPointF& c : {kLeftEye, kRightEye})
            p.drawRoundedRect(QRectF(c.x() - 8.5, c.y() - 5.8, 17, 11.6), 4, 4);
        // The bridge and the side arms start on the lens edges: 37 + 8.5 = 45.5 and 62 - 8.5 =
        // 53.5. They are plain numbers and must be changed along with the eye centres or the lens
        // width.
        p.drawLine(QPointF(45.5, 54.5), QPointF(53.5, 54.5));
        p.drawLine(QPointF(28.5, 53.5), QPointF(20, 52));
        p.drawLine(QPointF(70.5, 53.5), QPointF(79, 52));
        if (n != 1) break;
        p.setPen(Stroke(QColor(0x8C, 0xA8, 0xC8), 1.2));
        for (const QPointF& c : {kLeftEye, kRightEye})
            p.drawLine(c + QPointF(1.5, -3.5), c + QPointF(5, -0.5));
        break;
    case 2: // right cheek
    case 3: // left cheek
        p.setPen(Qt::NoPen);
        // Opaque, unlike the blush in DrawFace: the part sheet draws this on an empty cell, and
        // keying turns pixels less than half covered into magenta.
        p.setBrush(QColor(0xF5, 0x9A, 0x9A));
        // Left and right are those of the picture, not of the person shown: the right cheek has
        // the larger x.
        p.drawEllipse(n == 2 ? QPointF(67, 72) : QPointF(37.5, 71), 6.5, 4);
        break;
    default: // halo
        p.setPen(Stroke(QColor(0xF2, 0xC9, 0x4C), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(49.5, 7.5), 22, 3.8);
        break;
    }
}

} // namespace avatar
