/*
 * Checks how windows paint, take their size and shape, receive input, follow a drag, run modal
 * loops and go away, by comparing what they log and what the screen shows with values worked out
 * by hand. A test creates Recorder windows, acts on them directly or through injected Qt input,
 * and then reads their logs, rectangles or pixels. Screen pixels are read after ShowAndExpose,
 * which waits until the window is up and its first paints are done. Posted messages and timers
 * need a running loop, so a test pumps or enters a modal loop before it looks at their effect.
 */
#include "platform/ui/display.h"
#include "platform/ui/window.h"

#include "window_fixtures.h"

#include <QEvent>
#include <QPointer>
#include <QRegion>

#include <memory>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

constexpr COLORREF kRed = RGB(0xE0, 0x10, 0x10);
constexpr COLORREF kBlue = RGB(0x10, 0x20, 0xD0);
constexpr COLORREF kGreen = RGB(0x10, 0xC0, 0x30);

// Gives each position its own colour, so that a picture shifted by one pixel, with swapped axes or
// with swapped channels does not match. One step right changes red by 5 and blue by 3; one step
// down changes green by 7 and blue by 3. The casts wrap at 256: (60, 2) gives red 300 - 256 = 44,
// green 14 and blue 186. The factors are odd, so a channel repeats only after 256 steps, far
// beyond the windows used here.
COLORREF PatternColour(int x, int y) {
    return RGB(static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 7),
               static_cast<std::uint8_t>((x + y) * 3));
}

void PaintPattern(const PixelView& s) {
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x)
            FillRect(s, CRect(x, y, x + 1, y + 1), PatternColour(x, y));
    }
}

// Settling after the exposure runs the paints still pending, so that paint counts and dirty
// rectangles taken afterwards start from a quiet window. Children are shown before this call, so
// they come up together with their top-level window.
void ShowAndExpose(Window& window) {
    window.Show(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(window)->window()));
    Settle();
}

using WindowPaint = WindowTest;

TEST_F(WindowPaint, ComposedSurfaceReachesTheScreenExactly) {
    Recorder window;
    window.painter = PaintPattern;
    ASSERT_TRUE(window.CreateTopLevel(CRect(40, 30, 80, 60)));
    ShowAndExpose(window);

    // Two stages are read separately: Grab gives the composed picture and ScreenImage what the
    // platform was handed. A mismatch in the second alone points at the copy to the screen, not at
    // the painting.
    const WindowPicture grabbed = window.Grab();
    const QImage screen = ScreenImage(window);
    ASSERT_EQ(grabbed.width, 40);
    ASSERT_EQ(grabbed.height, 30);
    ASSERT_EQ(screen.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(grabbed.At(x, y), PatternColour(x, y)) << x << "," << y;
            ASSERT_EQ(PixelAt(screen, x, y), PatternColour(x, y)) << x << "," << y;
        }
    }
}

TEST_F(WindowPaint, InvalidatedRectangleIsCopiedAgainAndNothingElse) {
    Recorder window(kRed);
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 60, 40)));
    ShowAndExpose(window);
    ASSERT_EQ(PixelAt(ScreenImage(window), 30, 20), kRed);

    // The picture changes, but nothing reaches the screen until the window is invalidated.
    window.colour = kBlue;
    // Taken after the window has settled, so a paint counted from here on has a new cause.
    // Changing the colour field is not one, as it invalidates nothing.
    const int paints = window.paints;
    Settle();
    EXPECT_EQ(window.paints, paints);
    EXPECT_EQ(PixelAt(ScreenImage(window), 30, 20), kRed);

    // Right and bottom are exclusive, so (19, 14) is the last pixel inside and (20, 14) the first
    // one outside. The paint fills the whole surface blue; red staying at (20, 14) and (9, 5)
    // shows that only the invalid part was copied out.
    window.Invalidate(CRect(10, 5, 20, 15));
    ASSERT_TRUE(PumpUntil([&] { return window.paints > paints; }));
    Settle();
    const QImage screen = ScreenImage(window);
    EXPECT_EQ(PixelAt(screen, 10, 5), kBlue);
    EXPECT_EQ(PixelAt(screen, 19, 14), kBlue);
    EXPECT_EQ(PixelAt(screen, 20, 14), kRed);
    EXPECT_EQ(PixelAt(screen, 9, 5), kRed);

    window.Invalidate();
    // Invalidate only marks the window. The paint comes from the loop, hence the polling, here for
    // the last pixel in the lower right corner.
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(ScreenImage(window), 59, 39) == kBlue; }));
}

TEST_F(WindowPaint, UpdateWindowPaintsOnlyWhatIsInvalidAndTellsThePaint) {
    Recorder window(kRed);
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 200, 150)));
    ShowAndExpose(window);
    window.colour = kBlue; // each paint composes the whole surface in the new colour
    window.dirtyRects.clear();

    window.Invalidate(CRect(40, 30, 104, 94));
    // Paints before it returns: the checks below follow without any pumping. Exactly one paint is
    // expected, and it is told the invalid rectangle unchanged.
    window.UpdateWindow();
    ASSERT_EQ(window.dirtyRects.size(), 1u);
    EXPECT_EQ(window.dirtyRects.back(), CRect(40, 30, 104, 94));
    QImage screen = ScreenImage(window);
    EXPECT_EQ(PixelAt(screen, 40, 30), kBlue);
    EXPECT_EQ(PixelAt(screen, 103, 93), kBlue);
    EXPECT_EQ(PixelAt(screen, 39, 30), kRed);
    EXPECT_EQ(PixelAt(screen, 104, 93), kRed);
    EXPECT_EQ(PixelAt(screen, 150, 120), kRed);

    // Nothing invalid: nothing painted.
    const int paints = window.paints;
    window.UpdateWindow();
    EXPECT_EQ(window.paints, paints);

    // Invalidations add up until the paint, which is told their bounding rectangle; only
    // their own pixels reach the screen.
    window.colour = kGreen;
    // The three parts become (0, 0, 10, 10), (100, 100, 110, 110) and, after clipping to 200 x
    // 150, (190, 140, 200, 150). Their bounding rectangle is the whole window, although most of it
    // is not invalid.
    window.Invalidate(CRect(0, 0, 10, 10));
    window.Invalidate(CRect(100, 100, 110, 110));
    window.Invalidate(CRect(190, 140, 260, 260)); // clipped to the window
    window.UpdateWindow();
    EXPECT_EQ(window.dirtyRects.back(), CRect(0, 0, 200, 150));
    screen = ScreenImage(window);
    EXPECT_EQ(PixelAt(screen, 5, 5), kGreen);
    EXPECT_EQ(PixelAt(screen, 105, 105), kGreen);
    EXPECT_EQ(PixelAt(screen, 199, 149), kGreen);
    EXPECT_EQ(PixelAt(screen, 50, 50), kBlue); // painted before, not invalid now
    // In no invalid rectangle since the first paint, so still red on the screen, though the
    // surface behind it has been filled with blue and then green. A copy of the bounding rectangle
    // would turn it green.
    EXPECT_EQ(PixelAt(screen, 150, 120), kRed);
}

