// CHtmlCtrl: the HTML view as an ordinary control of a dialog. It takes the place of a
// placeholder item, shows "about:blank", and is then filled with an HTML text written whole
// into its document or by navigating to an address; links followed inside it load inside it.
// Only web addresses load (see platform/html/html_view.h).
//
// Browser events can be posted to a window: (message, event code, value), where a text value
// is a NUL-terminated copy that travels with the message, so it outlives the control. Once the
// message is delivered the receiver owns the copy and takes it with TakeText, which frees it;
// a message that is never delivered (its receiver gone) frees it itself. A receiver calls
// TakeText on every event message it gets: for the codes without a text it gives "".
// Link rules (an exact lower-case address allowed or refused) and the open-in-browser switch
// act before every navigation.
//
// Document operations: the body's HTML (of a written text or a web page); on a written text,
// finding a text (each find goes on after the last match and wraps to the top once) and
// marking matches with spans of an id and a style and taking them out again; calling a script
// function of a web page (a written text runs no scripts); and pages the program carries,
// shown by name.
#pragma once

#include "foundation/web_page_thread.h"
#include "platform/ui/html/html_view.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHtmlCtrl : public platform::HtmlView {
public:
    // Event codes, the wParam of a posted event.
    static constexpr std::uintptr_t kDocumentComplete = 100; // lParam: the address
    static constexpr std::uintptr_t kDownloadBegin = 101;
    static constexpr std::uintptr_t kDownloadComplete = 102;
    static constexpr std::uintptr_t kNavigateComplete = 103; // lParam: the address
    static constexpr std::uintptr_t kNavigateError = 104;    // lParam: the address
    static constexpr std::uintptr_t kProgressChange = 105;   // lParam: progress / maximum
    static constexpr std::uintptr_t kStatusTextChange = 106; // lParam: the status text
    static constexpr std::uintptr_t kTitleChange = 107;      // lParam: the title
    static constexpr std::uintptr_t kBeforeNavigate = 108;   // lParam: the address
    static constexpr std::uintptr_t kLinkRuleMatched = 109;  // lParam: the address

    // The text a delivered event message carries, taken over from it: the copy is freed, so
    // call it once per message. "" for the codes without a text.
    static std::string TakeText(const platform::Message& message);

    CHtmlCtrl();
    ~CHtmlCtrl() override;

    // Takes the place of the parent's item `controlId`: same rectangle, id and visibility,
    // showing "about:blank". False, nothing made, when the parent has no such item or the
    // view cannot be made.
    bool CreateFromStatic(int controlId, platform::Window& parent);
    // The server's texts keep the first bounds; our own pages, such as the chat history, may
    // pass platform::kOwnHtmlBounds.
    void WriteHtml(const std::string& html,
                   const platform::HtmlBounds& bounds = platform::kHtmlBounds);
    // Loads the address inside the control (web addresses and "about:blank" only).
    bool Navigate2(const std::string& url);
    void SetRegisterAsDropTarget(bool on) { SetAcceptDrops(on); }
    // With the border off, the control's shape leaves its two-pixel edge out.
    void SetShowBorder(bool on);

    void SetNotify(platform::Hwnd window, std::uint32_t message);
    // The address is compared lower-cased; an existing rule for it is updated.
    void SetLinkRule(const std::string& address, bool allow);
    void ClearLinkRules();
    // On: every navigation is handed to the browser launcher and cancelled in the control.
    void SetOpenInBrowser(bool on);

    // The document body's inner HTML; empty before anything is shown, or when a web page does
    // not answer.
    void GetBodyHtml(std::string& out);
    // Selects and shows the next match of the text (flags of skin/html_source.h). When none
    // follows the last match it starts again from the top; when there is none at all it says
    // so in a message box unless `quiet`. True when a match is selected.
    bool FindText(const std::string& text, long flags, bool quiet);
    void HighlightText(const std::string& text, long flags, const std::string& style,
                       const std::string& id);
    void RemoveHighlight(const std::string& id);
    // Calls the page's script function `function` (a name, or names joined by dots) with the
    // arguments as strings, in their order, and waits for its value, kept as text in `result`
    // when given. False without a web page, for any other name, or when the call fails.
    bool CallScript(const std::string& function, const std::vector<std::string>* arguments,
                    std::string* result);
    // Shows the page the program carries under the name (skin/program_resources.h), or under
    // the number's decimal name; one it does not carry fails as a page that cannot be reached.
    bool NavigateResource(const std::string& name);
    bool NavigateResource(unsigned id);
    // The text before the first separator (the whole string, or with `anyOf` any one of its
    // bytes); the source keeps what follows the separator's first byte, or is emptied when
    // there is none. `trim` takes white space off both ends of the token.
    static std::string GetNextToken(std::string& source, const std::string& separators, bool trim,
                                    bool anyOf);

    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    struct LinkRule {
        std::string address;
        bool allow;
    };

    bool OnEvent(platform::HtmlEvent event, const std::string& text, int number);
    bool BeforeNavigate(const std::string& url);
    void Post(std::uintptr_t code, std::intptr_t value);
    void PostText(std::uintptr_t code, const std::string& text);
    void ApplyBorder();
    void Rewrite(std::string html);

    bool m_bShowBorder = true;
    platform::Hwnd m_notifyWindow;
    std::uint32_t m_notifyMessage = 0;
    std::vector<LinkRule> m_linkRules;
    bool m_bOpenInBrowser = false;
    std::unique_ptr<CWebPageThread> m_webPages;
    // The written text as it shows now, and the bounds it was written with.
    std::string m_html;
    platform::HtmlBounds m_bounds = platform::kHtmlBounds;
    // Each control keeps its own last search: a match in one document says nothing of another.
    std::string m_findText;
    int m_findMark = -1; // where the last match began, -1 for none
};
