// Faces that read at 16 x 16 once keyed: a round yellow face with a dark rim, features drawn
// with strokes of at least 1.3 pixels (thinner ones fall apart when soft edges are keyed out).
#include "emoticon_art.h"

#include "art_style.h"

#include <QPainterPath>

#include <cmath>

namespace {

// DrawEyes has a case for each of these and no default, so a value added here without its own case
// leaves a face with no eyes and raises no error.
enum class Eyes {
    Dots,
    Happy,
    Wink,
    Closed,
    Squint,
    Wide,
    Odd,
    Hearts,
    Spirals,
    Shades,
    Tears,
    Angry
};
// DrawMouth handles these the same way, with None as an explicit case that paints nothing. Grin
// and Laugh share one shape, and Laugh adds a tongue to it.
enum class Mouth { Smile, Frown, Grin, Tongue, Open, Flat, Wavy, Kiss, Laugh, Small, None };

const QColor kYellow(0xFF, 0xCC, 0x33);
const QColor kRim(0x9A, 0x5A, 0x08);
const QColor kFeature(0x3A, 0x22, 0x0C);
const QColor kMouthInside(0x8A, 0x1E, 0x1E);
const QColor kTear(0x3C, 0x9C, 0xF0);
const QColor kBlush(0xFF, 0x6A, 0x6A);

// Round caps carry a stroke half its width past each end, 0.7 at the default 1.4. Strokes drawn by
// separate calls therefore close up where they share an end point, as at the peaks of the happy
// eyes.
QPen FeaturePen(double width = 1.4) {
    return QPen(kFeature, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Must be painted first, because the disc is opaque and would hide any feature already there. With
// its rim the disc spans 0.5 to 15.5 across and 0.7 to 15.7 down, which just fits the 16 pixel
// cell. The light sits up and to the left at (6, 5); past its radius of 9 the plain colour carries
// on.
void Face(QPainter& p, const QColor& colour) {
    QRadialGradient shade(QPointF(6, 5), 9);
    shade.setColorAt(0, colour.lighter(125));
    shade.setColorAt(1, colour);
    p.setPen(QPen(kRim, 1));
    p.setBrush(shade);
    p.drawEllipse(QPointF(8, 8.2), 7, 7);
}

void Dot(QPainter& p, double x, double y, double rx, double ry) {
    p.setPen(Qt::NoPen);
    p.setBrush(kFeature);
    p.drawEllipse(QPointF(x, y), rx, ry);
}

// Angles are whole degrees, counter-clockwise from three o'clock. QPainter wants sixteenths of a
// degree, hence the factor 16: a start of 200 becomes 3200.
void Arc(QPainter& p, const QRectF& r, int startDeg, int spanDeg, double width = 1.4) {
    p.setPen(FeaturePen(width));
    p.setBrush(Qt::NoBrush);
    p.drawArc(r, startDeg * 16, spanDeg * 16);
}

void Line(QPainter& p, double x0, double y0, double x1, double y1, double width = 1.4) {
    p.setPen(FeaturePen(width));
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

// The outline starts at the bottom tip, 1.6 * s below the centre, climbs the left side to the
// notch 0.6 * s above it, and returns by the mirrored curve. At s = 1.3 the tip is 2.08 pixels
// below cy.
void SmallHeart(QPainter& p, double cx, double cy, double s) {
    QPainterPath path(QPointF(cx, cy + 1.6 * s));
    path.cubicTo(cx - 2.4 * s, cy, cx - 1.6 * s, cy - 1.8 * s, cx, cy - 0.6 * s);
    path.cubicTo(cx + 1.6 * s, cy - 1.8 * s, cx + 2.4 * s, cy, cx, cy + 1.6 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x20, 0x40));
    p.drawPath(path);
}

// Coordinates are fixed in the 16 pixel cell and the two eyes lie evenly about x = 8, for example
// 5.6 and 10.4. Each case sets its own pen and brush, directly or through a helper, so nothing
// depends on what was painted before.
void DrawEyes(QPainter& p, Eyes eyes) {
    switch (eyes) {
    case Eyes::Dots:
        Dot(p, 5.6, 6.3, 1.1, 1.5);
        Dot(p, 10.4, 6.3, 1.1, 1.5);
        break;
    case Eyes::Happy: // ^ ^
        Line(p, 4, 7, 5.6, 5);
        Line(p, 5.6, 5, 7.2, 7);
        Line(p, 8.8, 7, 10.4, 5);
        Line(p, 10.4, 5, 12, 7);
        break;
    case Eyes::Wink:
        Dot(p, 5.6, 6.3, 1.1, 1.5);
        Line(p, 8.8, 6.6, 12, 6.6);
        break;
    case Eyes::Closed: // - -
        Line(p, 4, 6.5, 7.2, 6.5, 1.5);
        Line(p, 8.8, 6.5, 12, 6.5, 1.5);
        break;
    case Eyes::Squint: // > <
        Line(p, 4.2, 4.8, 7, 6.4);
        Line(p, 7, 6.4, 4.2, 8);
        Line(p, 11.8, 4.8, 9, 6.4);
        Line(p, 9, 6.4, 11.8, 8);
        break;
    // Both whites come before the pupils because Dot replaces the pen and brush; a white drawn
    // after a Dot would come out as a dark disc with no outline.
    case Eyes::Wide:
        p.setPen(QPen(kFeature, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(5.5, 6.2), 2, 2.2);
        p.drawEllipse(QPointF(10.5, 6.2), 2, 2.2);
        Dot(p, 5.5, 6.4, 0.9, 0.9);
        Dot(p, 10.5, 6.4, 0.9, 0.9);
        break;
    case Eyes::Odd: // o O
        p.setPen(QPen(kFeature, 1.3));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(5.4, 6.6), 1.4, 1.4);
        p.drawEllipse(QPointF(10.6, 6.2), 2.3, 2.4);
        break;
    case Eyes::Hearts:
        SmallHeart(p, 5.4, 6.4, 1.3);
        SmallHeart(p, 10.6, 6.4, 1.3);
        break;
    case Eyes::Spirals:
        for (const double cx : {5.4, 10.6}) {
            QPainterPath spiral;
            // Seventeen points wind outward: the angle reaches 12.8 radians, about two turns,
            // while the radius grows from 0.3 to 2.38. The first point has to be a moveTo, since a
            // path that begins with lineTo starts from (0, 0) and would draw a stray line from the
            // corner.
            for (int i = 0; i <= 16; ++i) {
                const double a = i * 0.8, r = 0.3 + i * 0.13;
                const QPointF pt(cx + r * std::cos(a), 6.4 + r * std::sin(a));
                i ? spiral.lineTo(pt) : spiral.moveTo(pt);
            }
            p.setPen(FeaturePen(1.1));
            p.setBrush(Qt::NoBrush);
            p.drawPath(spiral);
        }
        break;
    case Eyes::Shades:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x28));
        p.drawRoundedRect(QRectF(2.6, 4.6, 4.8, 3.4), 1.2, 1.2);
        p.drawRoundedRect(QRectF(8.6, 4.6, 4.8, 3.4), 1.2, 1.2);
        // The bridge runs from x = 7 to 9 and overlaps each lens by 0.4, so no gap shows between
        // them.
        p.drawRect(QRectF(7, 5, 2, 1));
        p.setBrush(QColor(0x90, 0xA8, 0xC8));
        p.drawRect(QRectF(3.6, 5.2, 1.2, 1));
        p.drawRect(QRectF(9.6, 5.2, 1.2, 1));
        break;
    // Only the T strokes are drawn here; the falling drops are added by the caller with Tear.
    case Eyes::Tears: // T T
        Line(p, 3.8, 4.8, 7.2, 4.8);
        Line(p, 5.5, 4.8, 5.5, 7.5);
        Line(p, 8.8, 4.8, 12.2, 4.8);
        Line(p, 10.5, 4.8, 10.5, 7.5);
        break;
    // The brows drop from y = 4 at the outer ends to 5.6 near the nose, which is what makes the
    // look angry.
    case Eyes::Angry:
        Line(p, 3.8, 4, 7, 5.6);
        Line(p, 12.2, 4, 9, 5.6);
        Dot(p, 5.8, 7, 1, 1.1);
        Dot(p, 10.2, 7, 1, 1.1);
        break;
    }
}

void DrawMouth(QPainter& p, Mouth mouth) {
    switch (mouth) {
    case Mouth::Smile:
        // The arc runs from 200 to 340 degrees, through the bottom of its box, so the ends turn
        // up. The frown runs from 25 to 155 degrees through the top, so its ends turn down.
        Arc(p, QRectF(4.2, 6.6, 7.6, 5.2), 200, 140);
        break;
    case Mouth::Frown:
        Arc(p, QRectF(4.6, 10.2, 6.8, 4.6), 25, 130);
        break;
    case Mouth::Grin:
    case Mouth::Laugh: {
        QPainterPath open(QPointF(4, 9));
        open.lineTo(12, 9);
        open.cubicTo(12, 13.5, 4, 13.5, 4, 9);
        p.setPen(QPen(kFeature, 1));
        p.setBrush(kMouthInside);
        p.drawPath(open);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The teeth go on after the mouth's inside, or it would cover them. The tongue of Laugh
        // relies on the pen having been switched off for them.
        p.drawRect(QRectF(4.8, 9.4, 6.4, 1.3));
        if (mouth == Mouth::Laugh) {
            p.setBrush(QColor(0xF0, 0x70, 0x70));
            p.drawEllipse(QPointF(8, 12), 1.8, 0.9);
        }
        break;
    }
    case Mouth::Tongue:
        Line(p, 4.8, 10, 11.2, 10);
        p.setPen(QPen(kMouthInside, 0.8));
        p.setBrush(QColor(0xF0, 0x60, 0x70));
        // Half a turn from 180 degrees gives the lower half of the ellipse, with its flat edge at
        // y = 11. The 0.8 outline lifts that edge to 10.6 and the mouth line reaches down to 10.7,
        // so the tongue hangs from it without a gap.
        p.drawChord(QRectF(6.6, 8, 4, 6), 180 * 16, 180 * 16);
        break;
    case Mouth::Open:
        p.setPen(QPen(kFeature, 1));
        p.setBrush(kMouthInside);
        p.drawEllipse(QPointF(8, 11.2), 1.8, 2.2);
        break;
    case Mouth::Flat:
        Line(p, 5.2, 11, 10.8, 11, 1.5);
        break;
    case Mouth::Wavy: {
        QPainterPath wave(QPointF(4.6, 11));
        // The control points on either side of the join at (8, 11) mirror each other, 1.4 away in
        // both directions, so the wave passes through it without a kink.
        wave.cubicTo(5.8, 9.6, 6.6, 9.6, 8, 11);
        wave.cubicTo(9.4, 12.4, 10.2, 12.4, 11.4, 11);
        p.setPen(FeaturePen(1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        break;
    }
    case Mouth::Kiss:
        SmallHeart(p, 9.4, 11, 1.2);
        // From 90 degrees over 180 this is the left half of the circle, a small bracket that stays
        // clear of the heart on its right.
        Arc(p, QRectF(5.4, 9.6, 2.6, 2.6), 90, 180, 1.3);
        break;
    case Mouth::Small:
        Arc(p, QRectF(6, 9.6, 4, 2.4), 200, 140, 1.3);
        break;
    case Mouth::None:
        break;
    }
}

void Blush(QPainter& p) {
    p.setPen(Qt::NoPen);
    // The constant is opaque, so the colour is rebuilt with alpha 200 to let some of the face show
    // through. Call this after Simple, which would paint over it.
    p.setBrush(QColor(kBlush.red(), kBlush.green(), kBlush.blue(), 200));
    p.drawEllipse(QPointF(3.6, 9.4), 1.6, 1.1);
    p.drawEllipse(QPointF(12.4, 9.4), 1.6, 1.1);
}

// The point (x, y) lies inside the drop, not at its tip: the drop reaches from y - 2 * size to y +
// 1.6 * size. At y = 10 and size 1 that is 8 to 11.6.
void Tear(QPainter& p, double x, double y, double size = 1) {
    QPainterPath drop(QPointF(x, y - 2 * size));
    drop.cubicTo(x + 1.6 * size, y, x + 1.4 * size, y + 1.6 * size, x, y + 1.6 * size);
    drop.cubicTo(x - 1.4 * size, y + 1.6 * size, x - 1.6 * size, y, x, y - 2 * size);
    p.setPen(Qt::NoPen);
    p.setBrush(kTear);
    p.drawPath(drop);
}

// The text is centred in r, which may reach outside the cell: the box (9, -2, 8, 8) puts a letter
// around (13, 2), in the top right corner.
void Letters(QPainter& p, const QString& text, const QRectF& r, int pixels, const QColor& c) {
    p.setPen(c);
    p.setFont(art::SansFont(pixels, true));
    p.drawText(r, Qt::AlignCenter, text);
}

// A face of features, with the extra touches some faces carry.
struct FaceLook {
    Eyes eyes;
    Mouth mouth;
    // The default lets a face be written with just eyes and mouth; a third value in the braces
    // recolours it.
    QColor colour = kYellow;
};

// Back to front: the disc, then the features. Extras such as tears, blush or letters must follow
// this call.
void Simple(QPainter& p, const FaceLook& look) {
    Face(p, look.colour);
    DrawEyes(p, look.eyes);
    DrawMouth(p, look.mouth);
}

// A blank tile with a mark on its face: characters do not read at this size, marks do.
void Tile(QPainter& p) {
    // The tile is centred on x = 8, from 2.5 to 13.5, and the marks placed on it use the same
    // axis.
    art::DrawTile(p, QRectF(2.5, 0.5, 11, 15), QString(), art::kInk);
}

void Sparkle(QPainter& p, double cx, double cy, double r) {
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        // Eight points 45 degrees apart, the first straight up because y grows downward. Even ones
        // lie at the full radius and odd ones at 0.38 of it, giving four rays: for r = 3.4 the
        // inner points are about 1.3 from the centre.
        const double a = -M_PI / 2 + i * M_PI / 4, rr = i % 2 ? r * 0.38 : r;
        const QPointF pt(cx + rr * std::cos(a), cy + rr * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(0xA0, 0x60, 0x00), 0.8));
    p.setBrush(QColor(0xFF, 0xC8, 0x20));
    p.drawPath(star);
}

void WinningTile(QPainter& p) {
    Tile(p);
    p.setPen(Qt::NoPen);
    p.setBrush(art::kRed);
    p.drawEllipse(QPointF(8, 7), 3, 3);
    Sparkle(p, 12.5, 3, 3.4);
}

void DrawnTile(QPainter& p) {
    Tile(p);
    QPainterPath arrow(QPointF(8, 2.6));
    arrow.lineTo(11.4, 6.6);
    arrow.lineTo(9.4, 6.6);
    arrow.lineTo(9.4, 11);
    arrow.lineTo(6.6, 11);
    arrow.lineTo(6.6, 6.6);
    arrow.lineTo(4.6, 6.6);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1A, 0x8A, 0x3A));
    p.drawPath(arrow);
}

