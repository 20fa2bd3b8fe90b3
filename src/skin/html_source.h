// Operations on an HTML text as the HTML control keeps it (Big5 bytes): the document body's
// inner HTML, marking the matches of a text with spans, and taking such spans out again.
// Markup is read as the light view reads it: every "<" begins a tag that ends at the next ">";
// the contents of scripts, styles and comments are no text.
#pragma once

#include <string>

// Search flags of the control's find and highlight, with the browser's values.
constexpr long kHtmlFindWholeWord = 2;
constexpr long kHtmlFindMatchCase = 4;

// What lies inside <body>; without a body tag, all but the head, the html tags and the
// declarations.
std::string BodyInnerHtml(const std::string& html);

// Wraps every match of `text` in the document's text in <span id='ID' style='STYLE'>. A
// match lies within one run of text between two tags; without kHtmlFindMatchCase ASCII
// letters match either case; with kHtmlFindWholeWord no letter or digit touches it.
std::string HighlightHtml(const std::string& html, const std::string& text, long flags,
                          const std::string& style, const std::string& id);

// Replaces every span element whose id is `id` by what it holds.
std::string RemoveHighlightHtml(const std::string& html, const std::string& id);
