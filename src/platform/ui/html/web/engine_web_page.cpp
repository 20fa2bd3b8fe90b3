// The module that holds the browser engine: QWebEngineView on a page that asks its host before
// every navigation and loads pages asking for a new window in the same view, on one profile
// kept in memory for the whole program. Built apart from the program and loaded on the first
// web page (web_page_loader.cpp); it links only Qt, so it shares no state with the program's
// own libraries.
#include "platform/ui/html/web_page.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

using platform::WebPageEvents;

// One profile for the program, kept in memory only: pages share their cookies while the
// program runs and leave nothing on the disk.
QWebEngineProfile* SharedProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

class AskingPage : public QWebEnginePage {
public:
    AskingPage(QWebEngineProfile* profile, QObject* parent, const WebPageEvents* events)
        : QWebEnginePage(profile, parent), events_(events) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return events_->acceptNavigation && events_->acceptNavigation(url, isMainFrame);
    }
    // A page's request for a new window loads in this view.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    const WebPageEvents* events_;
};

class EngineWebPage : public platform::WebPage {
public:
    EngineWebPage(QWidget* parent, const WebPageEvents& events)
        : events_(events), context_(std::make_unique<QObject>()) {
        view_ = new QWebEngineView(parent);
        view_->setPage(new AskingPage(SharedProfile(), view_, &events_));
        QObject* context = context_.get();
        QObject::connect(view_, &QWebEngineView::loadStarted, context, [this] {
            if (events_.loadStarted) events_.loadStarted();
        });
        QObject::connect(view_, &QWebEngineView::loadProgress, context, [this](int percent) {
            if (events_.loadProgress) events_.loadProgress(percent);
        });
        QObject::connect(view_, &QWebEngineView::loadFinished, context, [this](bool ok) {
            if (events_.loadFinished) events_.loadFinished(ok);
        });
        QObject::connect(view_, &QWebEngineView::titleChanged, context,
                         [this](const QString& title) {
                             if (events_.titleChanged) events_.titleChanged(title);
                         });
        QObject::connect(view_->page(), &QWebEnginePage::linkHovered, context,
                         [this](const QString& url) {
                             if (events_.linkHovered) events_.linkHovered(url);
                         });
    }

    // The view goes while the host is still whole: a page tells of its title and load state
    // even as it is torn down, and asks about navigations; neither reaches the host any more.
    ~EngineWebPage() override {
        context_.reset();
        events_ = WebPageEvents();
        delete view_;
    }

    QWidget* Widget() const override { return view_; }
    void Load(const QUrl& url) override {
        if (view_) view_->setUrl(url);
    }
    void WriteHtml(const QString& html) override {
        if (view_) view_->setHtml(html);
    }
    void Back() override {
        if (view_) view_->back();
    }
    void Forward() override {
        if (view_) view_->forward();
    }
    void Stop() override {
        if (view_) view_->stop();
    }
    void Reload() override {
        if (view_) view_->reload();
    }
    QUrl Url() const override { return view_ ? view_->url() : QUrl(); }
    QString Title() const override { return view_ ? view_->title() : QString(); }
    void RunScript(const QString& code, std::function<void(const QVariant&)> done) override {
        if (view_) view_->page()->runJavaScript(code, std::move(done));
    }

private:
    WebPageEvents events_;
    std::unique_ptr<QObject> context_; // the receiver of the view's signals
    QPointer<QWebEngineView> view_;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::WebPage* qinvar_make_web_page(QWidget* parent,
                                                                 const WebPageEvents& events) {
    return new EngineWebPage(parent, events);
}
