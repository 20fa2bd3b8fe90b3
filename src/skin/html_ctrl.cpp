/*
 * Turns the events of the base HTML view into messages posted to another window. The constructor
 * routes them to OnEvent, which posts a code with a number or a heap copy of a text, and whose
 * result lets a navigation go on or cancels it. The receiver gets the text back through TakeText.
 * Written pages pass through Rewrite, which keeps the source in m_html beside the search mark
 * m_findMark; a navigation that loads inside the control resets both.
 */
#include "skin/html_ctrl.h"

#include "skin/dialog_placeholder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The width of the browser's sunken edge.
constexpr int kEdge = 2;

// Lists the codes without a text. A new code whose value is a number must be added here, or TextOf
// would take that number for a pointer and it would be deleted.
bool CarriesText(std::uintptr_t code) {
    return code != CHtmlCtrl::kDownloadBegin && code != CHtmlCtrl::kDownloadComplete &&
           code != CHtmlCtrl::kProgressChange;
}

// The NUL-terminated copy of a text a posted event carries.
char* TextOf(const platform::Message& message) {
    if (!CarriesText(message.wParam)) return nullptr;
    return reinterpret_cast<char*>(message.lParam);
}

void FreeText(const platform::Message& message) {
    delete[] TextOf(message);
}

// Changes only A to Z and leaves other bytes alone, so the result does not depend on a locale.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

CHtmlCtrl::CHtmlCtrl() {
    SetEventHandler([this](platform::HtmlEvent event, const std::string& text, int number) {
        return OnEvent(event, text, number);
    });
}

CHtmlCtrl::~CHtmlCtrl() = default;

bool CHtmlCtrl::CreateFromStatic(int controlId, platform::Window& parent) {
    CRect rect;
    bool visible = false;
    if (!TakePlaceholder(parent, controlId, rect, visible)) return false;
    if (!Create(parent, rect, controlId)) return false;
    ApplyBorder();
    Show(visible);
    return true;
}

void CHtmlCtrl::WriteHtml(const std::string& html, const platform::HtmlBounds& bounds) {
    m_bounds = bounds;
    Rewrite(html);
}

void CHtmlCtrl::Rewrite(std::string html) {
    m_html = std::move(html);
    // The mark is a place in the old text and means nothing in the new one.
    m_findMark = -1;
    HtmlView::WriteHtml(m_html, m_bounds);
}

bool CHtmlCtrl::Navigate2(const std::string& url) {
    return Navigate(url);
}

void CHtmlCtrl::SetShowBorder(bool on) {
    m_bShowBorder = on;
    ApplyBorder();
}

void CHtmlCtrl::ApplyBorder() {
    // Before creation the choice is only stored; CreateFromStatic applies it.
    if (!IsCreated()) return;
    const CRect client = GetClientRect();
    // A control of 4 pixels or less either way would have nothing left inside the edge, so it
    // keeps its full shape. Otherwise 100 x 50 is cut to (2, 2, 98, 48).
    if (m_bShowBorder || client.Width() <= 2 * kEdge || client.Height() <= 2 * kEdge) {
        SetShape(platform::Region());
        return;
    }
    SetShape(
        platform::Region(CRect(kEdge, kEdge, client.Width() - kEdge, client.Height() - kEdge)));
}

void CHtmlCtrl::SetNotify(platform::Hwnd window, std::uint32_t message) {
    m_notifyWindow = window;
    m_notifyMessage = message;
}

void CHtmlCtrl::SetLinkRule(const std::string& address, bool allow) {
    // Stored in lower case because BeforeNavigate lowers the address before it compares; a rule
    // kept as typed could never match.
    const std::string lower = LowerAscii(address);
    for (LinkRule& rule : m_linkRules) {
        if (rule.address == lower) {
            rule.allow = allow;
            return;
        }
    }
    m_linkRules.push_back(LinkRule{lower, allow});
}

void CHtmlCtrl::ClearLinkRules() {
    m_linkRules.clear();
}

