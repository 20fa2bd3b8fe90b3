// MakeMarqueeItem: one coloured, clickable item of the main dialog's scrolling marquee. The
// main dialog's default item, the stored marquee lines read at start-up and the server's
// marquee records are all made with it, so they look and click alike.
#pragma once

#include "skin/color_text.h"

#include <string>

// The item shows eight blanks and the text; its tail (after the bytes 1, 2) is the link a
// click hands to the browser. The colour is the RGB text colour; the styles become the colour
// word's bits. No background of its own (the marquee's shows through as button face).
CColorText MakeMarqueeItem(const std::string& text, const std::string& link, COLORREF colour,
                           bool italic, bool bold, bool underline);
