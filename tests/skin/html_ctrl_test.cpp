// The HTML control of the dialogs: taking a placeholder's place, the border-less shape, the
// browser events it posts and its link rules; and the formats that wrap HTML message bodies.
#include "skin/html_ctrl.h"

#include "foundation/app_globals.h"
#include "skin/dialog_placeholder.h"
#include "skin/html_message_format.h"
#include "skin/html_source.h"
#include "skin/program_resources.h"
#include "window/engine_sanitizer.h"
#include "window/page_server.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fixtures;

// The owner recognises the control's events by this id; wParam then holds the event code, and
// TakeText gives the text.
constexpr std::uint32_t kEvent = WM_APP + 300;

// A format starting with "#" names an element of g_strHtmlFormat whose content is the template; if
// that element is missing or empty, the message stands alone. Another non-empty format is the
// template itself, and an empty one returns the message unchanged. In the template the first %s
// takes the message and %% becomes %, while later placeholders stay as written.
TEST(HtmlMessageFormat, TemplatesFromTheFormatDocumentOrTheKeyItself) {
    g_strHtmlFormat = "<head>ignored</head><fmt_a><p>[%s]</p></fmt_a><fmt_empty></fmt_empty>"
                      "<fmt_pct><p>%s is 100%% %d %s %</p></fmt_pct>";
    struct Case {
        const char* format;
        const char* message;
        const char* page;
    } cases[] = {
        {"", "<b>x</b> %s", "<b>x</b> %s"},
        {"#fmt_a", "msg", "<p>[msg]</p>"},
        {"#fmt_a", "%s%%", "<p>[%s%%]</p>"}, // the message is never formatted itself
        {"#fmt_missing", "msg", "msg"},
        {"#fmt_empty", "msg", "msg"},
        {"#fmt_pct", "m", "<p>m is 100% %d %s %</p>"}, // only the first %s; nothing read beyond
        {"<i>%s</i>", "msg", "<i>msg</i>"},
        {"no place", "msg", "no place"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatHtmlMessage(c.format, c.message), c.page) << c.format;
    // The format document is global, so it is emptied for the tests that follow.
    g_strHtmlFormat.clear();
}

// Two windows share the work: dialog is the parent of the control under test, and owner receives
// the events it posts. Each event lands in events in the order of delivery, which happens only
// while messages are pumped, so the tests call Settle before they read the list.
struct HtmlCtrlTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(50, 50, 450, 350), nullptr, kWindowDialog));
        ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 10, 10)));
        // TakeText must run for each event message, because the text travels with the message and
        // the receiver takes it over. Other ids leave taken alone.
        owner.onMessage = [this](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id != kEvent) return 0;
            taken = true;
            events.emplace_back(m.wParam, CHtmlCtrl::TakeText(m));
            return 0;
        };
        dialog.Show(true);
    }

    Recorder dialog;
    Recorder owner;
    std::vector<std::pair<std::uintptr_t, std::string>> events;
};