// A child window scrolled inside a rectangle: the pixels shown move, only the part they
// uncover is composed and copied out, and the rest of the window keeps its pixels.
TEST_F(WindowPaint, ScrollMovesShownPixelsAndComposesOnlyWhatItUncovers) {
    const CRect area(10, 4, 70, 34); // inside the 80 x 40 child
    // A negative step moves the pixels left or up and uncovers a strip of that width at the
    // opposite edge: dx = -1 uncovers column 69, dx = 3 columns 10 to 12, dy = -2 rows 32 and 33,
    // and dy = 1 row 4.
    struct Case {
        int dx, dy;
        CRect uncovered;
    } cases[] = {
        {-1, 0, CRect(69, 4, 70, 34)},
        {3, 0, CRect(10, 4, 13, 34)},
        {0, -2, CRect(10, 32, 70, 34)},
        {0, 1, CRect(10, 4, 70, 5)},
    };
    for (const Case& c : cases) {
        // New windows for each case, so every scroll starts from the unshifted pattern and an
        // empty history.
        Recorder parent(kRed);
        Recorder child;
        child.painter = PaintPattern;
        ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 120, 80)));
        ASSERT_TRUE(child.CreateChild(parent, CRect(20, 30, 100, 70), 1));
        child.Show(true);
        ShowAndExpose(parent);
        // From now on a paint composes green where it is told to: only what the scroll
        // uncovers may show it.
        child.painter = [&child](const PixelView& s) {
            // Works because Recorder stores the dirty rectangle before it calls the painter, so
            // back() belongs to the paint in progress.
            FillRect(s, child.dirtyRects.back(), kGreen);
        };
        child.dirtyRects.clear();
        // Scrolling a child must not make its parent compose again; the count is compared after
        // the child's paint.
        const int parentPaints = parent.paints;

        child.Scroll(c.dx, c.dy, area);
        child.UpdateWindow();
        ASSERT_EQ(child.dirtyRects.size(), 1u) << c.dx << "," << c.dy;
        EXPECT_EQ(child.dirtyRects[0], c.uncovered) << c.dx << "," << c.dy;
        EXPECT_EQ(parent.paints, parentPaints);
        const QImage screen = ScreenImage(parent);
        int wrong = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 80; ++x) {
                // Where the pixel now at (x, y) was before the step: with dx = -1, (10, 4) shows
                // what was at (11, 4).
                const CPoint from(x - c.dx, y - c.dy);
                COLORREF want = PatternColour(x, y);
                // Tested before the area, since the uncovered strip lies inside it too. With dx =
                // -1, (69, 4) would otherwise be expected to show (70, 4), which is outside the
                // area and never moved in.
                if (c.uncovered.PtInRect(CPoint(x, y)))
                    want = kGreen;
                else if (area.PtInRect(CPoint(x, y)))
                    want = PatternColour(from.x, from.y);
                // The screen picture is the parent's, so the child's position (20, 30) is added.
                wrong += PixelAt(screen, 20 + x, 30 + y) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << c.dx << "," << c.dy;
        // The surface moved with the screen: copied out whole as it is, it shows the same.
        child.painter = [](const PixelView&) {};
        child.Invalidate();
        child.UpdateWindow();
        EXPECT_TRUE(ScreenImage(parent) == screen) << c.dx << "," << c.dy;
    }
}

// A window stacked over the scrolled part keeps its own pixels there: the step does not write
// past it onto the screen.
TEST_F(WindowPaint, ScrollUnderAnotherChildLeavesThatChildShown) {
    Recorder parent(kRed);
    Recorder child;
    Recorder cover(kBlue);
    // The pattern moved left by `shift`, as a marquee's text.
    int shift = 0;
    // Draws only the dirty part, with the current shift. A column that was moved rather than
    // painted must therefore already hold the right colours, or the final comparison finds it.
    child.painter = [&](const PixelView& s) {
        const CRect dirty =
            child.dirtyRects.empty() ? CRect(0, 0, s.width, s.height) : child.dirtyRects.back();
        for (int y = dirty.top; y < dirty.bottom; ++y) {
            for (int x = dirty.left; x < dirty.right; ++x)
                FillRect(s, CRect(x, y, x + 1, y + 1), PatternColour(x + shift, y));
        }
    };
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 120, 80)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(20, 30, 100, 70), 1));
    ASSERT_TRUE(cover.CreateChild(parent, CRect(60, 40, 80, 50), 2)); // above the child
    child.Show(true);
    cover.Show(true);
    ShowAndExpose(parent);
    // The loop variable is the shift the painter reads, so it has its new value before the scroll
    // uncovers column 79. After step 2, a moved pixel at x shows the pattern of x + 2, and the
    // painter draws column 79 from 81, so both halves agree.
    for (shift = 1; shift <= 3; ++shift) {
        child.Scroll(-1, 0, CRect(0, 0, 80, 40));
        child.UpdateWindow();
        Settle();
    }
    const QImage screen = ScreenImage(parent);
    int wrong = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 80; ++x) {
            // The cover's rectangle (60, 40, 80, 50) less the child's position (20, 30) gives
            // columns 40 to 59 and rows 10 to 19.
            const bool covered = x >= 40 && x < 60 && y >= 10 && y < 20;
            // The offset is a plain 3, the shift of the last paint: the loop has left the variable
            // itself at 4.
            wrong += PixelAt(screen, 20 + x, 30 + y) != (covered ? kBlue : PatternColour(x + 3, y));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Where the pixels shown are not all current, the scroll composes the whole rectangle.
TEST_F(WindowPaint, ScrollOverAPendingPaintComposesTheWholeRectangle) {
    Recorder window;
    window.painter = PaintPattern;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 80, 40)));
    ShowAndExpose(window);
    // Without a painter Recorder fills with its colour, so green marks what was composed after
    // this point.
    window.painter = nullptr;
    window.colour = kGreen;
    window.dirtyRects.clear();
    // One stale pixel inside the rectangle is enough. Moving the shown pixels would carry it along
    // to (29, 10), away from the place marked invalid, so the scroll has to give up moving and
    // compose all of (10, 4, 70, 34).
    window.Invalidate(CRect(30, 10, 31, 11));
    window.Scroll(-1, 0, CRect(10, 4, 70, 34));
    window.UpdateWindow();
    ASSERT_FALSE(window.dirtyRects.empty());
    EXPECT_EQ(window.dirtyRects.back(), CRect(10, 4, 70, 34));
    const QImage screen = ScreenImage(window);
    EXPECT_EQ(PixelAt(screen, 10, 4), kGreen);
    EXPECT_EQ(PixelAt(screen, 69, 33), kGreen);
    // One column left of the scrolled rectangle: the pattern stays, although the surface was
    // filled with green there too.
    EXPECT_EQ(PixelAt(screen, 9, 4), PatternColour(9, 4));
}

TEST_F(WindowPaint, SurfaceKeepsWhatTheLastPaintLeft) {
    Recorder window;
    bool first = true;
    // Only the first call fills the surface; later ones draw just the red corner. If the surface
    // were cleared or made anew between paints, the green at (10, 10) would be lost.
    window.painter = [&](const PixelView& s) {
        if (first) FillSurface(s, kGreen);
        first = false;
        FillRect(s, CRect(0, 0, 5, 5), kRed);
    };
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 20, 20)));
    window.Grab();
    const WindowPicture picture = window.Grab();
    EXPECT_EQ(picture.At(2, 2), kRed);
    EXPECT_EQ(picture.At(10, 10), kGreen); // left from the first paint
}

