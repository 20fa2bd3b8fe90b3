#include "skin/banner_static.h"
#include "skin/notice_ctrl.h"

#include "ink_bounds.h"
#include "window/window_fixtures.h"

#include <QPaintEvent>

#include <string>
#include <vector>

using namespace fixtures;

namespace {

constexpr COLORREF kParentColour = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kBack = RGB(0x10, 0x20, 0x30);
constexpr COLORREF kInk = RGB(0xFF, 0xFF, 0x00);
constexpr COLORREF kSegmentBack = RGB(0x80, 0x00, 0x00);
const CRect kStrip(10, 10, 410, 34); // 400 by 24

using skintest::InkBounds;

// A marquee that records what each paint was asked to compose.
class Marquee : public CBannerStatic {
public:
    std::vector<CRect> dirtyRects;
    using CBannerStatic::TotalWidth;

protected:
    void OnPaint(const PixelView& surface, const CRect& dirty) override {
        dirtyRects.push_back(dirty);
        CBannerStatic::OnPaint(surface, dirty);
    }
};

struct MarqueeTest : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 520, 200), nullptr, kWindowDialog));
        dialog.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
            if (m.id >= WM_LBUTTONDOWN && m.id <= WM_MBUTTONDBLCLK) parentMice.push_back(m);
            return 0;
        };
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        ASSERT_TRUE(marquee.Create(dialog, kStrip, 1107));
        marquee.SetFont(Font("Arial", 12));
        marquee.SetBackColor(kBack);
        marquee.Show(true);
    }

    // Ink: whatever is not the strip's background.
    CRect Ink() { return InkBounds(marquee.Grab(), kBack); }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            marquee.Tick();
        Settle();
    }

    // Pixels of the strip on the screen that differ from a paint of the whole strip.
    int PixelsUnlikeAWholePaint() {
        const QImage screen = ScreenImage(dialog);
        const WindowPicture full = marquee.Grab(); // composes all of it
        int differing = 0;
        for (int y = 0; y < full.height; ++y) {
            for (int x = 0; x < full.width; ++x)
                differing += PixelAt(screen, kStrip.left + x, kStrip.top + y) != full.At(x, y);
        }
        return differing;
    }

    Recorder dialog{kParentColour};
    Marquee marquee;
    std::vector<Message> parentMice;
};

TEST_F(MarqueeTest, SetSegmentTakesIndicesUpToTheCount) {
    const CColorText a("a", 0, kUseButtonFace), b("b", 0, kUseButtonFace);
    struct Case {
        int index;
        const char* text;
        bool taken;
        std::string joined;
    } cases[] = {
        {0, "a", true, "a"},   // at count: appends
        {2, "x", false, "a"},  // count + 1
        {-1, "x", false, "a"}, // negative
        {0, "", false, "a"},   // empty text
        {1, "b", true, "ab"},  // appends
        {0, "c", true, "cb"},  // replaces
    };
    for (const Case& c : cases) {
        EXPECT_EQ(marquee.SetSegment(c.index, CColorText(c.text, 0, kUseButtonFace)), c.taken)
            << c.index << " " << c.text;
        EXPECT_EQ(marquee.GetText(), c.joined);
    }
    for (int index : {-1, 2}) {
        const CColorText none = marquee.GetSegment(index);
        EXPECT_EQ(none.GetText(), "");
        EXPECT_EQ(none.GetColorStyle(), 0u);
        EXPECT_EQ(none.GetBackColor(), kButtonFaceColor);
    }
    char buffer[2] = {'x', 'x'};
    EXPECT_EQ(marquee.GetText(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer), "c");
    EXPECT_FALSE(marquee.RemoveSegment(2));
    EXPECT_TRUE(marquee.RemoveSegment(0));
    EXPECT_EQ(marquee.GetText(), "b");
}

TEST_F(MarqueeTest, SpeedSetsThePeriodAndOutOfRangeIsIgnored) {
    struct Case {
        int speed;
        int wantSpeed, wantPeriod;
        bool moving;
    } cases[] = {
        {700, 700, 14, true},   {1000, 1000, 10, true}, {1, 1, 10000, true},
        {-350, -350, 28, true}, {1001, -350, 28, true}, {-1001, -350, 28, true},
        {0, -350, 28, false},   {-700, -700, 14, true},
    };
    for (const Case& c : cases) {
        marquee.SetSpeed(c.speed);
        EXPECT_EQ(marquee.GetSpeed(), c.wantSpeed) << c.speed;
        EXPECT_EQ(marquee.GetPeriod(), c.wantPeriod) << c.speed;
        EXPECT_EQ(marquee.IsMoving(), c.moving) << c.speed;
    }
}

