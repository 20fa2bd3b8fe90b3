// The animated-picture control: a three-frame GIF written by giflib's encoder plays frame after
// frame with each frame's disposal, on timers of the main loop; stopping and destroying it
// while it plays is safe; stills, failures, painting, overlay and clicks.
#include "media/gif_ex.h"

#include "gif_test_writer.h"
#include "media/dc.h"
#include "media/jpeg_codec.h"
#include "platform/core/loop.h"
#include "platform/ui/window_widget.h"
#include "support/pump.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using giftest::Indexes;
using giftest::Palette;
using testsupport::PumpFor;
using testsupport::PumpUntil;

const std::uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Frame 0 covers the screen; frame 1 (disposal 3, interlaced) covers most of it; frame 2
// (disposal 2) is small and partly transparent.
std::vector<giftest::Frame> Frames() {
    // Opaque and as large as the screen, with the default disposal of 0.
    giftest::Frame a;
    a.width = 6, a.height = 4, a.delay = 10;
    a.indexes = Indexes(6, 4, 8, 0);
    // Starting at column 1 leaves column 0 of the first frame visible, so a test can tell drawing
    // over the canvas from replacing it.
    giftest::Frame b;
    b.left = 1, b.top = 0, b.width = 5, b.height = 4, b.delay = 0, b.disposal = 3,
    b.interlace = true;
    b.indexes = Indexes(5, 4, 8, 2);
    giftest::Frame c;
    c.left = 2, c.top = 1, c.width = 3, c.height = 2, c.delay = 3, c.disposal = 2,
    c.transparent = 1;
    // Seed 1 makes index 1, the transparent one, occur at (0, 0) and (1, 1), so two of the six
    // pixels let the canvas through. The frame's own palette also exercises the local colour
    // table.
    c.indexes = Indexes(3, 2, 4, 1);
    c.palette = Palette(4, 9);
    return {a, b, c};
}

std::string AnimatedGif() {
    return giftest::Write(6, 4, Palette(8, 0), Frames());
}

// What the canvas should show, computed from the frame descriptions alone.
class Model {
public:
    // The canvas has 6 x 4 = 24 pixels and holds the menu colour until the first frame is drawn.
    Model() : pixels_(24, kGifMenuColor) {}
    // A local palette replaces the global one, and transparent pixels keep what is below them.
    // Indexes are in plain row order even for the interlaced frame, because the writer does the
    // reordering.
    void Draw(const giftest::Frame& f) {
        const std::vector<giftest::Colour>& pal = f.palette.empty() ? global_ : f.palette;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int index = f.indexes[y * f.width + x];
                if (index == f.transparent) continue;
                At(f.left + x, f.top + y) = RGB(pal[index].r, pal[index].g, pal[index].b);
            }
    }
    // Disposal clears the frame's whole rectangle, including the pixels that were transparent when
    // it was drawn.
    void Fill(const giftest::Frame& f, COLORREF c) {
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                At(f.left + x, f.top + y) = c;
    }
    void FillAll(COLORREF c) { pixels_.assign(24, c); }
    // The row width of 6 is fixed and nothing is bounds-checked, so a modelled frame must lie
    // inside the 6 x 4 screen.
    COLORREF& At(int x, int y) { return pixels_[y * 6 + x]; }
    std::vector<COLORREF> pixels_;
    // This must stay equal to the global table that the tests write, or frames without a local
    // palette get other colours here than in the control.
    std::vector<giftest::Colour> global_ = Palette(8, 0);
};

// Copies the pixels row by row, the order Model uses, so the result compares directly with pixels_
// and doesn't change as the animation goes on.
std::vector<COLORREF> CanvasOf(const CGifEx& gif) {
    std::vector<COLORREF> out;
    const CImage& canvas = gif.GetCanvas();
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            out.push_back(canvas.GetPixel(x, y));
    return out;
}

TEST(GifEx, FrameDelays) {
    // Delays are in hundredths of a second. Below 5, including the -1 of a missing control
    // extension, the result is 100 ms; from 5 on it is ten times the value, so 5 gives 50 and 250
    // gives 2500.
    const std::pair<int, unsigned> cases[] = {{-1, 100}, {0, 100},  {3, 100},   {4, 100},
                                              {5, 50},   {10, 100}, {250, 2500}};
    for (const auto& c : cases)
        EXPECT_EQ(CGifEx::FrameDelayMs(c.first), c.second) << c.first;
}

