// A seat's picture by its icon type, read back from the pixels of the block it was drawn into
// and from the animation control: stock icons, avatar codes through the composer, JPEG and GIF
// bytes, default animations, the placeholder cells for everything that cannot be drawn, and
// hostile picture bytes refused before they are decoded.
#include "room/seat_picture.h"

#include "media/gif_ex.h"
#include "seat_art_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace seattest;

// The block drawn is 100 by 100 pixels, so from here it covers x 60 to 159 and y 40 to 139. That
// leaves a margin on every side of the 300 by 200 target, which the checks for stray drawing rely
// on.
constexpr CPoint kPlace{60, 40};
const CRect kAnimationPlace{10, 10, 110, 110};
// Differs from every strip cell, every picture colour and white, so a pixel that still holds it
// was not drawn on.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

// Compares channel by channel because JPEG is lossy and a decoded colour can be slightly off. The
// default tolerance of 10 still tells neighbouring strip cells apart: cell 0 has red 15 and cell 1
// has red 31.
bool Near(COLORREF a, COLORREF b, int tolerance = 10) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Member order matters here. The art is constructed first, so the strip, counts and default
// animations are in place before anything draws, and it is destroyed last. The animation control
// is declared after its parent window, so it is destroyed before it.
class SeatPicture : public ::testing::Test {
protected:
    // The parent has to exist before the control can be created inside it. A failed ASSERT here
    // makes googletest skip the test body, so no test runs with half a window tree.
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 300, 200)));
        parent.Show(true);
        ASSERT_TRUE(animation.CreateChild(parent, kAnimationPlace, 2006));
        target.Fill(kUntouched);
    }

    // Samples (110, 90), the middle of the block, far from any edge where a picture or cell might
    // be cut off.
    COLORREF Centre() const { return target.GetPixel(kPlace.x + 50, kPlace.y + 50); }

    SeatArt art;
    platform::Window parent;
    CGifEx animation;
    CImage target{300, 200};
};

