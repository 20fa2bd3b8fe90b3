// The GL driver stays out of the program until its first web page: the application made as the
// program makes it, its windows shown (one with an HTML view showing a written text, as notices
// do) leave the process without a shared GL context and without a GL implementation mapped;
// the first web page then makes the context the browser engine shares and shows.
//
// This program makes its own application (main below, in place of the tests' usual entry
// point), since what is under test is how the program's application object is made. Under the
// offscreen platform without an X server there is no GL to load: there the check is that no
// shared context is made. The CTest entry ..._xvfb runs it once more on the X platform under
// Xvfb, where the shared context loads Mesa's software driver; there the mapped libraries are
// checked too.
#include "platform/gfx/gdi.h"
#include "platform/ui/application.h"
#include "platform/ui/html/html_view.h"
#include "platform/ui/window.h"
#include "support/mapped_files.h"
#include "support/pump.h"
#include "window/engine_sanitizer.h"
#include "window/page_server.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr COLORREF kWindowColour = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kPageColour = RGB(0x33, 0x66, 0xCC);

// The libraries a GL implementation brings (the vendor libraries behind the dispatch libraries
// libGLX.so, libEGL.so, libOpenGL.so and libGLdispatch.so, which Qt GUI links and which hold
// no driver), and the toolkit's GL plugins for X.
const char* const kGlImplementations[] = {"libGLX_",  "libEGL_",     "libLLVM",
                                          "_dri.so",  "swrast",      "libgallium",
                                          "libglapi", "xcb-glx-int", "xcb-egl-int"};

// The GL implementation libraries mapped into this process, by path.
std::vector<std::string> MappedGlLibraries() {
    std::vector<std::string> found;
    for (const std::string& path : testsupport::MappedFiles()) {
        const std::string name = path.substr(path.rfind('/') + 1);
        if (std::any_of(std::begin(kGlImplementations), std::end(kGlImplementations),
                        [&](const char* part) { return name.find(part) != name.npos; }))
            found.push_back(path);
    }
    return found;
}

class PlainWindow : public Window {
protected:
    void OnPaint(const PixelView& surface, const CRect& dirty) override {
        Rectangle(surface, dirty, kNoPen, kWindowColour);
    }
};

// A main window and a dialog with an HTML view, as the program shows them before any web page.
struct ShownWindows {
    ShownWindows() {
        EXPECT_TRUE(main.CreateTopLevel(CRect(20, 20, 820, 620)));
        EXPECT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 500, 400), &main, kWindowDialog));
        EXPECT_TRUE(view.Create(dialog, CRect(10, 10, 390, 290), 1028));
        view.SetEventHandler([this](HtmlEvent event, const std::string&, int) {
            events.push_back(event);
            return true;
        });
        view.WriteHtml("<html><body>notice</body></html>");
        view.Show(true);
        main.Show(true);
        dialog.Show(true);
        testsupport::PumpFor(100);
    }

    PlainWindow main;
    PlainWindow dialog;
    HtmlView view;
    std::vector<HtmlEvent> events;
};

// Declared first, and run first: once a web page has shown, GL stays loaded for good.
TEST(WebPageGl, WindowsShowWithoutAnyGlUntilTheFirstWebPage) {
    if (testsupport::IsMapped("libQt6WebEngineCore"))
        GTEST_SKIP() << "a web page was shown before (tests run out of order)";
    ShownWindows windows;
    EXPECT_EQ(windows.main.Grab().At(400, 300), kWindowColour);
    EXPECT_FALSE(windows.view.ShowsWebPage());

    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    const std::vector<std::string> mapped = MappedGlLibraries();
    EXPECT_TRUE(mapped.empty()) << "mapped: " << ::testing::PrintToString(mapped);
}

TEST(WebPageGl, TheFirstWebPageSharesAGlContextAndShows) {
    fixtures::PageServer server(std::map<std::string, std::string>{
        {"/page.html", "<html><head><title>Shown</title></head>"
                       "<body style='background:#3366cc'>page</body></html>"}});
    ShownWindows windows;
    ASSERT_TRUE(windows.view.Navigate(server.Url("/page.html")));
    // The context the engine draws through is made before its libraries load: the engine
    // crashes on its first page without it.
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

    ASSERT_TRUE(testsupport::PumpUntil([&] { return windows.view.PageTitle() == "Shown"; }, 15000));
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            return std::find(windows.events.begin(), windows.events.end(),
                             HtmlEvent::DocumentComplete) != windows.events.end();
        },
        5000));
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            const WindowPicture shown = windows.view.Grab();
            return shown.At(shown.width / 2, shown.height / 2) == kPageColour;
        },
        5000));
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // As the program's main makes it (the fontconfig file left to the system's).
    Application application(argc, argv, std::string());
    return RUN_ALL_TESTS();
}