TEST(GifEx, PlaysFramesWithTheirDisposal) {
    const std::string data = AnimatedGif();
    const std::vector<giftest::Frame> f = Frames();
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    EXPECT_TRUE(gif.IsGif());
    EXPECT_TRUE(gif.IsAnimated());
    EXPECT_EQ(gif.GetFrameCount(), 3);
    EXPECT_EQ(gif.GetSize(), CSize(6, 4));
    EXPECT_EQ(gif.GetBackgroundColor(), kGifButtonFaceColor);
    ASSERT_EQ(gif.GetFrames().size(), 3u);
    EXPECT_EQ(gif.GetFrames()[0].delay, 10);
    EXPECT_EQ(gif.GetFrames()[1].disposal, 3);
    EXPECT_EQ(gif.GetFrames()[2].delay, 3);
    EXPECT_EQ(gif.GetFrames()[2].disposal, 2);

    Model model;
    // Loading alone draws no frame, so the canvas is still the plain menu colour.
    EXPECT_EQ(CanvasOf(gif), model.pixels_);
    gif.Draw();
    EXPECT_TRUE(gif.IsRunning());
    model.Draw(f[0]);
    EXPECT_EQ(CanvasOf(gif), model.pixels_);

    // The tick is called by hand and the loop is never pumped here, so the steps don't depend on
    // real time.
    gif.OnTimer(1);
    EXPECT_EQ(gif.GetCurrentFrame(), 1);
    // Taken before frame 1 is drawn, because its disposal of 3 has to bring back exactly this
    // state.
    const Model beforeB = model;
    model.Draw(f[1]);
    EXPECT_EQ(CanvasOf(gif), model.pixels_);

    gif.OnTimer(1); // disposal 3 puts back what frame 1 covered
    EXPECT_EQ(gif.GetCurrentFrame(), 2);
    model = beforeB;
    model.Draw(f[2]);
    EXPECT_EQ(CanvasOf(gif), model.pixels_);

    gif.OnTimer(1); // disposal 2, then the wrap clears the canvas to the background
    EXPECT_EQ(gif.GetCurrentFrame(), 0);
    // The wrap clears the entire canvas and not just frame 2's rectangle. Frame 0 is opaque and
    // covers the screen, so the result equals the picture after the first Draw.
    model.FillAll(kGifButtonFaceColor);
    model.Draw(f[0]);
    EXPECT_EQ(CanvasOf(gif), model.pixels_);
}

// Disposal 1 and the values the format leaves undefined (4 to 7) do nothing: the next frame
// is drawn over what the frame before it left.
TEST(GifEx, DisposalsThatLeaveTheCanvas) {
    for (const int disposal : {0, 1, 4, 5, 6, 7}) {
        SCOPED_TRACE(disposal);
        std::vector<giftest::Frame> f = Frames();
        f[0].disposal = disposal;
        f.resize(2);
        // The small frame leaves most of frame 0 visible around it and through its transparent
        // pixels, so any wrong disposal of frame 0 shows up in the comparison.
        f[1] = Frames()[2]; // small and partly transparent
        f[1].disposal = 0;
        const std::string data = giftest::Write(6, 4, Palette(8, 0), f);
        CGifEx gif;
        ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
        // Makes sure that the value survived writing and reading before its effect is judged; the
        // field has three bits, hence 7 as the largest.
        ASSERT_EQ(gif.GetFrames()[0].disposal, disposal);
        gif.Draw();
        gif.OnTimer(1);
        Model model;
        model.Draw(f[0]);
        model.Draw(f[1]);
        EXPECT_EQ(CanvasOf(gif), model.pixels_);
    }
}

