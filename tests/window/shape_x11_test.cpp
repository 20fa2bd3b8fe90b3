// Window shapes on a real X server: what the screen shows is read back from the root window.
// Runs under Xvfb (a CTest entry starts it with xvfb-run); on the offscreen platform it skips.
#include "platform/ui/window.h"

#include "window_fixtures.h"

#include <QGuiApplication>
#include <QScreen>

using namespace fixtures;

namespace {

constexpr COLORREF kRed = RGB(0xE0, 0x10, 0x10);
constexpr COLORREF kGreen = RGB(0x10, 0xC0, 0x30);
constexpr COLORREF kBlue = RGB(0x10, 0x20, 0xD0);

// Window id 0 makes grabWindow read the whole screen, so a pixel shows whichever window is on top
// there, not just the one under test.
QImage RootPixels(int width, int height) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, 0, 0, width, height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

struct ShapeOnX11 : WindowTest {
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    }
};

TEST_F(ShapeOnX11, ScreenShowsOnlyTheShapedPart) {
    Recorder below(kGreen), shaped(kRed);
    ASSERT_TRUE(below.CreateTopLevel(CRect(0, 0, 300, 300)));
    ASSERT_TRUE(shaped.CreateTopLevel(CRect(50, 50, 150, 150)));
    // An L in the window's own coordinates. With the window at (50, 50), the missing quarter (50,
    // 50)-(100, 100) lies at (100, 100)-(150, 150) on the screen.
    shaped.SetShape(Region::FromRects({CRect(0, 0, 100, 50), CRect(0, 50, 50, 100)}));
    below.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(below)));
    shaped.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(shaped)));
    // The probes are screen pixels, so they match window coordinates only at a scale of 1.
    EXPECT_EQ(WidgetOf(shaped)->devicePixelRatioF(), 1.0);

    // Being exposed does not yet mean that the pixels have arrived, so this polls for the first
    // red one.
    ASSERT_TRUE(PumpUntil([] { return PixelAt(RootPixels(300, 300), 60, 60) == kRed; }));
    const QImage screen = RootPixels(300, 300);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // Right and bottom edges are exclusive: (149, 99) is the window's (99, 49), the last pixel of
    // the upper bar, and (99, 149) is its (49, 99), the last of the lower one.
    const Probe probes[] = {
        {60, 60, kRed},     {149, 99, kRed},    {99, 149, kRed},    // inside the shape
        {100, 100, kGreen}, {149, 149, kGreen}, {120, 130, kGreen}, // cut away
        {49, 60, kGreen},   {20, 20, kGreen},                       // outside the window
    };
    for (const Probe& p : probes)
        EXPECT_EQ(PixelAt(screen, p.x, p.y), p.colour) << p.x << "," << p.y;

    // Without a shape the whole rectangle shows again.
    shaped.SetShape(Region());
    ASSERT_TRUE(PumpUntil([] { return PixelAt(RootPixels(300, 300), 149, 149) == kRed; }));
}

TEST_F(ShapeOnX11, ChildShapeCutsTheChildOnly) {
    Recorder parent(kGreen), child(kBlue);
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 200, 200)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(20, 20, 120, 120), 1));
    // The shape is in the child's coordinates: 30 columns from the parent's x = 20 cover 20 to 49.
    child.SetShape(Region::FromRects({CRect(0, 0, 30, 100)}));
    child.Show(true);
    parent.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(parent)));
    ASSERT_TRUE(PumpUntil([] { return PixelAt(RootPixels(200, 200), 25, 25) == kBlue; }));
    const QImage screen = RootPixels(200, 200);
    // The child's (29, 99), the last pixel inside the shape; x = 50 on the next line is the first
    // column cut away.
    EXPECT_EQ(PixelAt(screen, 49, 119), kBlue);
    EXPECT_EQ(PixelAt(screen, 50, 25), kGreen);
    EXPECT_EQ(PixelAt(screen, 119, 119), kGreen);
}

} // namespace
