// Drawing goes through a QImage copy of the area in question, never over the pixel block
// itself: the block is bottom-up and 24-bit, and a painter over a flipped image would render
// text through a transform (unhinted outlines). The copy is 32-bit so the painter takes its
// fastest path, and the conversion both ways is exact, so pixels the painter leaves alone come
// back unchanged.
#include "platform/gfx/gdi.h"
#include "platform/gfx/gdi_qt.h"
#include "platform/gfx/line_walk.h"

#include "platform/core/text.h"
#include "texts/texts.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace platform {

// The resolved state behind a Font. ResolveFont fills it once and it is held as const from then
// on, so copies of a Font can share it and the cached metrics keep matching the QFont beside them.
struct Font::Data {
    FontRequest request;
    QFont font;
    int height = 0;
    int ascent = 0;
    int descent = 0;
};

namespace {

// Pixels; used for a requested height of 0 and, negated, by the default constructor.
constexpr int kDefaultHeight = 12;
const char* const kFallbackFamily = "AR PL UMing TW";
// The largest distance along either axis, 65536 pixels, that Polyline steps through pixel by
// pixel. It is a long long to match the widened differences it is compared with.
constexpr long long kLongestWalk = 1 << 16;

// One row of the table that MapFontFace searches from the top, so the first match wins. The
// default Font takes its face from row 0, so reordering the rows changes the program's default
// font.
struct FaceMapping {
    const char* face; // Big5
    const char* family;
};

// The faces the skins and screens name, and the Debian families that stand in for them.
const FaceMapping kFaceMappings[] = {
    {texts::kFontNewMingLiU, "AR PL UMing TW"}, // 新細明體
    {texts::kFontMingLiU, "AR PL UMing TW"},    // 細明體
    {"PMingLiU", "AR PL UMing TW"},
    {"MingLiU", "AR PL UMing TW"},
    {texts::kFontKaiu, "AR PL UKai TW"}, // 標楷體
    {"DFKai-SB", "AR PL UKai TW"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

CRect Intersect(const CRect& a, const CRect& b) {
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    // Rectangles that do not meet give crossed edges, for example left 50 and right 30. These are
    // replaced by a plain CRect so callers need only test for emptiness.
    return r.IsRectEmpty() ? CRect() : r;
}

// A 32-bit copy of one area of a pixel block, painted in the block's own coordinates and
// written back when the painting is done.
class SurfaceArea {
public:
    // Copies the wanted area out and opens a painter on it. Every early return leaves the painter
    // inactive, which IsActive reports and which makes the destructor write nothing, so callers
    // must test IsActive before using Painter.
    SurfaceArea(const PixelView& surface, const CRect& wanted, const CRect* clip)
        : surface_(surface) {
        if (!surface.IsValid()) return;
        // Cutting the area to the surface first is what keeps every later At call, here and in the
        // destructor, inside the pixel block.
        area_ = Intersect(wanted, CRect(0, 0, surface.width, surface.height));
        if (clip) area_ = Intersect(area_, *clip);
        if (area_.IsRectEmpty()) return;
        image_ = QImage(area_.Width(), area_.Height(), QImage::Format_RGB32);
        // A QImage that could not be allocated is null; drawing is then skipped.
        if (image_.isNull()) return;
        for (int y = 0; y < area_.Height(); ++y) {
            // The address is asked for afresh on each row, so the loop does not depend on the
            // order in which the rows are stored. Within a row the bytes run blue, green, red.
            const std::uint8_t* src = surface_.At(area_.left, area_.top + y);
            auto* dst = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < area_.Width(); ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
        }
        painter_.begin(&image_);
        // Shifts the origin so callers can keep using surface coordinates: with an area starting
        // at (100, 50), surface point (103, 52) lands on image pixel (3, 2). The clip rectangle
        // set next is in surface coordinates too, so it has to follow the translation.
        painter_.translate(-area_.left, -area_.top);
        painter_.setClipRect(QRect(area_.left, area_.top, area_.Width(), area_.Height()));
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }

    // Leaving the scope is what puts the drawing on the surface. Until then the surface still
    // holds its old pixels, so code that reads it back must wait for this object to be destroyed.
    ~SurfaceArea() {
        if (!painter_.isActive()) return;
        // The painter has to finish before the image is read, since painting is only sure to be
        // complete after end.
        painter_.end();
        for (int y = 0; y < area_.Height(); ++y) {
            std::uint8_t* dst = surface_.At(area_.left, area_.top + y);
            const auto* src = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            for (int x = 0; x < area_.Width(); ++x, dst += 3) {
                dst[0] = static_cast<std::uint8_t>(qBlue(src[x]));
                dst[1] = static_cast<std::uint8_t>(qGreen(src[x]));
                dst[2] = static_cast<std::uint8_t>(qRed(src[x]));
            }
        }
    }

    // A copy would write the same area back a second time from its own destructor.
    SurfaceArea(const SurfaceArea&) = delete;
    SurfaceArea& operator=(const SurfaceArea&) = delete;

    bool IsActive() const { return painter_.isActive(); }
    QPainter& Painter() { return painter_; }

private:
    PixelView surface_;
    CRect area_;
    // Declared before the painter so that it is destroyed after it; a QPainter must not outlive
    // the device it paints on.
    QImage image_;
    QPainter painter_;
};

QString ToQString(std::string_view big5) {
    const std::string utf8 = Big5ToUtf8(big5);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Line breaks as the system reads them: CR LF, CR or LF. On a single line they are dropped.
QString NormaliseBreaks(QString s, bool singleLine) {
    // The pair has to go first. If the lone CR were replaced before it, "a\r\nb" would become
    // "a\n\nb" and gain an empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (singleLine) s.remove(QLatin1Char('\n'));
    return s;
}

// "&&" becomes "&" and any other "&" is dropped.
QString StripPrefixes(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            // The character after an "&" is copied without being looked at, so "&&File" gives
            // "&File" and "&&&x" gives "&x". An "&" at the very end has nothing to copy and
            // vanishes.
            if (i + 1 < s.size()) out.append(s[++i]);
            continue;
        }
        out.append(s[i]);
    }
    return out;
}

QRect ToQRect(const CRect& r) {
    // Built from width and height because QRect's own right and bottom are inclusive: a CRect from
    // 10 to 20 becomes a QRect of width 10 whose right() is 19.
    return QRect(r.left, r.top, r.Width(), r.Height());
}

QPen ToQPen(const Pen& pen) {
    // Width 0 has to be caught here, because Qt draws a pen of width 0 as a one-pixel line rather
    // than as nothing.
    if (pen.colour >= CLR_NO_COLOR || pen.width <= 0) return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.colour));
    q.setWidth(pen.width);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    return q;
}

