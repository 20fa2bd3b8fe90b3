// The bounds a written HTML text must keep before the light view lays it out.
//
// The view's layout is recursive and lays every table out twice to size its columns, so the
// work grows with the nesting: thousands of nested elements overflow the stack, and a few
// dozen nested tables take minutes. The texts come from the server, so a text is laid out as
// HTML only when it is small and shallow enough to be laid out at once; any other is shown as
// plain text with its tags dropped, cut to a length that is quick to show (HtmlAsPlainText).
//
// What counts is read the way the view reads it, never more leniently: every "<" begins markup;
// void elements, self-closing tags, comments and declarations open nothing; an unclosed <p>,
// <li>, <dt>, <dd> or <option> is closed by a sibling of its kind opened right inside it, an
// unclosed cell or row by the next cell or row of its table, any element by an end tag of an
// element around it. Bounded are the open elements, the tables among them, the size and the
// number of elements, where what lies inside k tables counts 2^k times as the layout does its
// work, and the longest word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct HtmlBounds {
    // Open elements at once.
    int maxDepth = 0;
    // Tables inside tables.
    int maxTableDepth = 0;
    // Bytes and elements, each weighted by 2^(tables around it).
    std::size_t maxWeightedBytes = 0;
    std::size_t maxWeightedElements = 0;
    // Bytes of text without a place to break a line: the view breaks such a word anywhere,
    // at a cost that grows with the square of its length.
    std::size_t maxWordBytes = 0;
};

// The bounds of the server's texts: past any honest page, and the largest text within them
// laid out in tens of milliseconds.
constexpr HtmlBounds kHtmlBounds{64, 6, 64 * 1024, 4 * 1024, 1024};
// The bounds of our own pages, which hold the players' texts escaped: as deep as the server's,
// and large enough for the longest chat history (1,000 lines) to show whole.
constexpr HtmlBounds kOwnHtmlBounds{64, 6, 512 * 1024, 16 * 1024, 1024};
// The most of an HTML text shown as plain text.
constexpr std::size_t kMaxHtmlPlainBytes = 16 * 1024;

// Whether the HTML text (Big5) keeps the bounds. Reads no further than the first bound crossed.
bool IsWithinHtmlBounds(std::string_view html, const HtmlBounds& bounds = kHtmlBounds);

// The text of the HTML with its tags, comments and declarations dropped and nothing else
// changed, cut to at most maxBytes without splitting a Big5 character.
std::string HtmlAsPlainText(std::string_view big5Html, std::size_t maxBytes = kMaxHtmlPlainBytes);

} // namespace platform