TEST_F(MarqueeTest, TheTimerMovesOnePixelPerTickAtTheSetPeriod) {
    marquee.AddText("moving", kInk, kUseButtonFace);
    marquee.SetSpeed(1000); // 10 ms
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return marquee.GetPosition() <= -5; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(40));
    marquee.SetSpeed(0);
    const int stopped = marquee.GetPosition();
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(marquee.GetPosition(), stopped);
}

TEST_F(MarqueeTest, WrapsInBothDirections) {
    marquee.AddText("wrap", kInk, kUseButtonFace);
    Settle();
    const int total = marquee.TotalWidth();
    ASSERT_GT(total, 10);

    marquee.SetSpeed(700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee); // ticks driven by the test alone
    for (int i = 0; i < total; ++i)
        marquee.Tick();
    EXPECT_EQ(marquee.GetPosition(), -total); // the right end at the left edge: still in
    marquee.Tick();
    EXPECT_EQ(marquee.GetPosition(), kStrip.Width()); // enters again from the right
    Settle();
    EXPECT_EQ(Ink().right, -1); // nothing on screen

    marquee.SetSpeed(-700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee);
    marquee.Tick(); // past the right edge at once: its right end goes to the left edge
    EXPECT_EQ(marquee.GetPosition(), -total);
    Ticks(20);
    EXPECT_EQ(marquee.GetPosition(), 20 - total);
    const CRect ink = Ink();
    EXPECT_GT(ink.right, 0);
    EXPECT_LE(ink.right, 20);
}

TEST_F(MarqueeTest, EachTickShiftsTheInkOnePixelAndPaintsOnlyTheText) {
    marquee.AddText("AB", kInk, kUseButtonFace);
    marquee.SetSpeed(700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee); // ticks driven by the test
    for (int i = 0; i < 100; ++i)
        marquee.Tick(); // well inside the strip: the text does not touch an edge
    Settle();
    const CRect before = Ink();
    ASSERT_GT(before.right, 0);
    marquee.dirtyRects.clear();
    Ticks(10);
    // Taken before the grab below, which composes the whole strip.
    const std::vector<CRect> tickPaints = marquee.dirtyRects;
    const CRect after = Ink();
    EXPECT_EQ(after.left, before.left - 10);
    EXPECT_EQ(after.right, before.right - 10);
    ASSERT_EQ(tickPaints.size(), 10u);
    for (const CRect& dirty : tickPaints)
        EXPECT_LE(dirty.Width(), marquee.TotalWidth() + 1) << dirty.left; // never the whole strip

    // What the ticks left on the screen is what a paint of the whole strip shows.
    Ticks(5);
    EXPECT_EQ(PixelsUnlikeAWholePaint(), 0);
}

// Every paint Qt makes in the window while it is installed: what each widget was asked to
// paint, in pixels.
class PaintedArea : public QObject {
public:
    PaintedArea() { qApp->installEventFilter(this); }
    ~PaintedArea() override { qApp->removeEventFilter(this); }
    long long pixels = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        }
        return false;
    }
};