TEST_F(HtmlCtrlTest, TakesThePlaceholdersPlaceOrNothing) {
    CHtmlCtrl html;
    // Without a placeholder of that id there is no place to take, so the call fails and the
    // control stays uncreated.
    EXPECT_FALSE(html.CreateFromStatic(1028, dialog));
    EXPECT_FALSE(html.IsCreated());

    Window placeholder;
    ASSERT_TRUE(CreatePlaceholder(placeholder, dialog, 1028));
    placeholder.Move(CRect(10, 20, 210, 120));
    ASSERT_TRUE(html.CreateFromStatic(1028, dialog));
    // The placeholder is destroyed, and its id, rectangle and visibility pass to the control.
    EXPECT_FALSE(placeholder.IsCreated());
    EXPECT_EQ(dialog.GetChild(1028), &html);
    EXPECT_EQ(html.ControlId(), 1028);
    // Window rectangles are in screen coordinates: the dialog stands at (50, 50), so (10, 20, 210,
    // 120) becomes (60, 70, 260, 170).
    EXPECT_EQ(html.GetWindowRect(), CRect(60, 70, 260, 170));
    EXPECT_FALSE(html.IsVisible()); // as the placeholder was
    EXPECT_EQ(html.Location(), "about:blank");

    // Without its border the control's shape leaves the two-pixel edge out, at every size.
    html.SetShowBorder(false);
    // Resized after the border went off, so the shape has to be worked out again for 100 by 60
    // pixels.
    html.Move(CRect(10, 20, 110, 80));
    html.Show(true);
    html.WriteHtml("<html><body style='background:#102030'>x</body></html>");
    Settle();
    const WindowPicture shown = dialog.Grab();
    // Of the columns 0 to 99, the control keeps 2 to 97; row 58 of 60 likewise belongs to the edge
    // left out.
    EXPECT_EQ(shown.At(10 + 2, 20 + 30), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(shown.At(10 + 97, 20 + 30), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(shown.At(10 + 1, 20 + 30), shown.At(5, 5)); // the dialog shows through
    EXPECT_EQ(shown.At(10 + 50, 20 + 58), shown.At(5, 5));
    html.SetShowBorder(true);
    Settle();
    EXPECT_NE(dialog.Grab().At(10 + 1, 20 + 30), shown.At(5, 5));
}

TEST_F(HtmlCtrlTest, PostsItsEventsAndKeepsToItsLinkRules) {
    Window placeholder;
    ASSERT_TRUE(CreatePlaceholder(placeholder, dialog, 1028));
    CHtmlCtrl html;
    ASSERT_TRUE(html.CreateFromStatic(1028, dialog));
    html.SetNotify(owner.Handle(), kEvent);

    EXPECT_TRUE(html.Navigate2("about:blank"));
    Settle();
    const std::vector<std::pair<std::uintptr_t, std::string>> loaded = {
        {CHtmlCtrl::kBeforeNavigate, "about:blank"},
        {CHtmlCtrl::kNavigateComplete, "about:blank"},
        {CHtmlCtrl::kDocumentComplete, "about:blank"}};
    EXPECT_EQ(events, loaded);

    // A refusing rule matches the lower-cased address exactly; an allowing one lets it load.
    events.clear();
    // The rule is given in capitals and still matches, because it is compared in lower case.
    html.SetLinkRule("ABOUT:BLANK", false);
    EXPECT_FALSE(html.Navigate2("about:blank"));
    Settle();
    // Stops the test before the index size() - 2 below could run under zero.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2],
              std::make_pair(CHtmlCtrl::kBeforeNavigate, std::string("about:blank")));
    EXPECT_EQ(events.back(),
              std::make_pair(CHtmlCtrl::kLinkRuleMatched, std::string("about:blank")));
    // A second rule for the same address takes effect over the refusing one.
    html.SetLinkRule("about:blank", true);
    EXPECT_TRUE(html.Navigate2("about:blank"));
    html.ClearLinkRules();
    Settle();

    // Nothing is posted for a refused scheme: it never gets as far as loading.
    events.clear();
    EXPECT_FALSE(html.Navigate2("file:///etc/hostname"));
    Settle();
    EXPECT_TRUE(events.empty());
}

// The texts of the events travel with their messages: they outlive the control that posted
// them, and a message whose receiver is gone frees its own. Under the sanitizers a text read
// after the control freed it, or never freed, fails the run.
TEST_F(HtmlCtrlTest, PostedTextsOutliveTheControlAndGoWithAGoneReceiver) {
    const std::vector<std::pair<std::uintptr_t, std::string>> loaded = {
        {CHtmlCtrl::kBeforeNavigate, "about:blank"},
        {CHtmlCtrl::kNavigateComplete, "about:blank"},
        {CHtmlCtrl::kDocumentComplete, "about:blank"}};
    // Creates a control, lets it post a full load and destroys it before any message is pumped.
    // The check that events is still empty proves that delivery comes later, when the control no
    // longer exists.
    auto postLoadAndDestroy = [this](Hwnd receiver) {
        Window placeholder;
        ASSERT_TRUE(CreatePlaceholder(placeholder, dialog, 1028));
        auto html = std::make_unique<CHtmlCtrl>();
        ASSERT_TRUE(html->CreateFromStatic(1028, dialog));
        html->SetNotify(receiver, kEvent);
        ASSERT_TRUE(html->Navigate2("about:blank")); // the events are posted, not yet delivered
        ASSERT_TRUE(events.empty());
        html.reset();
    };

    postLoadAndDestroy(owner.Handle());
    Settle();
    EXPECT_EQ(events, loaded);

    // The receiver goes with the texts still queued for it.
    events.clear();
    // The handle is copied while the owner is alive, so that it can be used again below as the
    // address of a window that is gone.
    const Hwnd receiver = owner.Handle();
    postLoadAndDestroy(receiver);
    // Destroying the owner discards the messages queued for it, and their texts have to be freed
    // along with them.
    owner.Destroy();
    Settle();
    EXPECT_TRUE(events.empty());

    // And a receiver that was gone before the control posted.
    postLoadAndDestroy(receiver);
    Settle();
    EXPECT_TRUE(events.empty());
}

TEST(HtmlCtrlText, TakeTextGivesTheTextOfTextEventsOnly) {
    // The number 1 in lParam would be an invalid pointer if TakeText treated it as a text, so the
    // event code must be checked first.
    for (std::uintptr_t code :
         {CHtmlCtrl::kDownloadBegin, CHtmlCtrl::kDownloadComplete, CHtmlCtrl::kProgressChange}) {
        // Such an event carries a number, never a text: nothing to take, nothing freed.
        EXPECT_EQ(CHtmlCtrl::TakeText(Message{kEvent, code, 1}), "") << code;
    }
}

// With anyOf each character of the list separates; without it the list is one string that must
// occur whole, so ",;" does not split "x;y,z". Where nothing matches, or the separator is empty,
// the whole source is the token and the source ends up empty. Trimming affects the token only.
TEST(HtmlCtrlText, GetNextTokenSplitsAtTheSeparator) {
    struct Case {
        const char* source;
        const char* separators;
        bool trim;
        bool anyOf;
        const char* token;
        const char* left;
    } cases[] = {
        {"a,b,c", ",", false, false, "a", "b,c"},
        {" a ;b", ";", true, false, "a", "b"},
        {" a ;b", ";", false, false, " a ", "b"},
        // The source keeps what follows the separator's first byte.
        {"key=>value", "=>", false, false, "key", ">value"},
        {"x;y,z", ",;", false, true, "x", "y,z"},
        {"x;y,z", ",;", false, false, "x;y,z", ""},
        {"none here", ",", false, true, "none here", ""},
        {"a,b", "", false, false, "a,b", ""},
        {"", ",", true, true, "", ""},
    };
    for (const Case& c : cases) {
        // A fresh copy, because GetNextToken cuts the token off the string it is given.
        std::string source = c.source;
        EXPECT_EQ(CHtmlCtrl::GetNextToken(source, c.separators, c.trim, c.anyOf), c.token)
            << c.source << " / " << c.separators;
        EXPECT_EQ(source, c.left) << c.source << " / " << c.separators;
    }
}

TEST_F(HtmlCtrlTest, FindsMarksAndReadsTheWrittenText) {
    Window placeholder;
    ASSERT_TRUE(CreatePlaceholder(placeholder, dialog, 1028));
    CHtmlCtrl html;
    ASSERT_TRUE(html.CreateFromStatic(1028, dialog));
    // A value that cannot be a result, to show that GetBodyHtml overwrites its argument even when
    // there is no text.
    std::string body = "?";
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "");

    html.WriteHtml("<html><body><p>Tile, tiles and one more tile</p></body></html>");
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "<p>Tile, tiles and one more tile</p>");

    // Each find goes on one character after the last match, then wraps to the top.
    struct Find {
        const char* text;
        long flags;
        bool found;
        const char* selected;
    } finds[] = {
        {"tile", 0, true, "Tile"},
        {"tile", 0, true, "tile"},
        {"tile", 0, true, "tile"},
        {"tile", 0, true, "Tile"}, // wrapped
        {"tile", kHtmlFindMatchCase, true, "tile"},
        {"TILES", kHtmlFindMatchCase, false, ""},
        {"tile", kHtmlFindWholeWord, true, "Tile"}, // a new search starts at the top
    };
    // The order of the rows matters, since each search continues from the last match. After the
    // wrap to "Tile", the case-sensitive search goes on to the "tile" inside "tiles"; the failed
    // "TILES" then makes the whole-word search a new one.
    for (const Find& f : finds) {
        EXPECT_EQ(html.FindText(f.text, f.flags, true), f.found) << f.text;
        if (f.found) {
            EXPECT_EQ(html.SelectedText(), f.selected) << f.text;
        }
    }
    EXPECT_EQ(html.FindText("tile", kHtmlFindWholeWord, true), true);
    // From the first "Tile", one find reaches the last word and the next wraps. If "tiles" counted
    // as a match, two finds would end on the lower-case "tile" instead.
    EXPECT_EQ(html.FindText("tile", kHtmlFindWholeWord, true), true);
    EXPECT_EQ(html.SelectedText(), "Tile") << "\"tiles\" is no whole word: back at the top";

    // Case is ignored without kHtmlFindMatchCase, so both words are wrapped, and both spans carry
    // the same id. RemoveHighlight must therefore handle more than one element.
    html.HighlightText("tile", kHtmlFindWholeWord, "background:yellow", "mark");
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "<p><span id='mark' style='background:yellow'>Tile</span>, tiles and one "
                    "more <span id='mark' style='background:yellow'>tile</span></p>");
    // The marks change the markup only; the plain text stays as it was.
    EXPECT_EQ(html.DocumentText(), "Tile, tiles and one more tile");
    // A new highlight of the id replaces the old one.
    html.HighlightText("one", 0, "x", "mark");
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "<p>Tile, tiles and <span id='mark' style='x'>one</span> more tile</p>");
    html.RemoveHighlight("mark");
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "<p>Tile, tiles and one more tile</p>");

    // A navigation leaves no written text behind.
    EXPECT_TRUE(html.Navigate2("about:blank"));
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "");
    EXPECT_FALSE(html.FindText("tile", 0, true));
}

