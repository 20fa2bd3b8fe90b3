/*
 * Edits HTML as plain text by scanning for "<" and ">", without building a tree. Marking copies
 * markup through unchanged and hands each run of text between tags to a matcher that steps by
 * whole Big5 characters. Unmarking finds the start tags with the given id and takes each out
 * together with its matching end tag. The public functions share no state and return a new string.
 * Tag and attribute names to look for must be in lower case, since only the document's side is
 * folded.
 */
#include "skin/html_source.h"

#include <string_view>

namespace {

constexpr std::size_t npos = std::string::npos;

bool IsLead(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x81 && u <= 0xFE;
}

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsWordByte(char c) {
    return (c >= '0' && c <= '9') || (Fold(c) >= 'a' && Fold(c) <= 'z') || c == '_';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    // Checking at first keeps the unsigned subtraction from wrapping round.
    if (at > text.size() || text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Fold(text[at + i]) != word[i]) return false;
    return true;
}

std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (StartsWithNoCase(text, at, word)) return at;
    return npos;
}

// Whether a tag named `name` (lower case) begins at `at`: "<name" then a space, "/" or ">".
bool TagAt(std::string_view html, std::size_t at, std::string_view name) {
    if (at >= html.size() || html[at] != '<' || !StartsWithNoCase(html, at + 1, name)) return false;
    const std::size_t after = at + 1 + name.size();
    // Rejects longer names: looking for "head" in "<header>", the byte after the name is "e".
    // Source that ends right after the name still counts.
    return after == html.size() || IsSpace(html[after]) || html[after] == '>' || html[after] == '/';
}

std::size_t FindTag(std::string_view html, std::string_view name, std::size_t from) {
    for (std::size_t at = html.find('<', from); at != npos; at = html.find('<', at + 1))
        if (TagAt(html, at, name)) return at;
    return npos;
}

// The end (one past) of the markup that begins at `at`: a comment, a script or style with
// its contents, or a tag.
std::size_t MarkupEnd(std::string_view html, std::size_t at) {
    // Tested first, because a comment may hold a ">" before its end.
    if (StartsWithNoCase(html, at, "<!--")) {
        const std::size_t end = html.find("-->", at + 4);
        return end == npos ? html.size() : end + 3;
    }
    const std::size_t tagEnd = html.find('>', at);
    if (tagEnd == npos) return html.size();
    for (std::string_view raw : {std::string_view("script"), std::string_view("style")}) {
        if (!TagAt(html, at, raw)) continue;
        const std::string close = "</" + std::string(raw);
        // Script and style contents may hold a "<" that begins no tag, so the search goes for the
        // end tag alone; without one, the rest of the source belongs to the element.
        const std::size_t closeAt = FindNoCase(html, close, tagEnd + 1);
        const std::size_t closeEnd = closeAt == npos ? npos : html.find('>', closeAt);
        return closeEnd == npos ? html.size() : closeEnd + 1;
    }
    return tagEnd + 1;
}

// Removes every tag named `name` and its end tags, leaving what lies between.
void EraseTags(std::string& html, std::string_view name) {
    // TagAt compares what follows the "<", so the slash makes it match an end tag.
    const std::string close = "/" + std::string(name);
    for (std::size_t at = html.find('<'); at != npos; at = html.find('<', at)) {
        if (!TagAt(html, at, name) && !TagAt(html, at, close)) {
            ++at;
            continue;
        }
        const std::size_t end = html.find('>', at);
        // at stays put, because the text after the tag has moved down to it and may begin with
        // another tag.
        html.erase(at, end == npos ? npos : end + 1 - at);
    }
}

// Whether `text` matches `run` at the character boundary `at`. A double-byte character
// matches only itself, so a trail byte that looks like a letter never folds.
bool MatchesAt(std::string_view run, std::size_t at, std::string_view text, bool matchCase) {
    if (run.size() - at < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char want = text[i];
        const char have = run[at + i];
        if (IsLead(want) && i + 1 < text.size()) {
            if (have != want || run[at + i + 1] != text[i + 1]) return false;
            ++i;
        } else if (matchCase ? have != want : Fold(have) != Fold(want)) {
            return false;
        }
    }
    return true;
}

std::string MarkRun(std::string_view run, std::string_view text, long flags,
                    const std::string& before) {
    const bool matchCase = (flags & kHtmlFindMatchCase) != 0;
    const bool wholeWord = (flags & kHtmlFindWholeWord) != 0;
    std::string out;
    // Whether the character before at is an ASCII letter, digit or underscore. Whole-word "cat" in
    // "cats cat" fails at 0, where "s" follows, and matches at 5, after a space and at the end of
    // the run.
    bool afterWord = false;
    std::size_t at = 0;
    while (at < run.size()) {
        // Stepping over both bytes of a double-byte character keeps a match from beginning at a
        // trail byte.
        const std::size_t length = IsLead(run[at]) && at + 1 < run.size() ? 2 : 1;
        if (MatchesAt(run, at, text, matchCase)) {
            const std::size_t end = at + text.size();
            const bool endsWord = end == run.size() || !IsWordByte(run[end]);
            if (!wholeWord || (!afterWord && endsWord)) {
                // A lone space would vanish inside the span; the entity keeps it.
                out += before;
                if (text == " ")
                    out += "&nbsp;";
                else
                    out.append(run, at, text.size());
                out += "</span>";
                afterWord = length == 1 && IsWordByte(run[end - 1]);
                // The search goes on behind the match, so matches never overlap: "aa" in "aaa" is
                // marked once.
                at = end;
                continue;
            }
        }
        out.append(run, at, length);
        afterWord = length == 1 && IsWordByte(run[at]);
        at += length;
    }
    return out;
}