TEST_F(WindowPaint, ChildWindowShowsAtItsPosition) {
    Recorder parent(kRed);
    Recorder child(kBlue);
    ASSERT_TRUE(parent.CreateTopLevel(CRect(100, 50, 200, 130)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(20, 10, 50, 40), 1001));
    child.Show(true);
    ShowAndExpose(parent);

    struct Probe {
        int x, y;
        COLORREF colour;
    };
    // Two opposite corner pixels of the child, then the nearest pixel beyond each edge: left at x
    // = 19, top at y = 9, right at x = 50, bottom at y = 40. A child placed or sized wrongly by
    // one pixel fails at least one of them.
    const Probe probes[] = {{20, 10, kBlue}, {49, 39, kBlue}, {19, 10, kRed},
                            {20, 9, kRed},   {50, 39, kRed},  {49, 40, kRed}};
    const WindowPicture grabbed = parent.Grab();
    const QImage screen = ScreenImage(parent);
    for (const Probe& p : probes) {
        EXPECT_EQ(grabbed.At(p.x, p.y), p.colour) << p.x << "," << p.y;
        EXPECT_EQ(PixelAt(screen, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    // A child is created in its parent's client coordinates but reports its rectangle in screen
    // coordinates: (20, 10) plus the parent's (100, 50) is (120, 60). The client point (1, 2)
    // becomes (121, 62) in the same way.
    EXPECT_EQ(child.GetWindowRect(), CRect(120, 60, 150, 90));
    EXPECT_EQ(child.GetClientRect(), CRect(0, 0, 30, 30));
    EXPECT_EQ(child.ClientToScreen(CPoint(1, 2)), CPoint(121, 62));
    EXPECT_EQ(parent.GetChild(1001), &child);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(child.TopLevel(), &parent);
}

TEST_F(WindowPaint, TransparentChildStartsFromItsParentsPicture) {
    Recorder parent;
    parent.painter = PaintPattern;
    Recorder child;
    // Touches only a 2 x 2 corner and leaves the rest of the surface as the child received it.
    child.painter = [](const PixelView& s) { FillRect(s, CRect(0, 0, 2, 2), kRed); };
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 40, 40)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(10, 12, 30, 32), 5));
    child.SetTransparent(true);
    child.Show(true);
    const WindowPicture picture = parent.Grab();
    EXPECT_EQ(picture.At(10, 12), kRed);
    // The child's (5, 8), which its painter never touched. The expected colour uses the parent's
    // coordinates, so the parent's picture must be taken from beneath the child and not from the
    // parent's corner.
    EXPECT_EQ(picture.At(15, 20), PatternColour(15, 20));
    EXPECT_EQ(picture.At(29, 31), PatternColour(29, 31));
}

using WindowGeometry = WindowTest;

TEST_F(WindowGeometry, SizeChangeIsReportedBeforeMoveReturns) {
    Recorder window;
    std::vector<CSize> sizes;
    // Leaves `taken` false, so Recorder still passes the message on to Window and the logging
    // changes nothing. The width and height come packed in lParam.
    window.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_SIZE) sizes.emplace_back(GetXLParam(m.lParam), GetYLParam(m.lParam));
        return 0;
    };
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 100, 80)));
    // Creation itself reports the first size. No loop runs between a Move and the check after it,
    // so the report has to be sent directly; a posted one would come too late.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes.back(), CSize(100, 80));
    window.Move(CRect(10, 10, 110, 90)); // same size: no report
    EXPECT_EQ(sizes.size(), 1u);
    window.Move(CRect(10, 10, 310, 210));
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes.back(), CSize(300, 200));
    EXPECT_EQ(window.GetWindowRect(), CRect(10, 10, 310, 210));
    ShowAndExpose(window);
    // The same holds once the window is shown: 50 - 10 = 40 wide and 60 - 10 = 50 high, again
    // without pumping.
    window.Move(CRect(10, 10, 50, 60));
    EXPECT_EQ(sizes.back(), CSize(40, 50));
    EXPECT_EQ(window.GetClientRect(), CRect(0, 0, 40, 50));
}

TEST_F(WindowGeometry, CentringOnOwnerOrScreenStaysOnScreen) {
    const CSize screen = GetScreenSize();
    ASSERT_GT(screen.cx, 300);
    Recorder owner, dialog;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(100, 100, 300, 300)));
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 100, 60), &owner, kWindowDialog));

    dialog.CenterWindow(); // the owner is hidden: the screen
    // The expected place comes from the real screen size, since that depends on the machine. On a
    // screen of 800 x 600 it would be (350, 270).
    const int sx = (screen.cx - 100) / 2, sy = (screen.cy - 60) / 2;
    EXPECT_EQ(dialog.GetWindowRect(), CRect(sx, sy, sx + 100, sy + 60));

    owner.Show(true);
    dialog.CenterWindow();
    // The owner's centre is (200, 200); half of 100 x 60 less than that is (150, 170).
    EXPECT_EQ(dialog.GetWindowRect(), CRect(150, 170, 250, 230));

    // The owner's centre is now (-50, -50), which would put the dialog at (-100, -80). It is moved
    // back to the screen's corner instead, with its size kept.
    owner.Move(CRect(-150, -150, 50, 50)); // mostly off the screen
    dialog.CenterWindow();
    EXPECT_EQ(dialog.GetWindowRect(), CRect(0, 0, 100, 60));
}

TEST_F(WindowGeometry, ScreenSizeCanBeOverridden) {
    const CSize real = GetScreenSize();
    OverrideScreenSize(CSize(1031, 777));
    EXPECT_EQ(GetScreenSize(), CSize(1031, 777));
    // An empty size lifts the override. The setting belongs to no window that would take it along
    // when it goes, so the test has to restore it for the tests that follow.
    OverrideScreenSize(CSize());
    EXPECT_EQ(GetScreenSize(), real);
}

TEST_F(WindowGeometry, TopMostKeepsPlaceAndShows) {
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(30, 40, 130, 90), nullptr, kWindowTool));
    // The window has not been shown before: making it topmost also shows it, and the next line
    // relies on that.
    window.SetTopMost(true);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetWindowRect(), CRect(30, 40, 130, 90));
    EXPECT_TRUE(WidgetOf(window)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt keeps the window flags as one set, so a change to the stay-on-top flag must carry the
    // others over. Losing this one would give the window a system frame.
    EXPECT_TRUE(WidgetOf(window)->windowFlags().testFlag(Qt::FramelessWindowHint));
    window.SetTopMost(false);
    EXPECT_FALSE(WidgetOf(window)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.GetWindowRect(), CRect(30, 40, 130, 90));
}

