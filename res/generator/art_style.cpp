/*
 * Paints the elements the picture routines share: colours, fonts, framed cards, tiles and small
 * symbols. The colour kKey stands for "no picture here": DrawCard leaves it outside the rounded
 * outline, and KeyOut puts it wherever a soft-edged drawing is mostly transparent. A card is
 * computed pixel by pixel, Depth choosing between the frame bands of FrameShade and the inside,
 * while the other shapes go through the caller's QPainter. SoftSheet joins the two ways,
 * collecting antialiased painting first and keying it at the end.
 */
#include "art_style.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>

namespace art {
namespace {

// A fixed hash so the felt grain is the same on every build.
int Grain(int x, int y) {
    // Unsigned arithmetic wraps without undefined behaviour, which the large multipliers rely on.
    // The remainder 0 to 8, less 4, gives a grain of -4 to 4.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h >> 16) % 9) - 4;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// How deep (x + 0.5, y + 0.5) lies inside the rounded rectangle; negative outside.
double Depth(int x, int y, int width, int height, int radiusTop, int radiusBottom) {
    // Measuring from pixel centres keeps opposite edges alike: at width 100, columns 0 and 99 are
    // both 0.5 deep.
    const double px = x + 0.5, py = y + 0.5;
    const double edge = std::min({px, width - px, py, height - py});
    const bool top = py < height / 2.0;
    const double r = top ? radiusTop : radiusBottom;
    const double cx = px < width / 2.0 ? r : width - r;
    const double cy = top ? r : height - r;
    // Only the corner squares are measured against an arc. With radius 10, pixel (0, 0) lies 13.4
    // from the arc's centre (10, 10), so its depth is -3.4 and it falls outside. A radius of 0
    // leaves a square corner.
    const bool inCorner = (px < r || px > width - r) && (top ? py < r : py > height - r);
    if (!inCorner || r <= 0) return edge;
    return r - std::hypot(px - cx, py - cy);
}

// Bands run from the outside inwards, and their order matters because the first match wins. Along
// a straight edge with border 8, depth 0.5 is dark, 1.5 light, 2.5 to 5.5 graded wood, 6.5 gold
// and 7.5 dark. Below a border of 5 there is no room for the graded band.
QColor FrameShade(double depth, int border) {
    if (depth < 1.2) return kWoodDark;
    if (depth < 2.2) return kWoodLight;
    if (depth < border - 2.2) {
        const double t = (depth - 2.2) / std::max(1.0, border - 4.4);
        return Mix(QColor(0xA0, 0x60, 0x2E), QColor(0x6A, 0x36, 0x16), t);
    }
    if (depth < border - 1.2) return kGold;
    return kWoodDark;
}

} // namespace

QColor ParseColour(const QString& text, const QColor& fallback) {
    static const std::map<QString, QColor> names = {{"felt", kFelt},
                                                    {"feltdark", kFeltDark},
                                                    {"header", kHeader},
                                                    {"cream", kCream},
                                                    {"ink", kInk},
                                                    {"gold", kGold},
                                                    {"goldlight", kGoldLight},
                                                    {"wood", kWood},
                                                    {"red", kRed},
                                                    {"black", QColor(0, 0, 0)},
                                                    {"white", QColor(255, 255, 255)},
                                                    {"silver", QColor(0xC0, 0xC0, 0xC0)}};
    // Names are tried first, ignoring case. Otherwise "1A7A3A" gives 26, 122, 58, and an empty
    // text, as from a missing key, gives the fallback.
    const auto named = names.find(text.toLower());
    if (named != names.end()) return named->second;
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // The length test refuses short forms: "FFF" is valid hexadecimal but not RRGGBB.
    if (!ok || text.size() != 6) return fallback;
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QFont MingFont(int pixels, bool bold) {
    // Qt substitutes another family when the named one is not installed, which changes the drawn
    // glyphs and their widths.
    QFont font(QStringLiteral("AR PL UMing TW"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont KaiFont(int pixels) {
    QFont font(QStringLiteral("AR PL UKai TW"));
    font.setPixelSize(pixels);
    return font;
}

QFont SansFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QImage NewImage(int width, int height, const QColor& fill) {
    // RGB32 holds one QRgb per pixel, which the direct row writes in DrawCard and KeyOut depend
    // on.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage DrawCard(int width, int height, const Card& card) {
    QImage image = NewImage(width, height, kKey);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double depth = Depth(x, y, width, height, card.radiusTop, card.radiusBottom);
            // The pixel already holds kKey from NewImage, so skipping it keeps the corner cut out.
            if (depth < 0) continue;
            QColor colour;
            if (depth < card.border) {
                // The frame is tested before the header, so headerBottom counts from the top of
                // the image, not from the frame's inner edge. With border 8 and headerBottom 30,
                // rows 8 to 29 are header, 30 is gold and 31 dark.
                colour = FrameShade(depth, card.border);
            } else if (card.headerBottom > 0 && y < card.headerBottom) {
                colour = kHeader;
            } else if (card.headerBottom > 0 && y == card.headerBottom) {
                colour = kGold;
            } else if (card.headerBottom > 0 && y == card.headerBottom + 1) {
                colour = kWoodDark;
            } else if (card.textured) {
                // A faint light from the top centre, plus grain.
                const double dx = (x - width / 2.0) / width, dy = (y - height * 0.3) / height;
                // Light is 1 at mid-width, 30% down, and fades to 0 at a scaled distance of about
                // 0.71, so the mix runs from 0.35 to 0.85.
                const double light = 1.0 - std::min(1.0, std::hypot(dx, dy) * 1.4);
                const QColor base = Mix(kFeltDark, kFeltLight, 0.35 + 0.5 * light);
                const int g = Grain(x, y);
                // One grain value for all three channels varies the brightness and hardly the hue.
                colour =
                    QColor(std::clamp(base.red() + g, 0, 255), std::clamp(base.green() + g, 0, 255),
                           std::clamp(base.blue() + g, 0, 255));
            } else {
                colour = card.inside;
            }
            row[x] = colour.rgb();
        }
    }
    return image;
}

void DrawShadowText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                    const QColor& colour, int flags) {
    painter.save();
    painter.setFont(font);
    // The shadow goes first, one pixel right and down, so that the text covers it.
    painter.setPen(QColor(0, 0, 0, 150));
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
    painter.restore();
}

void DrawTile(QPainter& painter, const QRectF& rect, const QString& face, const QColor& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::max(2.0, rect.width() / 8);
    const double back = std::max(2.0, rect.height() / 10);
    painter.setPen(QPen(kWoodDark, 1));
    // The back fills the whole rectangle and the shorter face is laid over it, leaving a strip at
    // the bottom that reads as thickness: 4 pixels on a tile 40 high. The half-pixel insets centre
    // the one-pixel outline on pixels.
    painter.setBrush(kTileBack);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QRectF faceRect = rect.adjusted(0.5, 0.5, -0.5, -back);
    QLinearGradient ivory(faceRect.topLeft(), faceRect.bottomRight());
    ivory.setColorAt(0, QColor(0xFF, 0xFD, 0xF4));
    ivory.setColorAt(1, QColor(0xE8, 0xDF, 0xC4));
    painter.setBrush(ivory);
    painter.drawRoundedRect(faceRect, radius, radius);
    // The tighter side decides: a 30 by 40 tile has a face of 29 by 35.5, giving 23 pixels. The
    // rectangle must be large enough to give at least 1, as Qt refuses a pixel size of 0.
    QFont font =
        KaiFont(static_cast<int>(std::min(faceRect.width() * 0.82, faceRect.height() * 0.72)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(faceRect, Qt::AlignCenter, face);
    painter.restore();
}

void DrawTileBack(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Radius and outline match DrawTile, so a tile keeps its shape when it turns over. The inner
    // line needs a rectangle more than 6 pixels wide and high.
    const double radius = std::max(2.0, rect.width() / 8);
    painter.setPen(QPen(kWoodDark, 1));
    QLinearGradient green(rect.topLeft(), rect.bottomRight());
    green.setColorAt(0, QColor(0x3A, 0xA0, 0x70));
    green.setColorAt(1, QColor(0x14, 0x5C, 0x3C));
    painter.setBrush(green);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(QPen(QColor(0xE8, 0xDF, 0xC4), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(3, 3, -3, -3), radius / 2, radius / 2);
    painter.restore();
}

// Changes the painter's pen and brush without restoring them, unlike DrawTile.
void DrawPadlock(QPainter& painter, const QRectF& shackle, const QRectF& body) {
    painter.setPen(QPen(QColor(0x6A, 0x4A, 0x10), 2.4));
    painter.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree from three o'clock, anticlockwise, so this is the
    // upper half of the shackle's rectangle. The body is painted afterwards and hides the ends
    // where they overlap.
    painter.drawArc(shackle, 0, 180 * 16);
    painter.setPen(QPen(QColor(0x6A, 0x4A, 0x10), 1));
    painter.setBrush(kGold);
    painter.drawRoundedRect(body, 2, 2);
    painter.setBrush(kWoodDark);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(body.center().x(), body.center().y() - 1), 2, 2);
    painter.drawRect(QRectF(body.center().x() - 0.8, body.center().y(), 1.6, 4));
}

// Pen and brush stay changed afterwards. The top right corner is cut off by note.fold, and the
// ruled lines are not clipped to the sheet, so lines and pitch must fit its height: firstLine 5
// and pitch 3 put them at 5, 8 and 11.
void DrawNoteSheet(QPainter& painter, const QRectF& paper, const NoteSheet& note) {
    painter.setPen(QPen(QColor(0x6A, 0x5A, 0x20), 1));
    painter.setBrush(QColor(0xFF, 0xF0, 0x80));
    QPainterPath sheet;
    sheet.moveTo(paper.topLeft());
    sheet.lineTo(paper.right() - note.fold, paper.top());
    sheet.lineTo(paper.right(), paper.top() + note.fold);
    sheet.lineTo(paper.bottomRight());
    sheet.lineTo(paper.bottomLeft());
    sheet.closeSubpath();
    painter.drawPath(sheet);
    painter.setPen(QPen(QColor(0x8A, 0x6A, 0x20), 1));
    for (int i = 0; i < note.lines; ++i)
        painter.drawLine(
            QPointF(paper.left() + note.margin, paper.top() + note.firstLine + note.pitch * i),
            QPointF(paper.right() - note.margin, paper.top() + note.firstLine + note.pitch * i));
}

QImage KeyOut(const QImage& argb) {
    // ARGB32 stores colours not multiplied by alpha, so a half-transparent edge pixel keeps its
    // full colour when made opaque below.
    const QImage source = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out = NewImage(source.width(), source.height(), kKey);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Alpha becomes all or nothing: 127 stays kKey, 128 turns solid.
            if (qAlpha(in[x]) < 128) continue;
            QRgb colour = qRgb(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
            // A visible pixel that happens to equal kKey would be taken for background, so its
            // colour is shifted.
            if (colour == kKey.rgb()) colour = qRgb(0xFE, 0x00, 0xFE);
            row[x] = colour;
        }
    }
    return out;
}

SoftSheet::SoftSheet(int width, int height) : soft_(width, height, QImage::Format_ARGB32) {
    // A new QImage has undefined contents, so it is cleared before painting starts.
    soft_.fill(Qt::transparent);
    painter_.begin(&soft_);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

QImage SoftSheet::Keyed() {
    // Painting must end before the pixels are read. Nothing more can be drawn through this painter
    // afterwards, but a repeated call is fine and keys the same picture again.
    if (painter_.isActive()) painter_.end();
    return KeyOut(soft_);
}

} // namespace art
