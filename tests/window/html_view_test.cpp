// The HTML view: written texts in the light view, web pages served on 127.0.0.1 in the browser
// engine, and the rule that only web addresses ever load, from the program or from a link.
#include "platform/ui/html/html_view.h"

#include "engine_sanitizer.h"
#include "page_server.h"
#include "window_fixtures.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace fixtures;

constexpr COLORREF kPageColour = RGB(0x33, 0x66, 0xCC);

const std::map<std::string, std::string>& Pages() {
    static const std::map<std::string, std::string> pages = {
        {"/one.html",
         "<html><head><title>Page One</title></head><body style='background:#3366cc'>"
         "<a id='file' href='file:///etc/hostname'>file</a> "
         "<a id='two' href='/two.html'>two</a> "
         "<a id='blank' href='/two.html' target='_blank'>new window</a></body></html>"},
        {"/two.html", "<html><head><title>Page Two</title></head><body>two</body></html>"},
    };
    return pages;
}

struct HtmlViewTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(50, 50, 450, 350), nullptr, kWindowDialog));
        ASSERT_TRUE(view.Create(dialog, CRect(10, 10, 390, 290), 1028));
        view.SetEventHandler([this](HtmlEvent event, const std::string& text, int) {
            events.emplace_back(event, text);
            return !(event == HtmlEvent::BeforeNavigate && text == refused);
        });
        view.Show(true);
        dialog.Show(true);
        Settle();
    }

    QTextBrowser* Browser() { return WidgetOf(view)->findChild<QTextBrowser*>(); }
    QWebEngineView* Web() { return WidgetOf(view)->findChild<QWebEngineView*>(); }

    // Clicks the link whose text is `label` in the written document.
    void ClickLink(const QString& label) {
        QTextBrowser* browser = Browser();
        const QTextCursor found = browser->document()->find(label);
        ASSERT_FALSE(found.isNull()) << label.toStdString();
        QTextCursor at(browser->document());
        at.setPosition(found.selectionStart() + 1);
        const QPoint point = browser->cursorRect(at).center();
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        Settle();
    }

    // Clicks a link of the web page by its id, as the user would (a script click is a click).
    void ClickInPage(const std::string& id) {
        Web()->page()->runJavaScript(
            QString::fromStdString("document.getElementById('" + id + "').click()"));
    }

    bool WaitForTitle(const std::string& title) {
        return PumpUntil([&] { return view.PageTitle() == title; }, 15000);
    }

    int Count(HtmlEvent event, const std::string& text) const {
        int n = 0;
        for (const auto& e : events)
            n += e.first == event && e.second == text;
        return n;
    }

    Recorder dialog;
    HtmlView view;
    std::vector<std::pair<HtmlEvent, std::string>> events;
    std::string refused;
};

