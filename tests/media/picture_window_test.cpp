/*
 * Drives a picture window and checks both its canvas and what it finally shows. SetImage brings a
 * block of a source picture to the canvas, stretched or at its own size, with the key colour
 * turned black on request, and then lays the overlay on top; a GIF covers the canvas until the
 * next picture. Source patterns store each pixel's coordinates in its colour, so a canvas pixel
 * tells where it came from. The window has to be created before its canvas can be set up.
 */
#include "media/image_resample.h"
#include "media/picture_window.h"
#include "media/window_capture.h"

#include "picture_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using fixtures::Bytes;
using fixtures::Pattern;
using fixtures::Solid;

namespace {

// Neither colour occurs in a default Pattern, whose blue is always 0x40, so both reliably mark
// pixels that no block reached.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(9, 9, 9);

// Gives each test a visible window with a 100 by 100 client area and a grey canvas of the same
// size.
struct PictureWindow : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(window.Create(CRect(0, 0, 100, 100)));
        ASSERT_TRUE(window.InitImage(100, 100));
        window.GetBitmap()->Fill(kGrey);
        window.Show(true);
    }
    const CDrawImage& Canvas() const { return window.GetCanvas(); }

    CShowImage window;
};

// The bytes of a .bmp file of the picture.
std::string BmpBytes(const CDib& picture) {
    testsupport::TempDir dir;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns a string.
    EXPECT_GT(picture.SaveBmp(dir.File("p.bmp")), 0);
    return testsupport::ReadFile(dir.File("p.bmp"));
}

} // namespace

TEST_F(PictureWindow, StretchEnlargesTheBlockToTheClientArea) {
    auto src = Pattern(80, 80);
    window.SetImage(src.get(), 10, 20, 50, 50, true, false);
    // The expected canvas is built in two steps, cutting out the block and then resizing it, and
    // must match to the byte. Crop and CreateResized return raw pointers that the caller owns.
    std::unique_ptr<CImage> crop(src->Crop(10, 20, 50, 50));
    std::unique_ptr<CImage> expected(CreateResized(*crop, 100, 100));
    EXPECT_EQ(Bytes(Canvas()), Bytes(*expected));
    EXPECT_EQ(Canvas().GetPixel(0, 0), src->GetPixel(10, 20));
    // The last pixel of the block: 10 + 49 = 59 and 20 + 49 = 69.
    EXPECT_EQ(Canvas().GetPixel(99, 99), src->GetPixel(59, 69));
}

// A block that would shrink on one side only keeps its size and shows clipped, never squashed.
TEST_F(PictureWindow, StretchThatCannotResizeCopiesTheBlockClipped) {
    auto src = Pattern(250, 160);
    // Against the 100 by 100 client area the first block is too wide but low, the second too tall,
    // and the third too wide at exactly the right height.
    const struct { int cx, cy; } blocks[] = {{200, 50}, {100, 150}, {150, 100}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(std::to_string(b.cx) + "x" + std::to_string(b.cy));
        // Each round starts from grey again, or pixels of the previous block could pass for this
        // one's.
        window.GetBitmap()->Fill(kGrey);
        window.SetImage(src.get(), 5, 5, b.cx, b.cy, true, false);
        EXPECT_EQ(Canvas().GetWidth(), 100);
        // The part that fits. For 200x50 it is 100 by 50, so its last pixel (99, 49) comes from
        // source pixel (104, 54).
        const int w = std::min(b.cx, 100), h = std::min(b.cy, 100);
        EXPECT_EQ(Canvas().GetPixel(0, 0), src->GetPixel(5, 5));
        EXPECT_EQ(Canvas().GetPixel(w - 1, h - 1), src->GetPixel(4 + w, 4 + h));
        EXPECT_EQ(Canvas().GetPixel(w / 2, h / 2), src->GetPixel(5 + w / 2, 5 + h / 2));
        if (h < 100) {
            EXPECT_EQ(Canvas().GetPixel(0, h), kGrey); // below the block: as before
        }
    }
}

