// Picture decoding into the program's pixel layout: our BMP reader on a table of generated
// files (every depth, RLE, both row orders, malformed ones), GIF frames written by giflib's
// encoder, JPEG against libjpeg-turbo's own decode, PNG through Qt, and the size limits.
#include "platform/gfx/bmp_reader.h"
#include "platform/gfx/gif_reader.h"
#include "platform/gfx/picture.h"

#include "media/gif_test_writer.h"
#include "media/jpeg_reference.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::PixelBlock;

// The pointer reaches into the string's own buffer, so the string has to outlive the decode call
// and stay unchanged during it. That is why the tests keep the file bytes in a named variable.
const std::uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Writes the low byte first, whatever the byte order of the machine, and drops everything above
// bit 15. 0x1234 becomes 0x34, 0x12.
void Put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A block stores blue, green, red in memory, so the bytes are swapped here. Expected colours in
// this file can then be written as red, green, blue.
Rgb PixelOf(const PixelBlock& block, int x, int y) {
    const std::uint8_t* p = block.At(x, y);
    return Rgb{p[2], p[1], p[0]};
}

// A .bmp file: headers, colour table and the pixel data exactly as given.
struct BmpFile {
    // 12 selects the short core layout in Bytes(). Any other value writes the 40-byte field order
    // and pads it with zeros up to this size.
    int headerSize = 40;
    int width = 0, height = 0; // height negative: top-down
    int bitCount = 24;
    std::uint32_t compression = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint32_t> masks; // after a 40-byte header, or inside a larger one
    std::string pixels;
    int planes = 1;
    long offBitsOverride = -1;

    std::string Bytes() const {
        std::string info;
        // The core header holds width and height as 16-bit numbers and has no fields for
        // compression or colour count, so those members are ignored on this path.
        if (headerSize == 12) {
            Put32(info, 12);
            Put16(info, static_cast<unsigned>(width));
            Put16(info, static_cast<unsigned>(height));
            Put16(info, static_cast<unsigned>(planes));
            Put16(info, static_cast<unsigned>(bitCount));
        } else {
            Put32(info, static_cast<std::uint32_t>(headerSize));
            Put32(info, static_cast<std::uint32_t>(width));
            Put32(info, static_cast<std::uint32_t>(height));
            Put16(info, static_cast<unsigned>(planes));
            Put16(info, static_cast<unsigned>(bitCount));
            Put32(info, compression);
            Put32(info, static_cast<std::uint32_t>(pixels.size()));
            Put32(info, 0);
            Put32(info, 0);
            Put32(info, static_cast<std::uint32_t>(palette.size()));
            Put32(info, 0);
            // The masks go in straight after the first 40 bytes. With headerSize 40 they lengthen
            // the header block to 52 bytes; with headerSize 108 they lie inside it.
            for (std::uint32_t m : masks)
                Put32(info, m);
            // Taking the larger of the two sizes keeps masks that follow a 40-byte header, where a
            // plain resize to 40 would cut them off. The cast of headerSize needs a value that is
            // not negative.
            info.resize(std::max<std::size_t>(info.size(), headerSize), '\0');
        }
        std::string table;
        for (const Rgb& c : palette) {
            table += char(c.b);
            table += char(c.g);
            table += char(c.r);
            // Colour table entries are three bytes after a core header and four after the others,
            // the fourth being zero.
            if (headerSize != 12) table += '\0';
        }
        // 14 is the size of the file header written below: two bytes of signature and three 32-bit
        // numbers. An 8-bit file with 16 colours gets 14 + 40 + 64 = 118, the same picture with a
        // core header 14 + 12 + 48 = 74.
        const std::size_t offBits = 14 + info.size() + table.size();
        std::string file = "BM";
        Put32(file, static_cast<std::uint32_t>(offBits + pixels.size()));
        Put32(file, 0);
        Put32(file, offBitsOverride >= 0 ? static_cast<std::uint32_t>(offBitsOverride)
                                         : static_cast<std::uint32_t>(offBits));
        return file + info + table + pixels;
    }
};

// A width of 7 makes rows end off a byte or four-byte boundary at the smaller depths: 7 bits at 1
// bit a pixel, 21 bytes at 24 bits. Row padding and partly filled bytes are tested that way.
constexpr int kW = 7, kH = 5;

// The formulas fit a byte for the 16 entries used here at most: entry 15 is 241, 30, 138. None of
// those entries is black, which lets the run-length tests tell an untouched pixel from one drawn
// with any index.
std::vector<Rgb> Palette(int n) {
    std::vector<Rgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back(
            Rgb{std::uint8_t(i * 16 + 1), std::uint8_t(255 - i * 15), std::uint8_t(i * 9 + 3)});
    return p;
}