// Counts what a re-made native window would send: a hide and a show, a new surface, a new id.
struct NativeWindowWatch : QObject {
    // Installed on a window already on the screen, the filter does not see its first show.
    // QObject's destructor takes the filter off again.
    explicit NativeWindowWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::WinIdChange:
        case QEvent::PlatformSurface:
            seen.push_back(event->type());
            break;
        default:
            break;
        }
        // Lets the event go on to the widget, so watching does not change what happens.
        return false;
    }
    std::vector<QEvent::Type> seen;
};

TEST_F(WindowGeometry, TopMostChangesTheShownWindowInPlace) {
    Recorder owner, window;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 200, 200)));
    ASSERT_TRUE(window.CreateTopLevel(CRect(30, 40, 130, 90), &owner));
    ShowAndExpose(window);
    QWidget* widget = WidgetOf(window);
    const WId id = widget->winId();
    // Turns null if the native window is deleted, so a new one that happened to get the same
    // address could not pass for the old one.
    const QPointer<QWindow> native = widget->windowHandle();
    NativeWindowWatch watch(widget);

    // Both directions twice, as a change might work the first time and rebuild the native window
    // on a later one.
    for (const bool on : {true, false, true, false}) {
        window.SetTopMost(on);
        Settle();
        ASSERT_EQ(widget->windowHandle(), native.data()) << on;
        EXPECT_EQ(widget->winId(), id) << on;
        // The flag lives in two places, the native window and the widget. Both must follow, or a
        // later show would bring back the older state from the widget.
        EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_EQ(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_EQ(native->transientParent(), WidgetOf(owner)->windowHandle());
        EXPECT_TRUE(window.IsVisible());
        EXPECT_EQ(window.GetWindowRect(), CRect(30, 40, 130, 90));
    }
    std::string trace;
    // Numbers of the event types seen, for the failure message only.
    for (QEvent::Type t : watch.seen)
        trace += std::to_string(t) + " ";
    EXPECT_TRUE(watch.seen.empty()) << trace;

    // Hidden and shown again, the window keeps what it was last told.
    window.SetTopMost(true);
    window.Show(false);
    ShowAndExpose(window);
    EXPECT_TRUE(widget->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

using WindowShape = WindowTest;

TEST_F(WindowShape, RegionBecomesTheMaskAndEmptyRemovesIt) {
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 100, 100)));
    const Region shape = Region::FromRects({CRect(0, 0, 100, 50), CRect(0, 50, 50, 100)});
    window.SetShape(shape);
    const QRegion mask = WidgetOf(window)->mask();
    // QRegion takes a position and a size where CRect takes edges: CRect(0, 50, 50, 100) is
    // QRegion(0, 50, 50, 50).
    EXPECT_EQ(mask, QRegion(0, 0, 100, 50) + QRegion(0, 50, 50, 50));
    // The last pixels inside each bar, and the first and last of the missing quarter. Comparing
    // with Contains makes sure the mask and the region agree on exclusive edges.
    for (const CPoint p :
         {CPoint(10, 10), CPoint(99, 49), CPoint(49, 99), CPoint(50, 50), CPoint(99, 99)}) {
        EXPECT_EQ(mask.contains(QPoint(p.x, p.y)), shape.Contains(p)) << p.x << "," << p.y;
    }
    // An empty region means no shape at all, not a window of which nothing shows.
    window.SetShape(Region());
    EXPECT_TRUE(WidgetOf(window)->mask().isEmpty());
}

TEST_F(WindowShape, PressOutsideAChildsShapeGoesToTheParent) {
    Recorder parent, child;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 120, 120)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(10, 10, 110, 110), 7));
    // The child sits at (10, 10), so its shape covers 10 to 59 in the parent. The point (80, 80)
    // is inside the child's rectangle but outside its shape.
    child.SetShape(Region::FromRects({CRect(0, 0, 50, 50)}));
    child.Show(true);
    ShowAndExpose(parent);

    QWidget* top = WidgetOf(parent);
    EXPECT_EQ(top->childAt(20, 20), WidgetOf(child));
    // Null means that no child is there, so the point belongs to the parent itself.
    EXPECT_EQ(top->childAt(80, 80), nullptr);

    // Both presses are sent to the top-level window at parent coordinates, so the routing alone
    // decides who receives them. The second one arrives at the child as (10, 10), with its
    // position taken off.
    Press(parent, CPoint(80, 80));
    Release(parent, CPoint(80, 80));
    Press(parent, CPoint(20, 20));
    Release(parent, CPoint(20, 20));
    EXPECT_EQ(parent.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(child.Count(WM_LBUTTONDOWN), 1);
    ASSERT_FALSE(parent.mice.empty());
    EXPECT_EQ(parent.mice.back().point, CPoint(80, 80));
    ASSERT_FALSE(child.mice.empty());
    EXPECT_EQ(child.mice.back().point, CPoint(10, 10));
}

using WindowInput = WindowTest;

TEST_F(WindowInput, MouseReachesTheWindowWithClientCoordinates) {
    Recorder parent, child;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(200, 100, 300, 200)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(30, 20, 90, 80), 3));
    child.Show(true);
    ShowAndExpose(parent);

    // The helpers turn the child's point into one of the native top-level window, here (42, 27).
    // Receiving (12, 7) shows that the way back takes the child's position off again.
    Press(child, CPoint(12, 7));
    MoveMouse(child, CPoint(15, 9));
    Release(child, CPoint(15, 9));
    Press(child, CPoint(5, 6), Qt::RightButton);
    Release(child, CPoint(5, 6), Qt::RightButton);

    struct Expected {
        MouseAction action;
        MouseButton button;
        CPoint point;
    };
    // A press somewhere new comes after a move there, as the system reports it.
    const Expected expected[] = {
        {MouseAction::Move, MouseButton::None, CPoint(12, 7)},
        {MouseAction::Down, MouseButton::Left, CPoint(12, 7)},
        {MouseAction::Move, MouseButton::None, CPoint(15, 9)},
        {MouseAction::Up, MouseButton::Left, CPoint(15, 9)},
        {MouseAction::Move, MouseButton::None, CPoint(5, 6)},
        {MouseAction::Down, MouseButton::Right, CPoint(5, 6)},
        {MouseAction::Up, MouseButton::Right, CPoint(5, 6)},
    };
    // Ends the test if the counts differ, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(child.mice.size(), std::size(expected));
    for (std::size_t i = 0; i < child.mice.size(); ++i) {
        EXPECT_EQ(child.mice[i].action, expected[i].action) << i;
        EXPECT_EQ(child.mice[i].button, expected[i].button) << i;
        EXPECT_EQ(child.mice[i].point, expected[i].point) << i;
    }
    // Entry 2 is the move made while the left button was held. A move names no button in its own
    // field, so the held one shows in the key flags.
    EXPECT_EQ(child.mice[2].keys & MK_LBUTTON, MK_LBUTTON);
    EXPECT_TRUE(parent.mice.empty());
    EXPECT_GE(child.Count(WM_SETCURSOR), 1);
}

TEST_F(WindowInput, DoubleClickComesAsDownUpDoubleUp) {
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 50, 50)));
    ShowAndExpose(window);
    DoubleClick(window, CPoint(10, 10));
    std::vector<std::uint32_t> buttons;
    // Moves and cursor messages are left out, since only the order of the button messages matters.
    // The second press must come as the double click itself, not as another WM_LBUTTONDOWN before
    // it.
    for (std::uint32_t m : window.messages) {
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK) buttons.push_back(m);
    }
    EXPECT_EQ(buttons, (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
                                                   WM_LBUTTONUP}));
}

