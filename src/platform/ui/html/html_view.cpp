// Two faces in one hosted widget: a QTextBrowser for written HTML and, made on the first web
// page, a QWebEngineView on a page object that refuses every scheme but http and https.
#include "platform/ui/html/html_view.h"

#include "platform/core/text.h"
#include "platform/ui/window_widget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace platform {

struct HtmlView::Data {
    EventHandler handler;
    bool acceptDrops = true;
    bool edge = true;
};

namespace {

constexpr char kBlank[] = "about:blank";

bool HasPrefixNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) return false;
    }
    return true;
}

// The engine reads its switches from the environment once, when the first page is made.
void PrepareEngineEnvironment() {
    static bool done = false;
    if (done) return;
    done = true;
    // Chromium refuses to run sandboxed as root; test machines (the unattended display) often
    // lack the user namespaces its sandbox needs.
    const bool attended = IsDisplayAttended();
    if (geteuid() == 0 || !attended) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (attended) return;
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    std::string value = flags ? flags : "";
    if (value.find("--disable-gpu") == std::string::npos)
        value += std::string(value.empty() ? "" : " ") + "--disable-gpu";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", value.c_str(), 1);
}

// One profile for the program, kept in memory only: pages share their cookies while the
// program runs and leave nothing on the disk.
QWebEngineProfile* SharedProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

class HtmlWidget;

class TextFace : public QTextBrowser {
public:
    explicit TextFace(QWidget* parent) : QTextBrowser(parent) {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
    }

protected:
    // A written text names no files of ours: pictures it refers to are not read from the disk.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

class WebFace : public QWebEnginePage {
public:
    // The page belongs to the view that shows it.
    WebFace(QWebEngineProfile* profile, HtmlWidget* host, QWebEngineView* view);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override;
    // A page's request for a new window loads in this view.
    QWebEnginePage* createWindow(WebWindowType) override { return this; }

private:
    HtmlWidget* host_;
};

class HtmlWidget : public QFrame, public WindowLink {
public:
    HtmlWidget() {
        stack_ = new QStackedLayout(this);
        stack_->setContentsMargins(0, 0, 0, 0);
        text_ = new TextFace(this);
        stack_->addWidget(text_);
        QObject::connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            LoopEntry entry;
            // A link to a place in the written text itself only scrolls there.
            if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
                text_->scrollToAnchor(url.fragment());
                return;
            }
            Navigate(url.toString().toStdString());
        });
        SetEdge(true);
    }

    // The engine's view goes first, while this widget is still whole: a page tells of its
    // title and load state even as it is torn down.
    ~HtmlWidget() override {
        if (!web_) return;
        QObject::disconnect(web_, nullptr, this, nullptr);
        delete web_;
    }

    void SetEdge(bool on) {
        setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        setLineWidth(on ? 2 : 0);
    }

    void SetAcceptDrops(bool on) {
        setAcceptDrops(on);
        text_->setAcceptDrops(on);
        if (web_) web_->setAcceptDrops(on);
    }

    void Write(const QString& html) {
        // A page still loading behind the text would go on reporting.
        if (web_) web_->stop();
        location_ = kBlank;
        text_->setHtml(html);
        stack_->setCurrentWidget(text_);
    }

    // Event reports; false when the handler cancels (or the window went meanwhile).
    bool Report(HtmlEvent event, const std::string& text = {}, int number = 0) {
        if (!owner) return false;
        HtmlView::EventHandler handler = Handler();
        if (!handler) return true;
        LoopEntry entry;
        const bool go = handler(event, text, number);
        return go && owner;
    }

    bool Navigate(const std::string& url) {
        if (!HtmlView::IsLoadableUrl(url)) return false;
        if (!Report(HtmlEvent::BeforeNavigate, url)) return false;
        if (url == kBlank) {
            Write(QString());
            Report(HtmlEvent::NavigateComplete, url);
            Report(HtmlEvent::DocumentComplete, url);
            return true;
        }
        MakeWebFace();
        allowed_ = QString::fromStdString(url);
        web_->setUrl(QUrl(allowed_));
        stack_->setCurrentWidget(web_);
        return true;
    }

    // A navigation the page itself starts (a link, a form, a script).
    bool AcceptFromPage(const QUrl& url, bool isMainFrame) {
        const std::string address = url.toString().toStdString();
        if (!HtmlView::IsLoadableUrl(address)) return false;
        // The load Navigate started was reported already.
        if (isMainFrame && url == QUrl(allowed_)) {
            allowed_.clear();
            return true;
        }
        return !isMainFrame || Report(HtmlEvent::BeforeNavigate, address);
    }

    bool ShowsWeb() const { return web_ && stack_->currentWidget() == web_; }
    std::string Location() const {
        if (!ShowsWeb()) return location_;
        return web_->url().toString().toStdString();
    }
    QTextBrowser* Text() const { return text_; }
    QWebEngineView* Web() const { return web_; }