CRect Inflate(const CRect& r, int by) {
    return CRect(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

// The smallest rectangle holding every point, right and bottom exclusive, so a single point (5, 7)
// gives (5, 7, 6, 8). The list must not be empty, as the first point seeds the result; Polyline
// and Polygon turn away short lists before calling.
CRect BoundsOf(const std::vector<CPoint>& points) {
    CRect r(points.front().x, points.front().y, points.front().x, points.front().y);
    for (const CPoint& p : points) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x + 1);
        r.bottom = std::max(r.bottom, p.y + 1);
    }
    return r;
}

// Turns a request into a QFont and its measured metrics. The metrics are read last, after the
// pixel size is final, because all line layout below relies on them.
std::shared_ptr<const Font::Data> ResolveFont(const FontRequest& request) {
    auto data = std::make_shared<Font::Data>();
    data->request = request;
    QFont font;
    // The fallback family comes second, so it is consulted for characters the mapped family lacks
    // as well as when that family is not installed.
    font.setFamilies(
        {QString::fromStdString(MapFontFace(request.face)), QString::fromLatin1(kFallbackFamily)});
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    // Zero and negative weights count as normal, and 1000 is the top of the range QFont accepts.
    const int weight = request.weight <= 0 ? FW_NORMAL : std::min(request.weight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strikeOut);
    int pixels = request.height == 0 ? kDefaultHeight : std::abs(request.height);
    // QFont refuses a pixel size of zero or less. The upper bound also keeps the squaring below
    // within an int.
    pixels = std::clamp(pixels, 1, 4096);
    font.setPixelSize(pixels);
    if (request.height > 0) {
        // A positive height is the whole cell: scale the character height so that ascent plus
        // descent comes to it.
        const int cell = QFontMetrics(font).height();
        if (cell > 0 && cell != pixels) {
            // Cell height grows roughly in step with pixel size, so the wanted size is pixels *
            // pixels / cell, rounded to nearest by adding half the divisor. A request for 16 that
            // measures a cell of 20 gives (256 + 10) / 20 = 13. Rounding means the final cell can
            // still differ slightly from the request.
            font.setPixelSize(std::max(1, (pixels * pixels + cell / 2) / cell));
        }
    }
    const QFontMetrics metrics(font);
    data->font = font;
    data->ascent = metrics.ascent();
    data->descent = metrics.descent();
    data->height = metrics.height();
    return data;
}

} // namespace

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The comparison ignores case and is made on the Big5 bytes as given; only a face without a match
// is converted to UTF-8.
std::string MapFontFace(std::string_view big5Face) {
    for (const FaceMapping& m : kFaceMappings) {
        if (Big5EqualsIgnoreCase(big5Face, m.face)) return m.family;
    }
    return Big5ToUtf8(big5Face);
}

