/*
 * Drives a CBitmapSlider inside a real parent window and checks it from outside: by its position,
 * by the colours it paints and by the messages its parent receives. SliderFixture writes
 * one-colour bitmaps to a temporary folder, loads them into the slider and gathers its messages in
 * a list that TakePosted() hands over and empties. As each layer has its own colour, one grabbed
 * pixel tells which layer is on top. The geometry test works without the fixture, because each row
 * of its table needs a slider of another shape.
 */
#include "skin/bitmap_slider.h"

#include "media/dib.h"
#include "support/temp_dir.h"
#include "window/window_fixtures.h"

#include <string>
#include <utility>
#include <vector>

using namespace fixtures;
using testsupport::TempDir;

namespace {

constexpr COLORREF kParentColour = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kChannel = RGB(0x30, 0x90, 0x30);
constexpr COLORREF kActiveChannel = RGB(0xE0, 0x80, 0x10);
constexpr COLORREF kThumb = RGB(0x10, 0x10, 0xC0);
constexpr COLORREF kActiveThumb = RGB(0xC0, 0x10, 0x10);
constexpr COLORREF kMagenta = RGB(0xFF, 0x00, 0xFF);
// The parent's handler compares this with wParam, so a second slider under the same parent has to
// be created with the same id, as the vertical test does.
constexpr int kSliderId = 77;

// Writes a bitmap of one colour and returns its path. With keyedColumns 3, a 20 px wide picture is
// magenta in columns 0-2 and 17-19 and solid in 3-16.
std::string WriteSolid(const TempDir& dir, const std::string& name, int cx, int cy, COLORREF colour,
                       int keyedColumns = 0) {
    CImage image(cx, cy);
    image.Fill(colour);
    // Key-coloured columns at both ends let the parent show through there.
    if (keyedColumns > 0) {
        image.FillRect(0, 0, keyedColumns, cy, kMagenta);
        image.FillRect(cx - keyedColumns, 0, keyedColumns, cy, kMagenta);
    }
    const std::string path = dir.File(name);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_GT(image.SaveBmp(path), 0);
    return path;
}

using Posted = std::pair<std::uint32_t, int>; // message, position

// The tests count on the slider's initial range of 0 to 100. With a 200 px channel and a 20 px
// thumb the centre travels from 10 to 190, which is 1.8 px per position.
struct SliderFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(100, 100, 400, 200)));
        parent.onMessage = [this](const Message& m, bool& taken) -> std::intptr_t {
            if (m.id != WM_APP_SLIDER_MOVING && m.id != WM_APP_SLIDER_MOVED) return 0;
            EXPECT_EQ(m.wParam, static_cast<std::uintptr_t>(kSliderId));
            posted.emplace_back(m.id, static_cast<int>(m.lParam));
            taken = true;
            return 0;
        };
        // Created 100 px wide; loading the 200 px channel below widens it.
        ASSERT_TRUE(slider.Create(parent, CRect(20, 30, 120, 50), kSliderId));
        channel = WriteSolid(dir, "channel.bmp", 200, 20, kChannel);
        active = WriteSolid(dir, "active.bmp", 200, 20, kActiveChannel);
        thumb = WriteSolid(dir, "thumb.bmp", 20, 20, kThumb, 3);
        activeThumb = WriteSolid(dir, "thumb_on.bmp", 20, 20, kActiveThumb, 3);
        ASSERT_TRUE(slider.SetBitmapChannel(channel, active, false, 0));
        ASSERT_TRUE(slider.SetBitmapThumb(thumb, activeThumb, true, kMagenta));
        parent.Show(true);
        slider.Show(true);
        Settle();
    }
    // Both windows go here, while all members are still alive: posted is declared after parent and
    // so is destroyed before it, yet the parent's handler writes to it.
    void TearDown() override {
        slider.Destroy();
        parent.Destroy();
        WindowTest::TearDown();
    }
    std::vector<Posted> TakePosted() {
        Settle();
        return std::exchange(posted, {});
    }
    COLORREF At(int x, int y) const { return slider.Grab().At(x, y); }

    TempDir dir;
    Recorder parent{kParentColour};
    CBitmapSlider slider;
    std::string channel, active, thumb, activeThumb;
    std::vector<Posted> posted;
};

struct GeometryCase {
    const char* name;
    bool vertical;
    int channelW, channelH, thumbW, thumbH;
    int left, top, right, bottom; // margins
    int min, max, pos;
    int centre;
};

