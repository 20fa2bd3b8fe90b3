// CJpeg::Encode against libjpeg-turbo: byte-identical streams where the two encoders do the same
// arithmetic (grey or 2x2-constant chroma, even block counts), a faithful decode everywhere,
// the stream layout, and an output that grows instead of overrunning.
#include "media/jpeg_codec.h"

#include "jpeg_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// Bottom-up 24-bit rows of a picture given by colour(x, y) as (blue, green, red), y from the top.
template <typename F>
Pixels MakePicture(int width, int height, F colour) {
    // Rows are padded to a multiple of 4 bytes, and the padding stays zero.
    const int stride = jpegref::Stride(width);
    Pixels bits(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Turns the picture over: in a height of 3, y = 0 is written to the last row in memory.
        std::uint8_t* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x)
            colour(x, y, row + 3 * x);
    }
    return bits;
}

Pixels GreyNoise(int width, int height) {
    // Seeding from the size makes the noise repeatable: a given size yields the same picture on
    // each run, so a failing case can be reproduced.
    std::mt19937 random(width * 7919 + height);
    return MakePicture(width, height, [&](int, int, std::uint8_t* p) {
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(random());
    });
}

Pixels GreyRamp(int width, int height) {
    return MakePicture(width, height, [&](int x, int y, std::uint8_t* p) {
        // Wraps instead of saturating: x = 80, y = 4 gives 260, stored as 4, so the ramp contains
        // sharp steps as well as slopes.
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>((x * 3 + y * 5) & 0xFF);
    });
}

// Colour that is constant on every aligned 2x2 cell, so averaging and point sampling agree.
Pixels DoubledColour(int width, int height) {
    return MakePicture(width, height, [&](int x, int y, std::uint8_t* p) {
        // Cells are counted from the top left, as the encoder's chroma cells are. At an odd width
        // of 9 the last cell is one pixel wide, and replicating that pixel keeps it constant.
        const unsigned cx = x / 2, cy = y / 2;
        p[0] = static_cast<std::uint8_t>(cx * 37 + cy * 11);
        p[1] = static_cast<std::uint8_t>((cx ^ cy) * 29);
        p[2] = static_cast<std::uint8_t>(cy * 53 + 7);
    });
}

Pixels SmoothColour(int width, int height) {
    return MakePicture(width, height, [&](int x, int y, std::uint8_t* p) {
        const double fx = double(x) / width, fy = double(y) / height;
        p[0] = static_cast<std::uint8_t>(255 * fx);
        // Stays between 0.5 and 254.5, so the conversion to a byte cannot overflow.
        p[1] = static_cast<std::uint8_t>(127.5 + 127 * std::sin(6 * fx + 4 * fy));
        p[2] = static_cast<std::uint8_t>(255 * fy);
        // A hard-edged light disc over the gradients; its radius is twice the square root of the
        // width, 20 pixels at a width of 100.
        if ((x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) < width * 4)
            p[0] = p[1] = p[2] = 240;
    });
}

Pixels SmoothGrey(int width, int height) {
    return MakePicture(width, height, [&](int x, int y, std::uint8_t* p) {
        // Spans 40 to just under 200, clear of both ends of the byte range; the last pixel of 100
        // x 100 gets 40 + 160 * 198 / 200 = 198.
        p[0] = p[1] = p[2] = static_cast<std::uint8_t>(40 + 160 * (x + y) / (width + height));
    });
}

Pixels BinaryNoise(int width, int height) {
    // The fixed seed makes runs repeatable. One draw supplies a bit per channel, so a pixel takes
    // one of eight fully saturated colours, which compress badly.
    std::mt19937 random(42);
    return MakePicture(width, height, [&](int, int, std::uint8_t* p) {
        const auto r = random();
        p[0] = r & 1 ? 255 : 0, p[1] = r & 2 ? 255 : 0, p[2] = r & 4 ? 255 : 0;
    });
}

std::vector<std::uint8_t> Encode(const Pixels& bits, int width, int height, int quality) {
    // Starts at a value no stream can have, so an encoder that left the length unset would fail
    // the comparison below.
    int length = -1;
    float ratio = -1;
    std::vector<std::uint8_t> stream = CJpeg().Encode(bits.data(), static_cast<int>(bits.size()),
                                                      width, height, quality, &length, &ratio);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(length, static_cast<int>(stream.size()));
    return stream;
}

