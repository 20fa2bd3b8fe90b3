// CColorText: one run of text with its own colour, bold, italic and underline flags and
// background, plus a hidden tail: what followed the separator 0x01 0x02 in the source text (the
// marquee keeps a link address there).
//
// Texts come from the server, so their lengths are capped: the shown text at kMaxColorText
// bytes and the tail at kMaxColorTail bytes, both cut at a Big5 character boundary.
#pragma once

#include "platform/core/wintypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The system's button-face colour: a background of -1 given to any setter is stored as it.
constexpr COLORREF kButtonFaceColor = RGB(240, 240, 240);
constexpr COLORREF kUseButtonFace = 0xFFFFFFFF;

// Bits of the colour word above the RGB text colour.
constexpr std::uint32_t kColorTextRgbMask = 0x00FFFFFF;
constexpr std::uint32_t kColorTextBold = 0x01000000;
constexpr std::uint32_t kColorTextItalic = 0x02000000;
constexpr std::uint32_t kColorTextUnderline = 0x04000000;

// The two bytes that part a segment's text from its tail.
constexpr std::string_view kColorTextSeparator{"\x01\x02", 2};

constexpr std::size_t kMaxColorText = 4096;
constexpr std::size_t kMaxColorTail = 2083;

class CColorText {
public:
    CColorText();
    // The text taken whole, no separator handling; null is an empty text.
    CColorText(const char* text, std::uint32_t colorWord, COLORREF background);
    // The source split at the first separator that has at least one byte before it.
    CColorText(const std::string& source, std::uint32_t colorWord, COLORREF background);

    // A segment made from this segment's tail by the splitting constructor, colour word 0 and
    // the button-face background.
    CColorText GetTail() const;

    const std::string& GetText() const { return text_; }
    const std::string& GetTailText() const { return tail_; }

    void SetColorStyle(std::uint32_t word) { word_ = word; }
    std::uint32_t GetColorStyle() const { return word_; }
    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return word_ & kColorTextRgbMask; }
    void SetBold(bool on) { SetBit(kColorTextBold, on); }
    void SetItalic(bool on) { SetBit(kColorTextItalic, on); }
    void SetUnderline(bool on) { SetBit(kColorTextUnderline, on); }
    int IsBold() const { return (word_ & kColorTextBold) ? 1 : 0; }
    int IsItalic() const { return (word_ & kColorTextItalic) ? 1 : 0; }
    int IsUnderline() const { return (word_ & kColorTextUnderline) ? 1 : 0; }
    // kUseButtonFace (-1) stores the button-face colour.
    void SetBackColor(COLORREF colour);
    COLORREF GetBackColor() const { return back_; }

private:
    void SetBit(std::uint32_t bit, bool on) { word_ = on ? (word_ | bit) : (word_ & ~bit); }

    std::string text_;
    std::uint32_t word_ = 0;
    COLORREF back_ = kButtonFaceColor;
    std::string tail_;
};

// kUseButtonFace as the button-face colour, any other colour as it is.
COLORREF ResolveBackColor(COLORREF colour);