TEST(BitmapSliderGeometry, ThumbCentreAndPositionFollowTheTrack) {
    // The centre is the leading margin, plus half the thumb, plus the position's share of the
    // travel, which is the channel's length less both margins and the thumb. In "margins shift and
    // shorten" the travel is 200 - 10 - 30 - 20 = 140, so position 50 lies at 10 + 10 + 70 = 90.
    // In "vertical margins" it is 200 - 5 - 15 - 10 = 170, so the maximum lies at 5 + 5 + 170 =
    // 180.
    const GeometryCase cases[] = {
        {"half way on 200 px", false, 200, 20, 20, 20, 0, 0, 0, 0, 0, 100, 50, 100},
        {"start", false, 200, 20, 20, 20, 0, 0, 0, 0, 0, 100, 0, 10},
        {"end", false, 200, 20, 20, 20, 0, 0, 0, 0, 0, 100, 100, 190},
        {"margins shift and shorten", false, 200, 20, 20, 20, 10, 0, 30, 0, 0, 100, 50, 90},
        {"a third truncates", false, 200, 20, 20, 20, 0, 0, 0, 0, 0, 3, 1, 70},
        {"negative range", false, 120, 20, 20, 20, 0, 0, 0, 0, -50, 50, 0, 60},
        {"vertical", true, 20, 200, 20, 20, 0, 0, 0, 0, 0, 100, 25, 55},
        {"vertical margins", true, 20, 200, 20, 10, 0, 5, 0, 15, 0, 100, 100, 180},
        // No room for positions: the thumb rests at the start and reads the minimum.
        {"range without width", false, 200, 20, 20, 20, 0, 0, 0, 0, 40, 40, 40, 10},
        {"track shorter than the thumb", false, 20, 20, 30, 20, 0, 0, 0, 0, 0, 100, 70, 15},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Recorder parent;
        ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 300, 300)));
        CBitmapSlider slider;
        ASSERT_TRUE(slider.Create(parent, CRect(0, 0, 10, 10), 1));
        ASSERT_TRUE(slider.SetBitmapChannel(WriteSolid(dir, "c.bmp", c.channelW, c.channelH, 0), "",
                                            false, 0));
        ASSERT_TRUE(
            slider.SetBitmapThumb(WriteSolid(dir, "t.bmp", c.thumbW, c.thumbH, 0), "", false, 0));
        slider.SetVertical(c.vertical);
        slider.SetMargin(c.left, c.top, c.right, c.bottom);
        slider.SetRange(c.min, c.max);
        slider.SetPos(c.pos);
        EXPECT_EQ(slider.CentreForPos(c.pos), c.centre);
        // The way back must undo CentreForPos: in "vertical", (55 - 10) / 180 * 100 gives 25
        // again. Without a range or any travel there is nothing to divide by, and the minimum is
        // expected.
        const int back = slider.PosForCentre(c.centre);
        const bool roomy = c.vertical ? c.channelH > c.thumbH : c.channelW > c.thumbW;
        if (c.max > c.min && roomy)
            EXPECT_EQ(back, c.pos);
        else
            EXPECT_EQ(back, c.min);
        slider.Destroy();
        parent.Destroy();
        Settle();
    }
}

TEST_F(SliderFixture, LoadingTheChannelSizesTheSlider) {
    EXPECT_EQ(slider.GetClientRect(), CRect(0, 0, 200, 20));
    EXPECT_FALSE(slider.SetBitmapThumb(dir.File("missing.bmp"), "", false, 0));
    // A missing active picture fails the whole load.
    EXPECT_FALSE(slider.SetBitmapChannel(channel, dir.File("missing.bmp"), false, 0));
}

TEST_F(SliderFixture, KeysMoveAndPostEvenWithoutChange) {
    struct Case {
        unsigned vk;
        int from;
        int expected;
    };
    // Page keys step by 20 and arrows by 1, with Down and Right going up in value. Steps stop at
    // the ends of the range: 95 + 20 becomes 100 and 5 - 20 becomes 0.
    const Case cases[] = {
        {VK_NEXT, 95, 100}, {VK_NEXT, 100, 100}, {VK_PRIOR, 30, 10}, {VK_PRIOR, 5, 0},
        {VK_END, 40, 100},  {VK_HOME, 40, 0},    {VK_RIGHT, 40, 41}, {VK_DOWN, 100, 100},
        {VK_LEFT, 40, 39},  {VK_UP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vk);
        // SetPos() must not post by itself, or the list compared below would hold two messages.
        slider.SetPos(c.from);
        SendMessage(slider.Handle(), Message{WM_KEYDOWN, c.vk, 0});
        EXPECT_EQ(slider.GetPos(), c.expected);
        EXPECT_EQ(TakePosted(), (std::vector<Posted>{{WM_APP_SLIDER_MOVED, c.expected}}));
    }
    // Other keys are left alone.
    SendMessage(slider.Handle(), Message{WM_KEYDOWN, 'A', 0});
    EXPECT_TRUE(TakePosted().empty());
}