// Peak signal-to-noise ratio in dB over the pixel bytes alone, leaving out row padding. Both
// buffers must have the given size; the caller asserts that first.
double Psnr(const Pixels& a, const Pixels& b, int width, int height) {
    const int stride = jpegref::Stride(width);
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i) {
            const double d = double(a[y * stride + i]) - b[y * stride + i];
            sum += d * d;
        }
    const double mse = sum / (3.0 * width * height);
    // Identical pictures would divide by zero, so they count as 99 dB. A mean squared error of 6.5
    // gives about 40 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The offset of the first byte where the streams differ, -1 when they are equal.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    // When one stream is a prefix of the other the answer is the shorter length: sizes 700 and 705
    // give 700.
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

TEST(JpegEncoder, StreamIsByteIdenticalToLibjpegTurboFastDct) {
    // Every picture whose chroma is constant on each 2x2 cell, at every size whose block
    // counts are even both ways, at qualities across the range and beyond it.
    struct Picture {
        const char* name;
        Pixels (*make)(int, int);
    };
    const Picture pictures[] = {
        {"grey noise", GreyNoise}, {"grey ramp", GreyRamp}, {"doubled colour", DoubledColour}};
    struct Size {
        int width, height;
    };
    // Counts of 8-pixel blocks are rounded up: 9 pixels make 2, 110 make 14, and 121 x 41 makes 16
    // by 6. An odd count would leave blocks in the last 16 x 16 unit with no picture under them,
    // and JPEG leaves their content to the encoder.
    const Size sizes[] = {{9, 9}, {16, 16}, {110, 110}, {112, 112}, {121, 41}, {1920, 1088}};
    // libjpeg treats 0 as 1 and 250 as 100, so the two ends check that our encoder limits the
    // quality in the same way.
    const int qualities[] = {0, 1, 25, 50, 75, 90, 100, 250};
    for (const Picture& picture : pictures) {
        for (const Size& size : sizes) {
            const Pixels bits = picture.make(size.width, size.height);
            for (int quality : qualities) {
                SCOPED_TRACE(std::string(picture.name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + " q" + std::to_string(quality));
                const std::vector<std::uint8_t> ours =
                    Encode(bits, size.width, size.height, quality);
                const std::vector<std::uint8_t> reference =
                    jpegref::Encode(bits, size.width, size.height, quality);
                ASSERT_FALSE(reference.empty());
                // Non-fatal, so that a size mismatch is still followed by the offset where the
                // streams part.
                EXPECT_EQ(ours.size(), reference.size());
                EXPECT_EQ(FirstDifference(ours, reference), -1);
            }
        }
    }
}

TEST(JpegEncoder, DecodesFaithfullyWithLibjpegTurbo) {
    struct Case {
        int quality;
        // Colour floors are lower because halved chroma resolution loses detail that no quality
        // setting brings back: 34 dB against 45 at quality 100.
        double colourFloor, greyFloor;
    };
    // Floors a few dB under what the encoder reaches, far above what a broken one would. Small
    // odd sizes are grey, so the edge replication is measured rather than the chroma sampling.
    const Case cases[] = {{1, 18, 20},  {10, 24, 30}, {50, 29, 40},
                          {75, 31, 44}, {90, 33, 46}, {100, 34, 45}};
    struct Size {
        int width, height;
        bool colour;
    };
    const Size sizes[] = {{100, 100, true}, {640, 480, true}, {17, 17, false},
                          {1, 1, false},    {37, 5, false},   {100, 100, false}};
    for (const Size& size : sizes) {
        const Pixels bits = size.colour ? SmoothColour(size.width, size.height)
                                        : SmoothGrey(size.width, size.height);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " q" +
                         std::to_string(c.quality) + (size.colour ? " colour" : " grey"));
            // Decodes with libjpeg-turbo's default settings, not the fast mode that mirrors our
            // decoder.
            const jpegref::Decoded decoded =
                jpegref::Decode(Encode(bits, size.width, size.height, c.quality));
            ASSERT_TRUE(decoded.ok);
            // libjpeg recovers from damaged entropy data with a warning and goes on, so ok alone
            // would not reveal a corrupt stream.
            EXPECT_EQ(decoded.warnings, 0);
            // Fatal, since Psnr indexes both buffers by the size of the source picture.
            ASSERT_EQ(decoded.width, size.width);
            ASSERT_EQ(decoded.height, size.height);
            const double psnr = Psnr(bits, decoded.bits, size.width, size.height);
            EXPECT_GE(psnr, size.colour ? c.colourFloor : c.greyFloor);
        }
    }
}

