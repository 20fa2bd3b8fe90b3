// The HTML control's document operations: reading, finding and marking its written text, the
// program's own pages, and the token splitter.
#include "foundation/app_globals.h"
#include "skin/html_ctrl.h"
#include "skin/html_source.h"
#include "skin/program_resources.h"
#include "skin/skin_plain_message_box.h"

#include <cstdio>

namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhite(text[begin]))
        ++begin;
    while (end > begin && IsWhite(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool IsLeadByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x81 && u <= 0xFE;
}

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

// A script name or names joined by dots, and nothing else a page could be made to run.
bool IsScriptName(const std::string& name) {
    // True where a name must begin: at the start and after each dot. So "a.b1" passes, while "1a",
    // ".a" and "a..b" fail at the character that cannot begin a name.
    bool atStart = true;
    for (char c : name) {
        if (c == '.' && !atStart) {
            atStart = true;
        } else if (IsNameStart(c) || (!atStart && c >= '0' && c <= '9')) {
            atStart = false;
        } else {
            return false;
        }
    }
    // Still true for an empty name or one that ends in a dot, so both are refused.
    return !atStart;
}

// The text (Big5) as a script's string literal. A double-byte character goes whole, so its
// trail byte is never read as a quote or a backslash.
std::string ScriptString(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lead byte at the very end has no partner and is copied alone by the last branch.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            out.append(text, i, 2);
            ++i;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            // A raw line break would end the literal early, so control bytes go as two hex digits:
            // 0x0A becomes \x0a.
            out += "\\x";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

void CHtmlCtrl::GetBodyHtml(std::string& out) {
    out.clear();
    if (!ShowsWebPage()) {
        out = BodyInnerHtml(m_html);
        return;
    }
    std::string body;
    if (EvaluateScript("document.body ? document.body.innerHTML : ''", body)) out = body;
}

// Builds the call as script text and evaluates it: "a.b" with x and y gives a.b("x", "y"), and
// null arguments give a.b(). On failure *result keeps its old value.
bool CHtmlCtrl::CallScript(const std::string& function, const std::vector<std::string>* arguments,
                           std::string* result) {
    // The name goes into the script unquoted, unlike the arguments, so it is checked before
    // anything is built.
    if (!ShowsWebPage() || !IsScriptName(function)) return false;
    std::string call = function + "(";
    if (arguments) {
        for (std::size_t i = 0; i < arguments->size(); ++i)
            call += (i ? ", " : "") + ScriptString((*arguments)[i]);
    }
    call += ")";
    std::string value;
    if (!EvaluateScript(call, value)) return false;
    if (result) *result = value;
    return true;
}

// m_findMark is the match found last, or -1 for none, and lasts between calls; each call looks
// from the one after it. A new text starts again at the first match.
bool CHtmlCtrl::FindText(const std::string& text, long flags, bool quiet) {
    if (text != m_findText) {
        m_findText = text;
        m_findMark = -1;
    }
    const bool matchCase = (flags & kHtmlFindMatchCase) != 0;
    const bool wholeWord = (flags & kHtmlFindWholeWord) != 0;
    const int at = HtmlView::FindText(text, matchCase, wholeWord, m_findMark + 1);
    if (at >= 0) {
        m_findMark = at;
        return true;
    }
    // Past the last match the search wraps: with the mark at 2 and no match 3, it goes back to -1
    // and looks from 0. The second call cannot wrap again, as the mark is then -1.
    if (m_findMark >= 0) {
        m_findMark = -1;
        return FindText(text, flags, true);
    }
    if (!quiet) ShowPlainMessageBox("Cannot find the string: '" + text + "'");
    return false;
}

void CHtmlCtrl::HighlightText(const std::string& text, long flags, const std::string& style,
                              const std::string& id) {
    if (ShowsWebPage()) return;
    // Spans with this id come out first, so marking again replaces the old marks instead of
    // nesting new ones in them.
    Rewrite(HighlightHtml(RemoveHighlightHtml(m_html, id), text, flags, style, id));
}

void CHtmlCtrl::RemoveHighlight(const std::string& id) {
    if (ShowsWebPage()) return;
    const std::string html = RemoveHighlightHtml(m_html, id);
    if (html != m_html) Rewrite(html);
}

// Returns true also when the navigation is refused or the resource is not found; a missing page
// shows only in the posted error notice.
bool CHtmlCtrl::NavigateResource(const std::string& name) {
    const std::string address = "res://" + g_strExeName + "/" + name;
    if (!BeforeNavigate(address)) return true;
    const ProgramResource* page = FindProgramResource(name);
    if (!page || !page->data) {
        PostText(kNavigateError, address);
        return true;
    }
    // Our own page, so the bounds of our own pages.
    WriteHtml(std::string(reinterpret_cast<const char*>(page->data), page->size),
              platform::kOwnHtmlBounds);
    PostText(kNavigateComplete, address);
    PostText(kDocumentComplete, address);
    return true;
}

bool CHtmlCtrl::NavigateResource(unsigned id) {
    char name[16];
    std::snprintf(name, sizeof name, "%u", id);
    return NavigateResource(std::string(name));
}

// Cuts the first token off the front of source, so repeated calls walk through it: "a,b" with ","
// gives "a" and leaves "b".
std::string CHtmlCtrl::GetNextToken(std::string& source, const std::string& separators, bool trim,
                                    bool anyOf) {
    // An empty separator string separates nothing (rather than cutting a byte off the source).
    const std::size_t at = separators.empty() ? std::string::npos
                           : anyOf            ? source.find_first_of(separators)
                                              : source.find(separators);
    std::string token;
    if (at == std::string::npos) {
        // No separator left: the whole rest is the token and source becomes empty.
        token.swap(source);
    } else {
        token = source.substr(0, at);
        source.erase(0, at + 1);
    }
    return trim ? Trimmed(token) : token;
}