void DealtInTile(QPainter& p) {
    Tile(p);
    p.setPen(QPen(art::kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 3.6), QPointF(11, 10));
    p.drawLine(QPointF(11, 3.6), QPointF(5, 10));
}

void Cups(QPainter& p) {
    for (const int side : {-1, 1}) {
        // Without save and restore the second cup's shift and turn would be added to the first
        // one's. The centres land at x = 4.6 and 11.4, with the cups turned by opposite angles.
        p.save();
        p.translate(8 + side * 3.4, 9);
        p.rotate(side * 14);
        p.setPen(QPen(QColor(0x8A, 0x5A, 0x10), 1));
        p.setBrush(QColor(0xF4, 0xB8, 0x30));
        p.drawRect(QRectF(-2.6, -4.5, 5.2, 8.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-2.6, -5.5, 5.2, 2));
        p.restore();
    }
    p.setPen(QPen(QColor(0xF4, 0xC2, 0x30), 1.2));
    p.drawLine(QPointF(8, 0.8), QPointF(8, 2.6));
}

void ThumbUp(QPainter& p) {
    p.setPen(QPen(QColor(0x9A, 0x5A, 0x08), 1));
    p.setBrush(kYellow);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(5, 7, 8.5, 7.5), 2, 2);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(5.5, 1.5, 3.6, 8), 1.8, 1.8);
    // The two shapes are merged before drawing so the outline runs round the whole hand; drawn
    // apart, a rim line would cut across where the thumb overlaps the fist.
    p.drawPath(hand.united(thumb));
    p.setBrush(QColor(0x2C, 0x6C, 0xC8));
    p.drawRect(QRectF(1.5, 7.5, 3, 7));
}

} // namespace