TEST_F(WindowInput, CaptureKeepsTheMouseOutsideTheWindow) {
    Recorder parent, a, b;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 200, 100)));
    ASSERT_TRUE(a.CreateChild(parent, CRect(0, 0, 100, 100), 1));
    ASSERT_TRUE(b.CreateChild(parent, CRect(100, 0, 200, 100), 2));
    a.Show(true);
    b.Show(true);
    ShowAndExpose(parent);

    a.SetCapture();
    EXPECT_EQ(Window::GetCapture(), &a);
    // Window a starts at the parent's origin, so its client point is the same (150, 40), beyond
    // its own width of 100. Captured points are not clipped to the window.
    MoveMouse(parent, CPoint(150, 40)); // over b
    ASSERT_FALSE(a.mice.empty());
    EXPECT_EQ(a.mice.back().point, CPoint(150, 40));
    EXPECT_TRUE(b.mice.empty());

    Window::ReleaseCapture();
    EXPECT_EQ(Window::GetCapture(), nullptr);
    EXPECT_EQ(a.Count(WM_CAPTURECHANGED), 1);
    // With the capture gone the mouse goes to what lies under it: b starts at x = 100, so 160
    // becomes 60.
    MoveMouse(parent, CPoint(160, 40));
    ASSERT_FALSE(b.mice.empty());
    EXPECT_EQ(b.mice.back().point, CPoint(60, 40));
}

TEST_F(WindowInput, HoverAndLeaveAreReportedOnceAsked) {
    Recorder parent, child;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 200, 100)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(0, 0, 100, 100), 1));
    child.Show(true);
    ShowAndExpose(parent);

    // Starts beside the child, so that the next move is a real entry and the tracking is asked for
    // with the pointer inside.
    MoveMouse(parent, CPoint(150, 50));
    MoveMouse(parent, CPoint(40, 30));
    // One request for both reports. The short hover time lets the wait end soon, and the leave
    // report must still come after the hover one has been given.
    child.TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
    ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_MOUSEHOVER) == 1; }));
    MoveMouse(parent, CPoint(150, 50));
    ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_MOUSELEAVE) == 1; }));
    EXPECT_EQ(child.mice.back().action, MouseAction::Leave);

    // Tracking ends with the report: leaving again says nothing.
    MoveMouse(parent, CPoint(40, 30));
    // A second leave without a new request. Settle gives a wrong report time to arrive before the
    // count is checked.
    MoveMouse(parent, CPoint(150, 50));
    Settle();
    EXPECT_EQ(child.Count(WM_MOUSELEAVE), 1);

    // Asked while outside: reported at once.
    child.TrackMouseEvent(TME_LEAVE);
    ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_MOUSELEAVE) == 2; }));
}

// The pointer leaves the program's window and comes back straight onto a child, at the very
// point where it last moved inside: the window system reports the crossing (leave, then enter
// at that point) but no move, since the pointer's position is unchanged as far as the window
// knows. The child hears of the entry as a move all the same, as it would from the system the
// program was written for, so its hover look (a button's) comes back every time.
TEST_F(WindowInput, ComingBackFromOutsideOntoAChildIsAMoveEveryTime) {
    Recorder parent, child;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 200, 100)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(150, 10, 190, 40), 1));
    child.Show(true);
    ShowAndExpose(parent);
    bool hover = false;
    // The usual hover logic: the first move in asks for a leave report, which resets the flag.
    // Since tracking ends with its report, it has to be asked for again on each entry, so the flag
    // comes back only if the entry arrives as WM_MOUSEMOVE.
    child.onMessage = [&](const Message& m, bool&) {
        if (m.id == WM_MOUSEMOVE && !hover) {
            hover = true;
            child.TrackMouseEvent(TME_LEAVE);
        }
        if (m.id == WM_MOUSELEAVE) hover = false;
        return std::intptr_t(0);
    };
    QWindow* native = NativeOf(parent);
    // The child's (20, 15) plus its position (150, 10) is (170, 25) in the top-level window, the
    // form Qt's crossing events need.
    const QPoint onChild = InTopLevel(child, CPoint(20, 15));
    MoveMouse(parent, CPoint(50, 50));
    MoveMouse(child, CPoint(20, 15));
    Settle();
    ASSERT_TRUE(hover);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QEvent leave(QEvent::Leave);
        // Sent to the native window, where the window system's crossings arrive, so that the
        // window's own handling of a leave is run.
        QCoreApplication::sendEvent(native, &leave);
        Settle();
        EXPECT_FALSE(hover);
        // Enters at the point the pointer left from. The move that follows goes to that same point
        // and so brings no new position.
        QEnterEvent enter(onChild, onChild, native->mapToGlobal(onChild));
        QCoreApplication::sendEvent(native, &enter);
        MoveMouse(child, CPoint(20, 15));
        Settle();
        EXPECT_TRUE(hover);
        ASSERT_FALSE(child.mice.empty());
        EXPECT_EQ(child.mice.back().point, CPoint(20, 15));
    }
}

TEST_F(WindowInput, WheelComesWithItsDeltaAndClientPoint) {
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(300, 200, 400, 300)));
    ShowAndExpose(window);
    // The window's origin is (300, 200), so the local (20, 30) and the global (320, 230) are the
    // same place. An angle of -120 is one notch towards the user, which must come out as
    // -WHEEL_DELTA.
    QWheelEvent wheel(QPointF(20, 30), QPointF(320, 230), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Goes straight to the widget and not through the platform's routing, so no move comes first
    // and the wheel event is the only entry.
    QCoreApplication::sendEvent(WidgetOf(window), &wheel);
    ASSERT_EQ(window.mice.size(), 1u);
    EXPECT_EQ(window.mice[0].action, MouseAction::Wheel);
    EXPECT_EQ(window.mice[0].wheelDelta, -WHEEL_DELTA);
    EXPECT_EQ(window.mice[0].point, CPoint(20, 30));
}

TEST_F(WindowInput, KeysAndCharactersReachTheFocusedWindowInBig5) {
    Recorder parent, child;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.CreateChild(parent, CRect(0, 0, 50, 50), 1));
    child.Show(true);
    ShowAndExpose(parent);
    child.SetFocus();

    // A key with text gives down, character and up; the arrow has no text and gives no character.
    // The event after them has text but key 0, so it must give a character with no key down before
    // it.
    QTest::keyClick(WidgetOf(child), Qt::Key_A);
    QTest::keyClick(WidgetOf(child), Qt::Key_Left);
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xE4\xB8\xAD"));
    QCoreApplication::sendEvent(WidgetOf(child), &chinese); // 中, as an input method sends it

    struct Expected {
        KeyAction action;
        unsigned vk;
        std::string text;
    };
    // Character entries carry no key code, key entries no text. The last text is the two bytes of
    // the Big5 form, made from three bytes of UTF-8.
    const Expected expected[] = {
        {KeyAction::Down, 'A', ""},   {KeyAction::Char, 0, "a"},
        {KeyAction::Up, 'A', ""},     {KeyAction::Down, VK_LEFT, ""},
        {KeyAction::Up, VK_LEFT, ""}, {KeyAction::Char, 0, "\xA4\xA4"}, // 中
    };
    ASSERT_EQ(child.keys.size(), std::size(expected));
    for (std::size_t i = 0; i < child.keys.size(); ++i) {
        EXPECT_EQ(child.keys[i].action, expected[i].action) << i;
        EXPECT_EQ(child.keys[i].vk, expected[i].vk) << i;
        EXPECT_EQ(child.keys[i].text, expected[i].text) << i;
    }
    EXPECT_TRUE(parent.keys.empty());
}