// The live animation: a loop count in the data is not read (the picture repeats for ever) and
// delays below 5 hundredths stay 100 ms on the loop's own timer.
TEST(GifEx, LoopCountIgnoredAndShortDelaysWaitAHundredMilliseconds) {
    std::vector<giftest::Frame> f = Frames();
    // All three delays, 0, 4 and a missing one, must turn into 100 ms, which gives every frame the
    // same minimum time.
    f[0].delay = 0;
    f[1].delay = 4;
    f[2].delay = -1; // no control extension at all
    std::string data = giftest::Write(6, 4, Palette(8, 0), f);
    // A NETSCAPE2.0 block asking for one loop, behind the global colour table.
    const std::size_t table = 3u << ((static_cast<std::uint8_t>(data[10]) & 7) + 1);
    // With 8 colours the size bits are 2, so the table has 3 << 3 = 24 bytes and the block goes in
    // at 37. Its 19 bytes are 3 of introducer, label and size, 11 of identifier and 5 of loop data
    // with the terminator.
    data.insert(13 + table, std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x01\x00\x00", 19));
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    ASSERT_EQ(gif.GetFrameCount(), 3);
    // Read before Draw so that the first frame's full delay counts towards the total.
    const std::uint32_t start = platform::GetTickCount();
    gif.Draw();
    for (int pass = 0; pass < 2; ++pass) {
        // Frame 2 has to be awaited first: frame 0 is already current, so waiting for it straight
        // away would succeed without a pass being played. Six delays make 600 ms, and the limit of
        // 580 leaves 20 ms for timer granularity.
        ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 2; }));
        ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 0; }));
    }
    // Two passes of three frames, each at least 100 ms.
    EXPECT_GE(platform::GetTickCount() - start, 580u);
    // Reaching frame 1 a third time shows that the one loop asked for in the data did not end the
    // animation.
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 1; }));
    EXPECT_TRUE(gif.IsRunning());
}

TEST(GifEx, DisposalTwoFillsWithTheBackgroundColour) {
    const std::string data = AnimatedGif();
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    // Set after loading, because loading changes the background colour itself.
    gif.SetBackgroundColor(RGB(1, 2, 3));
    gif.Draw();
    gif.OnTimer(1);
    gif.OnTimer(1);
    const giftest::Frame small = Frames()[2];
    Model expected;
    // The base is the canvas as it really is, so the test models just the restart and not the
    // frames before it.
    expected.pixels_ = CanvasOf(gif);
    // Playback must be stopped for the next Draw to be a restart.
    gif.Stop();
    gif.Draw(); // a restart disposes of the current frame and draws it again
    EXPECT_EQ(gif.GetCurrentFrame(), 2);
    Model disposed = expected;
    // The order matters: after the fill, the two transparent pixels of the small frame show RGB(1,
    // 2, 3) instead of what was there before.
    disposed.Fill(small, RGB(1, 2, 3));
    disposed.Draw(small);
    EXPECT_EQ(CanvasOf(gif), disposed.pixels_);
}

TEST(GifEx, AnimatesOnTheLoop) {
    const std::string data = AnimatedGif();
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    gif.Draw();
    // Here the loop's timer drives the frames, so each tick has to arrange the next one. Seeing 2
    // and then 0 covers the wrap as well.
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 0; }));
}

TEST(GifEx, EachFrameStaysForItsOwnDelay) {
    // A second on the first frame, 50 ms on the second.
    std::vector<giftest::Frame> frames = Frames();
    frames.resize(2);
    frames[0].delay = 100;
    frames[1].delay = 5;
    frames[1].disposal = 0;
    const std::string data = giftest::Write(6, 4, Palette(8, 0), frames);
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    gif.Draw();
    // 400 ms is far beyond the second frame's 50 ms and well short of the first frame's 1000, so a
    // swapped delay would already have changed the frame.
    PumpFor(400);
    EXPECT_EQ(gif.GetCurrentFrame(), 0) << "still within the first frame's second";
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 1; }));
    // Timing starts once frame 1 is seen. The limit of 900 ms is generous for a 50 ms delay on a
    // slow machine, yet still below the first frame's second.
    const std::uint32_t shown = platform::GetTickCount();
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 0; }));
    EXPECT_LT(platform::GetTickCount() - shown, 900u) << "the second frame took the first's delay";
}

TEST(GifEx, StopEndsTheAnimation) {
    const std::string data = AnimatedGif();
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    gif.Draw();
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 1; }));
    gif.Stop();
    EXPECT_FALSE(gif.IsRunning());
    // A snapshot of the pixels, since an unwanted tick could alter the canvas even if the frame
    // number stayed the same.
    const std::vector<COLORREF> stopped = CanvasOf(gif);
    // Frame 1's delay of 0 means 100 ms, so a timer left behind by Stop would have come due within
    // this time.
    PumpFor(300);
    EXPECT_EQ(gif.GetCurrentFrame(), 1);
    EXPECT_EQ(CanvasOf(gif), stopped);
    // Drawing again resumes at the frame where it stopped, so the next one reached is 2.
    gif.Draw();
    EXPECT_TRUE(gif.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 2; }));
}

