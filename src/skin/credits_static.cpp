/*
 * Shows lines of credits either as a still page or as a column that crawls up one pixel row per
 * timer tick. SetCredits splits the text, StartScrolling arms the timer, and a tick takes the next
 * line when due, shifts the off-screen image work_ up and draws the newest part at the bottom;
 * painting then lays work_ over the background. A line's last character selects its kind, and with
 * it the font, colour or picture. The same work_ holds the still page while nothing scrolls, so
 * starting and ending both free it to force a rebuild.
 */
#include "skin/credits_static.h"

#include <algorithm>
#include <cstring>

using platform::Message;

namespace {

constexpr COLORREF kSilver = RGB(0xC0, 0xC0, 0xC0);
constexpr unsigned kLineFormat =
    platform::DT_CENTER | platform::DT_SINGLELINE | platform::DT_NOPREFIX;

int HeightIndexOf(CCreditStatic::LineKind kind) {
    return kind == CCreditStatic::kBody ? 3 : static_cast<int>(kind);
}

// One channel at band i of 0 to 255: mode 1 fades v to 0, mode 2 v to 255, mode 3 runs from 0 to v
// and the default from 255 to v. With v = 100 and i = 128, mode 2 gives 100 + 128 * 155 / 255 =
// 177.
std::uint8_t GradientChannel(int mode, int v, int i) {
    switch (mode) {
    case 1:
        return static_cast<std::uint8_t>(v - i * v / 255);
    case 2:
        return static_cast<std::uint8_t>(v + i * (255 - v) / 255);
    case 3:
        return static_cast<std::uint8_t>(i * v / 255);
    default:
        return static_cast<std::uint8_t>(255 - i * (255 - v) / 255);
    }
}

} // namespace

// Slot 0 is the background, slots 1 to 3 colour the coded text lines and slot 4 the body text.
CCreditStatic::CCreditStatic()
    : colours_{RGB(0, 0, 0), RGB(0xFF, 0, 0), RGB(0xFF, 0xFF, 0), RGB(0, 0xFF, 0xFF),
               RGB(0xFF, 0xFF, 0xFF)} {}

CCreditStatic::~CCreditStatic() = default;

bool CCreditStatic::Create(platform::Window& parent, const CRect& rect, int controlId) {
    return CreateChild(parent, rect, controlId);
}

