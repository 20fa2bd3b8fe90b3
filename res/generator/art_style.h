// The house look shared by every drawing routine: the palette (deep green felt, warm wood and
// gold, cream text areas), the fonts, the framed card every dialog is cut from, mahjong tiles
// and the rule that turns a soft-edged drawing into a hard magenta-keyed bitmap.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace art {

inline const QColor kKey(0xFF, 0x00, 0xFF);
inline const QColor kFelt(0x1E, 0x5A, 0x36);
inline const QColor kFeltDark(0x12, 0x40, 0x26);
inline const QColor kFeltLight(0x2F, 0x7A, 0x4B);
inline const QColor kWoodDark(0x2E, 0x16, 0x06);
inline const QColor kWood(0x85, 0x4A, 0x22);
inline const QColor kWoodLight(0xC4, 0x8A, 0x50);
inline const QColor kGold(0xD8, 0xA9, 0x4A);
inline const QColor kGoldLight(0xFF, 0xE7, 0xA3);
inline const QColor kHeader(0x4A, 0x2A, 0x12);
inline const QColor kCream(0xFB, 0xF3, 0xDF);
inline const QColor kInk(0x3A, 0x24, 0x10);
inline const QColor kIvory(0xFA, 0xF6, 0xE8);
inline const QColor kTileBack(0x1F, 0x7A, 0x55);
inline const QColor kRed(0xC0, 0x1E, 0x1E);

// "RRGGBB" or a palette name (felt, feltdark, header, cream, ...); fallback otherwise.
QColor ParseColour(const QString& text, const QColor& fallback);

QFont MingFont(int pixels, bool bold = false); // body text: AR PL UMing TW
QFont KaiFont(int pixels);                     // headings: AR PL UKai TW
QFont SansFont(int pixels, bool bold = false); // Latin: Liberation Sans

QImage NewImage(int width, int height, const QColor& fill);

// A framed card: rounded wood frame (border pixels thick, with a gold inner line), magenta
// outside, an optional header band of exactly kHeader from the border down to headerBottom
// (a gold and a dark line below it), and the inside filled with felt (grain when textured,
// flat otherwise) or with a flat colour. Edge shading depends only on the distance to the
// edge, so straight stretches repeat exactly and can be cut into tiling pieces.
struct Card {
    int border = 7;
    int radiusTop = 12;
    int radiusBottom = 12;
    int headerBottom = 0; // 0: no header band
    QColor inside = kFelt;
    bool textured = true;
};
QImage DrawCard(int width, int height, const Card& card);

// Text with a soft dark shadow, centred in the rectangle unless flags say otherwise.
void DrawShadowText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                    const QColor& colour, int flags = Qt::AlignCenter);

// A mahjong tile standing up: ivory face, green back showing below, the face's text in ink.
void DrawTile(QPainter& painter, const QRectF& rect, const QString& face, const QColor& ink);
// A tile lying face down (its green back).
void DrawTileBack(QPainter& painter, const QRectF& rect);

// A gold padlock: the shackle is the top half of the ellipse in `shackle`, the body a rounded
// rectangle with a keyhole.
void DrawPadlock(QPainter& painter, const QRectF& shackle, const QRectF& body);

// A yellow note filling `paper`, its top-right corner cut by `fold`, ruled with `lines` lines
// `margin` in from its sides, the first `firstLine` below its top and then `pitch` apart.
struct NoteSheet {
    double fold;
    int lines;
    double firstLine;
    double pitch;
    double margin;
};
void DrawNoteSheet(QPainter& painter, const QRectF& paper, const NoteSheet& note);

// Soft drawing on a transparent image becomes a keyed bitmap: pixels at least half covered
// keep their colour at full strength, the rest become magenta. No colour is left exactly
// magenta inside, so the key never punches a hole.
QImage KeyOut(const QImage& argb);

// A sheet drawn soft and then keyed: a transparent ARGB image of the given size with a painter
// that smooths edges and text; Keyed() ends the painting and returns KeyOut of the drawing.
class SoftSheet {
public:
    SoftSheet(int width, int height);
    QPainter& Painter() { return painter_; }
    QImage Keyed();

private:
    QImage soft_;
    QPainter painter_;
};

} // namespace art
