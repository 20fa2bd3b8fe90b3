// One pass over the bytes with a stack of the open elements' names; the pass ends at the first
// bound crossed, so a text of megabytes costs no more than the bounds.
#include "platform/ui/html/html_bounds.h"

#include "platform/core/text.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace platform {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Big5 lead bytes from here on begin Chinese characters; below are symbols, Greek and other
// letters.
constexpr unsigned char kFirstIdeographLead = 0xA4;

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (name == n) return true;
    }
    return false;
}

// Elements that never hold anything.
bool IsVoid(std::string_view name) {
    return IsOneOf(name,
                   {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input",
                    "isindex", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements that begin a line of their own, ending the word before them.
bool BreaksLine(std::string_view name) {
    return IsOneOf(name,
                   {"address", "blockquote", "br",    "caption", "center", "dd", "div", "dl", "dt",
                    "h1",      "h2",         "h3",    "h4",      "h5",     "h6", "hr",  "li", "ol",
                    "p",       "pre",        "table", "td",      "th",     "tr", "ul"});
}

// Where a tag starting at `at` ends: just past its ">", at a "<" that starts the next markup,
// or at the end of the text. A quote that starts a word (the tag's name, an attribute's name or
// its value) runs to its mate, and a ">" inside it ends nothing; elsewhere a quote is a
// character of the word, as the view reads it.
std::size_t EndOfTag(std::string_view html, std::size_t at) {
    for (std::size_t i = at + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '>') return i + 1;
        if (c == '<') return i;
        const char before = html[i - 1];
        if ((c == '"' || c == '\'') && (IsSpace(before) || before == '=' || before == '<')) {
            const std::size_t mate = html.find(c, i + 1);
            if (mate == std::string_view::npos) return html.size();
            i = mate;
        }
    }
    return html.size();
}

// Where the markup starting at `at` ends, for a comment ("<!-- ... -->") or any other
// construct: a declaration, a processing instruction or a tag.
std::size_t EndOfMarkup(std::string_view html, std::size_t at) {
    if (html.compare(at, 4, "<!--") == 0) {
        const std::size_t end = html.find("-->", at + 4);
        return end == std::string_view::npos ? html.size() : end + 3;
    }
    return EndOfTag(html, at);
}

std::size_t SkipSpaces(std::string_view html, std::size_t at) {
    while (at < html.size() && IsSpace(html[at]))
        ++at;
    return at;
}

// A tag's name as the view reads it: quoted, or up to a space, "/", ">", "<" or "=", in lower
// case. A name with a character reference in it may be any name once the view reads it.
std::string LowerName(std::string_view html, std::size_t from) {
    std::string name;
    const char quote =
        from < html.size() && (html[from] == '"' || html[from] == '\'') ? html[from] : 0;
    for (std::size_t i = quote ? from + 1 : from; i < html.size(); ++i) {
        const char c = html[i];
        if (quote ? c == quote : (IsSpace(c) || c == '/' || c == '>' || c == '<' || c == '='))
            break;
        name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

// Tables, and names that may read as one: the costliest element counts for any unknown.
bool IsTable(std::string_view name) {
    return name == "table" || name.find('&') != std::string_view::npos;
}

class NestingCount {
public:
    explicit NestingCount(const HtmlBounds& bounds) : bounds_(bounds) {}

    bool AddBytes(std::size_t count) {
        bytes_ += count << tables_;
        return bytes_ <= bounds_.maxWeightedBytes;
    }

    // Text: its bytes, and its words. A line breaks at a space or between Chinese characters;
    // a word of other characters (letters, digits, symbols, references, Big5 symbols and
    // foreign letters) is broken wherever it must, at a cost that grows with its square.
    bool AddText(std::string_view text) {
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = Big5CharLength(text, i);
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const bool breaks = IsSpace(text[i]) || (length == 2 && c >= kFirstIdeographLead);
            word_ = breaks ? 0 : word_ + length;
            if (word_ > bounds_.maxWordBytes) return false;
            i += length;
        }
        return AddBytes(text.size());
    }

    // A tag that starts a new line ends the word before it.
    void Tag(std::string_view name) {
        if (BreaksLine(name)) word_ = 0;
    }

    // A start tag; false once a bound is crossed.
    bool Open(const std::string& name, bool selfClosing) {
        CloseSiblings(name);
        const bool holds = !selfClosing && !IsVoid(name);
        if (holds) {
            open_.push_back(name);
            if (IsTable(name)) ++tables_;
        }
        elements_ += std::size_t{1} << tables_;
        return static_cast<int>(open_.size()) <= bounds_.maxDepth &&
               tables_ <= bounds_.maxTableDepth && elements_ <= bounds_.maxWeightedElements;
    }

    // An end tag closes its nearest open element and all opened inside it; one without an
    // open element is ignored.
    void Close(const std::string& name) {
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (open_[i] == name) {
                PopTo(i);
                return;
            }
        }
    }

private:
    // The start tags that end an unclosed sibling, as the view nests them: a paragraph, list
    // item, definition or option ends one of its kind just around it; a cell or row ends the
    // open cell or row of its table, with everything inside it.
    void CloseSiblings(std::string_view name) {
        if (!open_.empty() && IsOneOf(name, {"p", "li", "option"}) && open_.back() == name) {
            PopTo(open_.size() - 1);
        } else if (!open_.empty() && IsOneOf(name, {"dt", "dd"}) &&
                   IsOneOf(open_.back(), {"dt", "dd"})) {
            PopTo(open_.size() - 1);
        } else if (IsOneOf(name, {"td", "th"})) {
            CloseNearest({"td", "th"}, {"tr", "table"});
        } else if (name == "tr") {
            CloseNearest({"tr"}, {"table"});
        }
    }

    void CloseNearest(std::initializer_list<std::string_view> names,
                      std::initializer_list<std::string_view> stops) {
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (IsOneOf(open_[i], names)) {
                PopTo(i);
                return;
            }
            if (IsOneOf(open_[i], stops) || IsTable(open_[i])) return;
        }
    }

    void PopTo(std::size_t size) {
        while (open_.size() > size) {
            if (IsTable(open_.back())) --tables_;
            open_.pop_back();
        }
    }

    const HtmlBounds& bounds_;
    std::vector<std::string> open_;
    int tables_ = 0;
    std::size_t word_ = 0;
    std::size_t bytes_ = 0;
    std::size_t elements_ = 0;
};

} // namespace