TEST(HtmlViewUrls, OnlyWebAddressesAndTheBlankPageLoad) {
    const std::pair<const char*, bool> cases[] = {
        {"http://example.com/", true},
        {"https://example.com/a?b=1", true},
        {"HTTP://EXAMPLE.COM", true},
        {"about:blank", true},
        {"http://", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,x", false},
        {"ftp://example.com/", false},
        {"about:blankx", false},
        {"", false},
        {" http://example.com", false},
        {"http://a\r\nHost: b", false},
        {"res://Qinvar16/page", false},
        {"mailto:a@b", false},
    };
    for (const auto& [url, loadable] : cases)
        EXPECT_EQ(HtmlView::IsLoadableUrl(url), loadable) << url;
}

TEST_F(HtmlViewTest, StartsBlankAndAWrittenTextReplacesTheWholeDocument) {
    EXPECT_EQ(view.Location(), "about:blank");
    EXPECT_EQ(view.DocumentText(), "");
    EXPECT_FALSE(view.ShowsWebPage());

    view.WriteHtml("<html><body><p>first</p></body></html>");
    view.WriteHtml(
        "<html><body style='background:#3366cc'><p>second \xB0\x54\xAE\xA7</p></body></html>");
    EXPECT_EQ(view.DocumentText(), "second \xB0\x54\xAE\xA7");
    EXPECT_EQ(view.Location(), "about:blank");
    // The written page shows inside the view's sunken edge.
    Settle();
    const WindowPicture shown = view.Grab();
    EXPECT_EQ(shown.At(shown.width / 2, shown.height - 20), kPageColour);
    EXPECT_NE(shown.At(0, 0), kPageColour);
    view.SetEdge(false);
    Settle();
    EXPECT_EQ(view.Grab().At(0, 0), kPageColour);

    // Enter belongs to the dialog while a written text shows.
    EXPECT_FALSE(view.WantsDialogKey(VK_RETURN));
}

TEST_F(HtmlViewTest, OtherSchemesAreRefusedFromTheProgramAndFromLinks) {
    view.WriteHtml("<html><body><a href='file:///etc/hostname'>local</a> "
                   "<a href='javascript:void(0)'>script</a> "
                   "<a href='relative.html'>relative</a> <a href='#end'>down</a>"
                   "<p style='margin-top:2000px'><a name='end'>end</a></p></body></html>");
    for (const char* url : {"file:///etc/hostname", "javascript:void(0)", "ftp://x/"})
        EXPECT_FALSE(view.Navigate(url)) << url;
    for (const char* label : {"local", "script", "relative"})
        ClickLink(label);
    EXPECT_FALSE(view.ShowsWebPage());
    EXPECT_NE(view.DocumentText().find("local"), std::string::npos);
    // A link to a place in the text scrolls there and loads nothing.
    ClickLink("down");
    EXPECT_GT(Browser()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(events.empty()); // nothing was even about to load
}

TEST_F(HtmlViewTest, AWebPageLoadsAndItsLinksStayInsideTheView) {
    PageServer server(Pages());
    // A link in a written text loads inside the view, in the browser engine.
    view.WriteHtml("<html><body><a href='" + server.Url("/one.html") + "'>go</a></body></html>");
    ClickLink("go");
    ASSERT_TRUE(WaitForTitle("Page One"));
    EXPECT_TRUE(view.ShowsWebPage());
    EXPECT_EQ(view.Location(), server.Url("/one.html"));
    EXPECT_EQ(Count(HtmlEvent::BeforeNavigate, server.Url("/one.html")), 1);
    ASSERT_TRUE(PumpUntil(
        [&] { return Count(HtmlEvent::DocumentComplete, server.Url("/one.html")) == 1; }));
    EXPECT_TRUE(view.WantsDialogKey(VK_RETURN)); // forms take Enter
    ASSERT_TRUE(PumpUntil([&] {
        const WindowPicture shown = view.Grab();
        return shown.At(shown.width / 2, shown.height / 2) == kPageColour;
    }));

    // A link to a local file goes nowhere; the page's own link loads here.
    ClickInPage("file");
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(view.PageTitle(), "Page One");
    ClickInPage("two");
    ASSERT_TRUE(WaitForTitle("Page Two"));
    EXPECT_EQ(view.Location(), server.Url("/two.html"));

    // A page asking for a new window gets this view.
    ASSERT_TRUE(view.Navigate(server.Url("/one.html")));
    ASSERT_TRUE(WaitForTitle("Page One"));
    ClickInPage("blank");
    ASSERT_TRUE(WaitForTitle("Page Two"));

    // The handler may refuse an address; "about:blank" goes back to the light view.
    refused = server.Url("/one.html");
    EXPECT_FALSE(view.Navigate(refused));
    EXPECT_EQ(view.PageTitle(), "Page Two");
    EXPECT_TRUE(view.Navigate("about:blank"));
    EXPECT_FALSE(view.ShowsWebPage());
    EXPECT_EQ(view.Location(), "about:blank");
    EXPECT_EQ(server.Count("/one.html"), 2);
}

TEST_F(HtmlViewTest, ScriptsRunInWebPagesOnly) {
    PageServer server(std::map<std::string, std::string>{
        {"/script.html", "<html><head><title>Script</title><script>"
                         "function twice(t){return t+t;}function nothing(){}"
                         "</script></head><body><p id='p'>x</p></body></html>"}});
    std::string value = "unchanged";
    view.WriteHtml("<script>var a = 1;</script><p>written</p>");
    EXPECT_FALSE(view.EvaluateScript("1 + 1", value)) << "a written text runs no scripts";
    EXPECT_EQ(value, "unchanged");

    ASSERT_TRUE(view.Navigate(server.Url("/script.html")));
    ASSERT_TRUE(WaitForTitle("Script"));
    struct Case {
        const char* expression;
        bool ok;
        const char* value;
    } cases[] = {
        {"twice('ab')", true, "abab"}, {"document.getElementById('p').innerHTML", true, "x"},
        {"nothing()", true, ""},       {"6 * 7", true, "42"},
        {"missing()", false, ""},                          // throws
        {"1 // a comment", true, "1"}, {"1 +", false, ""}, // does not parse
    };
    for (const Case& c : cases) {
        value.clear();
        EXPECT_EQ(view.EvaluateScript(c.expression, value), c.ok) << c.expression;
        EXPECT_EQ(value, c.value) << c.expression;
    }
}

} // namespace