TEST_F(SeatPicture, EachIconTypeShowsItsPictureOrItsPlaceholder) {
    const std::string jpeg = JpegBytes(100, 100, kJpegColour);
    const std::string gif = GifBytes(100, 100, kGifColour);
    struct Case {
        const char* name;
        int type;
        std::string code;  // the avatar code
        std::string bytes; // the picture bytes
        SeatPictureKind kind;
        int cell;        // the strip cell drawn, -1 none
        COLORREF centre; // the block's centre afterwards
        bool animated;
    };
    // Placeholder cells follow the icon cells, so they move with the icon count. With n = 6, cell
    // 7 stands for an avatar that cannot be drawn, cell 8 for picture bytes that cannot be shown,
    // and cell 10 for a type or default animation with nothing behind it.
    const int n = kIcons;
    // Animated rows expect an untouched centre because the picture goes to the control and not
    // into the block. Types above 100 count the default animations from one: 101 is the file that
    // exists, 102 the missing one, and 103 is past the count of two.
    const Case cases[] = {
        {"first stock icon", 0, "", "", SeatPictureKind::Stock, 0, CellColour(0), false},
        {"last stock icon", n - 1, "", "", SeatPictureKind::Stock, n - 1, CellColour(n - 1), false},
        {"just past the stock icons", n, "", "", SeatPictureKind::Placeholder, n + 4,
         CellColour(n + 4), false},
        {"below the animations", 100, "", "", SeatPictureKind::Placeholder, n + 4,
         CellColour(n + 4), false},
        {"avatar code", 252, kAvatarCode, "", SeatPictureKind::Avatar, -1, kAvatarColour, false},
        {"avatar without a code", 252, "", "", SeatPictureKind::Placeholder, n + 1,
         CellColour(n + 1), false},
        {"avatar code of a wrong length", 252, "A123456", "", SeatPictureKind::Placeholder, n + 1,
         CellColour(n + 1), false},
        {"JPEG bytes", 253, "", jpeg, SeatPictureKind::Still, -1, kJpegColour, false},
        {"JPEG type without bytes", 253, "", "", SeatPictureKind::Placeholder, n + 2,
         CellColour(n + 2), false},
        {"JPEG cut short", 253, "", jpeg.substr(0, jpeg.size() / 3), SeatPictureKind::Placeholder,
         n + 2, CellColour(n + 2), false},
        {"JPEG of 65535 a side", 253, "", HugeJpeg(65535), SeatPictureKind::Placeholder, n + 2,
         CellColour(n + 2), false},
        {"JPEG type holding text", 253, "", "not a picture at all", SeatPictureKind::Placeholder,
         n + 2, CellColour(n + 2), false},
        {"GIF bytes", 254, "", gif, SeatPictureKind::Animation, -1, kUntouched, true},
        {"GIF type without bytes", 254, "", "", SeatPictureKind::Placeholder, n + 2,
         CellColour(n + 2), false},
        {"GIF of 65535 a side", 254, "", HugeGif(65535), SeatPictureKind::Placeholder, n + 2,
         CellColour(n + 2), false},
        {"GIF cut inside its header", 254, "", gif.substr(0, 10), SeatPictureKind::Placeholder,
         n + 2, CellColour(n + 2), false},
        {"GIF type holding text", 254, "", "GIF? no.", SeatPictureKind::Placeholder, n + 2,
         CellColour(n + 2), false},
        {"first default animation", 101, "", "", SeatPictureKind::Animation, -1, kUntouched, true},
        {"default animation whose file is missing", 102, "", "", SeatPictureKind::Placeholder,
         n + 4, CellColour(n + 4), false},
        {"past the default animations", 100 + kDefaultAnims + 1, "", "",
         SeatPictureKind::Placeholder, n + 4, CellColour(n + 4), false},
        {"first-run mark", 250, "", "", SeatPictureKind::Placeholder, n + 4, CellColour(n + 4),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is shared by all the cases. Without this refill, pixels left by the case
        // before could satisfy the centre check or hide a missing draw.
        target.Fill(kUntouched);
        CQinvarUser record;
        record.m_wUserID = 7;
        record.m_strAvatarCode = c.code;
        SetPicture(record, static_cast<std::uint8_t>(c.type), c.bytes);
        const SeatPictureResult result =
            DrawSeatPicture(target, kPlace, record, &animation, kAnimationPlace);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.cell, c.cell);
        EXPECT_TRUE(Near(Centre(), c.centre)) << std::hex << Centre();
        // Nothing outside the block.
        EXPECT_EQ(target.GetPixel(kPlace.x - 1, kPlace.y), kUntouched);
        // This is x 160 on row 139, one pixel beyond the right edge on the block's last row. The
        // check before it takes the pixel just left of the first row.
        EXPECT_EQ(target.GetPixel(kPlace.x + 100, kPlace.y + 99), kUntouched);
        // The control is also shared, so a still or placeholder case that follows an animated one
        // proves that drawing it hides and stops the old animation. The case after "GIF bytes"
        // does this.
        EXPECT_EQ(animation.IsVisible(), c.animated);
        EXPECT_EQ(animation.IsRunning(), c.animated);
        if (c.animated) {
            EXPECT_EQ(animation.GetClientRect().Width(), 100);
            // Both rectangles are measured from the same origin, so the difference is the
            // control's offset within its parent, expected to be 10.
            EXPECT_EQ(animation.GetWindowRect().left - parent.GetWindowRect().left,
                      kAnimationPlace.left);
        }
    }
}

// The picture is 40 wide and 160 high, so it is too narrow and too tall for the block. Column 20
// is still picture on the last row, 99, column 70 lies beyond its width and must be white, and row
// 100 must be cut off. Stretching it to fill the block would colour column 70.
TEST_F(SeatPicture, StillPictureShowsItsTopLeftBlockOnWhite) {
    CQinvarUser record;
    SetPicture(record, 253, JpegBytes(40, 160, kJpegColour));
    EXPECT_EQ(DrawSeatPicture(target, kPlace, record, &animation, kAnimationPlace).kind,
              SeatPictureKind::Still);
    EXPECT_TRUE(Near(target.GetPixel(kPlace.x + 20, kPlace.y + 99), kJpegColour));
    EXPECT_EQ(target.GetPixel(kPlace.x + 70, kPlace.y + 50), RGB(255, 255, 255));
    EXPECT_EQ(target.GetPixel(kPlace.x + 20, kPlace.y + 100), kUntouched);
}

