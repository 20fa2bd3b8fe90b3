// The browser engine's page view as the HTML view sees it: a small interface of Qt Core and
// Qt Widgets types only, implemented by the module that holds the engine (web/). The program
// loads that module with the first web page it shows, so a session that never shows one never
// maps the engine and the Qt Quick libraries it brings.
#pragma once

#include <QString>
#include <QUrl>

#include <QVariant>

#include <functional>

class QWidget;

namespace platform {

// What the page tells its host, on the main thread. Empty functions are skipped; a navigation
// nobody answers is refused.
struct WebPageEvents {
    // Whether the page may load the address (links, forms, scripts and the host's own loads).
    std::function<bool(const QUrl& url, bool isMainFrame)> acceptNavigation;
    std::function<void()> loadStarted;
    std::function<void(int percent)> loadProgress;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
    // The address of the link under the mouse, or empty.
    std::function<void(const QString& url)> linkHovered;
};

// One page view, made as a child of the host's widget. Deleting it reports nothing more and
// deletes the view.
class WebPage {
public:
    virtual ~WebPage() = default;

    virtual QWidget* Widget() const = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void WriteHtml(const QString& html) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Stop() = 0;
    virtual void Reload() = 0;
    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    // Runs the script in the page's main frame; `done` gets its value later, on the main
    // thread, unless the page goes first.
    virtual void RunScript(const QString& code, std::function<void(const QVariant&)> done) = 0;
};

// The module's one export: a new page view in `parent`, or null.
using MakeWebPageFunction = WebPage* (*)(QWidget* parent, const WebPageEvents& events);
inline constexpr char kMakeWebPageSymbol[] = "qinvar_make_web_page";

} // namespace platform