TEST(GifEx, DestroyingWhilePlayingIsSafe) {
    const std::string data = AnimatedGif();
    // Played both without a window and with one, as destruction has a window to take down just in
    // the second case.
    for (bool withWindow : {false, true}) {
        auto gif = std::make_unique<CGifEx>();
        if (withWindow) {
            ASSERT_TRUE(gif->CreateControl(CRect(0, 0, 10, 10), nullptr, 3));
        }
        ASSERT_TRUE(gif->LoadFromBuffer(Bytes(data), data.size()));
        gif->Draw();
        // Shorter than the first frame's 100 ms, so the timer is still pending when the object is
        // destroyed.
        PumpFor(30);
        gif.reset();
        // Long enough for that timer to come due if it was not cancelled, which would call into
        // the destroyed object.
        PumpFor(250);
    }
    // Unloading or loading again while playing stops the old animation first.
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    gif.Draw();
    // A second load replaces the picture and leaves it stopped; playing it needs another Draw.
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    EXPECT_FALSE(gif.IsRunning());
    gif.Draw();
    gif.Unload();
    EXPECT_FALSE(gif.IsRunning());
    // Gives a leftover timer the chance to fire, after which the canvas must still be gone.
    PumpFor(250);
    EXPECT_FALSE(gif.GetCanvas().IsValid());
}

TEST(GifEx, LoadFailuresLeaveTheControlEmpty) {
    const std::string data = AnimatedGif();
    // Thirteen header bytes and 8 colours of 3 bytes: a complete, valid start without any frame.
    const std::string header = data.substr(0, 13 + 24);
    // Two plain-text frames: counted as frames, but neither is an image.
    const std::string plainText =
        std::string("\x21\x01\x0C\0\0\0\0\x04\0\x04\0\x08\x08\x01\x00\x02hi\0", 19);
    // The walker can step over both blocks, so this load fails at decoding and not at counting.
    const std::string noFrameDecodes = header + plainText + plainText + ";";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not a picture", "hello, world"},
        {"header only", data.substr(0, 6)},
        {"no frame", header + ";"},
        {"colour table cut", data.substr(0, 20)},
        {"no frame decodes", noFrameDecodes},
        {"a JPEG cut short", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGifEx gif;
        // Each case starts from a loaded picture, which shows that a failed load also clears what
        // was there before.
        ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
        // The call is made in every case, but its result is required to be false just for data
        // that isn't empty.
        EXPECT_FALSE(gif.LoadFromBuffer(Bytes(c.bytes), c.bytes.size()) && !c.bytes.empty());
        if (c.bytes.empty()) continue; // nothing to load: the old picture stays
        EXPECT_FALSE(gif.IsGif());
        EXPECT_FALSE(gif.IsAnimated());
        // A control with no picture reports one frame, not zero, so callers can't use the count to
        // tell whether something is loaded.
        EXPECT_EQ(gif.GetFrameCount(), 1);
        EXPECT_FALSE(gif.GetCanvas().IsValid());
        EXPECT_EQ(gif.GetBackgroundColor(), RGB(255, 255, 255));
    }
    CGifEx gif;
    // A null buffer is refused even though the length is not zero.
    EXPECT_FALSE(gif.LoadFromBuffer(nullptr, 10));
    EXPECT_FALSE(gif.LoadFromFile(""));
    EXPECT_FALSE(gif.LoadFromFile("/nonexistent/banner.gif"));
    gif.Draw(); // nothing loaded: nothing happens
    EXPECT_FALSE(gif.IsRunning());
}

TEST(GifEx, TruncatedGifShowsTheFramesBeforeTheDamage) {
    const std::string data = AnimatedGif();
    // Ten bytes take away the trailer and the end of the third frame, leaving two frames whole.
    const std::string cut = data.substr(0, data.size() - 10);
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(cut), cut.size()));
    EXPECT_EQ(gif.GetFrameCount(), 2);
}