// The height is negated so that it means character height and skips the cell scaling in
// ResolveFont.
Font::Font() : Font(FontRequest{kFaceMappings[0].face, -kDefaultHeight}) {}

Font::Font(const FontRequest& request) : data_(ResolveFont(request)) {}

Font::Font(std::string_view face, int height, int weight)
    : Font(FontRequest{std::string(face), height, weight}) {}

const FontRequest& Font::Request() const {
    return data_->request;
}

// The reference points into the shared data, so it stays valid only while the Font or a copy of it
// exists.
const QFont& QtFontOf(const Font& font) {
    return font.Get().font;
}

std::string Font::Family() const {
    // QFontInfo reports the font actually matched, whereas QFont::family would only repeat what
    // was asked for.
    return QFontInfo(data_->font).family().toStdString();
}

int Font::Height() const {
    return data_->height;
}

int Font::Ascent() const {
    return data_->ascent;
}

int Font::Descent() const {
    return data_->descent;
}

CSize Font::MeasureText(std::string_view text) const {
    const QFontMetrics metrics(data_->font);
    // The height is the cell height whatever the text, so an empty string measures 0 wide and one
    // line high. Line breaks are not interpreted here.
    return CSize(metrics.horizontalAdvance(ToQString(text)), data_->height);
}