TEST_F(SeatPicture, AnimatedPictureThatCannotShowStopsTheOneBefore) {
    CQinvarUser record;
    SetPicture(record, 254, GifBytes(100, 100, kGifColour));
    DrawSeatPicture(target, kPlace, record, &animation, kAnimationPlace);
    // Without a running animation first, the later checks that it has stopped would pass without
    // proving anything.
    ASSERT_TRUE(animation.IsRunning());
    SetPicture(record, 254, "damaged");
    EXPECT_EQ(DrawSeatPicture(target, kPlace, record, &animation, kAnimationPlace).cell,
              kIcons + 2);
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_FALSE(animation.IsVisible());
    // Without an animation control an animated picture takes its placeholder.
    SetPicture(record, 254, GifBytes(100, 100, kGifColour));
    EXPECT_EQ(DrawSeatPicture(target, kPlace, record, nullptr, kAnimationPlace).cell, kIcons + 2);
}

TEST_F(SeatPicture, WithoutTheStripPlaceholdersAreBlank) {
    // Overrides the count of 6 set by the fixture, so even type 0 has no icon to show. The change
    // does not leak: each new SeatArt sets the count again.
    g_nIconCount = -1;
    CQinvarUser record;
    record.m_byIconType = 0;
    const SeatPictureResult result =
        DrawSeatPicture(target, kPlace, record, &animation, kAnimationPlace);
    EXPECT_EQ(result.kind, SeatPictureKind::Placeholder);
    EXPECT_EQ(result.cell, -1);
    EXPECT_EQ(Centre(), kSeatPictureBlank);
}

// Needs no window or strip, since both functions take only bytes. Reading a size and accepting a
// picture are separate answers: a header may be readable and still declare more than a seat takes.
TEST(SeatPictureLimits, DeclaredSizesAndWhatASeatAccepts) {
    // One pixel over the limit in width only, so a check that looked just at the height or the
    // area would let it through.
    const std::string big = GifBytes(kMaxSeatPictureSide + 1, 8, kGifColour, 1);
    // Five frames of 1024 x 1024 pass the budget of all frames together.
    const std::string heavy = GifBytes(1024, 1024, kGifColour, 5);
    struct Case {
        const char* name;
        std::string bytes;
        bool sized;
        int width, height;
        bool accepted;
    };
    // The altered JPEGs keep the compressed data of a 16 by 16 picture and change only the
    // declared size, so their rows turn on the header alone. The heavy GIF has five frames of
    // 1,048,576 pixels, 5,242,880 in all.
    const Case cases[] = {
        {"JPEG", JpegBytes(30, 20, kJpegColour), true, 30, 20, true},
        {"JPEG of 65535 a side", HugeJpeg(65535), true, 65535, 65535, false},
        {"JPEG of the largest side", HugeJpeg(kMaxSeatPictureSide), true, kMaxSeatPictureSide,
         kMaxSeatPictureSide, true},
        {"JPEG cut before its frame header", JpegBytes(30, 20, kJpegColour).substr(0, 12), false, 0,
         0, false},
        {"GIF", GifBytes(30, 20, kGifColour), true, 30, 20, true},
        {"GIF of 65535 a side", HugeGif(65535), true, 65535, 65535, false},
        {"GIF wider than a seat takes", big, true, kMaxSeatPictureSide + 1, 8, false},
        {"GIF of too many pixels together", heavy, true, 1024, 1024, false},
        {"text", "hello", false, 0, 0, false},
        {"empty", "", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        int width = 0, height = 0;
        EXPECT_EQ(ReadDeclaredPictureSize(data, c.bytes.size(), width, height), c.sized);
        // Width and height are compared only after a successful read; the test sets no rule for
        // what they hold after a failed one.
        if (c.sized) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
        EXPECT_EQ(IsSeatPictureAcceptable(data, c.bytes.size()), c.accepted);
    }
}

} // namespace
