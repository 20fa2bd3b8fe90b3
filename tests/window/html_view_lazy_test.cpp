// The browser engine is not part of a program that shows HTML: it is mapped with the first web
// page, which then shows as before, and a view torn down while its page loads reports nothing.
// This program links only the HTML view, not the engine.
#include "platform/ui/html/html_view.h"

#include "engine_sanitizer.h"
#include "page_server.h"
#include "support/mapped_files.h"
#include "window_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fixtures;

constexpr COLORREF kPageColour = RGB(0x33, 0x66, 0xCC);

bool EngineMapped() {
    return testsupport::IsMapped("libQt6WebEngineCore");
}

TEST(HtmlViewLazyEngine, TheEngineLoadsWithTheFirstWebPageAndThePageShows) {
    PageServer server(std::map<std::string, std::string>{
        {"/page.html", "<html><head><title>Lazy</title></head>"
                       "<body style='background:#3366cc'>page</body></html>"}});
    ASSERT_FALSE(EngineMapped());

    Recorder dialog;
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(50, 50, 450, 350), nullptr, kWindowDialog));
    HtmlView view;
    std::vector<HtmlEvent> events;
    view.SetEventHandler([&](HtmlEvent event, const std::string&, int) {
        events.push_back(event);
        return true;
    });
    ASSERT_TRUE(view.Create(dialog, CRect(10, 10, 390, 290), 1028));
    view.Show(true);
    dialog.Show(true);
    view.WriteHtml("<html><body>written</body></html>");
    Settle();
    EXPECT_FALSE(EngineMapped()) << "a written text needs no engine";

    ASSERT_TRUE(view.Navigate(server.Url("/page.html")));
    EXPECT_TRUE(EngineMapped());
    ASSERT_TRUE(PumpUntil([&] { return view.PageTitle() == "Lazy"; }, 15000));
    EXPECT_TRUE(view.ShowsWebPage());
    EXPECT_EQ(view.Location(), server.Url("/page.html"));
    ASSERT_TRUE(PumpUntil([&] {
        const WindowPicture shown = view.Grab();
        return shown.At(shown.width / 2, shown.height / 2) == kPageColour;
    }));
    ASSERT_TRUE(PumpUntil([&] {
        return std::find(events.begin(), events.end(), HtmlEvent::DocumentComplete) != events.end();
    }));

    // A second view from the loaded module, gone while its page loads: nothing more is told.
    int late = 0;
    {
        auto second = std::make_unique<HtmlView>();
        ASSERT_TRUE(second->Create(dialog, CRect(10, 10, 200, 200), 1029));
        second->SetEventHandler([&](HtmlEvent, const std::string&, int) {
            ++late;
            return true;
        });
        second->Show(true);
        ASSERT_TRUE(second->Navigate(server.Url("/page.html")));
        late = 0;
    }
    PumpUntil([&] { return late > 0; }, 500);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(view.PageTitle(), "Lazy");
}

} // namespace
