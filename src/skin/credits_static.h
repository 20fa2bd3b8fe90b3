// CCreditStatic: a credits roll. A list of lines scrolls upward one pixel per timer tick in a
// column centred in the control; the last byte of a line makes it a heading of one of three
// sizes (bytes 9, 10, 13 at first), a picture ("^": the text before it names one of the
// program's bitmaps) or, for any other byte, a body line; an empty line is a blank as tall as
// the text line before it. A text line stays for as many ticks as its font is tall (plus the line
// spacing); the list repeats.
// Behind the lines: a solid colour, a horizontal gradient or a tiled background picture. While
// stopped the control shows a still first page of the list.
#pragma once

#include "media/dib.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CCreditStatic : public platform::Window {
public:
    static constexpr std::uint32_t TIMER_CREDITS = 150;

    enum LineKind { kLargeHeading, kMediumHeading, kSmallHeading, kPicture, kBody, kBlank };

    // Loads one of the program's bitmaps by name; false when there is none.
    using BitmapSource = std::function<bool(const std::string& name, CDib& bitmap)>;

    CCreditStatic();
    ~CCreditStatic() override;

    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // The lines are the pieces of the text between separator bytes; the list starts again
    // from its first line (the timer runs on when scrolling).
    void SetCredits(std::string_view text, char separator);
    // False when there are no lines; else starts the timer at the chosen speed.
    bool StartScrolling();
    void EndScrolling();
    bool IsScrolling() const { return scrolling_; }

    // The speed the next start uses (index 0 to 2); a non-zero ms first replaces its interval.
    void SetSpeed(unsigned index, int ms = 0);
    // Colours: 0 background, 1 to 3 the headings from the largest, 4 body text.
    void SetColor(unsigned index, COLORREF colour);
    // Font heights in pixels: 0 to 2 the headings from the largest, 3 body text.
    void SetTextHeight(unsigned index, int height);
    // Font faces (Big5) and weights: 0 to 2 the headings from the largest (bold "Arial" at
    // first), 3 body text (light "Arial").
    void SetFace(unsigned index, const std::string& big5Face, int weight);
    // Rows of room under every text line, so that a face whose glyphs fill their height does
    // not touch the next line (0, the default: a line is as tall as its font).
    void SetLineSpacing(int rows);
    // The last bytes marking: 0 to 2 the headings from the largest, 3 a picture.
    void SetEscape(unsigned index, char code);
    // 0 solid; 1 background colour to black, 2 to white, 3 black to it, 4 white to it.
    void SetGradient(int mode);
    // The font of what has no font of its own: a picture line drawn as text when its picture
    // does not load, and the height of a blank line on the still page.
    void SetFont(const platform::Font& font);
    // Silver (0xC0C0C0) pixels of pictures become see-through.
    void SetTransparent(bool on);
    // A background picture tiled behind the lines; false (and none) when it does not load.
    bool SetBkImage(const std::string& name);
    // Where pictures and the background picture come from (none: every picture fails).
    void SetBitmapSource(BitmapSource source) { bitmaps_ = std::move(source); }

    const std::vector<std::string>& GetLines() const { return lines_; }
    LineKind KindOf(std::string_view line) const;
    int GetColumnWidth() const { return columnWidth_; }
    int GetLineHeight() const { return lineHeight_; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnTimer(std::uint32_t id) override;
    void OnPaint(const platform::PixelView& surface, const CRect&) override;

private:
    CRect ColumnRect() const;
    COLORREF KeyColour() const;
    const platform::Font& FontFor(int heightIndex);
    void TakeLine();
    void DrawTick();
    void DrawPicturePart();
    void FillBackground(CDib& image, const CRect& area) const;
    void BuildStillPage();
    void Compose(const platform::PixelView& surface, const CRect& column) const;

    COLORREF colours_[5];
    int textHeights_[4] = {21, 19, 17, 15};
    int lineSpacing_ = 0;
    std::string faces_[4] = {"Arial", "Arial", "Arial", "Arial"};
    int weights_[4] = {700, 700, 700, 100};
    char codes_[4] = {9, 10, 13, '^'};
    int speeds_[3] = {70, 40, 10};
    unsigned speedIndex_ = 1;
    std::vector<std::string> lines_;
    std::string current_;
    int counter_ = 1;
    std::size_t next_ = 0;
    int revealed_ = 0;
    int lineHeight_ = 15;
    int textHeight_ = 15; // of the last text line, without the spacing
    bool measure_ = false;
    CImage picture_;
    int pictureX_ = 0;
    int pictureBottom_ = 0;
    bool pictureMode_ = false;
    bool pictureFailed_ = false;
    CImage work_;
    CImage background_;
    bool firstPass_ = true;
    int gradient_ = 0;
    bool transparent_ = false;
    int columnWidth_ = 0;
    bool scrolling_ = false;
    BitmapSource bitmaps_;
    std::optional<platform::Font> fonts_[4];
    platform::Font defaultFont_;
};