TEST_F(SliderFixture, TypedKeysReachTheFocusedSlider) {
    slider.SetPos(50);
    slider.SetFocus();
    Settle();
    // Goes through the native widget's key events, unlike the direct WM_KEYDOWN above, so it also
    // covers focus and the translation of Qt keys.
    QTest::keyClick(NativeOf(slider), Qt::Key_Right);
    QTest::keyClick(NativeOf(slider), Qt::Key_End);
    EXPECT_EQ(TakePosted(),
              (std::vector<Posted>{{WM_APP_SLIDER_MOVED, 51}, {WM_APP_SLIDER_MOVED, 100}}));
}

TEST_F(SliderFixture, PressOnTheThumbKeepsTheGrabOffset) {
    slider.SetPos(50); // centre 100
    Settle();
    Press(slider, {103, 10});
    EXPECT_TRUE(slider.IsDragging());
    EXPECT_EQ(slider.GetGrabOffset(), 3);
    EXPECT_EQ(slider.GetPos(), 50);
    // The target centre is 120; its position 61 puts the thumb on the track's nearest pixel.
    MoveMouse(slider, {123, 10});
    // Pointer 123 less the grab offset 3 is 120, and (120 - 10) / 180 * 100 = 61.1 is cut to 61.
    // Back in pixels that is 10 + 109.8, cut to 119, so the thumb may trail the pointer by a
    // pixel.
    EXPECT_EQ(slider.GetPos(), 61);
    EXPECT_EQ(slider.CentreForPos(61), 119);
    // Dragging shows the active thumb.
    EXPECT_EQ(At(119, 10), kActiveThumb);
    Release(slider, {123, 10});
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(TakePosted(),
              (std::vector<Posted>{{WM_APP_SLIDER_MOVING, 61}, {WM_APP_SLIDER_MOVED, 61}}));
    EXPECT_EQ(At(119, 10), kThumb);
}

TEST_F(SliderFixture, PressAwayFromTheThumbMakesItJump) {
    slider.SetPos(50);
    Settle();
    Press(slider, {130, 10}); // 30 px from the centre of a 20 px thumb
    EXPECT_EQ(slider.GetGrabOffset(), 0);
    EXPECT_EQ(slider.GetPos(), 66); // trunc(120 / 180 * 100)
    EXPECT_EQ(slider.CentreForPos(66), 128);
    // A drag past either end stops the thumb at the end of the track.
    MoveMouse(slider, {199, 10});
    EXPECT_EQ(slider.GetPos(), 100);
    MoveMouse(slider, {2, 10});
    EXPECT_EQ(slider.GetPos(), 0);
    Release(slider, {2, 10});
    const std::vector<Posted> got = TakePosted();
    // The press and the two moves post one MOVING each (66, 100, 0), and the release adds the
    // MOVED.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], Posted(WM_APP_SLIDER_MOVING, 66));
    EXPECT_EQ(got[3], Posted(WM_APP_SLIDER_MOVED, 0));
}

TEST_F(SliderFixture, VerticalSliderDragsAndFillsAlongItsHeight) {
    CBitmapSlider column;
    ASSERT_TRUE(column.Create(parent, CRect(250, 0, 270, 90), kSliderId));
    column.SetVertical(true);
    ASSERT_TRUE(column.SetBitmapChannel(WriteSolid(dir, "v.bmp", 20, 90, kChannel),
                                        WriteSolid(dir, "va.bmp", 20, 90, kActiveChannel), false,
                                        0));
    ASSERT_TRUE(column.SetBitmapThumb(thumb, "", true, kMagenta));
    column.Show(true);
    Settle();
    Press(column, {10, 60}); // far below the thumb at the top: it jumps
    EXPECT_EQ(column.GetGrabOffset(), 0);
    EXPECT_EQ(column.GetPos(), 71); // trunc(50 / 70 * 100)
    MoveMouse(column, {10, 89});
    EXPECT_EQ(column.GetPos(), 100);
    Release(column, {10, 89});
    // The travel is 90 - 20 = 70 px, so the centre is at 10 + 35 = 45 and the thumb covers rows 35
    // to 54. The rows read below lie clear of its edges.
    column.SetPos(50); // centre 45
    Settle();
    const WindowPicture picture = column.Grab();
    EXPECT_EQ(picture.At(10, 5), kActiveChannel); // above the thumb
    EXPECT_EQ(picture.At(10, 45), kThumb);
    EXPECT_EQ(picture.At(10, 80), kChannel); // below it
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{WM_APP_SLIDER_MOVING, 71},
                                                 {WM_APP_SLIDER_MOVING, 100},
                                                 {WM_APP_SLIDER_MOVED, 100}}));
    column.Destroy();
}