TEST(GifEx, FramesTogetherKeepToThePictureLimit) {
    // Five frames of 2048 x 2048: each one alone is within the reader's limit, the first four
    // together fill it, and the fifth would pass it.
    constexpr int kSide = 2048;
    // Ties the test to the reader's limit: 2048 x 2048 is 4,194,304 pixels, and four of those make
    // 16,777,216. If the limit changes, the side must change too, and the compiler says so here.
    static_assert(4LL * kSide * kSide == platform::kMaxGifFramePixels);
    std::vector<giftest::Frame> frames(5);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].width = frames[i].height = kSide;
        frames[i].delay = 10;
        // Each frame is one solid colour, with indexes 0 to 4 inside the palette of 8.
        frames[i].indexes.assign(std::size_t(kSide) * kSide, std::uint8_t(i));
    }
    const std::string data = giftest::Write(kSide, kSide, Palette(8, 0), frames);
    // The writer returns an empty string when encoding fails, which would otherwise look like a
    // failure to load.
    ASSERT_FALSE(data.empty());
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    // Passing the limit does not fail the load: the frames that fit are kept and the fifth is
    // dropped.
    EXPECT_EQ(gif.GetFrameCount(), 4);
}

TEST(GifEx, StillPicturesAreDrawnOnce) {
    giftest::Frame one = Frames()[2];
    // Moved to the origin because the screen written for it is just 3 x 2, the size of the frame
    // itself.
    one.left = one.top = 0;
    const std::string gif1 = giftest::Write(3, 2, Palette(8, 0), {one});
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(gif1), gif1.size()));
    EXPECT_TRUE(gif.IsGif());
    EXPECT_FALSE(gif.IsAnimated());
    EXPECT_EQ(gif.GetFrameCount(), 1);
    gif.Draw();
    // One frame has nothing to follow it, so Draw paints it without starting the timer.
    EXPECT_FALSE(gif.IsRunning());
    Model model;
    // Transparent pixels keep the menu colour that the canvas starts with. The six pixels are set
    // directly because At assumes rows of 6.
    model.pixels_.assign(6, kGifMenuColor);
    const std::vector<giftest::Colour> pal = Palette(4, 9);
    for (int i = 0; i < 6; ++i) {
        const int index = one.indexes[i];
        if (index != one.transparent)
            model.pixels_[i] = RGB(pal[index].r, pal[index].g, pal[index].b);
    }
    EXPECT_EQ(CanvasOf(gif), model.pixels_);

    // A JPEG is drawn at its own pixel size.
    const int w = 40, h = 24, stride = (w * 24 + 31) / 32 * 4;
    // A uniform grey of 90 makes the expected value independent of row order and channel order.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * h, 90);
    int length = 0;
    float ratio = 0;
    const std::vector<std::uint8_t> jpeg =
        CJpeg().Encode(bits.data(), static_cast<int>(bits.size()), w, h, 90, &length, &ratio);
    // The control that held the GIF is used again, so its GIF state must be replaced as well.
    ASSERT_TRUE(gif.LoadFromBuffer(jpeg.data(), jpeg.size()));
    EXPECT_FALSE(gif.IsGif());
    EXPECT_EQ(gif.GetSize(), CSize(w, h));
    gif.Draw();
    const COLORREF c = gif.GetCanvas().GetPixel(20, 12);
    // JPEG is lossy, so the centre pixel may be off by up to 2.
    EXPECT_NEAR(GetRValue(c), 90, 2);
    EXPECT_NEAR(GetBValue(c), 90, 2);
}

// Paints into a bitmap filled with 0 beforehand, so a pixel that Paint leaves alone can be
// recognised by that value.
CImage Painted(const CGifEx& gif, int width, int height) {
    CImage target(width, height);
    target.Fill(0);
    CDC dc(target.View());
    gif.Paint(dc, width, height);
    return CImage(&target);
}

