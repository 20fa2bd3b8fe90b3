#include "skin/marquee_item.h"

namespace {

// Space in front of every item, so items never run into each other as they scroll by.
constexpr char kLeadingBlanks[] = "        ";

} // namespace

CColorText MakeMarqueeItem(const std::string& text, const std::string& link, COLORREF colour,
                           bool italic, bool bold, bool underline) {
    std::uint32_t word = colour & kColorTextRgbMask;
    if (italic) word |= kColorTextItalic;
    if (bold) word |= kColorTextBold;
    if (underline) word |= kColorTextUnderline;
    std::string source = kLeadingBlanks;
    source += text;
    source += kColorTextSeparator;
    source += link;
    return CColorText(source, word, kUseButtonFace);
}
