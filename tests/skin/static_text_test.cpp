/*
 * Checks a text label by the pixels it puts on screen inside a real parent window. The fixture
 * opens a dialog 300 by 200 that paints one colour and records left button presses. Each test
 * creates its labels as children of it; the drawing tests then show them, let pending events
 * settle and compare grabbed pixels with expected colours or with a text height measured
 * separately. Mouse input goes in through the dialog, in its coordinates.
 */
#include "skin/static_text.h"

#include "ink_bounds.h"
#include "window/window_fixtures.h"

#include <algorithm>

using namespace fixtures;

namespace {

constexpr COLORREF kParentColour = RGB(0x20, 0x40, 0x60);
// Differs from both the ink and the parent's colour, so pixels of text can be told from the
// label's background.
constexpr COLORREF kBack = RGB(0xF4, 0xF4, 0xF4);
constexpr COLORREF kInk = RGB(0x00, 0x00, 0x80);

using skintest::InkBounds;

struct StaticFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 400, 300), nullptr, kWindowDialog));
        // Only presses are kept; returning 0 without touching the flag leaves other messages to
        // their usual course.
        dialog.onMessage = [this](const Message& m, bool&) -> std::intptr_t {
            if (m.id == WM_LBUTTONDOWN) presses.push_back(m);
            return 0;
        };
        dialog.Show(true);
        // Grabbing pixels and sending mouse input need a window that is really on screen, so
        // set-up waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
    }

    Recorder dialog{kParentColour};
    std::vector<Message> presses;
};

using StaticText = StaticFixture;

TEST_F(StaticText, WrappedBlockIsCentredBothWays) {
    CStaticEx label;
    // The label is 70 by 160, the same size as the block measured below. Neither format nor word
    // wrap is set, so this test covers the defaults.
    ASSERT_TRUE(label.Create(dialog, CRect(20, 20, 90, 180), 1027));
    label.SetTextColor(kInk, CLR_NO_COLOR, CLR_NO_COLOR);
    label.SetBackColor(kBack, CLR_NO_COLOR, CLR_NO_COLOR);
    const std::string text = "one two three four five six seven eight nine ten";
    label.SetText(text);
    label.Show(true);
    Settle();

    // The block the text wraps into, as measured by the same drawing code.
    CRect block(0, 0, 70, 160);
    // DT_CALCRECT only measures and draws nothing, so an empty view will do as the target. The
    // result is the height of the wrapped lines.
    const int height =
        DrawText(PixelView(), Font(), text, block, DT_CENTER | DT_WORDBREAK | DT_CALCRECT, 0);
    // Guards the test itself: with a text that fitted on one or two lines, the wrapping would
    // hardly be tested.
    ASSERT_GT(height, 2 * Font().Height()); // three lines or more
    const int top = (160 - height) / 2;

    const CRect ink = InkBounds(label.Grab(), kBack);
    // The ink must stay inside the measured block but may fall short by a few pixels, since
    // letters do not fill their line height. Its middle is expected near 70 / 2 = 35.
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + height);
    EXPECT_LE(ink.top - top, 4);
    EXPECT_LE(top + height - ink.bottom, 5);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 35.0, 3.0);
}

// The wrapped block stands where the format's vertical flag puts it: centred, at the bottom, or
// at the top when there is none.
TEST_F(StaticText, WrappedBlockFollowsTheVerticalFlag) {
    const std::string text = "one two three four five six";
    CRect block(0, 0, 70, 160);
    const int height =
        DrawText(PixelView(), Font(), text, block, DT_LEFT | DT_WORDBREAK | DT_CALCRECT, 0);
    const struct {
        const char* name;
        unsigned format;
        int top;
    } cases[] = {
        {"top", DT_LEFT | DT_TOP, 0},
        {"centred", DT_LEFT | DT_VCENTER, (160 - height) / 2},
        {"bottom", DT_LEFT | DT_BOTTOM, 160 - height},
    };
    // A fresh label per case keeps one format from leaking into the next. The ink must begin
    // within 4 pixels of the expected top and, as the text is flush left, within 2 of the left
    // edge.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStaticEx label;
        ASSERT_TRUE(label.Create(dialog, CRect(20, 20, 90, 180), 1027));
        label.SetTextColor(kInk, CLR_NO_COLOR, CLR_NO_COLOR);
        label.SetBackColor(kBack, CLR_NO_COLOR, CLR_NO_COLOR);
        label.SetWordWrap(true);
        label.SetTextFormat(c.format);
        label.SetText(text);
        label.Show(true);
        Settle();
        const CRect ink = InkBounds(label.Grab(), kBack);
        EXPECT_GE(ink.top, c.top);
        EXPECT_LE(ink.top - c.top, 4);
        EXPECT_LE(ink.bottom, c.top + height);
        EXPECT_LE(ink.left, 2);
    }
}