TEST(GifEx, PaintsSourceRectAndOverlay) {
    const std::string data = AnimatedGif();
    CGifEx gif;
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    gif.Draw();
    // A reference to the live canvas. The loop isn't pumped in this test, so it keeps showing
    // frame 0 for all the comparisons below.
    const CImage& canvas = gif.GetCanvas();

    CImage whole = Painted(gif, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(whole.GetPixel(x, y), canvas.GetPixel(x, y));

    // The 3 x 2 part is painted unscaled at the target's origin, so target (2, 1) comes from
    // canvas (2 + 2, 1 + 1) = (4, 2).
    gif.SetSourceRect(CRect(2, 1, 5, 3));
    CImage part = Painted(gif, 6, 4);
    EXPECT_EQ(part.GetPixel(0, 0), canvas.GetPixel(2, 1));
    EXPECT_EQ(part.GetPixel(2, 1), canvas.GetPixel(4, 2));
    EXPECT_EQ(part.GetPixel(3, 0), 0u); // outside the source rectangle's size
    // An empty rectangle goes back to painting the whole canvas.
    gif.SetSourceRect(CRect());

    // Magenta everywhere: the picture shows through, the caller's bitmap becomes the mask.
    CImage allKey(4, 4);
    allKey.Fill(CLR_SKIN_KEY);
    // The overlay spans columns 1 to 4 and rows 0 to 3 of the picture, yet the key colour lets
    // every pixel under it through.
    gif.SetBackground(&allKey, 1, 0, 4, 4);
    CImage overlaid = Painted(gif, 6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(overlaid.GetPixel(x, y), canvas.GetPixel(x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(allKey.GetPixel(x, y), RGB(255, 255, 255));

    // A new bitmap is needed, as allKey has been turned into a mask and no longer contains the key
    // colour.
    CImage mixed(2, 2);
    mixed.Fill(CLR_SKIN_KEY);
    mixed.SetPixel(0, 0, RGB(200, 10, 20));
    // Placed at (3, 2), so the bitmap's (0, 0) lands on that pixel and the other three, in the key
    // colour, leave the picture visible.
    gif.SetBackground(&mixed, 3, 2, 2, 2);
    CImage withOverlay = Painted(gif, 6, 4);
    EXPECT_EQ(withOverlay.GetPixel(3, 2), RGB(200, 10, 20));
    EXPECT_EQ(withOverlay.GetPixel(4, 2), canvas.GetPixel(4, 2));
    EXPECT_EQ(withOverlay.GetPixel(4, 3), canvas.GetPixel(4, 3));
    // In the mask an opaque overlay pixel becomes black and a key pixel white.
    EXPECT_EQ(mixed.GetPixel(0, 0), 0u);
    EXPECT_EQ(mixed.GetPixel(1, 1), RGB(255, 255, 255));

    // A null bitmap removes the overlay, and the pixel it covered shows the picture again.
    gif.SetBackground(nullptr, 0, 0, 0, 0);
    CImage plain = Painted(gif, 6, 4);
    EXPECT_EQ(plain.GetPixel(3, 2), canvas.GetPixel(3, 2));
}

TEST(GifEx, WindowTakesThePictureSizeUnlessStretched) {
    const std::string data = AnimatedGif();
    CGifEx fitted;
    ASSERT_TRUE(fitted.CreateControl(CRect(10, 10, 50, 40), nullptr, 1));
    ASSERT_TRUE(fitted.LoadFromBuffer(Bytes(data), data.size()));
    // The window was created 40 x 30 and takes the picture's 6 x 4 on loading.
    EXPECT_EQ(fitted.GetClientRect(), CRect(0, 0, 6, 4));

    CGifEx stretched;
    ASSERT_TRUE(stretched.CreateControl(CRect(10, 10, 22, 18), nullptr, 2));
    // This has to come before the load, which is where the window would otherwise be resized to
    // the picture.
    stretched.SetStretch(true);
    ASSERT_TRUE(stretched.LoadFromBuffer(Bytes(data), data.size()));
    EXPECT_EQ(stretched.GetClientRect(), CRect(0, 0, 12, 8));
    stretched.Draw();
    // Holds the frame still so that the grabbed window and the canvas show the same picture.
    stretched.Stop();
    const CImage& canvas = stretched.GetCanvas();
    const platform::WindowPicture shown = stretched.Grab();
    ASSERT_EQ(shown.width, 12);
    EXPECT_EQ(shown.At(0, 0), canvas.GetPixel(0, 0));
    // The scale is exactly 2, so window pixel (x, y) shows canvas pixel (x / 2, y / 2) unblended:
    // (11, 7) gives (5, 3) and (5, 3) gives (2, 1).
    EXPECT_EQ(shown.At(11, 7), canvas.GetPixel(5, 3));
    EXPECT_EQ(shown.At(5, 3), canvas.GetPixel(2, 1));
}

// Loading resizes the window where its owner has put it, however it was made.
TEST(GifEx, LoadingKeepsThePositionTheOwnerGaveIt) {
    const std::string data = AnimatedGif();
    ImageWindow dialog;
    ASSERT_TRUE(dialog.Create(CRect(100, 100, 300, 250)));
    // Converts the window's screen rectangle to the dialog's client coordinates, so the result
    // doesn't depend on where the dialog is or how thick its border is.
    const auto placeInDialog = [&](const CGifEx& gif) {
        const CRect r = gif.GetWindowRect();
        const CPoint at = dialog.ScreenToClient(CPoint(r.left, r.top));
        return CRect(at.x, at.y, at.x + r.Width(), at.y + r.Height());
    };

    CGifEx moved;
    ASSERT_TRUE(moved.CreateControl(CRect(10, 10, 50, 40), &dialog, 1));
    // The position now differs from the one given at creation, so a load that reused the creation
    // rectangle would put the window back at (10, 10).
    moved.Move(CRect(30, 20, 70, 50));
    CGifEx child;
    ASSERT_TRUE(child.CreateChild(dialog, CRect(15, 12, 40, 30), 2));
    CGifEx alone;
    // Without a parent the rectangle is in screen coordinates, so it is compared below without
    // conversion.
    ASSERT_TRUE(alone.CreateControl(CRect(40, 50, 60, 70), nullptr, 3));
    alone.Move(CRect(45, 55, 65, 75));
    for (CGifEx* gif : {&moved, &child, &alone})
        ASSERT_TRUE(gif->LoadFromBuffer(Bytes(data), data.size()));
    // The left and top stay, and the size becomes 6 x 4: 30 + 6 = 36 and 20 + 4 = 24.
    EXPECT_EQ(placeInDialog(moved), CRect(30, 20, 36, 24));
    EXPECT_EQ(placeInDialog(child), CRect(15, 12, 21, 16));
    EXPECT_EQ(alone.GetWindowRect(), CRect(45, 55, 51, 59));
}

TEST(GifEx, ShowsTheHandCursor) {
    ImageWindow dialog;
    ASSERT_TRUE(dialog.Create(CRect(0, 0, 40, 40)));
    CGifEx gif;
    ASSERT_TRUE(gif.CreateControl(CRect(0, 0, 8, 8), &dialog, 1));
    EXPECT_EQ(platform::WindowAccess::Widget(gif)->cursor().shape(), Qt::PointingHandCursor);
}

// Destroying the window stops the animation: the object may live on, but no frame is drawn
// into its canvas any more.
TEST(GifEx, DestroyingTheWindowStopsTheAnimation) {
    const std::string data = AnimatedGif();
    CGifEx gif;
    ASSERT_TRUE(gif.CreateControl(CRect(0, 0, 10, 10), nullptr, 1));
    ASSERT_TRUE(gif.LoadFromBuffer(Bytes(data), data.size()));
    gif.Draw();
    ASSERT_TRUE(PumpUntil([&] { return gif.GetCurrentFrame() == 1; }));
    // Only the window goes; the object and its canvas remain and can still be examined.
    gif.Destroy();
    EXPECT_FALSE(gif.IsRunning());
    const std::vector<COLORREF> stopped = CanvasOf(gif);
    // Three times frame 1's delay of 100 ms, enough for a surviving timer to move on to frame 2.
    PumpFor(300);
    EXPECT_EQ(gif.GetCurrentFrame(), 1);
    EXPECT_EQ(CanvasOf(gif), stopped);
}

TEST(GifEx, LeftClickGoesToTheHandler) {
    CGifEx gif;
    ASSERT_TRUE(gif.CreateControl(CRect(0, 0, 8, 8), nullptr, 1000));
    int calls = 0;
    platform::Hwnd control;
    int id = 0;
    gif.SetClickHandler(
        [&](platform::Hwnd, std::uintptr_t reserved, platform::Hwnd self, int controlId) {
            ++calls;
            EXPECT_EQ(reserved, 0u);
            control = self;
            id = controlId;
        });
    platform::Message click;
    click.id = platform::WM_LBUTTONDOWN;
    // SendMessage returns after the message has been handled, so the handler's results can be
    // checked without pumping the loop.
    platform::SendMessage(gif.Handle(), click);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(control, gif.Handle());
    // The handler receives the id given to CreateControl, by which one handler can serve several
    // controls.
    EXPECT_EQ(id, 1000);
}

} // namespace