// The different steps for x and y make a swapped axis or a flipped picture visible: with 16
// colours (1, 0) gives 3 and (0, 1) gives 5. With two colours it becomes a checkerboard.
int IndexAt(int x, int y, int colours) {
    return (x * 3 + y * 5) % colours;
}

// The rows of the reference picture as stored: `bits` bits a pixel from pixel(x, y), each row
// padded to four bytes, bottom row first unless topDown.
std::string Rows(int bits, bool topDown, const std::function<std::uint32_t(int, int)>& pixel) {
    std::string out;
    // Rounds the bits of a row up to whole 32-bit units: 7 pixels of 24 bits are 168 bits, (168 +
    // 31) / 32 = 6 units, so 24 bytes. At 1, 4 and 8 bits the stride is 4, 4 and 8.
    const int stride = (kW * bits + 31) / 32 * 4;
    for (int i = 0; i < kH; ++i) {
        const int y = topDown ? i : kH - 1 - i;
        std::string row(static_cast<std::size_t>(stride), '\0');
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t v = pixel(x, y);
            if (bits < 8) {
                // The leftmost pixel takes the highest bits of its byte. At 4 bits a pixel, x = 0
                // is shifted by 4 and x = 1 by 0. The value must fit in its bits, since the OR
                // would otherwise spill into the neighbouring pixel.
                const int bit = x * bits;
                row[bit / 8] = char(row[bit / 8] | (v << (8 - bits - bit % 8)));
            } else {
                // Whole-byte pixels go out low byte first, so a 24-bit value built with blue in
                // its low byte is stored blue, green, red and its top byte is left out.
                for (int b = 0; b < bits / 8; ++b)
                    row[x * bits / 8 + b] = char(v >> (8 * b));
            }
        }
        out += row;
    }
    return out;
}