TEST_F(StaticText, StateColoursFallBackToTheNormalOnes) {
    struct Case {
        COLORREF normal, hover, pressed;
        COLORREF shownNormal, shownHover, shownPressed;
    } cases[] = {
        {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)},
        {RGB(1, 2, 3), CLR_NO_COLOR, CLR_NO_COLOR, RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3)},
        {0x01000000, CLR_NO_COLOR, RGB(7, 8, 9), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF),
         RGB(7, 8, 9)},
    };
    // A state without a colour takes what the normal state shows, not the raw value: in the third
    // case normal appears white, so hover is white as well, while pressed keeps its own colour.
    for (const Case& c : cases) {
        CStaticEx label;
        ASSERT_TRUE(label.Create(dialog, CRect(20, 20, 120, 60), 1028));
        label.SetBackColor(c.normal, c.hover, c.pressed);
        label.Show(true);
        Settle();
        EXPECT_EQ(label.Grab().At(2, 2), c.shownNormal);

        // The pointer may still be anywhere from the case before, so it is first put outside the
        // label, which spans 20 to 120 by 20 to 60. Moving in then counts as entering.
        MoveMouse(dialog, CPoint(200, 150));
        MoveMouse(dialog, CPoint(60, 40));
        MoveMouse(dialog, CPoint(61, 40));
        ASSERT_TRUE(PumpUntil([&] { return label.Grab().At(2, 2) == c.shownHover; }));

        Press(dialog, CPoint(61, 40));
        Settle();
        EXPECT_EQ(label.Grab().At(2, 2), c.shownPressed);
        // The button is released before the pointer leaves, so the label can return to its normal
        // colour instead of staying pressed.
        Release(dialog, CPoint(61, 40));

        MoveMouse(dialog, CPoint(200, 150));
        ASSERT_TRUE(PumpUntil([&] { return label.Grab().At(2, 2) == c.shownNormal; }));
        label.Destroy();
        Settle();
    }
}

TEST_F(StaticText, TransparentLabelShowsTheParentsPicture) {
    dialog.painter = [](const PixelView& s) {
        FillSurface(s, kParentColour);
        // The red band ends at x = 70, inside the label's span of 40 to 140. A transparent label
        // must therefore show red at its left end and the parent's colour at its right.
        FillRect(s, CRect(0, 0, 70, s.height), RGB(0xC0, 0x10, 0x10));
    };
    dialog.Invalidate();
    Settle();
    CStaticEx label;
    ASSERT_TRUE(label.Create(dialog, CRect(40, 40, 140, 80), 1029, "Title"));
    label.SetTextColor(kInk, CLR_NO_COLOR, CLR_NO_COLOR);
    label.SetTransparent(true);
    label.Show(true);
    Settle();

    // Grabs the parent rather than the label, so the picture contains the label as blended over
    // what lies beneath it.
    const WindowPicture picture = dialog.Grab();
    EXPECT_EQ(picture.At(42, 42), RGB(0xC0, 0x10, 0x10));
    EXPECT_EQ(picture.At(136, 76), kParentColour);
    // The text is drawn over the parent's picture, in its middle.
    int inked = 0;
    for (int y = 40; y < 80; ++y) {
        for (int x = 40; x < 140; ++x) {
            const COLORREF c = picture.At(x, y);
            // Whatever is neither of the two background colours counts as ink. It must stay around
            // the label's middle at x = 90, and the count at the end makes sure that some text was
            // drawn at all.
            if (c != kParentColour && c != RGB(0xC0, 0x10, 0x10)) {
                ++inked;
                EXPECT_GT(x, 60);
                EXPECT_LT(x, 120);
            }
        }
    }
    EXPECT_GT(inked, 10);
}

TEST_F(StaticText, ForwardingHookHandsThePressToTheParent) {
    CStaticEx label;
    ASSERT_TRUE(label.Create(dialog, CRect(40, 30, 140, 60), 1030, "Drag me"));
    // With this hook the parent receives a press made on the label. The point arrives in the
    // parent's coordinates, 45 and 35, not as 5 and 5 from the label's corner, and exactly once.
    label.SetMessageHook(&CStaticEx::ForwardLeftButtonDown);
    label.Show(true);
    Settle();

    Press(dialog, CPoint(45, 35));
    Release(dialog, CPoint(45, 35));
    ASSERT_TRUE(PumpUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses.size(), 1u);
    EXPECT_EQ(GetXLParam(presses[0].lParam), 45);
    EXPECT_EQ(GetYLParam(presses[0].lParam), 35);
    EXPECT_TRUE(presses[0].wParam & MK_LBUTTON);
}

// The label is never shown here: its text is kept and handed back whether or not it has been
// painted.
TEST_F(StaticText, SetTextReturnsThePreviousText) {
    CStaticEx label;
    ASSERT_TRUE(label.Create(dialog, CRect(0, 0, 50, 20), 1031, "one"));
    EXPECT_EQ(label.SetText("two"), "one");
    EXPECT_EQ(label.GetText(), "two");
}

} // namespace