protected:
    bool event(QEvent* e) override {
        LoopEntry entry;
        WindowAccess::WidgetEvent(this, e);
        return QFrame::event(e);
    }

private:
    HtmlView::EventHandler Handler() const;

    void MakeWebFace() {
        if (web_) return;
        PrepareEngineEnvironment();
        web_ = new QWebEngineView(this);
        web_->setPage(new WebFace(SharedProfile(), this, web_));
        web_->setAcceptDrops(acceptDrops());
        stack_->addWidget(web_);
        QWebEngineView* view = web_;
        QObject::connect(view, &QWebEngineView::loadStarted, this,
                         [this] { Report(HtmlEvent::DownloadBegin); });
        QObject::connect(view, &QWebEngineView::loadProgress, this,
                         [this](int percent) { Report(HtmlEvent::Progress, {}, percent); });
        QObject::connect(view->page(), &QWebEnginePage::linkHovered, this,
                         [this](const QString& url) {
                             Report(HtmlEvent::StatusText, Utf8ToBig5(url.toStdString()));
                         });
        QObject::connect(view, &QWebEngineView::titleChanged, this, [this](const QString& title) {
            Report(HtmlEvent::TitleChange, Utf8ToBig5(title.toStdString()));
        });
        QObject::connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            const std::string url = Location();
            if (!ok) {
                Report(HtmlEvent::NavigateError, url);
            } else if (Report(HtmlEvent::NavigateComplete, url)) {
                Report(HtmlEvent::DocumentComplete, url);
            }
            Report(HtmlEvent::DownloadComplete);
        });
    }

    QStackedLayout* stack_ = nullptr;
    TextFace* text_ = nullptr;
    QWebEngineView* web_ = nullptr;
    std::string location_ = kBlank;
    QString allowed_;
};

WebFace::WebFace(QWebEngineProfile* profile, HtmlWidget* host, QWebEngineView* view)
    : QWebEnginePage(profile, view), host_(host) {}

bool WebFace::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    return host_->AcceptFromPage(url, isMainFrame);
}

HtmlWidget* WidgetOf(const HtmlView& view) {
    return static_cast<HtmlWidget*>(WindowAccess::Widget(view));
}

} // namespace

struct HtmlAccess {
    static const HtmlView::Data& Of(const HtmlView& view) { return *view.data_; }
};

namespace {

HtmlView::EventHandler HtmlWidget::Handler() const {
    return owner ? HtmlAccess::Of(*static_cast<HtmlView*>(owner)).handler
                 : HtmlView::EventHandler();
}

} // namespace

HtmlView::HtmlView() : data_(std::make_unique<Data>()) {}

HtmlView::~HtmlView() = default;

bool HtmlView::Create(Window& parent, const CRect& rect, int controlId) {
    if (!WindowAccess::CreateHostedChild(*this, parent, rect, controlId, new HtmlWidget))
        return false;
    HtmlWidget* widget = WidgetOf(*this);
    widget->SetEdge(data_->edge);
    widget->SetAcceptDrops(data_->acceptDrops);
    widget->Write(QString());
    return true;
}

void HtmlView::WriteHtml(std::string_view big5Html) {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget) return;
    LoopEntry entry;
    widget->Write(QString::fromStdString(Big5ToUtf8(big5Html)));
}

bool HtmlView::Navigate(std::string_view url) {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget) return false;
    LoopEntry entry;
    return widget->Navigate(std::string(url));
}

std::string HtmlView::Location() const {
    HtmlWidget* widget = WidgetOf(*this);
    return widget ? widget->Location() : std::string();
}

std::string HtmlView::DocumentText() const {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget || widget->ShowsWeb()) return std::string();
    return Utf8ToBig5(widget->Text()->toPlainText().toStdString());
}

bool HtmlView::ShowsWebPage() const {
    HtmlWidget* widget = WidgetOf(*this);
    return widget && widget->ShowsWeb();
}

std::string HtmlView::PageTitle() const {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget || !widget->ShowsWeb()) return std::string();
    return Utf8ToBig5(widget->Web()->title().toStdString());
}

void HtmlView::SetAcceptDrops(bool on) {
    data_->acceptDrops = on;
    if (HtmlWidget* widget = WidgetOf(*this)) widget->SetAcceptDrops(on);
}

void HtmlView::SetEdge(bool on) {
    data_->edge = on;
    if (HtmlWidget* widget = WidgetOf(*this)) widget->SetEdge(on);
}

void HtmlView::SetEventHandler(EventHandler handler) {
    data_->handler = std::move(handler);
}

bool HtmlView::IsLoadableUrl(std::string_view url) {
    if (url == kBlank) return true;
    const bool web = HasPrefixNoCase(url, "http://") || HasPrefixNoCase(url, "https://");
    // Something must follow the scheme, and nothing that could end the address early.
    return web && url.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
           url.size() > (HasPrefixNoCase(url, "https://") ? 8u : 7u);
}

bool HtmlView::WantsDialogKey(unsigned vk) const {
    return vk == VK_RETURN && ShowsWebPage();
}

} // namespace platform