TEST(JpegEncoder, StreamLayout) {
    const Pixels bits = SmoothColour(100, 100);
    const std::vector<std::uint8_t> s = Encode(bits, 100, 100, 75);
    // Start of image and the JFIF segment: version 1.1, density unit 1 (dots per inch) and 0x012C
    // = 300 in both directions.
    const std::vector<std::uint8_t> start = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',
                                             'F',  0x00, 0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C};
    // 623 bytes of headers and the 2-byte end marker make 625, so a longer stream has picture
    // data, and the fixed offsets below stay in range.
    ASSERT_GT(s.size(), 625u);
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + start.size()), start);
    // Two DQT segments of 69 bytes, then SOF0 with the height before the width.
    EXPECT_EQ(s[20], 0xFF);
    // Each table segment is 2 bytes of marker, 2 of length, 1 of id and 64 entries, 69 in all: the
    // first starts at 20, the second at 89, and the frame header follows at 158.
    EXPECT_EQ(s[21], 0xDB);
    EXPECT_EQ(s[24], 0x00);
    // Quality 75 gives a scale of 200 - 2 * 75 = 50 percent, and (16 * 50 + 50) / 100 = 8 in
    // integer division.
    EXPECT_EQ(s[25], 8); // the first luminance entry, 16 scaled by 50
    EXPECT_EQ(s[90], 0xDB);
    EXPECT_EQ(s[93], 0x01);
    // Sampling byte 0x22 for the first component and 0x11 for the other two is what makes the
    // stream 4:2:0; the byte after it selects the quantisation table.
    const std::vector<std::uint8_t> sof = {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x64,
                                           0x00, 0x64, 0x03, 0x01, 0x22, 0x00, 0x02,
                                           0x11, 0x01, 0x03, 0x11, 0x01};
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + 158, s.begin() + 158 + sof.size()), sof);
    // DHT segments in the order DC0, AC0, DC1, AC1, and SOS: 623 bytes of headers.
    EXPECT_EQ(s[178], 0xC4);
    EXPECT_EQ(s[181], 0x00);
    // The frame header ends at 177. A DC table segment takes 2 + 2 + 1 + 16 + 12 = 33 bytes and an
    // AC one 183, so two of each end at 609, where the scan header starts.
    EXPECT_EQ(s[177 + 33 + 4], 0x10);
    const std::vector<std::uint8_t> sos = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
                                           0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(s.begin() + 609, s.begin() + 623), sos);
    EXPECT_EQ(s[s.size() - 2], 0xFF);
    EXPECT_EQ(s[s.size() - 1], 0xD9);
}

TEST(JpegEncoder, QualityScalesTheTables) {
    const Pixels bits = GreyRamp(16, 16);
    // The 64 entries follow the table id at offset 24.
    auto lumaTable = [&](int quality) {
        const std::vector<std::uint8_t> s = Encode(bits, 16, 16, quality);
        return std::vector<std::uint8_t>(s.begin() + 25, s.begin() + 89);
    };
    EXPECT_EQ(lumaTable(0), std::vector<std::uint8_t>(64, 255));
    EXPECT_EQ(lumaTable(1), std::vector<std::uint8_t>(64, 255));
    // Quality 100 scales by 0, and the resulting zeros are raised to 1 because a divisor of 0 is
    // not allowed.
    EXPECT_EQ(lumaTable(100), std::vector<std::uint8_t>(64, 1));
    // Compares whole streams: an out-of-range quality has to act as the nearest limit, not just
    // produce a similar table.
    EXPECT_EQ(Encode(bits, 16, 16, 250), Encode(bits, 16, 16, 100));
    EXPECT_EQ(Encode(bits, 16, 16, -5), Encode(bits, 16, 16, 1));
}