void CCreditStatic::SetCredits(std::string_view text, char separator) {
    lines_.clear();
    std::size_t start = 0;
    // Empty pieces are kept as blank lines: "a||b" split at '|' gives three entries, and an empty
    // text gives one.
    for (;;) {
        const std::size_t end = text.find(separator, start);
        lines_.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    next_ = 0;
    counter_ = 1;
    revealed_ = 0;
}

bool CCreditStatic::StartScrolling() {
    if (lines_.empty()) return false;
    work_.Free();
    picture_.Free();
    pictureMode_ = false;
    current_.clear();
    if (!SetTimer(TIMER_CREDITS, static_cast<unsigned>(speeds_[speedIndex_]))) return false;
    scrolling_ = true;
    next_ = 0;
    counter_ = 1;
    revealed_ = 0;
    return true;
}

void CCreditStatic::EndScrolling() {
    KillTimer(TIMER_CREDITS);
    scrolling_ = false;
    work_.Free();
    Invalidate();
}

// Indexes outside the tables are ignored rather than written past them.
void CCreditStatic::SetSpeed(unsigned index, int ms) {
    if (index >= 3) return;
    // Zero or a negative ms selects the slot but keeps its stored interval. A running timer is not
    // re-armed; StartScrolling reads the choice.
    if (ms > 0) speeds_[index] = ms;
    speedIndex_ = index;
}

void CCreditStatic::SetColor(unsigned index, COLORREF colour) {
    if (index < 5) colours_[index] = colour;
}

void CCreditStatic::SetTextHeight(unsigned index, int height) {
    if (index >= 4) return;
    textHeights_[index] = height;
    fonts_[index].reset();
}

void CCreditStatic::SetFace(unsigned index, const std::string& big5Face, int weight) {
    if (index >= 4) return;
    faces_[index] = big5Face;
    weights_[index] = weight;
    fonts_[index].reset();
}

void CCreditStatic::SetLineSpacing(int rows) {
    lineSpacing_ = std::max(0, rows);
}

void CCreditStatic::SetEscape(unsigned index, char code) {
    if (index < 4) codes_[index] = code;
}

void CCreditStatic::SetGradient(int mode) {
    gradient_ = mode;
}

void CCreditStatic::SetFont(const platform::Font& font) {
    defaultFont_ = font;
}

void CCreditStatic::SetTransparent(bool on) {
    transparent_ = on;
}

bool CCreditStatic::SetBkImage(const std::string& name) {
    // The old background goes first, so a failed load leaves none.
    background_.Free();
    CDib loaded;
    if (!bitmaps_ || !bitmaps_(name, loaded) || !loaded.IsValid()) return false;
    return background_.CopyFrom(&loaded);
}

CCreditStatic::LineKind CCreditStatic::KindOf(std::string_view line) const {
    if (line.empty()) return kBlank;
    const char last = line.back();
    for (int i = 0; i < 4; ++i) {
        if (last == codes_[i]) return static_cast<LineKind>(i);
    }
    return kBody;
}

CRect CCreditStatic::ColumnRect() const {
    const CRect client = GetClientRect();
    const int left = (client.Width() - columnWidth_) / 2;
    return CRect(left, 0, left + columnWidth_, client.Height());
}

// Both the fill of work_ and the cut in Compose must use this colour. Text or picture pixels of
// exactly this colour also let a background bitmap through.
COLORREF CCreditStatic::KeyColour() const {
    return transparent_ && background_.IsValid() ? kSilver : colours_[0];
}

const platform::Font& CCreditStatic::FontFor(int heightIndex) {
    std::optional<platform::Font>& font = fonts_[heightIndex];
    if (!font) {
        platform::FontRequest wanted;
        wanted.face = faces_[heightIndex];
        wanted.height = textHeights_[heightIndex];
        wanted.weight = weights_[heightIndex];
        font.emplace(wanted);
    }
    return *font;
}

std::intptr_t CCreditStatic::OnMessage(const Message& message) {
    if (message.id != platform::WM_DESTROY) return Window::OnMessage(message);
    const std::intptr_t result = Window::OnMessage(message);
    scrolling_ = false;
    lines_.clear();
    next_ = 0;
    return result;
}

void CCreditStatic::OnTimer(std::uint32_t id) {
    if (id != TIMER_CREDITS || !scrolling_) return;
    // A picture holds the count until DrawPicturePart has shown all its rows.
    if (!pictureMode_) {
        // A line stays as many ticks as it is tall: it is taken when the count reaches it.
        const int count = counter_++;
        // With lineHeight_ 20, counts 1 to 19 go on drawing the current line and count 20 takes
        // the next; max keeps a zero height from dividing.
        if (count % std::max(lineHeight_, 1) == 0) TakeLine();
    }
    DrawTick();
    Invalidate();
}

void CCreditStatic::TakeLine() {
    counter_ = 1;
    revealed_ = 0;
    // Each pass over the lines gives a failed picture another attempt to load.
    pictureFailed_ = false;
    if (lines_.empty()) return;
    if (next_ >= lines_.size()) next_ = 0;
    current_ = lines_[next_];
    // Copied before firstPass_ can turn false below, so the last line of the first pass is still
    // measured.
    measure_ = firstPass_;
    if (++next_ >= lines_.size()) {
        next_ = 0;
        firstPass_ = false;
    }
}

// Advances work_ by one row: shift the column up, clear the bottom row, then redraw the current
// line one row further revealed. It also updates lineHeight_ for a text or blank line, in time for
// the next tick's count test.
void CCreditStatic::DrawTick() {
    const CRect client = GetClientRect();
    if (client.IsRectEmpty()) return;
    if (!work_.IsValid()) {
        if (!work_.Create(client.Width(), client.Height())) return;
        FillBackground(work_, client);
    }
    const int w = client.Width(), h = client.Height();
    CRect column = ColumnRect();
    CRect strip(0, h - 1, w, h);
    if (columnWidth_ > 0) {
        const int left = std::max(column.left, 0);
        const int right = std::min(column.right, w);
        // Rows are copied from the top down, so each is read before it is overwritten; a pixel
        // takes 3 bytes.
        for (int y = 0; y + 1 < h; ++y) {
            std::memmove(work_.PixelAddress(left, y), work_.PixelAddress(left, y + 1),
                         static_cast<std::size_t>(right - left) * 3);
        }
        strip = CRect(left, h - 1, right, h);
    }
    ++revealed_;

    const platform::Font* font = nullptr;
    COLORREF colour = 0;
    std::string drawn;
    // A blank is as tall as the text before it, without the room under a line.
    if (current_.empty()) lineHeight_ = textHeight_;
    if (!current_.empty()) {
        const LineKind kind = KindOf(current_);
        if (kind == kPicture) {
            if (!pictureMode_ && !pictureFailed_) {
                CDib loaded;
                const std::string name = current_.substr(0, current_.size() - 1);
                if (bitmaps_ && bitmaps_(name, loaded) && picture_.CopyFrom(&loaded)) {
                    pictureX_ = column.left + columnWidth_ / 2 - picture_.GetWidth() / 2;
                    pictureBottom_ = h;
                    pictureMode_ = true;
                } else {
                    pictureFailed_ = true;
                }
            }
            // A picture that would not load runs as black text, code character included, and
            // lineHeight_ stays what it was.
            if (pictureFailed_) {
                font = &defaultFont_;
                drawn = current_;
            }
        } else {
            const int index = HeightIndexOf(kind);
            font = &FontFor(index);
            colour = colours_[kind == kBody ? 4 : index + 1];
            textHeight_ = textHeights_[index];
            lineHeight_ = textHeight_ + lineSpacing_;
            drawn = kind == kBody ? current_ : current_.substr(0, current_.size() - 1);
        }
    }
    // The shift left the old bottom row in place, so it is cleared before new pixels land there.
    FillBackground(work_, strip);

    if (pictureMode_) {
        DrawPicturePart();
        return;
    }
    if (!font) return;
    // Only first-pass lines widen the column, to at most the client width. The rectangle is then
    // recomputed, as widening moves its left edge.
    if (measure_) {
        measure_ = false;
        const int width = font->MeasureText(drawn).cx;
        if (width > columnWidth_) columnWidth_ = std::min(width, w);
        column = ColumnRect();
    }
    // The line is redrawn whole on each tick. With h = 200, revealed_ 5 puts its top at 195,
    // exactly where this tick's shift moved the drawing made at 196.
    CRect place(column.left, column.bottom - revealed_, column.right, column.bottom);
    platform::DrawText(work_.View(), *font, drawn, place, kLineFormat, colour);
}

void CCreditStatic::DrawPicturePart() {
    const int w = GetClientRect().Width();
    if (measure_) {
        measure_ = false;
        if (picture_.GetWidth() > columnWidth_) columnWidth_ = std::min(picture_.GetWidth(), w);
    }
    // A 40-row picture at revealed_ 10 has its top 10 rows drawn from pictureBottom_ - 10 down.
    const int rows = std::min(revealed_, picture_.GetHeight());
    // Silver is cut here only without a background bitmap. With one, it stays in work_ and Compose
    // cuts it as the key colour.
    if (transparent_ && !background_.IsValid())
        work_.BltTransparent(&picture_, pictureX_, pictureBottom_ - rows, 0, 0, picture_.GetWidth(),
                             rows, kSilver);
    else
        work_.Blt(&picture_, pictureX_, pictureBottom_ - rows, 0, 0, picture_.GetWidth(), rows);
    if (revealed_ < picture_.GetHeight()) return;
    picture_.Free();
    pictureMode_ = false;
    revealed_ = 0;
    // An empty current_ acts as a blank line, leaving a gap below the picture before the next line
    // is taken.
    current_.clear();
    counter_ = 1;
}

void CCreditStatic::FillBackground(CDib& image, const CRect& area) const {
    // A background bitmap overrides the gradient, since Compose needs one flat key colour to cut.
    if (gradient_ == 0 || background_.IsValid()) {
        image.FillRect(area.left, area.top, area.Width(), area.Height(), KeyColour());
        return;
    }
    if (gradient_ < 1 || gradient_ > 4) return;
    const int width = image.GetWidth();
    const COLORREF c = colours_[0];
    for (int i = 0; i < 256; ++i) {
        // Bands are placed by the whole image width, not by area, so a bottom strip gets the same
        // colours as the full fill. At width 512, band 10 covers x 20 and 21.
        const int x0 = static_cast<int>(i * width / 256.0);
        const int x1 = static_cast<int>((i + 1) * width / 256.0);
        if (x0 >= area.right) break;
        if (x1 <= area.left) continue;
        const COLORREF strip = RGB(GradientChannel(gradient_, GetRValue(c), i),
                                   GradientChannel(gradient_, GetGValue(c), i),
                                   GradientChannel(gradient_, GetBValue(c), i));
        const int left = std::max(x0, area.left), right = std::min(x1, area.right);
        image.FillRect(left, area.top, right - left, area.Height(), strip);
    }
}

void CCreditStatic::BuildStillPage() {
    const CRect client = GetClientRect();
    if (client.IsRectEmpty() || !work_.Create(client.Width(), client.Height())) return;
    FillBackground(work_, client);
    const int blankHeight = defaultFont_.MeasureText("W").cy;
    int y = 0;
    for (const std::string& line : lines_) {
        if (y >= client.Height()) break;
        const LineKind kind = KindOf(line);
        if (kind == kBlank) {
            y += blankHeight;
            continue;
        }
        if (kind == kPicture) {
            CDib loaded;
            CImage shown;
            if (bitmaps_ && bitmaps_(line.substr(0, line.size() - 1), loaded) &&
                shown.CopyFrom(&loaded)) {
                const int x = (client.Width() - shown.GetWidth()) / 2;
                if (transparent_ && !background_.IsValid())
                    work_.PasteTransparent(&shown, x, y, kSilver);
                else
                    work_.Paste(&shown, x, y);
                y += shown.GetHeight();
                continue;
            }
            CRect place(0, y, client.Width(), client.Height());
            platform::DrawText(work_.View(), defaultFont_, line, place, kLineFormat, 0);
            y += defaultFont_.MeasureText(line).cy;
            continue;
        }
        const int index = HeightIndexOf(kind);
        const platform::Font& font = FontFor(index);
        const std::string drawn = kind == kBody ? line : line.substr(0, line.size() - 1);
        CRect place(0, y, client.Width(), client.Height());
        platform::DrawText(work_.View(), font, drawn, place, kLineFormat,
                           colours_[kind == kBody ? 4 : index + 1]);
        // A line holding only its code has no text to measure, so the font's height stands in.
        y += (drawn.empty() ? font.Height() : font.MeasureText(drawn).cy) + lineSpacing_;
    }
}

void CCreditStatic::Compose(const platform::PixelView& surface, const CRect& column) const {
    CDib screen;
    screen.CreateFromPixels(surface);
    if (!background_.IsValid()) {
        screen.Paste(&work_, 0, 0);
    } else {
        for (int y = 0; y < surface.height; y += background_.GetHeight()) {
            for (int x = 0; x < surface.width; x += background_.GetWidth())
                screen.Paste(&background_, x, y);
        }
        screen.BltTransparent(&work_, column.left, column.top, column.left, column.top,
                              column.Width(), column.Height(), KeyColour());
    }
    for (int y = 0; y < surface.height; ++y)
        std::memcpy(surface.At(0, y), screen.PixelAddress(0, y),
                    static_cast<std::size_t>(surface.width) * 3);
}

void CCreditStatic::OnPaint(const platform::PixelView& surface, const CRect&) {
    if (!scrolling_ && !work_.IsValid()) BuildStillPage();
    // Between StartScrolling and the first tick there is no image yet, and nothing is painted.
    if (!work_.IsValid()) return;
    // The still page is laid out across the full client width, not the column, so all of it is
    // composed.
    Compose(surface, scrolling_ ? ColumnRect() : GetClientRect());
}
