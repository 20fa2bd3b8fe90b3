/*
 * Builds coloured text runs, cutting text and tail separately to their byte caps and resolving the
 * button-face marker before a background is stored. Later separators stay inside the tail, so
 * repeated GetTail calls can peel off a chain of segments.
 */
#include "skin/color_text.h"

#include "platform/core/text.h"

COLORREF ResolveBackColor(COLORREF colour) {
    return colour == kUseButtonFace ? kButtonFaceColor : colour;
}

CColorText::CColorText() = default;

CColorText::CColorText(const char* text, std::uint32_t colorWord, COLORREF background)
    : text_(platform::Big5Truncate(text ? text : "", kMaxColorText)), word_(colorWord),
      back_(ResolveBackColor(background)) {}

CColorText::CColorText(const std::string& source, std::uint32_t colorWord, COLORREF background)
    : word_(colorWord), back_(ResolveBackColor(background)) {
    // "ab", the separator, then "cd" gives at = 2: the text is "ab" and the tail starts at byte 4.
    const std::size_t at = source.find(kColorTextSeparator);
    // A separator at the very start parts nothing: the whole source is the text.
    const bool split = at != std::string::npos && at > 0;
    const std::string_view view(source);
    const std::string_view text = split ? view.substr(0, at) : view;
    text_ = std::string(platform::Big5Truncate(text, kMaxColorText));
    if (split)
        tail_ = std::string(
            platform::Big5Truncate(view.substr(at + kColorTextSeparator.size()), kMaxColorTail));
}

CColorText CColorText::GetTail() const {
    return CColorText(tail_, 0, kUseButtonFace);
}

void CColorText::SetTextColor(COLORREF colour) {
    // The style bits survive: 0x01FF0000 given 0x0000FF becomes 0x010000FF.
    word_ = (word_ & ~kColorTextRgbMask) | (colour & kColorTextRgbMask);
}

void CColorText::SetBackColor(COLORREF colour) {
    back_ = ResolveBackColor(colour);
}