namespace {

// The paragraph of a DT_WORDBREAK call, broken between words by the layout engine: it goes to
// it whole.
int DrawWrappedParagraph(const PixelView& surface, const Font& font, const QStringList& lines,
                         CRect& rect, unsigned format, int lineFlags, COLORREF colour,
                         COLORREF background, const CRect* clip) {
    const QFontMetrics metrics(font.Get().font);
    const int lineHeight = font.Height();
    // The single-line flag that DrawText sets for its other path would stop the engine from
    // wrapping. The remaining flags, mnemonics and tabs among them, carry over.
    int flags = lineFlags & ~Qt::TextSingleLine;
    flags |= Qt::TextWordWrap;
    if (format & DT_CENTER) flags = (flags & ~Qt::AlignLeft) | Qt::AlignHCenter;
    if (format & DT_RIGHT) flags = (flags & ~Qt::AlignLeft) | Qt::AlignRight;
    // Puts back the explicit breaks DrawText split on, so they still end a line inside the wrapped
    // text.
    const QString paragraph = lines.join(QLatin1Char('\n'));
    // At least one pixel each way, so that a caller measuring with an empty rectangle still hands
    // the engine a valid box.
    const QRect box(rect.left, rect.top, std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    const QRect bounds = metrics.boundingRect(box, flags, paragraph);
    if (format & DT_CALCRECT) {
        // The width only grows, when a word that cannot be broken is wider than the rectangle: 100
        // wide with bounds of 130 becomes 130, while bounds of 80 leave it at 100. The height is
        // always replaced.
        rect.right = std::max(rect.right, rect.left + bounds.width());
        rect.bottom = rect.top + bounds.height();
        return bounds.height();
    }
    CRect area = rect;
    if (format & DT_NOCLIP) {
        // QRect's right and bottom are inclusive, hence the + 1. The top needs no widening because
        // the text is aligned to it.
        area = CRect(std::min(rect.left, bounds.left()), rect.top,
                     std::max(rect.right, bounds.right() + 1),
                     std::max(rect.bottom, bounds.bottom() + 1));
    }
    // Without DT_NOCLIP the copied area is the rectangle itself, and that is what cuts the text
    // off. With it, a margin of one line height leaves room for glyphs that overhang.
    SurfaceArea target(surface, Inflate(area, (format & DT_NOCLIP) ? lineHeight : 0), clip);
    // The height is still returned when nothing is visible, so callers can go on laying out below
    // the text.
    if (!target.IsActive()) return bounds.height();
    QPainter& painter = target.Painter();
    if (background < CLR_NO_COLOR) painter.fillRect(bounds, ToQColor(background));
    painter.setFont(font.Get().font);
    painter.setPen(ToQColor(colour));
    painter.drawText(box, flags, paragraph);
    return bounds.height();
}

// The cells of lines at the font's cell height, each aligned on its own, as the system lays them
// out; `widest` is the widest line's width.
std::vector<CRect> LineCells(const QStringList& lines, const QFontMetrics& metrics, int lineHeight,
                             const CRect& rect, unsigned format, bool mnemonic, int& widest) {
    const bool singleLine = format & DT_SINGLELINE;
    std::vector<CRect> cells;
    widest = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // The "&" marks are taken out for measuring only, since the painter will not show them;
        // counting them would push centred and right-aligned text off its place.
        const int width = metrics.horizontalAdvance(mnemonic ? StripPrefixes(lines[i]) : lines[i]);
        widest = std::max(widest, width);
        int x = rect.left;
        if (format & DT_CENTER) {
            x = rect.left + (rect.Width() - width) / 2;
        } else if (format & DT_RIGHT) {
            x = rect.right - width;
        }
        // Lines are stacked by cell height alone: with a top of 20 and a height of 15, the third
        // line starts at 50. Only single-line text is moved from there by the vertical flags.
        int y = rect.top + i * lineHeight;
        if (singleLine && (format & DT_VCENTER)) {
            y = rect.top + (rect.Height() - lineHeight) / 2;
        } else if (singleLine && (format & DT_BOTTOM)) {
            y = rect.bottom - lineHeight;
        }
        cells.emplace_back(x, y, x + width, y + lineHeight);
    }
    return cells;
}

// The lines drawn in their cells.
void DrawLineCells(const PixelView& surface, const Font& font, const QStringList& lines,
                   const std::vector<CRect>& cells, const CRect& rect, unsigned format,
                   int lineFlags, COLORREF colour, COLORREF background, const CRect* clip) {
    const int lineHeight = font.Height();
    CRect area = rect;
    if (format & DT_NOCLIP) {
        // Cells can lie outside the rectangle on any side, for instance centred text that is too
        // wide, so the area grows to take in each of them.
        for (const CRect& cell : cells) {
            area = CRect(std::min(area.left, cell.left), std::min(area.top, cell.top),
                         std::max(area.right, cell.right), std::max(area.bottom, cell.bottom));
        }
        // Glyphs may reach a little beyond their cells (italics, accents).
        area = Inflate(area, lineHeight);
    }
    SurfaceArea target(surface, area, clip);
    if (!target.IsActive()) return;
    QPainter& painter = target.Painter();
    painter.setFont(font.Get().font);
    painter.setPen(ToQColor(colour));
    for (int i = 0; i < lines.size(); ++i) {
        const QRect cell = ToQRect(cells[static_cast<std::size_t>(i)]);
        if (background < CLR_NO_COLOR) painter.fillRect(cell, ToQColor(background));
        // The cell is already aligned, so the text is drawn flush left in it. `cells` must hold
        // one entry per line, in the same order.
        painter.drawText(cell, lineFlags, lines[i]);
    }
}

} // namespace