// A step moves the text already on the screen and paints the one column it uncovers: with text
// across the whole strip, in either direction, and with a short text inside it.
TEST_F(MarqueeTest, AStepPaintsOnlyTheColumnItUncoversAndLeavesAWholePaintsPixels) {
    struct Case {
        const char* name;
        int speed;
        int segments; // of "Notice number N", sixteen overrun the strip
    } cases[] = {{"left, full strip", 700, 16},
                 {"right, full strip", -700, 16},
                 {"right, short text", -700, 1}};
    for (const Case& c : cases) {
        marquee.RemoveAllSegments();
        for (int i = 0; i < c.segments; ++i)
            marquee.AddText(("Notice number " + std::to_string(i)).c_str(),
                            i % 2 ? kInk : RGB(0x40, 0xFF, 0x80),
                            i % 3 ? kUseButtonFace : kSegmentBack);
        marquee.SetSpeed(c.speed);
        marquee.KillTimer(CBannerStatic::kTimerMarquee); // ticks driven by the test
        const int total = marquee.TotalWidth();
        ASSERT_GT(total, 50) << c.name;
        if (c.segments > 1) {
            ASSERT_GT(total - 150, kStrip.Width()) << c.name;
        }
        Ticks(c.speed > 0 ? 120 : 30); // the text well into the strip
        for (int step = 0; step < 25; ++step) {
            marquee.dirtyRects.clear();
            PaintedArea painted;
            marquee.Tick();
            Settle();
            ASSERT_EQ(marquee.dirtyRects.size(), 1u) << c.name << " step " << step;
            EXPECT_EQ(marquee.dirtyRects[0].Width(), 1) << c.name << " step " << step;
            EXPECT_EQ(marquee.dirtyRects[0].Height(), kStrip.Height()) << c.name;
            // Composed, written into the window's store and sent to the screen by the step
            // itself: no paint of Qt's, which would work out the whole window's regions.
            EXPECT_EQ(painted.pixels, 0) << c.name << " step " << step;
        }
        EXPECT_EQ(PixelsUnlikeAWholePaint(), 0) << c.name;
        // Further on, past the columns drawn ahead, and after the text has changed colour.
        Ticks(CBannerStatic::kAheadColumns + 40);
        EXPECT_EQ(PixelsUnlikeAWholePaint(), 0) << c.name;
        CColorText first = marquee.GetSegment(0);
        first.SetColorStyle(RGB(0x20, 0x60, 0xFF));
        ASSERT_TRUE(marquee.SetSegment(0, first));
        Ticks(1);
        Ticks(60);
        EXPECT_EQ(PixelsUnlikeAWholePaint(), 0) << c.name;
    }
}

TEST_F(MarqueeTest, StepsTakenWhileHiddenShowWhenShownAgain) {
    marquee.AddText("hidden", kInk, kUseButtonFace);
    marquee.SetSpeed(-700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee);
    Ticks(3);
    marquee.Show(false);
    Ticks(6);
    marquee.Show(true);
    Ticks(1);
    EXPECT_EQ(PixelsUnlikeAWholePaint(), 0);
    EXPECT_EQ(marquee.GetPosition(), 10);
}

TEST_F(MarqueeTest, ANegativeSpeedMovesTheTextRight) {
    marquee.AddText("right", kInk, kUseButtonFace);
    marquee.SetSpeed(-700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee);
    Settle();
    const CRect before = Ink();
    Ticks(7);
    const CRect after = Ink();
    EXPECT_EQ(after.left, before.left + 7);
    EXPECT_EQ(after.right, before.right + 7);
}

TEST_F(MarqueeTest, AnEmptyListKeepsTheTimerAndMovesOnceTextComes) {
    marquee.SetSpeed(1000);
    PumpUntil([] { return false; }, 60);
    EXPECT_EQ(marquee.GetPosition(), 0);
    EXPECT_TRUE(marquee.IsMoving());
    marquee.AddText("late", kInk, kUseButtonFace);
    EXPECT_TRUE(PumpUntil([&] { return marquee.GetPosition() < 0; }));
}

TEST_F(MarqueeTest, ButtonFaceSegmentsTakeTheStripsBackground) {
    marquee.AddText("MMMM", kInk, kUseButtonFace);
    marquee.AddText("MMMM", kInk, kSegmentBack);
    Settle();
    const WindowPicture picture = marquee.Grab();
    const int firstEnd = marquee.HitTest(0, 0) == 0 ? 0 : -1;
    ASSERT_EQ(firstEnd, 0);
    // The own background fills the second segment's cell; the first shows no cell at all.
    bool ownBack = false;
    for (int x = 0; x < picture.width; ++x)
        ownBack = ownBack || picture.At(x, 12) == kSegmentBack;
    EXPECT_TRUE(ownBack);
    EXPECT_EQ(picture.At(1, 1), kBack);
}