// Paints picture number, 0 to 36, in a 16 by 16 cell at the painter's origin; any other number
// paints nothing and returns false. The number alone selects the picture, so reordering the cases
// is harmless but renumbering them changes what callers get. Pen, brush and font are left changed.
bool DrawChatEmoticon(QPainter& p, int number) {
    switch (number) {
    case 0: // :)
        Simple(p, {Eyes::Dots, Mouth::Smile});
        return true;
    case 1: // :(
        Simple(p, {Eyes::Dots, Mouth::Frown});
        return true;
    case 2: // :D
        Simple(p, {Eyes::Dots, Mouth::Grin});
        return true;
    case 3: // ;)
        Simple(p, {Eyes::Wink, Mouth::Smile});
        return true;
    case 4: // :P
        Simple(p, {Eyes::Dots, Mouth::Tongue});
        return true;
    case 5: // :O
        Simple(p, {Eyes::Wide, Mouth::Open});
        return true;
    case 6: // :|
        Simple(p, {Eyes::Dots, Mouth::Flat});
        return true;
    case 7: // :'(
        Simple(p, {Eyes::Dots, Mouth::Frown});
        // This drop is the only difference from face 1.
        Tear(p, 4.6, 10, 1);
        return true;
    case 8: // XD
        Simple(p, {Eyes::Squint, Mouth::Laugh});
        return true;
    case 9: // ^^
        Simple(p, {Eyes::Happy, Mouth::Small});
        return true;
    case 10: // ^_^
        Simple(p, {Eyes::Happy, Mouth::Smile});
        Blush(p);
        return true;
    case 11: // T_T
        Simple(p, {Eyes::Tears, Mouth::Frown});
        // Each drop hangs under the stem of its T, at the same x; its tip is at 8.6, just below
        // the stem's rounded end at 8.2.
        Tear(p, 5.5, 10.2, 0.8);
        Tear(p, 10.5, 10.2, 0.8);
        return true;
    case 12: // -_-
        Simple(p, {Eyes::Closed, Mouth::Flat});
        return true;
    case 13: // >_<
        Simple(p, {Eyes::Squint, Mouth::Wavy});
        return true;
    case 14: // o_O
        Simple(p, {Eyes::Odd, Mouth::Flat});
        return true;
    case 15: // :@
        Simple(p, {Eyes::Angry, Mouth::Frown, QColor(0xF4, 0x6A, 0x3C)});
        return true;
    case 16: // B)
        Simple(p, {Eyes::Shades, Mouth::Smile});
        return true;
    case 17: // :*
        Simple(p, {Eyes::Closed, Mouth::Kiss});
        return true;
    case 18: // zzZ
        Simple(p, {Eyes::Closed, Mouth::Open});
        Letters(p, QStringLiteral("z"), QRectF(9, -2, 8, 8), 7, QColor(0x2C, 0x6C, 0xC8));
        return true;
    case 19: // :$
        Simple(p, {Eyes::Dots, Mouth::Wavy});
        Blush(p);
        return true;
    case 20: // (笑)
        Simple(p, {Eyes::Happy, Mouth::Laugh});
        return true;
    case 21: // (哭)
        Simple(p, {Eyes::Closed, Mouth::Open});
        Tear(p, 4, 9.6, 1.1);
        Tear(p, 12, 9.6, 1.1);
        return true;
    case 22: // (怒)
        Simple(p, {Eyes::Angry, Mouth::Grin, QColor(0xE8, 0x40, 0x2C)});
        return true;
    case 23: // (汗)
        Simple(p, {Eyes::Closed, Mouth::Small});
        Tear(p, 12.6, 4.2, 1.2);
        return true;
    case 24: // (暈)
        Simple(p, {Eyes::Spirals, Mouth::Wavy});
        return true;
    case 25: // (羞)
        Simple(p, {Eyes::Closed, Mouth::Small, QColor(0xFF, 0xB4, 0x80)});
        Blush(p);
        return true;
    case 26: // (酷)
        Simple(p, {Eyes::Shades, Mouth::Flat});
        return true;
    case 27: // (讚)
        ThumbUp(p);
        return true;
    case 28: // (衰)
        Simple(p, {Eyes::Closed, Mouth::Frown, QColor(0xA8, 0xC0, 0xE0)});
        return true;
    case 29: // (驚)
        Simple(p, {Eyes::Wide, Mouth::Open});
        Tear(p, 13, 4, 0.9);
        return true;
    case 30: // (睡)
        Simple(p, {Eyes::Closed, Mouth::Small});
        Letters(p, QStringLiteral("Z"), QRectF(9, -2, 8, 8), 8, QColor(0x2C, 0x6C, 0xC8));
        return true;
    case 31: // (嘆)
        Simple(p, {Eyes::Closed, Mouth::Open});
        p.setPen(QPen(QColor(0xA0, 0xB8, 0xD0), 1.2));
        // The left half of an ellipse, starting at x = 10.5 just right of the open mouth, stands
        // for the puff of breath.
        p.drawArc(QRectF(10.5, 9.5, 4, 3), 90 * 16, 180 * 16);
        return true;
    case 32: // (愛)
        Simple(p, {Eyes::Hearts, Mouth::Smile});
        return true;
    case 33: // (乾杯)
        Cups(p);
        return true;
    case 34: // (胡了)
        WinningTile(p);
        return true;
    case 35: // (自摸)
        DrawnTile(p);
        return true;
    case 36: // (放槍)
        DealtInTile(p);
        return true;
    default:
        return false;
    }
}
