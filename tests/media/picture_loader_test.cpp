// LoadPictureFile and LoadPictureMemory: every format the program meets lands in the bitmap
// as 24-bit rows; failures leave the bitmap as it was.
#include "media/picture_loader.h"

#include "gif_test_writer.h"
#include "media/jpeg_codec.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Makes a flat grey JPEG from 24-bit rows padded to a multiple of 4 bytes. For width 33: 33 * 24 +
// 31 = 823, 823 / 32 = 25, and 25 * 4 = 100 bytes, of which 99 hold pixels.
std::string JpegOf(int width, int height) {
    const int stride = (width * 24 + 31) / 32 * 4;
    // With the same value in every byte, neither row nor channel order matters, and lossy coding
    // hardly shifts the colour.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * height, 128);
    int length = 0;
    float ratio = 0;
    const std::vector<std::uint8_t> s = CJpeg().Encode(bits.data(), static_cast<int>(bits.size()),
                                                       width, height, 90, &length, &ratio);
    return std::string(s.begin(), s.end());
}

// Every pixel uses palette entry 1, so the expected colour appears only if the palette is read and
// applied.
std::string GifOf(int width, int height) {
    giftest::Frame f;
    f.width = width, f.height = height;
    f.indexes.assign(static_cast<std::size_t>(width) * height, 1);
    return giftest::Write(width, height, {{0, 0, 0}, {10, 20, 30}}, {f});
}

// Only the top-left pixel differs from the fill, so a picture loaded upside down or mirrored shows
// (1, 2, 3) there.
std::string BmpOf(int width, int height) {
    testsupport::TempDir dir;
    CImage image(width, height);
    image.Fill(RGB(1, 2, 3));
    image.SetPixel(0, 0, RGB(200, 100, 50));
    image.SaveBmp(dir.File("a.bmp"));
    return testsupport::ReadFile(dir.File("a.bmp"));
}

TEST(PictureLoader, LoadsEveryFormatFromFileAndMemory) {
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
        COLORREF topLeft;
    };
    const Case cases[] = {
        {"bmp", BmpOf(5, 3), 5, 3, RGB(200, 100, 50)},
        {"jpeg", JpegOf(33, 20), 33, 20, RGB(128, 128, 128)},
        {"gif", GifOf(4, 4), 4, 4, RGB(10, 20, 30)},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string("picture.") + c.name);
        testsupport::WriteFile(path, c.bytes);
        CImage fromFile;
        ASSERT_EQ(LoadPictureFile(path, fromFile), 1);
        // Starts with a size of its own, so the load has to replace an existing picture, while
        // fromFile starts empty.
        CImage fromMemory(2, 2);
        ASSERT_EQ(LoadPictureMemory(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                    c.bytes.size(), fromMemory),
                  1);
        for (const CImage* image : {&fromFile, &fromMemory}) {
            ASSERT_EQ(image->GetWidth(), c.width);
            ASSERT_EQ(image->GetHeight(), c.height);
            const COLORREF p = image->GetPixel(0, 0);
            // The tolerance is for JPEG, which is lossy; the other formats share the check.
            EXPECT_NEAR(GetRValue(p), GetRValue(c.topLeft), 2);
            EXPECT_NEAR(GetGValue(p), GetGValue(c.topLeft), 2);
            EXPECT_NEAR(GetBValue(p), GetBValue(c.topLeft), 2);
        }
    }
}

TEST(PictureLoader, FailuresLeaveTheBitmapAlone) {
    testsupport::TempDir dir;
    const std::string garbage = dir.File("garbage.jpg");
    testsupport::WriteFile(garbage, "not a picture at all");
    const std::string cut = dir.File("cut.jpg");
    // Begins as a real JPEG and then breaks off, so looking at the first bytes is not enough to
    // reject it.
    testsupport::WriteFile(cut, JpegOf(16, 16).substr(0, 200));

    // All six failing loads get this same bitmap, so one check at the end covers them together.
    CImage bitmap(3, 2);
    bitmap.Fill(RGB(9, 8, 7));
    EXPECT_EQ(LoadPictureFile("", bitmap), 0);
    EXPECT_EQ(LoadPictureFile(dir.File("missing.bmp"), bitmap), 0);
    EXPECT_EQ(LoadPictureFile(garbage, bitmap), 0);
    EXPECT_EQ(LoadPictureFile(cut, bitmap), 0);
    EXPECT_EQ(LoadPictureMemory(nullptr, 10, bitmap), 0);
    // The bytes look like the start of a BMP, but the length of 0 says there are none to read.
    EXPECT_EQ(LoadPictureMemory(reinterpret_cast<const std::uint8_t*>("BM"), 0, bitmap), 0);
    ASSERT_EQ(bitmap.GetWidth(), 3);
    EXPECT_EQ(bitmap.GetPixel(2, 1), RGB(9, 8, 7));
}

} // namespace
