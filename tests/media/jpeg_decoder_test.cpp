// CJpeg::Decode against libjpeg-turbo's fast integer decode without fancy upsampling (the
// same arithmetic), on streams of both encoders; and the streams it must refuse.
#include "media/dib.h"
#include "media/jpeg_codec.h"

#include "jpeg_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// Fills 24-bit rows in memory order, so y = 0 is the bottom row of the bitmap. The padding after
// each row stays zero from the vector's construction, which matters because MaxDifference compares
// padding too.
Pixels Picture(int width, int height) {
    const int stride = jpegref::Stride(width);
    Pixels bits(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bits[static_cast<std::size_t>(y) * stride + 3 * x];
            // The ramps wrap at 256 (x = 36, y = 4 gives 252 + 4, stored as 0), which puts hard
            // edges into blue, while green jumps between 128 and 188 in cells of 4 by 3 pixels.
            p[0] = std::uint8_t(x * 7 + y), p[1] = std::uint8_t(128 + 60 * ((x / 4 + y / 3) % 2)),
            p[2] = std::uint8_t(y * 5);
        }
    return bits;
}

// Drops the 40-byte header. The result must hold at least that much, so the tests assert on the
// size of the bitmap before they call this.
Pixels Rows(const std::vector<std::uint8_t>& dib) {
    return Pixels(dib.begin() + 40, dib.end());
}

// Unequal sizes start at 999, more than two bytes can differ (255), so a wrong size fails any
// limit used here even when the common part matches.
int MaxDifference(const Pixels& a, const Pixels& b) {
    int worst = a.size() == b.size() ? 0 : 999;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// Component 0 is luminance, 2x2 by default; at 1x1 it has the same resolution as the two chroma
// components.
void Sample444(jpeg_compress_struct& c) {
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
}
// The horizontal factor keeps its default of 2, so chroma is halved across but not down.
void Sample422(jpeg_compress_struct& c) {
    c.comp_info[0].v_samp_factor = 1;
}
// The interval counts coded units, which are 16 x 16 pixels in 4:2:0: a picture needs more than
// three of them before a restart marker appears.
void Restarts(jpeg_compress_struct& c) {
    c.restart_interval = 3;
}
void Progressive(jpeg_compress_struct& c) {
    jpeg_simple_progression(&c);
}
void Grey(jpeg_compress_struct& c) {
    jpeg_set_colorspace(&c, JCS_GRAYSCALE);
}

TEST(JpegDecoder, MatchesLibjpegTurboFastDecode) {
    struct Case {
        const char* name;
        // Runs after the quality is set and before compression starts; null keeps the 4:2:0
        // default.
        void (*adjust)(jpeg_compress_struct&);
    };
    const Case kinds[] = {{"4:2:0", nullptr}, {"4:4:4", Sample444}, {"restarts", Restarts}};
    // Sizes that end inside a block: 17 reaches one pixel into a second 16-pixel unit, and 33 x 7
    // does not fill even one block in height.
    const int sizes[][2] = {{1, 1}, {17, 17}, {100, 100}, {33, 7}};
    for (const Case& kind : kinds)
        for (const auto& size : sizes)
            for (int quality : {10, 75, 100}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size[0]) + "x" +
                             std::to_string(size[1]) + " q" + std::to_string(quality));
                const Pixels bits = Picture(size[0], size[1]);
                const std::vector<std::uint8_t> stream =
                    jpegref::Encode(bits, size[0], size[1], quality, JDCT_IFAST, kind.adjust);
                const jpegref::Decoded reference = jpegref::Decode(stream, true);
                ASSERT_TRUE(reference.ok);
                const std::vector<std::uint8_t> dib =
                    CJpeg().Decode(stream.data(), static_cast<int>(stream.size()));
                // Rows would step past the end of an empty result, so a refusal has to end the
                // test here.
                ASSERT_FALSE(dib.empty());
                EXPECT_LE(MaxDifference(Rows(dib), reference.bits), 1);
            }
}

TEST(JpegDecoder, ReadsOurOwnStreamsIntoAPackedBitmap) {
    const Pixels bits = Picture(100, 100);
    int length = 0;
    float ratio = 0;
    // A row of 100 pixels takes 300 bytes, already a multiple of 4, so 30000 is the whole picture
    // without padding.
    const std::vector<std::uint8_t> stream =
        CJpeg().Encode(bits.data(), 30000, 100, 100, 90, &length, &ratio);
    const std::vector<std::uint8_t> dib = CJpeg().Decode(stream.data(), length);
    // Guards the header copy and Rows below as well as checking the size.
    ASSERT_EQ(dib.size(), 40u + 300u * 100u);
    BitmapInfoHeader header;
    std::memcpy(&header, dib.data(), sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 100);
    EXPECT_EQ(header.biHeight, 100);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, 0u);
    // The ok flag needs no check of its own: a failed reference decode has no pixels, and the size
    // mismatch then yields 999.
    const jpegref::Decoded reference = jpegref::Decode(stream, true);
    EXPECT_LE(MaxDifference(Rows(dib), reference.bits), 1);
}