// Splits the text into lines, settles prefixes and ellipses, then either hands the whole paragraph
// to DrawWrappedParagraph or places the lines with LineCells and paints them with DrawLineCells.
// `rect` is changed only under DT_CALCRECT.
int DrawText(const PixelView& surface, const Font& font, std::string_view text, CRect& rect,
             unsigned format, COLORREF colour, COLORREF background, const CRect* clip) {
    const bool singleLine = format & DT_SINGLELINE;
    // DT_SINGLELINE overrides DT_WORDBREAK.
    const bool wordBreak = !singleLine && (format & DT_WORDBREAK);
    bool mnemonic = !(format & DT_NOPREFIX);
    const QFontMetrics metrics(font.Get().font);
    const int lineHeight = font.Height();
    // Splitting yields at least one entry even for empty text, so empty text counts as one line
    // high and cells.front() below exists.
    QStringList lines = NormaliseBreaks(ToQString(text), singleLine).split(QLatin1Char('\n'));

    // Qt's own clipping is off because the area given to SurfaceArea already limits what reaches
    // the surface.
    int lineFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    if (format & DT_EXPANDTABS) lineFlags |= Qt::TextExpandTabs;
    // Wrapped text is not shortened. When several ellipsis flags are set, the path form wins.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS) && !wordBreak) {
        // Prefixes are resolved first so an "&" never counts towards the width; a shortened
        // line loses its underline.
        const Qt::TextElideMode mode =
            (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
        for (QString& line : lines) {
            if (mnemonic) line = StripPrefixes(line);
            line = metrics.elidedText(line, mode, rect.Width(), lineFlags);
        }
        // The prefixes are gone by now. Reading the line again would take the "&" left over from
        // "&&" for a new prefix.
        mnemonic = false;
    }
    if (mnemonic) lineFlags |= Qt::TextShowMnemonic;

    if (wordBreak) {
        return DrawWrappedParagraph(surface, font, lines, rect, format, lineFlags, colour,
                                    background, clip);
    }

    int widest = 0;
    const std::vector<CRect> cells =
        LineCells(lines, metrics, lineHeight, rect, format, mnemonic, widest);
    const int height = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        // Both edges are replaced, so the rectangle can shrink as well as grow. The cells were
        // aligned to the old rectangle and are not used here.
        rect.right = rect.left + widest;
        rect.bottom = rect.top + height;
        return height;
    }
    // Measured from the rectangle's top: with top 10, height 30 and a 16-pixel line centred, the
    // cell runs from 17 to 33 and the result is 23.
    const int result = singleLine && (format & (DT_VCENTER | DT_BOTTOM))
                           ? cells.front().bottom - rect.top
                           : height;
    DrawLineCells(surface, font, lines, cells, rect, format, lineFlags, colour, background, clip);
    return result;
}

CRect TextOut(const PixelView& surface, const Font& font, int x, int y, std::string_view text,
              COLORREF colour, COLORREF background, const CRect* clip) {
    // Breaks are removed rather than turned into spaces, and "&" stays an ordinary character.
    const QString s = NormaliseBreaks(ToQString(text), true);
    const QFontMetrics metrics(font.Get().font);
    const CRect cell(x, y, x + metrics.horizontalAdvance(s), y + font.Height());
    // The margin is there for glyphs that reach past their cell; the background fill below still
    // covers the cell alone.
    SurfaceArea target(surface, Inflate(cell, font.Height()), clip);
    if (!target.IsActive()) return cell;
    QPainter& painter = target.Painter();
    if (background < CLR_NO_COLOR) painter.fillRect(ToQRect(cell), ToQColor(background));
    painter.setFont(font.Get().font);
    painter.setPen(ToQColor(colour));
    // This form of drawText takes the baseline, not the top, so the ascent is added to y.
    painter.drawText(QPoint(x, y + font.Ascent()), s);
    return cell;
}

void DrawLine(const PixelView& surface, CPoint from, CPoint to, const Pen& pen, const CRect* clip) {
    Polyline(surface, {from, to}, pen, clip);
}