TEST_F(MarqueeTest, HitTestFindsTheSegmentUnderX) {
    marquee.AddText("first", kInk, kUseButtonFace);
    marquee.AddText("second", kInk, kUseButtonFace);
    Settle();
    const int total = marquee.TotalWidth();
    const int firstWidth = marquee.CreateSegmentFont(marquee.GetSegment(0)).MeasureText("first").cx;
    marquee.SetSpeed(-700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee);
    for (int i = 0; i < 20; ++i)
        marquee.Tick(); // the first segment starts at 20
    struct Case {
        int x, segment;
    } cases[] = {
        {0, -1},
        {19, -1},
        {20, 0},
        {20 + firstWidth - 1, 0},
        {20 + firstWidth, 1},
        {20 + total - 1, 1},
        {20 + total, -1},
        {399, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marquee.HitTest(c.x, 5), c.segment) << c.x;
}

int g_clicks = 0;
int g_lastSegment = -1;
int g_lastId = 0;

void RecordClick(Hwnd, int segment, Hwnd, int id) {
    ++g_clicks;
    g_lastSegment = segment;
    g_lastId = id;
}

TEST_F(MarqueeTest, ClicksOnASegmentGoToTheCallbackAndTheRestToTheParent) {
    marquee.AddText("one", kInk, kUseButtonFace);
    marquee.AddText("two", kInk, kUseButtonFace);
    Settle();
    const int total = marquee.TotalWidth();

    // No callback: even a press on a segment is the parent's.
    Press(marquee, CPoint(2, 5));
    Release(marquee, CPoint(2, 5));
    Settle();
    ASSERT_EQ(parentMice.size(), 2u);
    EXPECT_EQ(parentMice[0].id, WM_LBUTTONDOWN);
    EXPECT_EQ(GetXLParam(parentMice[0].lParam), kStrip.left + 2);
    EXPECT_EQ(GetYLParam(parentMice[0].lParam), kStrip.top + 5);
    EXPECT_EQ(parentMice[1].id, WM_LBUTTONUP);

    g_clicks = 0;
    marquee.SetClickCallback(&RecordClick);
    parentMice.clear();
    Press(marquee, CPoint(total - 2, 5));
    Settle();
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_lastSegment, 1);
    EXPECT_EQ(g_lastId, 1107);
    EXPECT_TRUE(parentMice.empty());
    Release(marquee, CPoint(total - 2, 5)); // a release always goes to the parent
    Settle();
    parentMice.clear();

    // Right of the last segment's end.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Press(marquee, CPoint(total + 5, 6), button);
        Release(marquee, CPoint(total + 5, 6), button);
    }
    Settle();
    EXPECT_EQ(g_clicks, 1);
    ASSERT_EQ(parentMice.size(), 4u);
    EXPECT_EQ(parentMice[0].id, WM_LBUTTONDOWN);
    EXPECT_EQ(GetXLParam(parentMice[0].lParam), kStrip.left + total + 5);
    EXPECT_EQ(parentMice[1].id, WM_LBUTTONUP);
    EXPECT_EQ(parentMice[2].id, WM_RBUTTONDOWN);
    EXPECT_EQ(parentMice[3].id, WM_RBUTTONUP);
}

TEST_F(MarqueeTest, TheLinkCursorShowsOverSegmentsOnly) {
    marquee.AddText("link", kInk, kUseButtonFace);
    marquee.SetLinkCursor(Cursor::Hand);
    Settle();
    const int total = marquee.TotalWidth();
    // The cursor is chosen for the point of the move before, as the system does: two moves.
    const auto shapeAt = [&](CPoint p) {
        MoveMouse(dialog, CPoint(5, 80));
        MoveMouse(marquee, p);
        MoveMouse(marquee, CPoint(p.x + 1, p.y));
        Settle();
        return WidgetOf(marquee)->cursor().shape();
    };
    EXPECT_EQ(shapeAt(CPoint(total / 2, 8)), Qt::PointingHandCursor);
    EXPECT_EQ(shapeAt(CPoint(total + 20, 8)), Qt::ArrowCursor);
}