// A 16 x 16 baseline stream of the coarsest tables (all 255) whose every coefficient is as
// large as an 8-bit stream may make it: AC values of +-1023, DC alternating +-1023 (a
// difference of 2046 from block to block).
std::vector<std::uint8_t> ExtremeCoefficients() {
    // Quality 1 scales the standard tables by 50, so even their smallest entry, 10, becomes 500
    // and is cut to 255, the limit that TRUE forces for baseline.
    auto coarsest = [](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, 1, TRUE); };
    // libjpeg keeps the address of this array until the compression ends.
    jvirt_barray_ptr arrays[3];
    auto extreme = [&arrays](jpeg_compress_struct& cinfo) {
        const auto common = reinterpret_cast<j_common_ptr>(&cinfo);
        // The order is fixed by libjpeg: arrays are requested first, jpeg_write_coefficients then
        // gives them memory, and only after that may they be accessed. The blocks are read when
        // Compress finishes the stream, so filling them after the call is in time.
        for (int c = 0; c < 3; ++c) {
            const JDIMENSION blocks = c == 0 ? 2 : 1; // 4:2:0 by default
            arrays[c] = (*cinfo.mem->request_virt_barray)(common, JPOOL_IMAGE, TRUE, blocks, blocks,
                                                          blocks);
        }
        jpeg_write_coefficients(&cinfo, arrays);
        // Runs on across rows and components, so neighbouring blocks differ in parity. Block 0
        // starts with a DC of -1023 and block 1 with +1023, the difference of 2046.
        int n = 0;
        for (int c = 0; c < 3; ++c) {
            const JDIMENSION blocks = c == 0 ? 2 : 1;
            for (JDIMENSION row = 0; row < blocks; ++row) {
                JBLOCKARRAY line =
                    (*cinfo.mem->access_virt_barray)(common, arrays[c], row, 1, TRUE);
                for (JDIMENSION b = 0; b < blocks; ++b, ++n)
                    for (int k = 0; k < 64; ++k)
                        line[0][b][k] = static_cast<JCOEF>((k + n) % 2 ? 1023 : -1023);
            }
        }
    };
    return jpegref::Compress(16, 16, JCS_YCbCr, coarsest, extreme);
}

// Multiplied by its table entry a coefficient reaches 1023 * 255 = 260865, far outside 16 bits,
// before the inverse transform adds such values up.
TEST(JpegDecoder, LargestCoefficientsUnderTheCoarsestTablesDecode) {
    const std::vector<std::uint8_t> stream = ExtremeCoefficients();
    ASSERT_FALSE(stream.empty());
    ASSERT_TRUE(jpegref::Decode(stream, true).ok);
    const std::vector<std::uint8_t> dib = CJpeg().Decode(stream.data(), int(stream.size()));
    // What the samples are is of no interest; that the arithmetic holds them is (the
    // sanitizer build checks every step).
    EXPECT_EQ(dib.size(), 40u + 16 * 48);
}

TEST(JpegDecoder, RefusesWhatItCannotRead) {
    const Pixels bits = Picture(24, 16);
    const std::vector<std::uint8_t> good = jpegref::Encode(bits, 24, 16, 75);
    // Copies the good stream and overwrites one byte, counted from the 0xFF of the first matching
    // marker: offset 1 is the marker itself, 2 and 3 the segment length, 4 the first byte of
    // content. If the marker were absent the copy would stay valid and its case would fail.
    auto patched = [&](std::uint8_t marker, std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> s = good;
        for (std::size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == 0xFF && s[i + 1] == marker) {
                s[i + offset] = value;
                break;
            }
        return s;
    };
    std::vector<std::uint8_t> badRestart =
        jpegref::Encode(Picture(64, 48), 64, 48, 75, JDCT_IFAST, Restarts);
    // Restart markers count from 0xD0 up, so 0xD3 in first place is out of sequence. The larger
    // picture is needed to get one: 64 x 48 has 12 units, 24 x 16 just 2.
    for (std::size_t i = 0; i + 1 < badRestart.size(); ++i)
        if (badRestart[i] == 0xFF && badRestart[i + 1] == 0xD0) {
            badRestart[i + 1] = 0xD3;
            break;
        }

    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
    };
    // Offsets follow the segment layouts. In a Huffman segment bytes 5 to 20 count the codes of
    // lengths 1 to 16, so 255 at offset 20 asks for more symbols than the segment holds. In the
    // frame header offset 8 is the low byte of the width, 24 here, and its high byte is already 0.
    // In the scan header offset 5 is the first component's id and 6 its pair of table ids.
    const Case cases[] = {
        {"progressive", jpegref::Encode(bits, 24, 16, 75, JDCT_IFAST, Progressive)},
        {"grey", jpegref::Encode(bits, 24, 16, 75, JDCT_IFAST, Grey)},
        {"4:2:2", jpegref::Encode(bits, 24, 16, 75, JDCT_IFAST, Sample422)},
        {"arithmetic frame", patched(0xC0, 1, 0xC9)},
        {"16-bit quantisation table", patched(0xDB, 4, 0x10)},
        {"quantisation table id 5", patched(0xDB, 4, 0x05)},
        {"Huffman table id 2", patched(0xC4, 4, 0x02)},
        {"Huffman counts past the segment", patched(0xC4, 20, 0xFF)},
        {"frame of 12-bit samples", patched(0xC0, 4, 12)},
        {"frame of zero width", patched(0xC0, 8, 0)},
        {"scan naming an unknown component", patched(0xDA, 5, 9)},
        {"scan with a missing table", patched(0xDA, 6, 0x22)},
        {"restart out of turn", badRestart},
        {"headers only", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
        {"nothing", {}},
        {"no markers", std::vector<std::uint8_t>(64, 0x11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(CJpeg().Decode(c.stream.data(), static_cast<int>(c.stream.size())).empty());
    }
    // A null pointer with a positive length has to be caught before the first read.
    EXPECT_TRUE(CJpeg().Decode(nullptr, 10).empty());
    // The unpatched stream decodes, so the patched cases above are refused for their changed byte.
    EXPECT_FALSE(CJpeg().Decode(good.data(), static_cast<int>(good.size())).empty());
}

} // namespace