void Polyline(const PixelView& surface, const std::vector<CPoint>& points, const Pen& pen,
              const CRect* clip) {
    if (points.size() < 2 || pen.colour >= CLR_NO_COLOR || pen.width <= 0) return;
    // One segment that is too long sends the whole polyline to the painter, so a single call never
    // mixes the two methods.
    bool walk = pen.width == 1;
    for (std::size_t i = 0; walk && i + 1 < points.size(); ++i) {
        // Widened before subtracting, since two int coordinates far apart can differ by more than
        // an int holds.
        walk = std::llabs(static_cast<long long>(points[i + 1].x) - points[i].x) <= kLongestWalk &&
               std::llabs(static_cast<long long>(points[i + 1].y) - points[i].y) <= kLongestWalk;
    }
    if (walk) {
        // The painter's thin lines leave out whichever end lies lower right; the system leaves
        // out the end point. Thin lines are therefore walked here, end point excluded; only
        // absurdly long ones go to the painter, which clips them before it rasterises.
        CRect bounds(0, 0, surface.width, surface.height);
        if (clip) bounds = Intersect(bounds, *clip);
        if (!surface.IsValid()) return;
        // Each segment leaves out its end, which the next one draws as its start, so joints are
        // painted once. Through (0, 0), (5, 0), (5, 3) the pixels are x 0 to 4 on row 0, then (5,
        // 0) to (5, 2); (5, 3) stays as it was.
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            WalkLine(points[i], points[i + 1], [&](int x, int y) {
                // Tested for each pixel, so a line that starts outside the bounds keeps its exact
                // course where it enters them.
                if (!bounds.PtInRect(CPoint(x, y))) return;
                std::uint8_t* p = surface.At(x, y);
                p[0] = GetBValue(pen.colour);
                p[1] = GetGValue(pen.colour);
                p[2] = GetRValue(pen.colour);
            });
        }
        return;
    }
    SurfaceArea target(surface, Inflate(BoundsOf(points), pen.width), clip);
    if (!target.IsActive()) return;
    QPainter& painter = target.Painter();
    painter.setPen(ToQPen(pen));
    QPolygon polygon;
    for (const CPoint& p : points)
        polygon << QPoint(p.x, p.y);
    painter.drawPolyline(polygon);
}

void Polygon(const PixelView& surface, const std::vector<CPoint>& points, const Pen& pen,
             COLORREF fill, const CRect* clip) {
    if (points.size() < 2) return;
    // The margin is at least one pixel, even without a pen.
    SurfaceArea target(surface, Inflate(BoundsOf(points), std::max(pen.width, 1)), clip);
    if (!target.IsActive()) return;
    QPainter& painter = target.Painter();
    painter.setPen(ToQPen(pen));
    painter.setBrush(fill < CLR_NO_COLOR ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
    QPolygon polygon;
    for (const CPoint& p : points)
        polygon << QPoint(p.x, p.y);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void Rectangle(const PixelView& surface, const CRect& rect, const Pen& pen, COLORREF fill,
               const CRect* clip) {
    if (rect.IsRectEmpty()) return;
    SurfaceArea target(surface, rect, clip);
    if (!target.IsActive()) return;
    QPainter& painter = target.Painter();
    // The fill goes over the whole rectangle first and the outline covers its edge afterwards; the
    // reverse order would wipe the outline out.
    if (fill < CLR_NO_COLOR) painter.fillRect(ToQRect(rect), ToQColor(fill));
    if (pen.colour >= CLR_NO_COLOR || pen.width <= 0) return;
    const QColor c = ToQColor(pen.colour);
    // Limits the outline to the rectangle's size, so a pen too thick for it fills the rectangle
    // and does not spill over. For a rectangle 10 wide and 6 high with a pen of 2, the bands are
    // rows 0-1 and 4-5 and columns 0-1 and 8-9, counted from its corner.
    const int t = std::min({pen.width, rect.Width(), rect.Height()});
    painter.fillRect(QRect(rect.left, rect.top, rect.Width(), t), c);
    painter.fillRect(QRect(rect.left, rect.bottom - t, rect.Width(), t), c);
    painter.fillRect(QRect(rect.left, rect.top, t, rect.Height()), c);
    painter.fillRect(QRect(rect.right - t, rect.top, t, rect.Height()), c);
}

void Ellipse(const PixelView& surface, const CRect& rect, const Pen& pen, COLORREF fill,
             const CRect* clip) {
    if (rect.IsRectEmpty()) return;
    // The area is the rectangle without a margin, so whatever the pen puts outside it is never
    // written back.
    SurfaceArea target(surface, rect, clip);
    if (!target.IsActive()) return;
    QPainter& painter = target.Painter();
    painter.setPen(ToQPen(pen));
    painter.setBrush(fill < CLR_NO_COLOR ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
    // An aliased outline covers one pixel more than the rectangle it is given.
    painter.drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

} // namespace platform
