// The splash window from the program's own pictures: where picture and animation show, that
// start-up pumping between its steps keeps it painting and animating, and how it ends.
#include "skin/splash_dlg_thread.h"

#include "default_skin.h"
#include "platform/ui/display.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using fixtures::NativeOf;
using fixtures::Settle;
using namespace platform;

struct Splash : skintest::DefaultSkin {
    // The splash ends and pending events are handled before the base fixture takes its own set-up
    // down. Quitting again is harmless for tests that have already ended the splash or never ran
    // it.
    void TearDown() override {
        splash.PostQuit();
        Settle();
        DefaultSkin::TearDown();
    }
    CSplashDlgThread splash;
};

// The picture the program carries under that name.
std::unique_ptr<CImage> ProgramPicture(const char* name) {
    auto picture = std::make_unique<CImage>();
    // A failed load is reported without stopping the test, and the caller gets the image as it
    // stands, never a null pointer.
    EXPECT_TRUE(LoadProgramBitmap(name, *picture)) << name;
    return picture;
}

TEST_F(Splash, ShowsThePictureCentredOnTheScreenWithTheAnimationInItsPlace) {
    ASSERT_TRUE(splash.Start());
    Settle();
    CSplashDlg* dialog = splash.GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(dialog->IsVisible());

    const auto picture = ProgramPicture(CSplashDlg::kPictureName);
    const CRect window = dialog->GetWindowRect();
    const CSize screen = GetScreenSize();
    EXPECT_EQ(window.Width(), picture->GetWidth());
    EXPECT_EQ(window.Height(), picture->GetHeight());
    EXPECT_EQ(window.left, (screen.cx - window.Width()) / 2);
    EXPECT_EQ(window.top, (screen.cy - window.Height()) / 2);

    const WindowPicture shown = dialog->Grab();
    // These points lie where the picture itself shows, outside the animation. The top-left corner
    // checked next is cut out of the window's shape.
    for (const CPoint p : {CPoint(173, 40), CPoint(40, 190), CPoint(300, 120)})
        EXPECT_EQ(shown.At(p.x, p.y), picture->GetPixel(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(dialog->GetWindowRegion().Contains(0, 0));

    CGifEx& gif = dialog->GetAnimation();
    const CRect place = CSplashDlg::kAnimationRect;
    // The animation's place is given in client coordinates, but GetWindowRect answers in screen
    // coordinates, so the corner is converted before comparing.
    const CPoint at = dialog->ClientToScreen(place.TopLeft());
    EXPECT_EQ(gif.GetWindowRect(), CRect(at.x, at.y, at.x + place.Width(), at.y + place.Height()));
    EXPECT_TRUE(gif.IsAnimated());
    EXPECT_EQ(gif.GetSize().cx, place.Width()); // drawn for its place, not stretched into it
    EXPECT_EQ(gif.GetSize().cy, place.Height());
    // The animation covers its place: its pixels are not the picture's there.
    int differing = 0;
    // Samples every seventh pixel of one row. More than five must differ, which leaves room for
    // places where animation and picture happen to share a colour.
    for (int x = place.left; x < place.right; x += 7)
        differing += shown.At(x, place.top + 30) != picture->GetPixel(x, place.top + 30);
    EXPECT_GT(differing, 5);
}

TEST_F(Splash, StartUpStepsPumpedBetweenKeepItAnimating) {
    ASSERT_TRUE(splash.Start());
    CGifEx& gif = splash.GetDialog()->GetAnimation();
    const CRect place = CSplashDlg::kAnimationRect;
    std::vector<std::vector<COLORREF>> looks;
    int frames = 0, last = gif.GetCurrentFrame();
    // Twelve steps of 60 ms give the animation at least 720 ms. A step counts once however many
    // frames passed in it, so two changes is a low bar that a slow machine can still meet.
    for (int step = 0; step < 12; ++step) {
        // A start-up step that keeps the main thread busy, then the pump between steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        splash.Pump();
        if (gif.GetCurrentFrame() != last) ++frames;
        last = gif.GetCurrentFrame();
        const WindowPicture shown = splash.GetDialog()->Grab();
        std::vector<COLORREF> strip;
        // Keeps the middle row of the animation as shown on screen. The frame number could advance
        // without any repaint, so the pixels have to change as well.
        for (int x = place.left; x < place.right; ++x)
            strip.push_back(shown.At(x, place.top + place.Height() / 2));
        looks.push_back(strip);
    }
    EXPECT_GE(frames, 2);
    bool changed = false;
    for (const auto& look : looks)
        changed |= look != looks.front();
    EXPECT_TRUE(changed) << "the animation never reached the screen";
}

TEST_F(Splash, EnterAndEscapeLeaveItAndQuitEndsIt) {
    ASSERT_TRUE(splash.Start());
    Settle();
    CSplashDlg* dialog = splash.GetDialog();
    // Both keys go to the dialog's own window, and the events are handled before the check, so a
    // default close on either key would show up here.
    QTest::keyClick(NativeOf(*dialog), Qt::Key_Escape);
    QTest::keyClick(NativeOf(*dialog), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(splash.IsRunning());
    EXPECT_TRUE(dialog->IsVisible());

    splash.PostQuit();
    // The quit takes effect within the call, before any events are pumped. From here on the dialog
    // pointer must not be used, as the thread object no longer has a dialog.
    EXPECT_FALSE(splash.IsRunning());
    EXPECT_EQ(splash.GetDialog(), nullptr);
    Settle();
    splash.PostQuit(); // again: nothing
    EXPECT_FALSE(splash.Start()) << "a splash once ended stays ended";
}

TEST_F(Splash, AQuitBeforeTheStartIsKept) {
    // The quit comes before there is anything to end, yet it must be remembered: Start refuses and
    // no window appears.
    splash.PostQuit();
    EXPECT_FALSE(splash.Start());
    EXPECT_FALSE(splash.IsRunning());
}

TEST_F(Splash, WithoutItsPicturesItReportsAndStillRuns) {
    // The pictures are taken away before Start, which loads them. Both failures are set in the
    // mask but reported in a single warning, and the splash keeps running and can be pumped.
    SetProgramResources(nullptr, 0);
    ASSERT_TRUE(splash.Start());
    EXPECT_EQ(splash.GetDialog()->GetFailureMask(),
              CSplashDlg::kFailSkin | CSplashDlg::kFailAnimation);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatCreateFailure("Splash", 3));
    splash.Pump();
    EXPECT_TRUE(splash.IsRunning());
}

} // namespace