TEST_F(MarqueeTest, OnlyWebAddressesAreLinks) {
    struct Case {
        std::string tail, link;
    } cases[] = {
        {"http://example.com/a", "http://example.com/a"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"http://", ""},
        {"http://a b", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        marquee.RemoveAllSegments();
        marquee.AddSegment(CColorText("        news\x01\x02" + c.tail, 0x00FF00, kUseButtonFace));
        EXPECT_EQ(marquee.SegmentLink(0), c.link) << c.tail;
    }
}

TEST_F(MarqueeTest, HostileTextStaysBounded) {
    std::string huge(100000, 'W');
    huge.replace(50000, 2, "\x01\x02");
    EXPECT_TRUE(marquee.AddSegment(CColorText(huge, kInk, kUseButtonFace)));
    EXPECT_LE(marquee.GetSegment(0).GetText().size(), kMaxColorText);
    EXPECT_LE(marquee.GetSegment(0).GetTailText().size(), kMaxColorTail);
    // A lone lead byte at the very end, and separators only.
    EXPECT_TRUE(marquee.AddSegment(CColorText(std::string("\xA4\x01\x02\x01\x02\xA4"), 0, 0)));
    EXPECT_FALSE(marquee.AddSegment(CColorText(std::string("\x01\x02"), 0, 0)) &&
                 marquee.GetSegment(2).GetText().empty());
    // A colour word with every bit set, the unused high bits too: drawn bold, italic and
    // underlined in white, nothing more.
    ASSERT_TRUE(marquee.AddText("all bits", 0xFFFFFFFF, kUseButtonFace));
    const CColorText allBits = marquee.GetSegment(marquee.GetSegmentCount() - 1);
    EXPECT_EQ(allBits.GetTextColor(), 0xFFFFFFu);
    EXPECT_EQ(marquee.CreateSegmentFont(allBits).Request().weight, 900);
    EXPECT_TRUE(marquee.CreateSegmentFont(allBits).Request().italic);
    Settle();
    EXPECT_GT(Ink().right, 0);
    while (marquee.GetSegmentCount() < CMultiColorStatic::kMaxSegments)
        ASSERT_TRUE(marquee.AddText("s", 0, 0));
    EXPECT_FALSE(marquee.AddText("one too many", 0, 0));
    marquee.SetSpeed(700);
    marquee.KillTimer(CBannerStatic::kTimerMarquee);
    Ticks(3);
    EXPECT_EQ(marquee.GetPosition(), -3);
}

struct NoticeTest : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 520, 200), nullptr, kWindowDialog));
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        ASSERT_TRUE(notice.Create(dialog, kStrip, 1108));
        notice.SetFont(Font("Arial", 12));
        notice.Show(true);
    }
    Recorder dialog{kParentColour};
    CNoticeCtrl notice;
};

TEST_F(NoticeTest, BlinkingEndsOnTheFirstColourPair) {
    const COLORREF first = RGB(0, 0, 0x80), second = RGB(0xC0, 0, 0);
    notice.SetNotice("Server notice", RGB(255, 255, 255), first, false, false, false);
    Settle();
    EXPECT_EQ(notice.Grab().At(1, 1), first);
    notice.Blink(true, 10, RGB(255, 255, 0), second);
    ASSERT_TRUE(PumpUntil([&] { return notice.GetPhase() == 1; }));
    // Grab paints now: no turn of the loop between, so the blink cannot turn back meanwhile.
    EXPECT_EQ(notice.Grab().At(1, 1), second);
    // Stopped in the second phase, or after it has turned back: the first pair either way.
    for (int round = 0; round < 2; ++round) {
        notice.Blink(false, 0, 0, 0);
        Settle();
        EXPECT_EQ(notice.GetPhase(), 0);
        EXPECT_EQ(notice.Grab().At(1, 1), first);
        PumpUntil([] { return false; }, 40);
        EXPECT_EQ(notice.GetPhase(), 0); // the blink stays stopped
        notice.Blink(true, 10, RGB(255, 255, 0), second);
        ASSERT_TRUE(PumpUntil([&] { return notice.GetPhase() == 1; }));
        ASSERT_TRUE(PumpUntil([&] { return notice.GetPhase() == 0; }));
    }
}

TEST_F(NoticeTest, TheNoticeIsCentredInTheFirstTextColour) {
    const COLORREF back = RGB(0, 0, 0x80), ink = RGB(255, 255, 255);
    notice.SetNotice("Centred", ink, back, true, false, false);
    Settle();
    const CRect text = InkBounds(notice.Grab(), back);
    ASSERT_GT(text.right, 0);
    EXPECT_NEAR((text.left + text.right) / 2.0, kStrip.Width() / 2.0, 3.0);
}

} // namespace