// The counts are those expected on the dialog. The last field tells whether the focused child
// still gets WM_KEYDOWN: a key that the dialog uses for itself must not reach the child as well.
struct DialogCase {
    const char* name;
    unsigned style;
    Qt::Key key;
    int oks, cancels;
    bool childSeesKey;
};

// GoogleTest finds this by its name and argument type and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogKeys : public WindowTest, public ::testing::WithParamInterface<DialogCase> {};

// The child has the focus and is sent the key, so OnOK or OnCancel on the dialog shows that the
// key was taken on its way. The same keys in a window without the dialog style must reach the
// child.
TEST_P(DialogKeys, EnterAndEscapeGoToTheDialog) {
    const DialogCase& c = GetParam();
    Recorder dialog, child;
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 100, 100), nullptr, c.style));
    ASSERT_TRUE(child.CreateChild(dialog, CRect(0, 0, 50, 50), 1));
    child.Show(true);
    ShowAndExpose(dialog);
    child.SetFocus();
    QTest::keyClick(WidgetOf(child), c.key);
    EXPECT_EQ(dialog.oks, c.oks);
    EXPECT_EQ(dialog.cancels, c.cancels);
    EXPECT_EQ(child.Count(WM_KEYDOWN) == 1, c.childSeesKey);
}

// Covers both Enter keys, since Qt gives them different codes, and an ordinary key, which a dialog
// must let through.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(DialogCase{"EnterInDialog", kWindowDialog, Qt::Key_Return, 1, 0, false},
                      DialogCase{"KeypadEnterInDialog", kWindowDialog, Qt::Key_Enter, 1, 0, false},
                      DialogCase{"EscapeInDialog", kWindowDialog, Qt::Key_Escape, 0, 1, false},
                      DialogCase{"EnterElsewhere", 0, Qt::Key_Return, 0, 0, true},
                      DialogCase{"EscapeElsewhere", 0, Qt::Key_Escape, 0, 0, true},
                      DialogCase{"OtherKeyInDialog", kWindowDialog, Qt::Key_B, 0, 0, true}),
    [](const auto& keyCase) { return std::string(keyCase.param.name); });

TEST_F(WindowInput, PreTranslateSeesKeysFirstAndMayTakeThem) {
    Recorder dialog, child;
    std::vector<std::pair<Hwnd, unsigned>> seen;
    dialog.preTranslate = [&](Hwnd target, const Message& m) {
        if (m.id == WM_KEYDOWN) seen.emplace_back(target, static_cast<unsigned>(m.wParam));
        // Takes Escape and F2, which is VK_F1 + 1, and lets F3 pass. All three are recorded first,
        // so a key that is taken still counts as seen.
        return m.wParam == VK_ESCAPE || m.wParam == VK_F1 + 1;
    };
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 100, 100), nullptr, kWindowDialog));
    ASSERT_TRUE(child.CreateChild(dialog, CRect(0, 0, 50, 50), 1));
    child.Show(true);
    ShowAndExpose(dialog);
    child.SetFocus();
    QTest::keyClick(WidgetOf(child), Qt::Key_F2);
    QTest::keyClick(WidgetOf(child), Qt::Key_Escape);
    QTest::keyClick(WidgetOf(child), Qt::Key_F3);
    ASSERT_EQ(seen.size(), 3u);
    // The hook runs on the dialog, but the target it is given is the focused child the key was
    // meant for.
    EXPECT_EQ(seen[0].first, child.Handle());
    EXPECT_EQ(dialog.cancels, 0); // taken before the dialog's own Escape
    ASSERT_EQ(child.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(child.keys[0].vk, VK_F1 + 2);
}

TEST_F(WindowInput, ClosingADialogCancelsIt) {
    Recorder dialog;
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 100, 100), nullptr, kWindowDialog));
    ShowAndExpose(dialog);
    // Closing the widget stands for the window system's close request. It becomes one OnCancel,
    // and the window stays created, so what happens next is left to the cancel handler.
    WidgetOf(dialog)->close();
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_TRUE(dialog.IsCreated());
}

using WindowDrag = WindowTest;

TEST_F(WindowDrag, CaptionPressMovesTheWindowWithTheMouse) {
    Recorder window;
    // The top ten rows act as a caption, so a press there must come as the non-client message and
    // not as WM_LBUTTONDOWN.
    window.hitTest = [](CPoint p) { return p.y < 10 ? HTCAPTION : HTCLIENT; };
    ASSERT_TRUE(window.CreateTopLevel(CRect(100, 100, 200, 180)));
    ShowAndExpose(window);

    Press(window, CPoint(5, 5));
    EXPECT_EQ(window.Count(WM_NCLBUTTONDOWN), 1);
    EXPECT_EQ(window.Count(WM_LBUTTONDOWN), 0);
    const int moves = window.Count(WM_MOUSEMOVE);
    // From the pressed point (5, 5) this is 20 right and 10 down, so the window goes from (100,
    // 100) to (120, 110). The helper's points are relative to the window, which has moved by the
    // time of the next call.
    MoveMouse(window, CPoint(25, 15));
    EXPECT_EQ(window.GetWindowRect(), CRect(120, 110, 220, 190));
    // The mouse stays where it was on the window: (5, 5) now; 10 left and 10 up of that.
    MoveMouse(window, CPoint(-5, -5));
    EXPECT_EQ(window.GetWindowRect(), CRect(110, 100, 210, 180));
    Release(window, CPoint(5, 5));
    EXPECT_EQ(window.Count(WM_MOUSEMOVE), moves); // none during the drag
    // After the release the mouse is ordinary again: the window stays and one move message
    // arrives.
    MoveMouse(window, CPoint(40, 40));
    EXPECT_EQ(window.GetWindowRect(), CRect(110, 100, 210, 180));
    EXPECT_EQ(window.Count(WM_MOUSEMOVE), moves + 1);
}