TEST_F(PictureWindow, WithoutStretchTheCanvasTakesTheBlockSize) {
    auto src = Pattern(80, 80);
    window.SetImage(src.get(), 3, 4, 60, 40, false, false);
    EXPECT_EQ(Canvas().GetWidth(), 60);
    EXPECT_EQ(Canvas().GetHeight(), 40);
    EXPECT_EQ(Canvas().GetPixel(0, 0), src->GetPixel(3, 4));
    // The copy belongs to the caller.
    std::unique_ptr<CImage> copy(window.GetImageCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(Bytes(*copy), Bytes(Canvas()));

    // What the window shows: the canvas at its top-left corner, black beyond it.
    const platform::WindowPicture shown = window.Grab();
    // The window keeps its 100 pixels although the canvas has shrunk to 60 by 40.
    ASSERT_EQ(shown.width, 100);
    EXPECT_EQ(shown.At(0, 0), src->GetPixel(3, 4));
    EXPECT_EQ(shown.At(59, 39), src->GetPixel(62, 43));
    EXPECT_EQ(shown.At(60, 0), kBlack);
    std::unique_ptr<CImage> captured(CaptureWindow(&window));
    ASSERT_TRUE(captured && captured->IsValid());
    EXPECT_EQ(captured->GetPixel(10, 10), src->GetPixel(13, 14));
}

TEST_F(PictureWindow, KeyedPicturesShowBlackThroughMagenta) {
    auto src = Pattern(20, 20);
    // Covers pixels 5 to 7 both ways: (6, 6) is its middle, and (4, 4) lies just outside its
    // corner.
    src->FillRect(5, 5, 3, 3, CLR_SKIN_KEY);
    window.SetImage(src.get(), 0, 0, 20, 20, false, true);
    EXPECT_EQ(Canvas().GetPixel(6, 6), kBlack);
    EXPECT_EQ(Canvas().GetPixel(4, 4), src->GetPixel(4, 4));
    window.SetImage(src.get(), 0, 0, 20, 20, true, true);
    EXPECT_EQ(Canvas().GetWidth(), 20); // the canvas keeps its size; the block fills the client
    // Counts over the whole canvas, because stretching moves the edges of the keyed patch.
    EXPECT_EQ(fixtures::Count(Canvas(), CLR_SKIN_KEY), 0);
}

TEST_F(PictureWindow, BlocksWithoutPixelsChangeNothing) {
    const auto before = Bytes(Canvas());
    auto src = Pattern(20, 20);
    window.SetImage(src.get(), 30, 30, 10, 10, true, false); // wholly right of and below
    // The block ends at x = -30 + 10 = -20, left of the picture.
    window.SetImage(src.get(), -30, 0, 10, 10, true, false); // wholly left
    // Without stretch a picture would set the canvas size, so this also shows that a null source
    // does not shrink it to 10 by 10.
    window.SetImage(nullptr, 0, 0, 10, 10, false, false);
    EXPECT_EQ(Bytes(Canvas()), before);

    // A window with no client area yet: the stretch has nothing to resize to.
    CShowImage empty;
    ASSERT_TRUE(empty.Create(CRect(0, 0, 0, 0)));
    ASSERT_TRUE(empty.InitImage(10, 10));
    empty.SetImage(src.get(), 0, 0, 20, 20, true, false);
    // Still 10 from InitImage, not the 20 of the block.
    EXPECT_EQ(empty.GetCanvas().GetWidth(), 10);
}

TEST_F(PictureWindow, OverlaysLieKeyedOverEveryNewPicture) {
    auto overlay = Solid(10, 10, CLR_SKIN_KEY);
    // The only pixels that are not key colour. With the overlay at (50, 60) they land on (52, 62)
    // to (53, 63), while (51, 61) falls on key colour and keeps the grey.
    overlay->FillRect(2, 2, 2, 2, RGB(1, 2, 3));
    window.SetOverlay(overlay.get(), 50, 60, 0, 0, 10, 10);
    // The overlay appears at once, without waiting for a new picture.
    EXPECT_EQ(Canvas().GetPixel(52, 62), RGB(1, 2, 3));
    EXPECT_EQ(Canvas().GetPixel(51, 61), kGrey);
    auto src = Solid(100, 100, RGB(7, 7, 7));
    // This picture repaints the whole canvas, so the overlay is still there only if SetImage draws
    // it again.
    window.SetImage(src.get(), 0, 0, 100, 100, false, false);
    EXPECT_EQ(Canvas().GetPixel(52, 62), RGB(1, 2, 3));
    window.SetOverlay(nullptr, 0, 0, 0, 0, 0, 0);
    // The removal is checked after a new picture has replaced the pixels the overlay had left on
    // the canvas.
    window.SetImage(src.get(), 0, 0, 100, 100, false, false);
    EXPECT_EQ(Canvas().GetPixel(52, 62), RGB(7, 7, 7));
}

TEST_F(PictureWindow, APictureAfterAGifHidesTheGif) {
    auto still = Solid(100, 100, RGB(0, 200, 0));
    window.SetImage(still.get(), 0, 0, 100, 100, false, false);
    // The signature is right but no picture follows, so ShowGif has to fail without hiding the
    // still picture.
    const std::string garbage = "GIF89a broken";
    EXPECT_FALSE(
        window.ShowGif(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()));
    EXPECT_FALSE(window.IsShowingGif());
    EXPECT_EQ(window.Grab().At(50, 50), RGB(0, 200, 0));

    // The GIF control takes any picture; it is stretched over the whole client area.
    const std::string bmp = BmpBytes(*Solid(10, 10, RGB(200, 0, 0)));
    ASSERT_TRUE(window.ShowGif(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()));
    EXPECT_TRUE(window.IsShowingGif());
    // Grab shows what is on top; the canvas alone could not tell whether the GIF covers it.
    EXPECT_EQ(window.Grab().At(50, 50), RGB(200, 0, 0));
    EXPECT_EQ(window.Grab().At(99, 99), RGB(200, 0, 0));

    window.SetImage(still.get(), 0, 0, 100, 100, false, false);
    EXPECT_FALSE(window.IsShowingGif());
    EXPECT_EQ(window.Grab().At(50, 50), RGB(0, 200, 0));
}

TEST_F(PictureWindow, CloseIsSwallowedAndOtherMessagesReachTheOwner) {
    std::vector<std::uint32_t> seen;
    window.SetMessageProc([&](const platform::Message& m) { seen.push_back(m.id); });
    platform::Message close;
    close.id = platform::WM_CLOSE;
    // True only means the message was queued; the owner sees nothing until the loop below pumps.
    EXPECT_TRUE(platform::PostMessage(window.Handle(), close));
    platform::Message click;
    click.id = platform::WM_LBUTTONDOWN;
    click.lParam = platform::MakeLParam(12, 34);
    EXPECT_TRUE(platform::PostMessage(window.Handle(), click));
    // More rounds than the two posted messages, since paints may be queued as well.
    for (int i = 0; i < 5; ++i)
        platform::PumpOne(0);
    EXPECT_TRUE(window.IsVisible());
    // Every message reaches the owner (paints included), except the swallowed WM_CLOSE.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), platform::WM_LBUTTONDOWN), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), platform::WM_CLOSE), 0);

    // A plain window does close.
    ImageWindow plain;
    ASSERT_TRUE(plain.Create(CRect(0, 0, 10, 10)));
    plain.Show(true);
    // Sent rather than posted, so the window has handled it when the call returns and no pumping
    // is needed.
    platform::SendMessage(plain.Handle(), close);
    EXPECT_FALSE(plain.IsVisible());
}

TEST(PictureWindowSetup, InitNeedsTheWindow) {
    // Never created, so there is no window to size a canvas for or to capture; CaptureWindow
    // answers this and a null pointer alike with null.
    CShowImage window;
    EXPECT_FALSE(window.InitImage(10, 10));
    EXPECT_EQ(CaptureWindow(&window), nullptr);
    EXPECT_EQ(CaptureWindow(nullptr), nullptr);
}
