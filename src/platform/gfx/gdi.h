// Text and simple shapes drawn into the program's own pixel blocks (platform/pixels.h), and
// the fonts the text is drawn with.
//
// The pixel work of the program (copies, transparent keys, stretches, fades) is the media
// library's own code; this module adds only what needs a rasteriser: text laid out the way the
// system the program was written for lays it out (its DrawText flags, a Big5 string, opaque or
// transparent background) and lines, rectangles, ellipses and polygons without antialiasing.
// Drawing goes through Qt's painter on a copy of the area being drawn, which is written back;
// pixels outside the area, the clip rectangle and the surface are never touched.
//
// Fonts are asked for by the face names the skins use. The Windows faces map to the Debian
// fonts the program depends on (新細明體 and 細明體 -> AR PL UMing TW, 標楷體 -> AR PL UKai TW,
// Arial -> Liberation Sans, ...); fontconfig then picks the file, falling back to the Ming
// face so Chinese text always shows. Fonts, like all drawing, need the application object and
// are main-thread only.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/pixels.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DrawText format flags, with the values of the system the program was written for.
constexpr unsigned DT_TOP = 0x00000000;
constexpr unsigned DT_LEFT = 0x00000000;
constexpr unsigned DT_CENTER = 0x00000001;
constexpr unsigned DT_RIGHT = 0x00000002;
constexpr unsigned DT_VCENTER = 0x00000004;       // single-line text only
constexpr unsigned DT_BOTTOM = 0x00000008;        // single-line text only
constexpr unsigned DT_WORDBREAK = 0x00000010;     // break lines between words to fit the width
constexpr unsigned DT_SINGLELINE = 0x00000020;    // line breaks in the text do not break
constexpr unsigned DT_EXPANDTABS = 0x00000040;    // tab stops every eight average characters
constexpr unsigned DT_NOCLIP = 0x00000100;        // draw beyond the rectangle
constexpr unsigned DT_CALCRECT = 0x00000400;      // measure only: fit the rectangle to the text
constexpr unsigned DT_NOPREFIX = 0x00000800;      // "&" is an ordinary character
constexpr unsigned DT_PATH_ELLIPSIS = 0x00004000; // "..." in the middle of a line too long
constexpr unsigned DT_END_ELLIPSIS = 0x00008000;  // "..." at the end of a line too long
constexpr unsigned DT_WORD_ELLIPSIS = 0x00040000; // as DT_END_ELLIPSIS

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct FontRequest {
    std::string face; // Big5, as the skins name it
    // As the system's CreateFont takes it: negative, the character height in pixels; positive,
    // the cell height (ascent + descent) in pixels; 0, the default height of 12 pixels.
    int height = 0;
    int weight = FW_NORMAL; // 1..1000, FW_DONTCARE counting as FW_NORMAL
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// A font object: a value, cheap to copy; copies share one resolved font.
class Font {
public:
    // The program's default face, 新細明體, 12 pixels high.
    Font();
    explicit Font(const FontRequest& request);
    Font(std::string_view face, int height, int weight = FW_NORMAL);

    const FontRequest& Request() const;
    // The family fontconfig picked for the face (UTF-8).
    std::string Family() const;
    // The cell height of one line (ascent + descent), its ascent and descent, in pixels.
    int Height() const;
    int Ascent() const;
    int Descent() const;
    // Width and height of one line of text (prefix characters are not interpreted).
    CSize MeasureText(std::string_view text) const;

    struct Data;
    const Data& Get() const { return *data_; }

private:
    std::shared_ptr<const Data> data_;
};

// The family a face name is drawn with (UTF-8): the Debian family for the Windows faces the
// skins name, the face itself (converted) for any other.
std::string MapFontFace(std::string_view big5Face);

// Draws a Big5 text into the rectangle as the system's DrawText does, with the flags above:
// alignment, single line or line breaks (and word breaks), "&" prefixes (the character after
// "&" underlined, "&&" for "&") unless DT_NOPREFIX, ellipses, clipping to the rectangle unless
// DT_NOCLIP. A background below CLR_NO_COLOR paints the text's cells that colour first;
// CLR_NO_COLOR and above leaves the pixels around the glyphs as they were. `clip` (surface
// coordinates) limits what is written further. Returns the height of the text, or with
// DT_VCENTER or DT_BOTTOM the distance from the rectangle's top to the bottom of the text.
// With DT_CALCRECT nothing is drawn: the rectangle's right and bottom are set so that it just
// holds the text (its width kept for DT_WORDBREAK), and the height is returned.
int DrawText(const PixelView& surface, const Font& font, std::string_view text, CRect& rect,
             unsigned format, COLORREF colour, COLORREF background = CLR_NO_COLOR,
             const CRect* clip = nullptr);

// One line of text whose cell has its top-left corner at (x, y), not clipped to any rectangle
// but the surface and `clip`. Returns the text's cell rectangle.
CRect TextOut(const PixelView& surface, const Font& font, int x, int y, std::string_view text,
              COLORREF colour, COLORREF background = CLR_NO_COLOR, const CRect* clip = nullptr);

// Shapes are drawn without antialiasing. A pen colour of CLR_NO_COLOR draws no outline, a
// fill colour of CLR_NO_COLOR leaves the inside as it was.
struct Pen {
    COLORREF colour = 0;
    int width = 1;
};
constexpr Pen kNoPen{CLR_NO_COLOR, 0};

// A line from `from` up to, not including, `to`, as LineTo draws it.
void DrawLine(const PixelView& surface, CPoint from, CPoint to, const Pen& pen,
              const CRect* clip = nullptr);
// Connected lines through the points, the last point not drawn.
void Polyline(const PixelView& surface, const std::vector<CPoint>& points, const Pen& pen,
              const CRect* clip = nullptr);
// A closed polygon, filled by the even-odd rule.
void Polygon(const PixelView& surface, const std::vector<CPoint>& points, const Pen& pen,
             COLORREF fill, const CRect* clip = nullptr);
// The pixels of the rectangle (right and bottom exclusive): an outline of the pen's width just
// inside its edge, the inside filled.
void Rectangle(const PixelView& surface, const CRect& rect, const Pen& pen, COLORREF fill,
               const CRect* clip = nullptr);
// The ellipse inscribed in the rectangle (right and bottom exclusive).
void Ellipse(const PixelView& surface, const CRect& rect, const Pen& pen, COLORREF fill,
             const CRect* clip = nullptr);

} // namespace platform
