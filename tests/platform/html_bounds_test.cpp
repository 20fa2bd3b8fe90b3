// The bounds a written HTML text keeps before it is laid out: honest pages with unclosed
// paragraphs, items and cells pass; deep nesting, nested tables, huge bodies and markup hidden
// from a careless reader do not; and what is shown instead is the plain text, cut whole.
#include "platform/ui/html/html_bounds.h"

#include "support/hostile_html.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

using hostile::Nested;
using hostile::NestedTables;
using hostile::Repeat;

// Our own history page: 1,000 chat lines of the default skin's template.
std::string HistoryPage() {
    // One chat line opens four elements: two p, a span and a b. The second bytes of some Big5
    // characters here, such as 0x41 and 0x6E, are also ASCII letters.
    const std::string line =
        "<p style=\"margin:8px 0 0 0\"><span style=\"color:#8A6A3A; font-size:9pt\">2026/12/13 "
        "16:27:28</span>&nbsp; <b>player</b> \xB9\xEF opponent \xBB\xA1\xA1\x47</p>\n"
        "<p style=\"margin:2px 0 0 14px; color:#1E2A3A\">" +
        Repeat("\xA7\x41\xA6\x6E", 20) + "</p>\n";
    // A thousand lines make 4,000 elements, nearly all side by side. That is more than kHtmlBounds
    // lets through, while kOwnHtmlBounds must still accept it.
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=big5\">"
           "</head><body><div>history</div>" +
           Repeat(line, 1000);
}

} // namespace

// Depth alone does not decide: fifty table nests at the permitted depth fail side by side, and so
// does one with 500 words inside. An unclosed <b> must keep the next <p> from closing the one
// before, so 100 such pairs fail where 1,000 plain <p> pass. In the row of 500 divs, </div> must
// also close the b and i inside, or 1,000 elements would stay open before the tables.
TEST(HtmlBounds, HonestPagesPassAndHostileOnesDoNot) {
    // The limits are read from kHtmlBounds, so the rows at a bound and one past it move along when
    // it changes.
    const int depth = kHtmlBounds.maxDepth;
    const int tables = kHtmlBounds.maxTableDepth;
    // Rows past this bound divide it by the bytes of one piece and add one: for a bound of 100,
    // 100 / 6 + 1 = 17 references of six bytes make 102. Inline tags do not end a word, but table
    // cells do, and Chinese characters in a row do not add up to one.
    const std::size_t word = kHtmlBounds.maxWordBytes;
    struct Case {
        const char* what;
        std::string html;
        bool within;
        // A row without a fourth value is held to kHtmlBounds; the rows for our own page name
        // kOwnHtmlBounds instead.
        const HtmlBounds& bounds = kHtmlBounds;
    } cases[] = {
        {"empty", "", true},
        {"a notice", "<html><body><p>Hello <b>all</b><br>welcome<hr/><img src=x></body></html>",
         true},
        {"unclosed paragraphs", Repeat("<p>line", 1000), true},
        {"unclosed items", "<ul>" + Repeat("<li>item<ul><li>sub</ul>", 300) + "</ul>", true},
        {"unclosed cells and rows", "<table>" + Repeat("<tr><td>a<td><b>b</b><th>c", 200), true},
        {"unclosed definitions and options",
         "<dl>" + Repeat("<dt>t<dd>d", 500) + "</dl><select>" + Repeat("<option>o", 500), true},
        {"comments and declarations",
         "<!DOCTYPE html>" + Repeat("<!-- <table><table> -->", 1000) + "<?xml x?>", true},
        {"void elements", Repeat("<br><img src=a><input><meta x=y>", 500), true},
        {"self-closing", Repeat("<div/><span />", 1000), true},
        {"Chinese text without spaces", Repeat("\xA4\xA4\xA4\xE5", 8000), true},
        {"our history page", HistoryPage(), true, kOwnHtmlBounds},
        {"our history page as a server's text", HistoryPage(), false},
        {"elements at the depth", Nested("<div>", "</div>", depth), true},
        {"elements past the depth", Nested("<div>", "</div>", depth + 1), false},
        {"tables at the depth", NestedTables(tables), true},
        {"tables past the depth", NestedTables(tables + 1), false},
        {"3,000 nested tables", NestedTables(3000), false},
        {"3,000 nested tables in our own page", NestedTables(3000), false, kOwnHtmlBounds},
        {"100,000 nested <b>", Nested("<b>", "</b>", 100000), false},
        {"a paragraph inside every unclosed <b>", Repeat("<p><b>x", 100), false},
        {"tables at the depth, side by side", Repeat(NestedTables(tables), 50), false},
        {"text deep in tables", NestedTables(tables, Repeat("xx ", 500)), false},
        {"flat elements", Repeat("<b>x</b>", 5000), false},
        {"huge flat text", Repeat("word ", 3 * 1024 * 1024), false},
        {"a word at the bound", std::string(word, 'x') + " " + std::string(word, 'x'), true},
        {"a word past the bound", std::string(word + 1, 'x'), false},
        {"a word of references", Repeat("&nbsp;", word / 6 + 1), false},
        {"a word of Big5 letters", Repeat("\xA3\x44", word / 2 + 1), false},
        {"a word across inline tags", Repeat("<b>xxxx</b>", word / 4 + 1), false},
        {"words ended by lines", "<table>" + Repeat("<tr><td>1234<td>5678", 300), true},
        {"'>' in quoted attributes", Repeat("<a title=\"><div>\">", depth + 1), false},
        {"a quote inside a word hides nothing", Repeat("<b x\"><div>", depth), false},
        {"spaced, quoted and upper-case names", Repeat("< TABLE><\"tr\"><Td >", tables + 1), false},
        {"end tags close the elements inside them",
         Repeat("<div><b><i>x</div>", 500) + NestedTables(tables), true},
        {"an end tag with no open element closes nothing", Repeat("<div></span>", depth + 1),
         false},
        {"a stray '<' opens an element as the view reads it", Repeat("1 <2 ", depth + 1), false},
        {"a name with a reference counts as a table", Repeat("<t&#97;ble>", tables + 1), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWithinHtmlBounds(c.html, c.bounds), c.within) << c.what;
}

TEST(HtmlBounds, PlainTextDropsTheMarkupAndStopsAtTheLimit) {
    // The '>' inside the quotes must not end the tag, and the tags within the comment go with it.
    // No space or line break takes the place of <br/>.
    EXPECT_EQ(HtmlAsPlainText("<p class=\"a>b\">one<!-- <b>x</b> -->two</p><br/>three"),
              "onetwothree");
    // A tag that never closes takes the rest of the text with it.
    EXPECT_EQ(HtmlAsPlainText("a <unclosed"), "a ");
    // A Big5 character is kept whole or not at all.
    EXPECT_EQ(HtmlAsPlainText("ab\xA4\xA4<b>c</b>", 3), "ab");
    // Tags do not count towards the limit: "ab" and the two-byte character fill the 4 bytes, and
    // "c" is left out. With 3 the character would end one byte too late.
    EXPECT_EQ(HtmlAsPlainText("ab<b>\xA4\xA4</b>c", 4), "ab\xA4\xA4");
    const std::string huge = Repeat("<b>\xA4\xA4", 4 * 1024 * 1024);
    const std::string text = HtmlAsPlainText(huge);
    // The input is 20 MiB with 8 MiB of text in it. The result must stop at the default limit,
    // counted in whole two-byte characters.
    EXPECT_EQ(text, Repeat("\xA4\xA4", kMaxHtmlPlainBytes / 2));
}