TEST_F(SliderFixture, ActiveChannelRunsFromTheStartToTheThumb) {
    slider.SetPos(50);
    Settle();
    EXPECT_EQ(At(5, 2), kActiveChannel);
    EXPECT_EQ(At(85, 2), kActiveChannel); // just left of the thumb
    EXPECT_EQ(At(150, 2), kChannel);
    // The thumb's key columns show the channel under it, either side of the centre.
    EXPECT_EQ(At(90, 10), kActiveChannel);
    EXPECT_EQ(At(109, 10), kChannel);
    EXPECT_EQ(At(100, 10), kThumb);
}

TEST_F(SliderFixture, RepeatAreasStepUntilTheReleaseAndPostOnlyThen) {
    slider.SetAreas(0, 0, 20, 20, 180, 0, 200, 20);
    slider.SetPos(50);
    Settle();
    // Inside the second area. Without areas a press here would make the thumb jump to 100; in an
    // area it neither drags nor moves at once.
    Press(slider, {190, 10});
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(slider.GetPos(), 50);
    // The condition is never true, so this pumps for the full time. The bounds below allow one
    // step more or less than three, since timers may fire late.
    PumpUntil([] { return false; }, 320); // three beats of 100 ms
    const int moved = slider.GetPos() - 50;
    EXPECT_GE(moved, 2);
    EXPECT_LE(moved, 4);
    EXPECT_TRUE(TakePosted().empty());
    Release(slider, {190, 10});
    EXPECT_EQ(TakePosted(), (std::vector<Posted>{{WM_APP_SLIDER_MOVED, slider.GetPos()}}));
    // The repeat ends with the release.
    const int after = slider.GetPos();
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(slider.GetPos(), after);

    Press(slider, {5, 10});
    PumpUntil([this, after] { return slider.GetPos() <= after - 2; });
    Release(slider, {5, 10});
    EXPECT_LE(slider.GetPos(), after - 2);
}

TEST_F(SliderFixture, DisabledSliderTakesNothingAndShowsNoThumb) {
    slider.SetPos(50);
    Press(slider, {100, 10});
    ASSERT_TRUE(slider.IsDragging());
    slider.Enable(false);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_EQ(Window::GetCapture(), nullptr);
    // Drops what the first press and the disabling may have posted, so the check below sees the
    // later input alone.
    TakePosted();

    Press(slider, {150, 10});
    MoveMouse(slider, {170, 10});
    Release(slider, {170, 10});
    SendMessage(slider.Handle(), Message{WM_KEYDOWN, VK_END, 0});
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_TRUE(TakePosted().empty());
    const WindowPicture picture = slider.Grab();
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(picture.At(x, 10), kChannel) << x; // no thumb, and no active part either
}

TEST_F(SliderFixture, KeyedChannelShowsTheParentAndFocusRectangleShowsWithFocus) {
    // Pixel (0, 0) of this picture lies in a magenta column, and the call names no key colour of
    // its own.
    ASSERT_TRUE(slider.SetBitmapChannel(WriteSolid(dir, "keyed.bmp", 200, 20, kChannel, 4), "",
                                        true, kSliderKeyFromPixel, 0, 0));
    // Moves the thumb to columns 180-199, away from the pixels read below.
    slider.SetPos(100);
    Settle();
    EXPECT_EQ(At(1, 10), kParentColour);
    EXPECT_EQ(At(50, 10), kChannel);
    slider.SetFocus();
    Settle();
    // The dotted frame inverts every other pixel along the edge.
    EXPECT_EQ(At(50, 0), RGB(0xFF - 0x30, 0xFF - 0x90, 0xFF - 0x30));
    EXPECT_EQ(At(51, 0), kChannel);
    // The slider still has the focus here, so the frame goes because of this setting alone.
    slider.SetDrawFocusRect(false, true);
    Settle();
    EXPECT_EQ(At(50, 0), kChannel);
}

} // namespace