void CHtmlCtrl::SetOpenInBrowser(bool on) {
    m_bOpenInBrowser = on;
    // The launcher's worker runs only for controls that use it.
    if (on && !m_webPages) {
        m_webPages = std::make_unique<CWebPageThread>();
        m_webPages->Start(Handle(), 0);
    }
}

std::intptr_t CHtmlCtrl::OnMessage(const platform::Message& message) {
    const std::intptr_t result = HtmlView::OnMessage(message);
    // The shape is computed from the client size, so it is renewed after the base class has
    // handled the new size.
    if (message.id == platform::WM_SIZE) ApplyBorder();
    return result;
}

bool CHtmlCtrl::OnEvent(platform::HtmlEvent event, const std::string& text, int number) {
    using platform::HtmlEvent;
    switch (event) {
    case HtmlEvent::BeforeNavigate:
        // The one event whose answer can be false, which cancels the navigation.
        return BeforeNavigate(text);
    case HtmlEvent::NavigateComplete:
        PostText(kNavigateComplete, text);
        break;
    case HtmlEvent::DocumentComplete:
        PostText(kDocumentComplete, text);
        Invalidate();
        UpdateWindow();
        break;
    case HtmlEvent::NavigateError:
        PostText(kNavigateError, text);
        break;
    case HtmlEvent::DownloadBegin:
        Post(kDownloadBegin, 0);
        break;
    case HtmlEvent::DownloadComplete:
        Post(kDownloadComplete, 0);
        break;
    case HtmlEvent::Progress:
        // Progress over its maximum, truncated: 1 only when the load is whole.
        Post(kProgressChange, number / 100);
        break;
    case HtmlEvent::TitleChange:
        PostText(kTitleChange, text);
        break;
    case HtmlEvent::StatusText:
        PostText(kStatusTextChange, text);
        break;
    }
    return true;
}

bool CHtmlCtrl::BeforeNavigate(const std::string& url) {
    // Posted before any rule is checked, so the receiver also hears of addresses that are then
    // refused.
    PostText(kBeforeNavigate, url);
    const std::string lower = LowerAscii(url);
    for (const LinkRule& rule : m_linkRules) {
        if (rule.address != lower) continue;
        PostText(kLinkRuleMatched, url);
        // A refusal ends here, ahead of the browser launcher. An allowing rule only stops the
        // search: with the open-in-browser switch on, the address still leaves the control.
        if (!rule.allow) return false;
        break;
    }
    if (!m_bOpenInBrowser) {
        // The written text gives way to the address.
        m_html.clear();
        m_findMark = -1;
        return true;
    }
    if (m_webPages) m_webPages->OpenUrl(url, false, 0);
    return false;
}

void CHtmlCtrl::Post(std::uintptr_t code, std::intptr_t value) {
    if (m_notifyWindow.IsNull() || m_notifyMessage == 0) return;
    platform::PostMessage(m_notifyWindow, platform::Message{m_notifyMessage, code, value});
}

void CHtmlCtrl::PostText(std::uintptr_t code, const std::string& text) {
    // Checked before the copy is made, so without a receiver nothing is allocated that no one
    // would free.
    if (m_notifyWindow.IsNull() || m_notifyMessage == 0) return;
    char* copy = new char[text.size() + 1];
    // The extra byte takes the terminator along, which TakeText relies on to find the end.
    std::memcpy(copy, text.c_str(), text.size() + 1);
    platform::Message message{m_notifyMessage, code, reinterpret_cast<std::intptr_t>(copy)};
    // A message the receiver never gets frees its text itself (also when the post fails).
    message.discard = FreeText;
    platform::PostMessage(m_notifyWindow, message);
}

std::string CHtmlCtrl::TakeText(const platform::Message& message) {
    // Ownership passes to the pointer at once, so the copy is freed even if building the string
    // throws.
    const std::unique_ptr<char[]> text(TextOf(message));
    return text ? std::string(text.get()) : std::string();
}