// Widens 5 bits to 8 with rounding to the nearest value: 16 gives 4095 / 31 = 132, where plain
// truncation would give 131. 31 maps to exactly 255. The decoder has to round the same way, as
// pixels are compared exactly.
std::uint8_t Scale5(std::uint32_t v) {
    return static_cast<std::uint8_t>((v * 255 + 15) / 31);
}
// The same rounding for 6 bits: 13 gives 3346 / 63 = 53, and 63 gives 255.
std::uint8_t Scale6(std::uint32_t v) {
    return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

// An RLE8 stream of the reference picture: each row starts with an absolute run of three
// pixels, the rest as runs of one.
std::string Rle8Rows(int colours) {
    std::string out;
    for (int y = kH - 1; y >= 0; --y) {
        // A zero byte followed by a count of 3 or more opens an absolute run. Counts 0, 1 and 2
        // mean end of line, end of bitmap and delta, so three pixels is the shortest run that can
        // be written this way.
        out += '\0';
        out += char(3);
        for (int x = 0; x < 3; ++x)
            out += char(IndexAt(x, y, colours));
        out += '\0'; // pad to 16 bits
        for (int x = 3; x < kW; ++x) {
            out += char(1);
            out += char(IndexAt(x, y, colours));
        }
        // The explicit length matters: built from the literal alone, the string would stop at its
        // first zero byte and be empty. The pair ends the line; each row comes to 2 + 3 + 1 + 8 +
        // 2 = 16 bytes, which the damage test's cut in the middle builds on.
        out += std::string("\0\0", 2);
    }
    return out + std::string("\0\1", 2);
}

// The 4-bit counterpart of Rle8Rows, with the same mix of runs. Two pixels share a byte, the left
// one in the high half, so colours may not exceed 16.
std::string Rle4Rows(int colours) {
    std::string out;
    for (int y = kH - 1; y >= 0; --y) {
        out += '\0';
        out += char(3); // three pixels in two bytes, already 16-bit aligned
        out += char(IndexAt(0, y, colours) << 4 | IndexAt(1, y, colours));
        out += char(IndexAt(2, y, colours) << 4);
        for (int x = 3; x < kW; ++x) {
            out += char(1);
            // In a run the two halves of the byte alternate, starting with the high one. A run of
            // one pixel therefore uses the high half and the low half stays zero.
            out += char(IndexAt(x, y, colours) << 4);
        }
        out += std::string("\0\0", 2);
    }
    return out + std::string("\0\1", 2);
}

// One decodable file and the colour it must give at each pixel. The coordinates count from the top
// left of the shown picture, whatever order the rows are stored in.
struct BmpCase {
    const char* name;
    BmpFile file;
    std::function<Rgb(int, int)> expected;
};

// Palette pictures of 1, 4 and 8 bits and 24-bit pictures, bottom-up and top-down; the core
// header.
void AddIndexedAnd24BitCases(std::vector<BmpCase>& cases) {
    for (bool topDown : {false, true}) {
        for (int bits : {1, 4, 8}) {
            // Gives 2 colours for 1 bit and 16 for both 4 and 8 bits. The cap keeps Palette()
            // within byte range and makes the 8-bit files carry a table much shorter than 256
            // entries.
            const int colours = 1 << std::min(bits, 4);
            BmpFile f;
            f.width = kW;
            f.height = topDown ? -kH : kH;
            f.bitCount = bits;
            f.palette = Palette(colours);
            f.pixels = Rows(bits, topDown, [&](int x, int y) { return IndexAt(x, y, colours); });
            // This lambda captures by value because it is stored in the case and runs after
            // colours has gone out of scope. The one handed to Rows() above may capture by
            // reference, since it is used up within the call.
            cases.push_back({topDown ? "indexed top-down" : "indexed", f, [=](int x, int y) {
                                 return Palette(colours)[IndexAt(x, y, colours)];
                             }});
        }
        BmpFile f24;
        f24.width = kW;
        f24.height = topDown ? -kH : kH;
        f24.pixels = Rows(24, topDown, [](int x, int y) {
            const Rgb c = Palette(16)[IndexAt(x, y, 16)];
            return std::uint32_t(c.b) | c.g << 8 | c.r << 16;
        });
        cases.push_back(
            {"24 bits", f24, [](int x, int y) { return Palette(16)[IndexAt(x, y, 16)]; }});
    }
    // The core header states no colour count, so the shortness of this 16-entry table shows only
    // in the pixel offset, 74 instead of the 794 a full 256-entry table would need.
    BmpFile core;
    core.headerSize = 12;
    core.width = kW;
    core.height = kH;
    core.bitCount = 8;
    core.palette = Palette(16);
    core.pixels = Rows(8, false, [](int x, int y) { return IndexAt(x, y, 16); });
    cases.push_back(
        {"core header", core, [](int x, int y) { return Palette(16)[IndexAt(x, y, 16)]; }});
}

// 16 bits (5-5-5, and 5-6-5 by bit fields) and 32 bits (plain, and bit fields in a version 4
// header).
void AddHighColourCases(std::vector<BmpCase>& cases) {
    auto five = [](int x, int y) {
        return Rgb{Scale5(x * 4 % 32), Scale5((31 - y * 3) % 32), Scale5((x + y) % 32)};
    };
    BmpFile f555;
    f555.width = kW;
    f555.height = kH;
    f555.bitCount = 16;
    // Without bit fields a 16-bit pixel holds red from bit 10, green from bit 5 and blue from bit
    // 0. The values match those in five before scaling.
    f555.pixels = Rows(16, false, [](int x, int y) {
        return std::uint32_t(x * 4 % 32) << 10 | std::uint32_t((31 - y * 3) % 32) << 5 |
               (x + y) % 32;
    });
    cases.push_back({"16 bits 5-5-5", f555, five});

    // The copy keeps the size and depth. Compression 3 announces the masks, and green reaches 52
    // in the last row, more than five bits can hold, so reading this file as 5-5-5 fails.
    BmpFile f565 = f555;
    f565.compression = 3;
    f565.masks = {0xF800, 0x07E0, 0x001F};
    f565.pixels = Rows(16, false, [](int x, int y) {
        return std::uint32_t(x * 4 % 32) << 11 | std::uint32_t(y * 13 % 64) << 5 | (x + y) % 32;
    });
    cases.push_back({"16 bits 5-6-5", f565, [](int x, int y) {
                         return Rgb{Scale5(x * 4 % 32), Scale6(y * 13 % 64), Scale5((x + y) % 32)};
                     }});

    // The largest values are 180, 200 and 168, so nothing wraps at this picture size.
    auto colour = [](int x, int y) {
        return Rgb{std::uint8_t(x * 30), std::uint8_t(y * 50), std::uint8_t(x * y * 7)};
    };
    BmpFile f32;
    f32.width = kW;
    f32.height = -kH;
    f32.bitCount = 32;
    // The top byte is filled with 0xAB to show that a value in the unused byte of a plain 32-bit
    // pixel does not disturb the colours.
    f32.pixels = Rows(32, true, [&](int x, int y) {
        const Rgb c = colour(x, y);
        return std::uint32_t(c.b) | c.g << 8 | c.r << 16 | 0xAB000000u;
    });
    cases.push_back({"32 bits", f32, colour});

    BmpFile f32Fields = f32;
    f32Fields.headerSize = 108;
    f32Fields.compression = 3;
    // These masks put red, green and blue in the upper three bytes, unlike the plain layout, so a
    // reader that ignores them gets wrong colours. The header is padded with zeros after them.
    f32Fields.masks = {0x0000FF00, 0x00FF0000, 0xFF000000};
    f32Fields.pixels = Rows(32, true, [&](int x, int y) {
        const Rgb c = colour(x, y);
        return std::uint32_t(c.r) << 8 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 24;
    });
    cases.push_back({"32 bits, bit fields in a version 4 header", f32Fields, colour});
}

// Run-length pictures of 8 and 4 bits, and a delta.
void AddRunLengthCases(std::vector<BmpCase>& cases) {
    BmpFile rle8;
    rle8.width = kW;
    rle8.height = kH;
    rle8.bitCount = 8;
    rle8.compression = 1;
    rle8.palette = Palette(16);
    rle8.pixels = Rle8Rows(16);
    cases.push_back({"RLE8", rle8, [](int x, int y) { return Palette(16)[IndexAt(x, y, 16)]; }});

    BmpFile rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.pixels = Rle4Rows(16);
    cases.push_back({"RLE4", rle4, [](int x, int y) { return Palette(16)[IndexAt(x, y, 16)]; }});

    // A delta that skips pixels leaves them black; runs past the right edge are cut.
    BmpFile delta;
    delta.width = 4;
    delta.height = 3;
    delta.bitCount = 8;
    delta.compression = 1;
    delta.palette = Palette(16);
    // Traced: two pixels of index 5 at the start of the bottom row, y = 2; a delta of one right
    // and one up, leading to x = 3, y = 1; a run of nine pixels of index 7, of which one fits in
    // the width of 4; end of bitmap.
    delta.pixels = std::string("\x02\x05\x00\x02\x01\x01\x09\x07\x00\x01", 10);
    cases.push_back({"RLE8 delta", delta, [](int x, int y) {
                         if (y == 2 && x < 2) return Palette(16)[5];
                         if (y == 1 && x >= 3) return Palette(16)[7];
                         return Rgb{0, 0, 0};
                     }});
}

std::vector<BmpCase> BmpCases() {
    std::vector<BmpCase> cases;
    AddIndexedAnd24BitCases(cases);
    AddHighColourCases(cases);
    AddRunLengthCases(cases);
    return cases;
}

TEST(BmpReader, DecodesEveryLayout) {
    for (const BmpCase& c : BmpCases()) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.file.Bytes();
        PixelBlock block;
        ASSERT_TRUE(platform::DecodeBmp(Bytes(bytes), bytes.size(), block));
        // A negative height states row order, not size, so the block has to report the positive
        // value.
        const int height = c.file.height < 0 ? -c.file.height : c.file.height;
        ASSERT_EQ(block.Width(), c.file.width);
        ASSERT_EQ(block.Height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < c.file.width; ++x) {
                const Rgb want = c.expected(x, y), got = PixelOf(block, x, y);
                // A wrong pixel ends the whole test here, not just this case, which keeps a broken
                // layout from printing a failure for each of its pixels.
                ASSERT_TRUE(want == got) << "pixel " << x << "," << y << " is " << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b);
            }
    }
}