// The value of the attribute `name` (lower case) of the tag html[at, end); false when the tag
// has none.
bool AttributeOf(std::string_view tag, std::string_view name, std::string& value) {
    std::size_t at = 1;
    while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '>' && tag[at] != '/')
        ++at; // the tag's name
    while (at < tag.size()) {
        while (at < tag.size() && (IsSpace(tag[at]) || tag[at] == '/'))
            ++at;
        if (at >= tag.size() || tag[at] == '>') return false;
        const std::size_t nameStart = at;
        while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '=' && tag[at] != '>')
            ++at;
        const std::string_view attribute = tag.substr(nameStart, at - nameStart);
        while (at < tag.size() && IsSpace(tag[at]))
            ++at;
        // Stays empty for an attribute without "=", which still counts as present.
        std::string found;
        if (at < tag.size() && tag[at] == '=') {
            ++at;
            while (at < tag.size() && IsSpace(tag[at]))
                ++at;
            if (at < tag.size() && (tag[at] == '\'' || tag[at] == '"')) {
                const char quote = tag[at];
                const std::size_t close = tag.find(quote, at + 1);
                const std::size_t end = close == npos ? tag.size() : close;
                found = std::string(tag.substr(at + 1, end - at - 1));
                // After an unclosed quote this is one past the size, and the outer loop ends.
                at = end + 1;
            } else {
                const std::size_t start = at;
                while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '>')
                    ++at;
                found = std::string(tag.substr(start, at - start));
            }
        }
        // StartsWithNoCase alone would take "idx" for "id", hence the size test. The first
        // attribute of that name wins.
        if (attribute.size() == name.size() && StartsWithNoCase(attribute, 0, name)) {
            value = found;
            return true;
        }
    }
    return false;
}

} // namespace

std::string BodyInnerHtml(const std::string& html) {
    const std::size_t body = FindTag(html, "body", 0);
    if (body != npos) {
        const std::size_t tagEnd = html.find('>', body);
        if (tagEnd == npos) return std::string();
        const std::size_t end = FindNoCase(html, "</body", tagEnd + 1);
        // In "<body>hi</body>" tagEnd is 5 and end is 8, so two bytes are taken from 6. Without an
        // end tag the body runs to the end of the source.
        return html.substr(tagEnd + 1, end == npos ? npos : end - tagEnd - 1);
    }
    std::string out = html;
    const std::size_t head = FindTag(out, "head", 0);
    if (head != npos) {
        const std::size_t close = FindNoCase(out, "</head", head);
        const std::size_t end = close == npos ? npos : out.find('>', close);
        // A head without an end tag takes all that follows it along.
        out.erase(head, end == npos ? npos : end + 1 - head);
    }
    EraseTags(out, "html");
    EraseTags(out, "!doctype");
    return out;
}

std::string HighlightHtml(const std::string& html, const std::string& text, long flags,
                          const std::string& style, const std::string& id) {
    // An empty text would match everywhere with no length, and MarkRun would never move on.
    if (text.empty()) return html;
    const std::string before = "<span id='" + id + "' style='" + style + "'>";
    std::string out;
    std::size_t at = 0;
    while (at < html.size()) {
        if (html[at] == '<') {
            const std::size_t end = MarkupEnd(html, at);
            out.append(html, at, end - at);
            at = end;
            continue;
        }
        std::size_t next = html.find('<', at);
        if (next == npos) next = html.size();
        out += MarkRun(std::string_view(html).substr(at, next - at), text, flags, before);
        at = next;
    }
    return out;
}

std::string RemoveHighlightHtml(const std::string& html, const std::string& id) {
    std::string out = html;
    std::size_t from = 0;
    for (std::size_t at = FindTag(out, "span", from); at != npos; at = FindTag(out, "span", from)) {
        const std::size_t tagEnd = out.find('>', at);
        if (tagEnd == npos) break;
        std::string value;
        if (!AttributeOf(std::string_view(out).substr(at, tagEnd + 1 - at), "id", value) ||
            value != id) {
            // A span with another id stays, and the search goes on behind its start tag, so spans
            // inside it are still looked at.
            from = tagEnd + 1;
            continue;
        }
        // Its end tag: the first one that closes no span opened inside it.
        int depth = 1;
        std::size_t scan = tagEnd + 1;
        std::size_t closeAt = npos;
        for (;;) {
            const std::size_t open = FindTag(out, "span", scan);
            const std::size_t close = FindTag(out, "/span", scan);
            if (close == npos) break;
            // In "<span id='a'>x<span>y</span>z</span>" the inner start tag raises depth to 2, the
            // first end tag lowers it to 1 and the second to 0, so the second is taken.
            if (open != npos && open < close) {
                ++depth;
                scan = open + 1;
                continue;
            }
            if (--depth == 0) {
                closeAt = close;
                break;
            }
            scan = close + 1;
        }
        const std::size_t closeEnd = closeAt == npos ? npos : out.find('>', closeAt);
        // The end tag goes first: it lies behind the start tag, so at and tagEnd still hold for
        // the second erase. Without an end tag the start tag goes alone.
        if (closeEnd != npos) out.erase(closeAt, closeEnd + 1 - closeAt);
        out.erase(at, tagEnd + 1 - at);
        // Continues at the same place, since the span's contents now begin there and may
        // themselves start with a marked span.
        from = at;
    }
    return out;
}