TEST_F(HtmlCtrlTest, NavigatesToThePagesTheProgramCarries) {
    static const char kPage[] = "<body><p>About the game</p></body>";
    // The size is reduced by one to leave out the terminating zero of the string, which is not
    // part of the page.
    static const ProgramResource kResources[] = {
        {"help.htm", reinterpret_cast<const std::uint8_t*>(kPage), sizeof kPage - 1},
        {"128", reinterpret_cast<const std::uint8_t*>(kPage), sizeof kPage - 1},
    };
    SetProgramResources(kResources, 2);
    g_strExeName = "Qinvar16.exe";
    Window placeholder;
    ASSERT_TRUE(CreatePlaceholder(placeholder, dialog, 1028));
    CHtmlCtrl html;
    ASSERT_TRUE(html.CreateFromStatic(1028, dialog));
    html.SetNotify(owner.Handle(), kEvent);
    struct Case {
        // A callable for each case lets one table cover both ways of naming a resource, by string
        // and by number.
        std::function<bool()> navigate;
        const char* address;
        bool shown;
    } cases[] = {
        {[&] { return html.NavigateResource("help.htm"); }, "res://Qinvar16.exe/help.htm", true},
        {[&] { return html.NavigateResource(128u); }, "res://Qinvar16.exe/128", true},
        {[&] { return html.NavigateResource("missing.htm"); }, "res://Qinvar16.exe/missing.htm",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Gives the control an earlier text, so the empty body expected for the missing page shows
        // that the failed navigation removed it.
        html.WriteHtml("before");
        // Cleared just before navigating, so that front() and back() below belong to this
        // navigation.
        events.clear();
        // True even for the missing page: the call only starts the navigation, and the failure
        // arrives later as kNavigateError.
        EXPECT_TRUE(c.navigate());
        Settle();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(),
                  std::make_pair(CHtmlCtrl::kBeforeNavigate, std::string(c.address)));
        EXPECT_EQ(events.back().first,
                  c.shown ? CHtmlCtrl::kDocumentComplete : CHtmlCtrl::kNavigateError);
        std::string body;
        html.GetBodyHtml(body);
        EXPECT_EQ(body, c.shown ? "<p>About the game</p>" : "");
    }
    // The resource table and the program name are shared by the whole process, so both are put
    // back to empty for later tests.
    SetProgramResources(nullptr, 0);
    g_strExeName.clear();
}