TEST(JpegEncoder, OutputGrowsInsteadOfOverrunning) {
    struct Case {
        int width, height, quality, bufferSize;
    };
    // A 1x1 picture's rows are 4 bytes, its stream 631; binary noise at q100 nearly fills
    // a buffer the size of its rows; buffers of 1 byte must still work.
    const Case cases[] = {{1, 1, 75, 4},          {1, 1, 1, 1},          {14, 14, 75, 616},
                          {100, 100, 100, 30000}, {100, 100, 100, 1000}, {333, 7, 100, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Pixels bits = BinaryNoise(c.width, c.height);
        int length = 0;
        float ratio = 0;
        // The size passed is deliberately not that of the rows in several cases: 333 x 7 has 7000
        // bytes of rows and passes 16. The pixels behind the pointer are complete, so the size may
        // limit neither the reading nor the output.
        const std::vector<std::uint8_t> s = CJpeg().Encode(bits.data(), c.bufferSize, c.width,
                                                           c.height, c.quality, &length, &ratio);
        ASSERT_EQ(length, static_cast<int>(s.size()));
        // The ratio uses the size as passed, so it can fall far below 1: 4 bytes over a stream of
        // 631 gives about 0.006.
        EXPECT_FLOAT_EQ(ratio, float(c.bufferSize) / float(length));
        const jpegref::Decoded decoded = jpegref::Decode(s);
        ASSERT_TRUE(decoded.ok);
        // A stream cut short at the buffer size would decode with warnings.
        EXPECT_EQ(decoded.warnings, 0);
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
    }
}

TEST(JpegEncoder, OnePixelPictureFillsItsBlockWithThatPixel) {
    const Pixels bits =
        MakePicture(1, 1, [](int, int, std::uint8_t* p) { p[0] = 200, p[1] = 100, p[2] = 50; });
    int length = 0;
    float ratio = 0;
    // One pixel is 3 bytes padded to a row of 4.
    const std::vector<std::uint8_t> s = CJpeg().Encode(bits.data(), 4, 1, 1, 100, &length, &ratio);
    EXPECT_GT(length, 625);
    const jpegref::Decoded decoded = jpegref::Decode(s);
    ASSERT_TRUE(decoded.ok);
    // Order is blue, green, red. The margin of 3 covers rounding in the colour conversion and
    // transform; filling the rest of the chroma cell with another colour would shift the average
    // much further.
    EXPECT_NEAR(decoded.bits[0], 200, 3);
    EXPECT_NEAR(decoded.bits[1], 100, 3);
    EXPECT_NEAR(decoded.bits[2], 50, 3);
}

TEST(JpegEncoder, RatioIsBufferOverLength) {
    const Pixels bits = SmoothColour(100, 100);
    int length = 0;
    float ratio = 0;
    const std::vector<std::uint8_t> s =
        CJpeg().Encode(bits.data(), 30000, 100, 100, 50, &length, &ratio);
    ASSERT_FALSE(s.empty());
    EXPECT_FLOAT_EQ(ratio, 30000.0f / float(length));
}

TEST(JpegEncoder, RefusesBadArguments) {
    // Just 16 bytes stand behind the larger sizes below, so those have to be refused before any
    // pixel is read.
    const Pixels bits(16, 0);
    struct Case {
        const std::uint8_t* bits;
        int bufferSize, width, height;
    };
    // Frame headers store each dimension in 16 bits. 65536 would be written as 0 and 65537 as 1, a
    // plausible but wrong width, so both are tried.
    const Case cases[] = {{nullptr, 100, 1, 1},         {bits.data(), 0, 1, 1},
                          {bits.data(), 100, 0, 1},     {bits.data(), 100, 1, 0},
                          {bits.data(), 100, -1, 1},    {bits.data(), 100, 65536, 1},
                          {bits.data(), 100, 65537, 1}, {bits.data(), 100, 1, 65536}};
    for (const Case& c : cases) {
        // Preset to nonzero values to show that a refusal clears both outputs rather than leaving
        // them alone.
        int length = 7;
        float ratio = 7;
        EXPECT_TRUE(
            CJpeg().Encode(c.bits, c.bufferSize, c.width, c.height, 75, &length, &ratio).empty());
        EXPECT_EQ(length, 0);
        EXPECT_EQ(ratio, 0);
    }
}

} // namespace
