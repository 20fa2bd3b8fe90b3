// Two faces in one hosted widget: a QTextBrowser for written HTML and, made on the first web
// page from the engine's module loaded then, a page view that asks before every navigation
// and refuses every scheme but http and https.
#include "platform/ui/html/html_view.h"

#include "platform/core/text.h"
#include "platform/ui/html/html_bounds.h"
#include "platform/ui/html/web_page_loader.h"
#include "platform/ui/window_widget.h"

#include <QFrame>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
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

    // The engine's view goes first, while this widget is still whole.
    ~HtmlWidget() override { web_.reset(); }

    void SetEdge(bool on) {
        setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
        setLineWidth(on ? 2 : 0);
    }

    void SetAcceptDrops(bool on) {
        setAcceptDrops(on);
        text_->setAcceptDrops(on);
        if (web_) web_->Widget()->setAcceptDrops(on);
    }

    void Write(const QString& html, bool plain = false) {
        // A page still loading behind the text would go on reporting.
        if (web_) web_->Stop();
        location_ = kBlank;
        if (plain)
            text_->setPlainText(html);
        else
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
        if (!MakeWebFace()) {
            // Without the engine the view shows nothing, and the load fails as a page would.
            Write(QString());
            Report(HtmlEvent::NavigateError, url);
            return true;
        }
        allowed_ = QString::fromStdString(url);
        web_->Load(QUrl(allowed_));
        stack_->setCurrentWidget(web_->Widget());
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

    bool ShowsWeb() const { return web_ && stack_->currentWidget() == web_->Widget(); }
    std::string Location() const {
        if (!ShowsWeb()) return location_;
        return web_->Url().toString().toStdString();
    }
    QTextBrowser* Text() const { return text_; }
    WebPage* Web() const { return web_.get(); }

protected:
    bool event(QEvent* e) override {
        LoopEntry entry;
        WindowAccess::WidgetEvent(this, e);
        return QFrame::event(e);
    }

private:
    HtmlView::EventHandler Handler() const;

    bool MakeWebFace() {
        if (web_) return true;
        PrepareEngineEnvironment();
        WebPageEvents events;
        events.acceptNavigation = [this](const QUrl& url, bool isMainFrame) {
            return AcceptFromPage(url, isMainFrame);
        };
        events.loadStarted = [this] { Report(HtmlEvent::DownloadBegin); };
        events.loadProgress = [this](int percent) { Report(HtmlEvent::Progress, {}, percent); };
        events.linkHovered = [this](const QString& url) {
            Report(HtmlEvent::StatusText, Utf8ToBig5(url.toStdString()));
        };
        events.titleChanged = [this](const QString& title) {
            Report(HtmlEvent::TitleChange, Utf8ToBig5(title.toStdString()));
        };
        events.loadFinished = [this](bool ok) {
            const std::string url = Location();
            if (!ok) {
                Report(HtmlEvent::NavigateError, url);
            } else if (Report(HtmlEvent::NavigateComplete, url)) {
                Report(HtmlEvent::DocumentComplete, url);
            }
            Report(HtmlEvent::DownloadComplete);
        };
        web_ = MakeWebPage(this, events);
        if (!web_) return false;
        web_->Widget()->setAcceptDrops(acceptDrops());
        stack_->addWidget(web_->Widget());
        return true;
    }

    QStackedLayout* stack_ = nullptr;
    TextFace* text_ = nullptr;
    std::unique_ptr<WebPage> web_;
    std::string location_ = kBlank;
    QString allowed_;
};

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

void HtmlView::WriteHtml(std::string_view big5Html, const HtmlBounds& bounds) {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget) return;
    LoopEntry entry;
    // A text too deep or too large to lay out at once shows as the plain text it holds.
    if (IsWithinHtmlBounds(big5Html, bounds))
        widget->Write(QString::fromStdString(Big5ToUtf8(big5Html)));
    else
        widget->Write(QString::fromStdString(Big5ToUtf8(HtmlAsPlainText(big5Html))), true);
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

int HtmlView::FindText(std::string_view big5, bool matchCase, bool wholeWord, int from) {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget || widget->ShowsWeb() || big5.empty()) return -1;
    QTextDocument::FindFlags flags;
    if (matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord) flags |= QTextDocument::FindWholeWords;
    QTextBrowser* text = widget->Text();
    const QTextCursor match =
        text->document()->find(QString::fromStdString(Big5ToUtf8(big5)), std::max(0, from), flags);
    if (match.isNull()) return -1;
    text->setTextCursor(match);
    text->ensureCursorVisible();
    return match.selectionStart();
}

std::string HtmlView::SelectedText() const {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget || widget->ShowsWeb()) return std::string();
    return Utf8ToBig5(widget->Text()->textCursor().selectedText().toStdString());
}

bool HtmlView::EvaluateScript(std::string_view big5Expression, std::string& result, int waitMs) {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget || !widget->ShowsWeb()) return false;
    // The answer may come after this call gave up, or never: it finds the state, not the call.
    struct Answer {
        bool done = false;
        bool ok = false;
        QString value;
    };
    auto answer = std::make_shared<Answer>();
    // A thrown error reads as a failure; any value is handed back as its text.
    const QString wrapped = "(function(){try{var v=(" +
                            QString::fromStdString(Big5ToUtf8(big5Expression)) +
                            "\n);return v===undefined||v===null?[true,'']:[true,String(v)];}"
                            "catch(e){return [false,''];}})()";
    widget->Web()->RunScript(wrapped, [answer](const QVariant& value) {
        const QVariantList pair = value.toList();
        answer->done = true;
        answer->ok = pair.size() == 2 && pair[0].toBool();
        if (answer->ok) answer->value = pair[1].toString();
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!answer->done && std::chrono::steady_clock::now() < end && !QuitRequested())
        PumpOne(10);
    if (!answer->done || !answer->ok) return false;
    result = Utf8ToBig5(answer->value.toStdString());
    return true;
}

bool HtmlView::ShowsWebPage() const {
    HtmlWidget* widget = WidgetOf(*this);
    return widget && widget->ShowsWeb();
}

std::string HtmlView::PageTitle() const {
    HtmlWidget* widget = WidgetOf(*this);
    if (!widget || !widget->ShowsWeb()) return std::string();
    return Utf8ToBig5(widget->Web()->Title().toStdString());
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

bool HtmlView::CanShowWebPages() {
    return WebPagesAvailable();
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