TEST_F(HtmlCtrlTest, CallsTheScriptsOfAWebPage) {
    // \xA5\x5C is one character whose trail byte reads as a backslash.
    PageServer server(std::map<std::string, std::string>{
        {"/page.html", "<html><head><title>Calls</title><meta charset='utf-8'><script>"
                       "var game = {join: function(a, b, c) { return a + '|' + b + '|' + c; }};"
                       "function count() { return arguments.length; }"
                       "</script></head><body><p>On the page</p></body></html>"}});
    Window placeholder;
    ASSERT_TRUE(CreatePlaceholder(placeholder, dialog, 1028));
    CHtmlCtrl html;
    ASSERT_TRUE(html.CreateFromStatic(1028, dialog));
    std::string result = "unchanged";
    html.WriteHtml("<p>written</p>");
    EXPECT_FALSE(html.CallScript("count", nullptr, &result)) << "no scripts in a written text";

    ASSERT_TRUE(html.Navigate2(server.Url("/page.html")));
    // The page loads in the background; its title is the sign that the document has arrived, and a
    // script called earlier could find no function.
    ASSERT_TRUE(PumpUntil([&] { return html.PageTitle() == "Calls"; }, 15000));
    std::string body;
    html.GetBodyHtml(body);
    EXPECT_EQ(body, "<p>On the page</p>");

    // Quotes, a backslash, a newline and a trail byte equal to a backslash would each break a
    // script that had the arguments pasted in unescaped.
    const std::vector<std::string> three = {"a\"b", "c\\d\n", "\xA5\x5C"};
    const std::vector<std::string> none;
    struct Case {
        const char* function;
        // A null pointer and an empty list both mean a call without arguments, so "count" returns
        // 0 for either.
        const std::vector<std::string>* arguments;
        bool ok;
        std::string result;
    } cases[] = {
        {"game.join", &three, true, "a\"b|c\\d\n|\xA5\x5C"}, // in their order, unchanged
        {"count", &none, true, "0"},
        {"count", nullptr, true, "0"},
        {"count", &three, true, "3"},
        {"missing", nullptr, false, "unchanged"},
        {"count(1);count", nullptr, false, "unchanged"}, // a name, nothing more
        {"game..join", &three, false, "unchanged"},
        {"", nullptr, false, "unchanged"},
    };
    for (const Case& c : cases) {
        // Reset for each case, because a failed call must leave the result untouched and an
        // earlier value would hide a change.
        result = "unchanged";
        EXPECT_EQ(html.CallScript(c.function, c.arguments, &result), c.ok) << c.function;
        EXPECT_EQ(result, c.result) << c.function;
    }
    EXPECT_TRUE(html.CallScript("count", nullptr, nullptr)) << "the value is not needed";
}

} // namespace