TEST_F(WindowDrag, BorderPressResizesWithinTheLimits) {
    Recorder window;
    window.hitTest = [](CPoint p) { return p.x >= 90 && p.y >= 70 ? HTBOTTOMRIGHT : HTCLIENT; };
    std::vector<CSize> sizes;
    window.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_SIZE) sizes.emplace_back(GetXLParam(m.lParam), GetYLParam(m.lParam));
        return 0;
    };
    ASSERT_TRUE(window.CreateTopLevel(CRect(100, 100, 200, 180)));
    // The first size is the minimum, the second the maximum. The 0 sets no maximum height: the
    // first drag below takes the height from 80 to 100.
    window.SetTrackSizeLimits(CSize(60, 50), CSize(150, 0));
    ShowAndExpose(window);

    Press(window, CPoint(95, 75));
    // The lower right corner follows the mouse and the upper left one stays, so the points keep
    // the same origin through the drag: 100 + 50 = 150 wide and 80 + 20 = 100 high.
    MoveMouse(window, CPoint(145, 95)); // +50, +20
    EXPECT_EQ(window.GetWindowRect(), CRect(100, 100, 250, 200));
    EXPECT_EQ(sizes.back(), CSize(150, 100));
    MoveMouse(window, CPoint(200, 200)); // +105 wide: the maximum width holds
    EXPECT_EQ(window.GetWindowRect().Width(), 150);
    // Measured from the press it is 94 left and 74 up, which would leave 6 x 6. Each side is held
    // at its own minimum, giving 60 x 50.
    MoveMouse(window, CPoint(1, 1)); // far to the upper left: the minimum holds
    EXPECT_EQ(window.GetWindowRect(), CRect(100, 100, 160, 150));
    Release(window, CPoint(1, 1));

    // The limits are for the user only.
    window.Move(CRect(0, 0, 400, 20));
    EXPECT_EQ(window.GetWindowRect(), CRect(0, 0, 400, 20));
}

TEST_F(WindowDrag, PostedCaptionMessageStartsAMoveAndPostedButtonUpEndsIt) {
    // What a skinned dialog does: on a press, post itself WM_NCLBUTTONDOWN with HTCAPTION;
    // later, when the drag seems stuck, post itself WM_LBUTTONUP.
    Recorder window;
    window.onMessage = [&](const Message& m, bool&) -> std::intptr_t {
        if (m.id == WM_LBUTTONDOWN) {
            Message move;
            move.id = WM_NCLBUTTONDOWN;
            move.wParam = HTCAPTION;
            move.lParam = m.lParam;
            // Posted and not sent, so the drag starts only after the press handler has returned,
            // from the loop that Settle runs. The real button is still down then, which a move
            // needs in order to start.
            PostMessage(window.Handle(), move);
        }
        return 0;
    };
    ASSERT_TRUE(window.CreateTopLevel(CRect(50, 50, 150, 150)));
    ShowAndExpose(window);
    Press(window, CPoint(40, 40));
    Settle();
    // 10 right and 5 down from the press at (40, 40), applied to the window at (50, 50).
    MoveMouse(window, CPoint(50, 45));
    EXPECT_EQ(window.GetWindowRect(), CRect(60, 55, 160, 155));

    Message up;
    up.id = WM_LBUTTONUP;
    // Ends the drag although the real button is still held, so the next move must leave the
    // rectangle alone.
    PostMessage(window.Handle(), up);
    Settle();
    MoveMouse(window, CPoint(70, 70));
    EXPECT_EQ(window.GetWindowRect(), CRect(60, 55, 160, 155));
    // Lets go of the real button, so that Qt does not carry it as pressed into the next test.
    Release(window, CPoint(70, 70));
}

TEST_F(WindowDrag, NoMoveStartsWithoutTheButtonDown) {
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(50, 50, 150, 150)));
    ShowAndExpose(window);
    // Refused at once, and no drag may be left waiting: the move that follows must not shift the
    // window.
    EXPECT_FALSE(window.BeginSystemMove());
    MoveMouse(window, CPoint(10, 10));
    EXPECT_EQ(window.GetWindowRect(), CRect(50, 50, 150, 150));
}

using WindowModal = WindowTest;

TEST_F(WindowModal, RunModalEndsWithTheCodeAndDisablesTheOwnerMeanwhile) {
    Recorder owner, dialog;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 200, 200)));
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(50, 50, 150, 150), &owner, kWindowDialog));
    owner.Show(true);
    bool ownerEnabledInside = true;
    // Runs inside the modal loop, the only place to look at the state meanwhile, as RunModal does
    // not return before the dialog ends. Killing the timer first keeps it from firing again.
    dialog.onTimer = [&](std::uint32_t id) {
        dialog.KillTimer(id);
        ownerEnabledInside = owner.IsEnabled();
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_TRUE(dialog.IsVisible());
        dialog.EndModal(7);
    };
    // Set before RunModal, which blocks the test from there on.
    dialog.SetTimer(1, 20);
    EXPECT_EQ(RunModal(dialog), 7);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_TRUE(owner.IsEnabled());
    EXPECT_FALSE(dialog.IsModal());
    // Ending hides the dialog but keeps its window, though RunModal had shown it without a call to
    // Show. The owner must be enabled again as well, or the user could not return to it.
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(dialog.IsCreated());
}

TEST_F(WindowModal, EnterInAModalDialogEndsItWithOk) {
    Recorder dialog;
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 100, 100), nullptr, kWindowDialog));
    // The key has to be sent from a timer, because the test itself is waiting in RunModal.
    // Recorder counts the OnOK and passes it to Window, which ends the loop with IDOK.
    dialog.onTimer = [&](std::uint32_t id) {
        dialog.KillTimer(id);
        QTest::keyClick(WidgetOf(dialog), Qt::Key_Return);
    };
    dialog.SetTimer(1, 10);
    EXPECT_EQ(RunModal(dialog), IDOK);
    EXPECT_EQ(dialog.oks, 1);
}

TEST_F(WindowModal, DialogDestroyedFromItsOwnTimerInsideANestedLoop) {
    Recorder owner;
    // On the heap, because the dialog deletes itself; the others belong to the test's scope.
    auto* dialog = new Recorder;
    Recorder inner;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 300, 300)));
    ASSERT_TRUE(dialog->CreateTopLevel(CRect(50, 50, 250, 250), &owner, kWindowDialog));
    ASSERT_TRUE(inner.CreateTopLevel(CRect(100, 100, 200, 200), dialog, kWindowDialog));
    owner.Show(true);

    const Hwnd dialogHandle = dialog->Handle();
    int innerResult = 0;
    bool destroyedInside = false;
    dialog->onTimer = [&](std::uint32_t id) {
        if (id == 1) {
            dialog->KillTimer(1);
            // Started just before the nested loop, so that timer 2 fires while the handler of
            // timer 1 is still waiting in RunModal.
            dialog->SetTimer(2, 20);
            innerResult = RunModal(inner); // a nested loop inside the dialog's own handler
            return;
        }
        // Timer 2 fires inside the nested loop: the dialog ends itself there.
        destroyedInside = true;
        // The window goes at once, as the refused post below shows, but the object has to stay
        // until both timer handlers have returned. They run from a function that is stored in the
        // object itself.
        DeleteWindowWhenIdle(dialog);
        Message late;
        late.id = WM_APP + 1;
        EXPECT_FALSE(PostMessage(dialogHandle, late));
    };
    dialog->SetTimer(1, 10);
    // A dialog destroyed while it is modal returns -1, the same as the inner one. Its loop ends
    // only after the inner loop has, and the owner must still be enabled again.
    EXPECT_EQ(RunModal(*dialog), -1);
    EXPECT_TRUE(destroyedInside);
    EXPECT_EQ(innerResult, -1); // the inner dialog went with its owner
    EXPECT_FALSE(inner.IsCreated());
    EXPECT_FALSE(IsWindow(dialogHandle));
    EXPECT_TRUE(owner.IsEnabled());
}

