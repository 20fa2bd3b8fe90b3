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

} // namespace

void CHtmlCtrl::GetBodyHtml(std::string& out) const {
    out = ShowsWebPage() ? std::string() : BodyInnerHtml(m_html);
}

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
    Rewrite(HighlightHtml(RemoveHighlightHtml(m_html, id), text, flags, style, id));
}

void CHtmlCtrl::RemoveHighlight(const std::string& id) {
    if (ShowsWebPage()) return;
    const std::string html = RemoveHighlightHtml(m_html, id);
    if (html != m_html) Rewrite(html);
}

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

std::string CHtmlCtrl::GetNextToken(std::string& source, const std::string& separators, bool trim,
                                    bool anyOf) {
    // An empty separator string separates nothing (rather than cutting a byte off the source).
    const std::size_t at = separators.empty() ? std::string::npos
                           : anyOf            ? source.find_first_of(separators)
                                              : source.find(separators);
    std::string token;
    if (at == std::string::npos) {
        token.swap(source);
    } else {
        token = source.substr(0, at);
        source.erase(0, at + 1);
    }
    return trim ? Trimmed(token) : token;
}
