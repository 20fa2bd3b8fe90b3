// CMultiColorStatic: a label of coloured segments (CColorText) drawn side by side on one line,
// each in its own colour, style and background, with a font built per style from the label's
// font: the height follows the label's height times the font scale (unless switched off) and
// the face is the label's face name.
//
// Segment widths and the fonts are measured once per change, not per paint: the marquee that
// derives from this label repaints a one-pixel column at every tick.
#pragma once

#include "skin/color_text.h"

#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CMultiColorStatic : public platform::Window {
public:
    // More segments than this are refused: the list is filled from server text.
    static constexpr int kMaxSegments = 1000;

    CMultiColorStatic();
    ~CMultiColorStatic() override;

    // Makes the hidden label in the parent's client area.
    bool Create(platform::Window& parent, const CRect& rect, int controlId);

    // index < count replaces, index == count appends; an index out of 0..count, an empty text
    // or a full list: false and nothing changes.
    bool SetSegment(int index, const CColorText& segment);
    // A copy; an empty segment for an index out of range.
    CColorText GetSegment(int index) const;
    bool AddText(const char* text, std::uint32_t colorWord, COLORREF background);
    bool AddSegment(const CColorText& segment);
    bool RemoveSegment(int index);
    void RemoveAllSegments();
    int GetSegmentCount() const { return static_cast<int>(segments_.size()); }

    // kUseButtonFace for the button-face colour.
    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return back_; }

    void SetText(const char* text);
    // The segment texts joined in order, tails left out.
    const std::string& GetText();
    // Zero-fills the buffer, copies at most size - 1 bytes and a NUL; returns the joined
    // length.
    int GetText(char* buffer, int size);

    // The label's font (the window font of the segments); without one the segments are drawn
    // in the default font at its own height.
    void SetFont(const platform::Font& font);
    void SetAutoFontHeight(bool on);
    void SetFontScale(float scale);
    void SetFontName(const std::string& big5Face);
    // The font a segment is drawn with.
    platform::Font CreateSegmentFont(const CColorText& segment) const;

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;

    // Where the first segment starts (the marquee moves it).
    virtual int Origin() const { return 0; }
    // Paints the background and the segments inside `clip`, the first segment at Origin(), or
    // at `origin`. A pixel depends only on its place relative to the first segment's start, as
    // long as it lies inside the client area.
    void PaintSegments(const platform::PixelView& surface, const CRect& clip);
    void PaintSegments(const platform::PixelView& surface, const CRect& clip, long long origin);
    // Width of every segment in its font, in list order.
    const std::vector<int>& SegmentWidths();
    int TotalWidth();
    // Everything is drawn again at the next paint.
    void RepaintAll();
    // Counts the changes of what the label shows (text, fonts, colours, size).
    unsigned Revision() const { return revision_; }
    CRect client_;

private:
    void Changed();
    void ForgetFonts();
    const platform::Font& StyleFont(std::uint32_t colorWord);

    std::vector<CColorText> segments_;
    std::string joined_;
    bool autoHeight_ = true;
    float scale_ = 1.0f;
    std::string face_;
    std::optional<platform::Font> font_;
    COLORREF back_ = kButtonFaceColor;
    std::array<std::optional<platform::Font>, 8> styleFonts_;
    std::vector<int> widths_;
    bool widthsValid_ = false;
    unsigned revision_ = 0;
};