TEST_F(WindowModal, QuitRequestEndsTheModalLoopAndStays) {
    Recorder dialog;
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(0, 0, 100, 100), nullptr, kWindowDialog));
    dialog.onTimer = [&](std::uint32_t) { PostQuitMessage(3); };
    dialog.SetTimer(1, 10);
    // A quit request ends the modal loop with -1 but is not used up by it, so that the loops
    // further out can end too. RunLoop then returns its code 3 and clears it.
    EXPECT_EQ(RunModal(dialog), -1);
    EXPECT_TRUE(QuitRequested());
    PostMessage(dialog.Handle(), Message{}); // RunLoop takes the request at once
    EXPECT_EQ(RunLoop(), 3);
    EXPECT_FALSE(QuitRequested());
}

using WindowLifetime = WindowTest;

TEST_F(WindowLifetime, DestroyInsideItsOwnHandlerMakesTheHandleStale) {
    Recorder window;
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 50, 50)));
    const Hwnd handle = window.Handle();
    int discarded = 0;
    // The discard functions capture nothing, so they reach the test's counter through this static
    // pointer. It is set on each run, as the counter is a local variable.
    static int* discardCount = nullptr;
    discardCount = &discarded;
    bool postedAfter = true;
    window.onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != WM_APP + 1) return 0;
        taken = true;
        // The window goes while its own handler runs. The post after it must fail on the stale
        // handle instead of waiting in the queue.
        window.Destroy();
        Message late;
        late.id = WM_APP + 2;
        late.discard = [](const Message&) { ++*discardCount; };
        postedAfter = PostMessage(handle, late);
        return 0;
    };
    window.SetTimer(9, 10);

    Message first;
    first.id = WM_APP + 1;
    ASSERT_TRUE(PostMessage(handle, first));
    Message queued;
    queued.id = WM_APP + 3;
    queued.discard = [](const Message&) { ++*discardCount; };
    ASSERT_TRUE(PostMessage(handle, queued)); // behind the one that destroys
    ASSERT_TRUE(PumpUntil([&] { return !window.IsCreated(); }));
    Settle();
    PumpUntil([] { return false; }, 50); // time for timer 9, which must not fire

    EXPECT_FALSE(postedAfter);
    // One from the message refused after the destruction and one from the message still queued
    // then. Neither is delivered, so discarding them is what lets go of anything they carry.
    EXPECT_EQ(discarded, 2);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(Window::FromHandle(handle), nullptr);
    EXPECT_EQ(window.Count(WM_APP + 2), 0);
    EXPECT_EQ(window.Count(WM_APP + 3), 0);
    EXPECT_EQ(window.Count(WM_TIMER), 0);
    EXPECT_EQ(window.Count(WM_DESTROY), 1);

    // The object outlives its window and can make a new one, with a new handle.
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 50, 50)));
    // A handle is not given out again straight away, so one kept from before cannot reach the new
    // window by accident.
    EXPECT_NE(window.Handle(), handle);
    EXPECT_TRUE(IsWindow(window.Handle()));
}

TEST_F(WindowLifetime, WindowDeletedFromInsideItsMouseHandler) {
    Recorder parent;
    auto* child = new Recorder;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child->CreateChild(parent, CRect(0, 0, 50, 50), 1));
    child->Show(true);
    ShowAndExpose(parent);
    // Turns null when the widget is deleted. That happens later than the object's own deletion, so
    // it is checked after Settle.
    QPointer<QWidget> widget = WidgetOf(*child);
    child->onMessage = [&](const Message& m, bool& taken) -> std::intptr_t {
        if (m.id != WM_LBUTTONDOWN) return 0;
        taken = true;
        // This lambda is stored in the object it deletes, so nothing captured may be used after
        // the delete. `child` is therefore cleared first, and `taken` is set early so that
        // Recorder returns without calling Window on the deleted object.
        Recorder* doomed = child;
        child = nullptr;
        delete doomed; // the object and its window, from inside its own Qt event (and lambda)
        return 0;
    };
    Press(parent, CPoint(10, 10));
    Release(parent, CPoint(10, 10));
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(parent.GetChild(1), nullptr);
    Settle();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(WindowLifetime, ParentTakesChildrenAndOwnedWindowsWithIt) {
    Recorder owner, parent, child, owned;
    ASSERT_TRUE(owner.CreateTopLevel(CRect(0, 0, 100, 100)));
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 100, 100), &owner));
    ASSERT_TRUE(child.CreateChild(parent, CRect(0, 0, 10, 10), 1));
    ASSERT_TRUE(owned.CreateTopLevel(CRect(0, 0, 10, 10), &parent));
    std::vector<std::string> order;
    // Makes a handler that notes WM_DESTROY under the given name and leaves the message to Window.
    auto record = [&](const char* name) {
        return [&order, name](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_DESTROY) order.push_back(name);
            return 0;
        };
    };
    owner.onMessage = record("owner");
    parent.onMessage = record("parent");
    child.onMessage = record("child");
    owned.onMessage = record("owned");
    const Hwnd childHandle = child.Handle();

    owner.Destroy();
    // Each window hears of its end before the windows that depend on it, and a parent's children
    // go before the windows it owns. All of it happens inside Destroy, without any pumping.
    EXPECT_EQ(order, (std::vector<std::string>{"owner", "parent", "child", "owned"}));
    EXPECT_FALSE(child.IsCreated());
    EXPECT_FALSE(owned.IsCreated());
    EXPECT_FALSE(IsWindow(childHandle));
    EXPECT_EQ(child.Parent(), nullptr);
}

TEST_F(WindowLifetime, ChildObjectDeletedBeforeItsParent) {
    Recorder parent;
    ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 100, 100)));
    {
        Recorder child;
        // Leaving the block destroys the child object first. Its destructor must take it off the
        // parent's list, or the parent's own Destroy below would go through a dead pointer.
        ASSERT_TRUE(child.CreateChild(parent, CRect(0, 0, 10, 10), 1));
    }
    EXPECT_EQ(parent.GetChild(1), nullptr);
    parent.Destroy();
}

TEST_F(WindowLifetime, CreateTwiceOrUnderAMissingParentFails) {
    Recorder parent, child, window;
    // The parent object exists but has no window yet, so neither a child nor an owned window can
    // be made under it. The failed attempt leaves `window` usable: the next creation succeeds, and
    // only one on top of that is refused.
    EXPECT_FALSE(child.CreateChild(parent, CRect(0, 0, 10, 10), 1));
    EXPECT_FALSE(window.CreateTopLevel(CRect(0, 0, 10, 10), &parent));
    ASSERT_TRUE(window.CreateTopLevel(CRect(0, 0, 10, 10)));
    EXPECT_FALSE(window.CreateTopLevel(CRect(0, 0, 10, 10)));
    // A timer needs a window too, and an object whose creation failed has only the null handle.
    EXPECT_FALSE(child.SetTimer(1, 10));
    EXPECT_TRUE(child.Handle().IsNull());
}

} // namespace
