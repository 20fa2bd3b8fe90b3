// The HTML view: a child window that shows either an HTML text the program writes into it (a
// light view, no scripts: notices and message bodies) or a web page it navigates to (a real
// browser engine, for the operator's pages with their forms and scripts). The engine starts
// only with the first web page, and its libraries are loaded only then (web_page_loader.h), so
// windows and programs that only ever show written HTML never pay for it.
//
// Rules kept from the browser control the program was written for:
//  - a new view shows "about:blank"; a written text replaces the whole document;
//  - links followed inside the view load inside the view.
// Rules of our own: only http:// and https:// addresses (and "about:blank") are ever loaded,
// whether navigated to by the program, clicked in a written text or followed inside a page;
// every other scheme (file:, javascript:, data:, ...) is refused, since the addresses come
// from the server. Pages that ask for a new window load in the same view.
//
// Main thread only. The engine runs in its own processes; as root and on the offscreen
// platform of the tests it runs without its sandbox (Chromium refuses to start sandboxed as
// root, and test machines often lack what the sandbox needs), and offscreen without GPU.
#pragma once

#include "platform/ui/html/html_bounds.h"
#include "platform/ui/window.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// What the view reports while it loads.
enum class HtmlEvent {
    BeforeNavigate,   // an address is about to load (text: the address)
    NavigateComplete, // the address was reached (text: the address)
    DocumentComplete, // the document finished loading (text: the address)
    NavigateError,    // the address could not be loaded (text: the address)
    DownloadBegin,    // loading started
    DownloadComplete, // loading ended, with or without success
    Progress,         // percent loaded (number)
    TitleChange,      // the document's title (text, UTF-8 turned Big5)
    StatusText,       // the status line: the address of the link under the mouse, or empty
};

class HtmlView : public Window {
public:
    // Return false from BeforeNavigate to cancel the navigation.
    using EventHandler = std::function<bool(HtmlEvent event, const std::string& text, int number)>;

    HtmlView();
    ~HtmlView() override;

    // Makes the hidden view in the parent's client area, showing "about:blank".
    bool Create(Window& parent, const CRect& rect, int controlId);

    // Replaces the document with the HTML text (Big5), shown by the light view; a text past
    // the bounds (html_bounds.h) shows as its plain text, cut to a length quick to show.
    void WriteHtml(std::string_view big5Html, const HtmlBounds& bounds = kHtmlBounds);
    // Loads the address: "about:blank" empties the view; http:// and https:// addresses load in
    // the browser engine. False, nothing changed, for any other address.
    bool Navigate(std::string_view url);
    // The address shown: "about:blank" for a written text.
    std::string Location() const;
    // The written text's document as plain text (UTF-8 turned Big5); empty for a web page.
    std::string DocumentText() const;
    // Finds the Big5 text in the written text's document from character position `from`:
    // selects the first match, scrolls it into view and returns its position; -1 when there is
    // none, and always for a web page.
    int FindText(std::string_view big5, bool matchCase, bool wholeWord, int from);
    // The selected part of the written text's document (Big5); empty for a web page.
    std::string SelectedText() const;
    // Evaluates a script expression (Big5) in the web page shown and waits, pumping the loop,
    // up to `waitMs` for its value, given as text (Big5; "" for undefined and null). False
    // without a web page, when the script fails, or when no value came in time. A written
    // text runs no scripts.
    bool EvaluateScript(std::string_view big5Expression, std::string& result, int waitMs = 5000);
    // Whether the browser engine shows a page (rather than the light view).
    bool ShowsWebPage() const;
    // The web page's title, once it has loaded (Big5).
    std::string PageTitle() const;

    // Whether files dropped on the view are taken (yes at first).
    void SetAcceptDrops(bool on);
    // The two-pixel sunken edge around the view (on at first).
    void SetEdge(bool on);
    void SetEventHandler(EventHandler handler);

    // Whether a view can show web pages at all: false when the browser engine cannot be
    // loaded, where Navigate to a web address shows an empty view and reports NavigateError.
    // The first call loads the engine's libraries (see above), so it may take a moment.
    static bool CanShowWebPages();
    // Whether the scheme of an address may be loaded: http, https, or exactly "about:blank".
    static bool IsLoadableUrl(std::string_view url);

    // The page takes Enter (forms); a written text leaves it to the dialog.
    bool WantsDialogKey(unsigned vk) const override;

    struct Data;

private:
    friend struct HtmlAccess;
    std::unique_ptr<Data> data_;
};

} // namespace platform