// Every "<" starts markup, as the view reads it, even one followed by a space or a digit: the
// view opens an element for it.
bool IsWithinHtmlBounds(std::string_view html, const HtmlBounds& bounds) {
    NestingCount count(bounds);
    std::size_t i = 0;
    while (i < html.size()) {
        const std::size_t tag = html.find('<', i);
        if (tag == std::string_view::npos) return count.AddText(html.substr(i));
        if (!count.AddText(html.substr(i, tag - i))) return false;
        const std::size_t end = EndOfMarkup(html, tag);
        const std::size_t at = SkipSpaces(html, tag + 1);
        if (at < html.size() && html[at] == '/') {
            const std::string name = LowerName(html, SkipSpaces(html, at + 1));
            count.Tag(name);
            count.Close(name);
        } else if (at < html.size() && html[at] != '!' && html[at] != '?') {
            const std::string name = LowerName(html, at);
            const bool selfClosing = end >= 2 && html[end - 1] == '>' && html[end - 2] == '/';
            count.Tag(name);
            if (!count.Open(name, selfClosing)) return false;
        }
        if (!count.AddBytes(end - tag)) return false;
        i = end;
    }
    return true;
}

std::string HtmlAsPlainText(std::string_view big5Html, std::size_t maxBytes) {
    std::string text;
    std::size_t i = 0;
    while (i < big5Html.size() && text.size() <= maxBytes) {
        const std::size_t tag = std::min(big5Html.find('<', i), big5Html.size());
        // No more than one byte past the limit is kept, to learn where a character ends.
        text.append(big5Html.substr(i, std::min(tag - i, maxBytes + 1 - text.size())));
        i = tag < big5Html.size() ? EndOfMarkup(big5Html, tag) : tag;
    }
    return std::string(Big5Truncate(text, maxBytes));
}

} // namespace platform
