// The HTML control's text operations on its written text: the body's inner HTML, marking the
// matches of a text with spans and taking the spans out again.
#include "skin/html_source.h"

#include <gtest/gtest.h>

namespace {

// The body tag is found in either case and with attributes. Its content runs to the closing tag
// or, when that is missing, to the end of the text. Without a body tag the result is what remains
// once the doctype, the head and the html tags are dropped. The name must match whole, so
// bodyguard is ordinary content.
TEST(HtmlSource, BodyInnerHtml) {
    struct Case {
        const char* html;
        const char* body;
    } cases[] = {
        {"<html><head><title>t</title></head><BODY bgcolor=#fff><p>a</p></Body></html>",
         "<p>a</p>"},
        {"<body>unclosed <b>x</b>", "unclosed <b>x</b>"},
        {"<!DOCTYPE html><html><head><style>p{}</style></head><p>no body tag</p></html>",
         "<p>no body tag</p>"},
        {"plain <i>text</i>", "plain <i>text</i>"},
        {"<bodyguard>not a body</bodyguard>", "<bodyguard>not a body</bodyguard>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BodyInnerHtml(c.html), c.body) << c.html;
}

TEST(HtmlSource, HighlightMarksMatchesInTheTextOnly) {
    // The opening tag exactly as HighlightHtml writes it: id first, then style, both in single
    // quotes, built from its last two arguments. The marked text keeps its own case, so a search
    // for cat wraps Cat as Cat.
    const std::string s = "<span id='h' style='color:red'>";
    struct Case {
        const char* name;
        std::string html;
        std::string text;
        long flags;
        std::string marked;
    } cases[] = {
        {"every match, either case", "Cat cat CAT", "cat", 0,
         s + "Cat</span> " + s + "cat</span> " + s + "CAT</span>"},
        {"match case", "Cat cat", "cat", kHtmlFindMatchCase, "Cat " + s + "cat</span>"},
        {"whole words", "cat category bobcat cat.", "cat", kHtmlFindWholeWord,
         s + "cat</span> category bobcat " + s + "cat</span>."},
        {"never inside a tag, a script, a style or a comment",
         "<a title='cat' href=cat>cat</a><script>cat()</script><style>.cat{}</style>"
         "<!-- cat -->",
         "cat", 0,
         "<a title='cat' href=cat>" + s +
             "cat</span></a><script>cat()</script>"
             "<style>.cat{}</style><!-- cat -->"},
        {"not across a tag", "ca<b>t</b>", "cat", 0, "ca<b>t</b>"},
        // \xA5\x41 is one character whose trail byte reads "A": a search for "a" must not
        // find it, and a search for the character finds it whole.
        {"a double-byte character's trail byte is no letter", "\xA5\x41 a", "a", 0,
         "\xA5\x41 " + s + "a</span>"},
        {"a double-byte text", "x\xA5\x41y", "\xA5\x41", 0, "x" + s + "\xA5\x41</span>y"},
        {"a lone space keeps its width", "a b", " ", 0, "a" + s + "&nbsp;</span>b"},
        {"an empty text marks nothing", "abc", "", 0, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighlightHtml(c.html, c.text, c.flags, "color:red", "h"), c.marked) << c.name;
}

// The end tag taken out is the one paired with the removed start tag, not the next one met: in the
// third case the end tag of the class=k span stays and the later one goes. The id is compared
// whole, so hh survives a removal of h.
TEST(HtmlSource, RemoveHighlightTakesOutTheSpansOfTheIdOnly) {
    struct Case {
        const char* html;
        const char* left;
    } cases[] = {
        {"a<span id='h' style='x'>b</span>c<SPAN ID=\"h\">d</SPAN>", "abcd"},
        {"<span id='other'>b</span><span id='hh'>c</span>",
         "<span id='other'>b</span><span id='hh'>c</span>"},
        {"<span id='h'>a<span class=k>b</span>c</span>d", "a<span class=k>b</span>cd"},
        {"<span id=h><span id='h'>x</span></span>y", "xy"},
        {"<span id='h'>unclosed", "unclosed"},
        {"<spanner id='h'>kept</spanner>", "<spanner id='h'>kept</spanner>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveHighlightHtml(c.html, "h"), c.left) << c.html;

    // Flags 0 also match inside words, so both cat and the start of cats get a span; taking them
    // out must give the page back byte for byte.
    const std::string page = "<p>one cat, two cats</p>";
    EXPECT_EQ(RemoveHighlightHtml(HighlightHtml(page, "cat", 0, "s", "h"), "h"), page);
}

} // namespace