TEST(BmpReader, RefusesMalformedFiles) {
    BmpFile good;
    good.width = kW;
    good.height = kH;
    good.pixels = Rows(24, false, [](int x, int y) { return std::uint32_t(x * y); });
    const std::string valid = good.Bytes();

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Changes a copy of the good file and writes it out again, so offsets and sizes are computed
    // afresh and the other fields keep their good values.
    auto with = [&](const std::function<void(BmpFile&)>& change) {
        BmpFile f = good;
        change(f);
        return f.Bytes();
    };
    // The good file is 54 bytes of headers and 5 rows of 24 bytes, 174 in all; cutting 40 leaves
    // three whole rows and a third of the fourth. The spliced cases rely on the header size
    // standing at byte 14, the width at 18 and the compression at 30.
    const Case cases[] = {
        {"empty", ""},
        {"signature only", "BM"},
        {"cut inside the info header", valid.substr(0, 30)},
        {"cut inside the rows", valid.substr(0, valid.size() - 40)},
        {"not a bitmap", "GIF89a" + valid.substr(6)},
        {"zero width", with([](BmpFile& f) { f.width = 0; })},
        {"zero height", with([](BmpFile& f) { f.height = 0; })},
        {"over the pixel limit", with([](BmpFile& f) { f.width = 5000, f.height = 5000; })},
        {"negative width", with([](BmpFile& f) { f.width = -7; })},
        {"two planes", with([](BmpFile& f) { f.planes = 2; })},
        {"7 bits a pixel", with([](BmpFile& f) { f.bitCount = 7; })},
        {"RLE8 on 24 bits", with([](BmpFile& f) { f.compression = 1; })},
        {"JPEG inside", with([](BmpFile& f) { f.compression = 4; })},
        {"top-down RLE", with([](BmpFile& f) {
             f.bitCount = 8, f.compression = 1, f.height = -kH, f.palette = Palette(4);
         })},
        {"info header larger than the file",
         valid.substr(0, 14) + std::string("\xA0\x0F\0\0", 4) + valid.substr(18)},
        {"bit fields without masks", valid.substr(0, 14) + std::string("\x28\0\0\0", 4) +
                                         valid.substr(18, 12) + std::string("\x03\0\0\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBlock block;
        EXPECT_FALSE(platform::DecodeBmp(Bytes(c.bytes), c.bytes.size(), block));
        // A refusal must also leave the block without a picture, so a caller that looks at the
        // block cannot mistake it for a result.
        EXPECT_FALSE(block.IsValid());
    }
}

// The reference picture's size and palette, RLE8-compressed; the stream is the test's.
BmpFile Rle8File() {
    BmpFile f;
    f.width = kW;
    f.height = kH;
    f.bitCount = 8;
    f.compression = 1;
    f.palette = Palette(16);
    return f;
}

TEST(BmpReader, DamagedRleKeepsWhatWasDrawn) {
    BmpFile f = Rle8File();
    const std::string full = Rle8Rows(16);
    struct Case {
        const char* name;
        std::string stream;
    };
    // Damage in a run-length stream, unlike damage in the headers, is no reason to refuse the
    // file. For these streams the loop asks for success alone; what was drawn is checked below for
    // the first of them.
    const Case cases[] = {
        {"cut in the middle", full.substr(0, full.size() / 2)},
        {"cut inside an absolute run", std::string("\x00\x20\x01\x02", 4)},
        {"delta far past the picture", std::string("\x00\x02\xFF\xFF\x05\x01\x00\x01", 8)},
        {"run past the right edge", std::string("\xFF\x03\x00\x01", 4)},
        {"cut inside a delta", std::string("\x00\x02\x01", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.pixels = c.stream;
        const std::string bytes = f.Bytes();
        PixelBlock block;
        EXPECT_TRUE(platform::DecodeBmp(Bytes(bytes), bytes.size(), block));
    }
    // The full stream is 5 rows of 16 bytes and 2 at the end, 82 in all. Half of it, 41 bytes,
    // holds the two bottom rows and part of the third, so the bottom left pixel is drawn and the
    // top row stays black.
    f.pixels = full.substr(0, full.size() / 2);
    const std::string bytes = f.Bytes();
    PixelBlock block;
    ASSERT_TRUE(platform::DecodeBmp(Bytes(bytes), bytes.size(), block));
    EXPECT_TRUE(PixelOf(block, 0, kH - 1) == Palette(16)[IndexAt(0, kH - 1, 16)]);
    EXPECT_TRUE(PixelOf(block, 0, 0) == (Rgb{0, 0, 0}));
}

TEST(BmpReader, RleMovesPastTheRightEdgeNeverWrapTheColumn) {
    BmpFile f = Rle8File();
    // More rightward moves in the bottom row than a column number can count, then a pixel
    // (dropped: it lies past the edge), the next row and a pixel at its start.
    const std::string move("\x00\x02\xFF\x00", 4);
    std::string stream;
    // The quotient is 8421504, and with 2 more the moves add up to 8421506 * 255 = 2147484030,
    // which is 383 beyond the largest 32-bit signed number. Fewer moves would no longer test the
    // overflow. The stream takes about 34 MB.
    const long moves = 0x7FFFFFFFL / 255 + 2;
    stream.reserve(static_cast<std::size_t>(moves) * move.size() + 8);
    for (long i = 0; i < moves; ++i)
        stream += move;
    // In pairs: one pixel of index 5, end of line, one pixel of index 7, end of bitmap. The end of
    // line has to bring the column back to 0 for the second pixel to land at the row's start.
    stream += std::string("\x01\x05\x00\x00\x01\x07\x00\x01", 8);
    f.pixels = std::move(stream);
    const std::string bytes = f.Bytes();
    PixelBlock block;
    ASSERT_TRUE(platform::DecodeBmp(Bytes(bytes), bytes.size(), block));
    for (int x = 0; x < kW; ++x)
        EXPECT_TRUE(PixelOf(block, x, kH - 1) == (Rgb{0, 0, 0})) << x;
    EXPECT_TRUE(PixelOf(block, 0, kH - 2) == Palette(16)[7]);
}

// --- GIF ---

std::string ThreeFrameGif() {
    giftest::Frame a;
    a.width = 6, a.height = 4, a.delay = 10;
    a.indexes = giftest::Indexes(6, 4, 8, 0);
    giftest::Frame b;
    // This frame covers part of the screen and has its own 4-colour table, so offsets, a local
    // palette and transparency are tested together.
    b.left = 2, b.top = 1, b.width = 3, b.height = 2, b.delay = 3, b.disposal = 2,
    b.transparent = 1;
    b.indexes = giftest::Indexes(3, 2, 4, 1);
    b.palette = giftest::Palette(4, 9);
    giftest::Frame c;
    // Interlacing stores the rows out of order, yet the test compares them in picture order, so
    // the decoder has to sort them. The delay of 0 must come back as 0, apart from the -1 of a
    // frame without a control extension.
    c.left = 1, c.top = 0, c.width = 5, c.height = 4, c.disposal = 3, c.delay = 0,
    c.interlace = true;
    c.indexes = giftest::Indexes(5, 4, 8, 2);
    return giftest::Write(6, 4, giftest::Palette(8, 0), {a, b, c}, 3);
}

TEST(GifReader, DecodesFramesWithTheirControls) {
    const std::string gif = ThreeFrameGif();
    ASSERT_FALSE(gif.empty());
    platform::GifPicture picture;
    ASSERT_TRUE(platform::DecodeGif(Bytes(gif), gif.size(), picture));
    EXPECT_EQ(picture.width, 6);
    EXPECT_EQ(picture.height, 4);
    // The background is given to the writer as index 3 and must come back as that entry's colour
    // from the global table.
    const giftest::Colour bg = giftest::Palette(8, 0)[3];
    EXPECT_EQ(picture.background, RGB(bg.r, bg.g, bg.b));
    ASSERT_EQ(picture.frames.size(), 3u);

    // A transparent value of -1 means the frame has none. The two seeds rebuild the indexes and
    // the palette that ThreeFrameGif() used; palette seed 0 is the global table.
    struct Expect {
        int left, top, width, height, delay, disposal, colours, seed, paletteSeed, transparent;
    };
    const Expect expect[] = {{0, 0, 6, 4, 10, 0, 8, 0, 0, -1},
                             {2, 1, 3, 2, 3, 2, 4, 1, 9, 1},
                             {1, 0, 5, 4, 0, 3, 8, 2, 0, -1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const platform::GifFrame& f = picture.frames[i];
        const Expect& e = expect[i];
        EXPECT_EQ(f.left, e.left);
        EXPECT_EQ(f.top, e.top);
        ASSERT_EQ(f.Width(), e.width);
        ASSERT_EQ(f.Height(), e.height);
        EXPECT_EQ(f.delay, e.delay);
        EXPECT_EQ(f.disposal, e.disposal);
        // The opacity mask is left empty for a frame without transparency. IsOpaque() must then
        // still answer true for each pixel, which the loop below checks, as no index equals -1.
        EXPECT_EQ(f.opaque.empty(), e.transparent < 0);
        const std::vector<std::uint8_t> idx =
            giftest::Indexes(e.width, e.height, e.colours, e.seed);
        const std::vector<giftest::Colour> pal = giftest::Palette(e.colours, e.paletteSeed);
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                const int index = idx[y * e.width + x];
                // Pixels of the transparent index are compared too: they keep their palette
                // colour, and the mask alone marks them as see-through.
                const Rgb got = PixelOf(f.pixels, x, y);
                ASSERT_TRUE(got == (Rgb{pal[index].r, pal[index].g, pal[index].b}))
                    << x << "," << y;
                EXPECT_EQ(f.IsOpaque(x, y), index != e.transparent);
            }
    }
}

TEST(GifReader, FramesWithoutControlExtensionHaveNoDelay) {
    giftest::Frame a;
    a.width = 2, a.height = 2;
    a.indexes = {0, 1, 1, 0};
    const std::string gif = giftest::Write(2, 2, giftest::Palette(2, 0), {a, a});
    platform::GifPicture picture;
    ASSERT_TRUE(platform::DecodeGif(Bytes(gif), gif.size(), picture));
    ASSERT_EQ(picture.frames.size(), 2u);
    EXPECT_EQ(picture.frames[0].delay, -1);
    EXPECT_EQ(picture.frames[0].disposal, 0);
}

TEST(GifReader, DamageKeepsTheFramesBeforeIt) {
    const std::string gif = ThreeFrameGif();
    struct Case {
        const char* name;
        std::string bytes;
        int frames; // -1: no picture
    };
    // The first 13 bytes are the 6-byte signature and the 7-byte screen descriptor, and the colour
    // table adds 8 * 3 = 24. Cutting at 20 therefore leaves 7 bytes of the table. A picture needs
    // at least one whole frame, or decoding fails.
    const Case cases[] = {
        {"without its trailer", gif.substr(0, gif.size() - 1), 3},
        {"cut inside the last frame", gif.substr(0, gif.size() - 8), 2},
        {"header only", gif.substr(0, 13), -1},
        {"cut inside the colour table", gif.substr(0, 20), -1},
        {"six bytes", gif.substr(0, 6), -1},
        {"garbage after the colour table", gif.substr(0, 13 + 24) + std::string(40, '\x77'), -1},
        {"an image of no size",
         gif.substr(0, 13 + 24) + std::string("\x2C\0\0\0\0\0\0\0\0\0\x02\x02\x4C\x01\0;", 16), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GifPicture picture;
        const bool ok = platform::DecodeGif(Bytes(c.bytes), c.bytes.size(), picture);
        EXPECT_EQ(ok, c.frames > 0);
        if (c.frames > 0) {
            EXPECT_EQ(static_cast<int>(picture.frames.size()), c.frames);
        }
    }
}

TEST(GifReader, FrameOverThePixelLimitIsRefused) {
    giftest::Frame a;
    a.width = 2, a.height = 2;
    a.indexes = {0, 1, 1, 0};
    std::string gif = giftest::Write(2, 2, giftest::Palette(2, 0), {a});
    // Image descriptor at 13 + 6: claim 5000 x 5000.
    ASSERT_EQ(gif[19], '\x2C');
    // Width and height follow the separator and two 16-bit offsets, low byte first: 5000 is
    // 0x1388, stored as 0x88, 0x13. The screen stays 2 x 2, so the limit has to be applied to the
    // frame's own size.
    gif[24] = char(5000 & 0xFF), gif[25] = char(5000 >> 8);
    gif[26] = char(5000 & 0xFF), gif[27] = char(5000 >> 8);
    platform::GifPicture picture;
    EXPECT_FALSE(platform::DecodeGif(Bytes(gif), gif.size(), picture));
}

TEST(GifReader, StillLaysTheFirstFrameOnTheScreen) {
    giftest::Frame a;
    // The frame covers just (1, 1) and (2, 1) of a 4 x 3 screen; the still picture must have the
    // screen's size and show the background everywhere else.
    a.left = 1, a.top = 1, a.width = 2, a.height = 1, a.delay = 0, a.transparent = 0;
    a.indexes = {0, 1};
    const std::string gif = giftest::Write(4, 3, giftest::Palette(4, 5), {a}, 2);
    PixelBlock block;
    ASSERT_TRUE(platform::DecodePicture(Bytes(gif), gif.size(), block));
    ASSERT_EQ(block.Width(), 4);
    ASSERT_EQ(block.Height(), 3);
    const std::vector<giftest::Colour> pal = giftest::Palette(4, 5);
    auto rgb = [&](int i) { return Rgb{pal[i].r, pal[i].g, pal[i].b}; };
    EXPECT_TRUE(PixelOf(block, 0, 0) == rgb(2)); // background
    EXPECT_TRUE(PixelOf(block, 1, 1) == rgb(0)); // the transparent index's own colour
    EXPECT_TRUE(PixelOf(block, 2, 1) == rgb(1));
    EXPECT_TRUE(PixelOf(block, 3, 2) == rgb(2));
}

// --- JPEG and PNG ---

std::vector<std::uint8_t> ColourRows(int width, int height) {
    const int stride = jpegref::Stride(width);
    // The vector starts as zeros, which also gives the padding at the end of each row a fixed
    // value.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bits[static_cast<std::size_t>(y) * stride + 3 * x];
            p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(y * 3), p[2] = std::uint8_t(x + y);
        }
    return bits;
}

TEST(JpegReader, MatchesLibjpegTurbosOwnDecode) {
    // 64 x 48 fills whole 8 x 8 blocks, while 1 x 1 and 33 x 17 leave partly used blocks at the
    // right and bottom edges.
    for (const auto& size : {std::pair{64, 48}, std::pair{1, 1}, std::pair{33, 17}}) {
        const std::vector<std::uint8_t> bits = ColourRows(size.first, size.second);
        const std::vector<std::uint8_t> stream =
            jpegref::Encode(bits, size.first, size.second, 80, JDCT_ISLOW);
        const jpegref::Decoded reference = jpegref::Decode(stream);
        PixelBlock block;
        ASSERT_TRUE(platform::DecodePicture(stream.data(), stream.size(), block));
        ASSERT_EQ(block.Width(), size.first);
        ASSERT_EQ(block.Height(), size.second);
        // The comparison is byte for byte with no tolerance, so the rows must have the same
        // stride, order and padding as the reference as well as the same colours.
        EXPECT_EQ(std::vector<std::uint8_t>(block.Bits(), block.Bits() + reference.bits.size()),
                  reference.bits);
    }
}

TEST(JpegReader, RefusesDamage) {
    const std::vector<std::uint8_t> stream = jpegref::Encode(ColourRows(16, 16), 16, 16, 80);
    // The stream has to be at least 300 bytes long, as the iterators would otherwise run past its
    // end. Calling DecodeJpeg directly makes the decoder itself refuse, with no format detection
    // in front of it.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {0xFF, 0xD8, 0xFF},
        std::vector<std::uint8_t>(stream.begin(), stream.begin() + 100),
        std::vector<std::uint8_t>(stream.begin(), stream.begin() + 300),
    };
    for (const auto& bytes : cases) {
        PixelBlock block;
        EXPECT_FALSE(platform::DecodeJpeg(bytes.data(), bytes.size(), block));
        EXPECT_FALSE(block.IsValid());
    }
}

TEST(PngReader, DecodesThroughQt) {
    QImage image(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgb(x * 50, y * 100, 7));
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the image is saved into it; the encoded bytes
    // then end up in png.
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    PixelBlock block;
    ASSERT_TRUE(platform::DecodePicture(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                        static_cast<std::size_t>(png.size()), block));
    ASSERT_EQ(block.Width(), 5);
    ASSERT_EQ(block.Height(), 3);
    // Red is 200 and blue 7 here, so a decode that leaves Qt's red and blue in the wrong places is
    // caught.
    EXPECT_TRUE(PixelOf(block, 4, 2) == (Rgb{200, 200, 7}));
    EXPECT_TRUE(PixelOf(block, 0, 0) == (Rgb{0, 0, 7}));
}

TEST(Picture, DetectsFormatsBySignature) {
    struct Case {
        std::string bytes;
        platform::PictureFormat format;
    };
    // Near misses stand beside the real signatures: a GIF version that does not exist and a JPEG
    // start one byte too short must both stay unknown.
    const Case cases[] = {
        {"BM", platform::PictureFormat::Bmp},
        {"GIF87a", platform::PictureFormat::Gif},
        {"GIF89a", platform::PictureFormat::Gif},
        {"GIF88a", platform::PictureFormat::Unknown},
        {"\xFF\xD8\xFF", platform::PictureFormat::Jpeg},
        {"\xFF\xD8", platform::PictureFormat::Unknown},
        {std::string("\x89PNG\r\n\x1A\n", 8), platform::PictureFormat::Png},
        {"", platform::PictureFormat::Unknown},
        {"<html>", platform::PictureFormat::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::DetectPictureFormat(Bytes(c.bytes), c.bytes.size()), c.format)
            << c.bytes;
    PixelBlock block;
    EXPECT_FALSE(platform::DecodePicture(nullptr, 0, block));
    EXPECT_FALSE(platform::DecodePicture(Bytes("<html>"), 6, block));
}

TEST(Picture, SizeLimits) {
    // 4096 * 4096 = 16777216 pixels is allowed and 65535 * 256 = 16776960 lies just below it,
    // while 4097 * 4096 is over. 65536 x 1 has few pixels and is still refused, so each side has a
    // limit of its own.
    EXPECT_TRUE(platform::IsPictureSizeAllowed(4096, 4096));
    EXPECT_TRUE(platform::IsPictureSizeAllowed(65535, 256));
    EXPECT_FALSE(platform::IsPictureSizeAllowed(4097, 4096));
    EXPECT_FALSE(platform::IsPictureSizeAllowed(65536, 1));
    EXPECT_FALSE(platform::IsPictureSizeAllowed(0, 10));
    PixelBlock block;
    EXPECT_FALSE(block.Allocate(5000, 5000));
    EXPECT_TRUE(block.Allocate(5, 3));
    // Five pixels take 15 bytes, rounded up to a multiple of four.
    EXPECT_EQ(block.Stride(), 16);
}

// A block starts cleared, also where the allocator hands back memory just written over, and
// gives its whole allocation away, the header's room in front of the rows.
TEST(Picture, BlocksStartClearedAndHandTheirAllocationOver) {
    // The two sides give blocks of 36 bytes and of about 1.4 MB, as allocators often serve small
    // and large requests in different ways.
    for (const int side : {3, 700}) {
        SCOPED_TRACE(side);
        for (int round = 0; round < 2; ++round) {
            PixelBlock block;
            ASSERT_TRUE(block.Allocate(side, side));
            const std::size_t size = static_cast<std::size_t>(block.Stride()) * side;
            EXPECT_EQ(std::count(block.Bits(), block.Bits() + size, 0),
                      static_cast<std::ptrdiff_t>(size));
            // The block is freed at the end of this round with 0x5A in each byte, so the next
            // round may get the same memory back and would show it if Allocate() did not clear it.
            std::fill(block.Bits(), block.Bits() + size, std::uint8_t{0x5A});
        }
    }
    PixelBlock block;
    ASSERT_TRUE(block.Allocate(5, 3));
    // The row pointer has to be read before Release(), which leaves the block empty and Bits()
    // null.
    const std::uint8_t* rows = block.Bits();
    std::uint8_t* whole = block.Release();
    EXPECT_EQ(whole + PixelBlock::kHeaderRoom, rows);
    EXPECT_FALSE(block.IsValid());
    EXPECT_EQ(block.Bits(), nullptr);
    EXPECT_EQ(block.Release(), nullptr);
    // After Release() the caller owns the memory and frees it with std::free, through the start of
    // the allocation and not through the row pointer.
    std::free(whole);
}

} // namespace
