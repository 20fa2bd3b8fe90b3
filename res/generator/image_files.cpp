/*
 * Turns QImages into 24-bit BMP files and looping GIF animations. Both writers build the complete
 * file in a string, using the little-endian Put helpers, and hand it to WriteAll in one go. For a
 * GIF, the frames share one palette from BuildPalette, Nearest maps pixels to its indices, and
 * CodeWriter packs these into the sub-blocks of the format.
 */
#include "image_files.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace {

// Low byte first, as both formats require: 0x1234 is stored as 34 12. Higher bits are dropped.
void Put16(std::string& out, unsigned value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The flush is part of the result because QFile buffers writes, so an error may not show until
// then. The old content is already gone by the time a write fails.
bool WriteAll(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.flush();
}

// Packs variable-width codes into GIF sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::string& out) : out_(out) {}
    // New bits go above those still waiting, and full bytes leave from the bottom. Code 256 at
    // width 9 emits 0x00 and keeps one bit; code 5 after it emits 0x0B and keeps two. At most 7
    // bits wait between calls.
    void Put(unsigned code, int width) {
        bits_ |= std::uint32_t(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            Byte(bits_ & 0xFF);
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // Call once, after the last code. It pads the last byte with zero bits; the empty-block check
    // matters because a zero length marks the end of the data.
    void Finish() {
        if (count_ > 0) Byte(bits_ & 0xFF);
        if (!block_.empty()) Flush();
        out_ += char(0);
    }

private:
    void Byte(unsigned value) {
        block_ += char(value);
        // A sub-block's length is a single byte, so 255 is the limit.
        if (block_.size() == 255) Flush();
    }
    void Flush() {
        out_ += char(block_.size());
        out_ += block_;
        block_.clear();
    }
    std::string& out_;
    std::string block_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
};

// Colours are ranked by use over all frames, ties going to the higher value, so the result is
// repeatable. The first 128 are taken as they come; later ones need a channel difference of at
// least 12 in sum, so (104,103,104) is skipped beside (100,100,100). Black fills the rest, as the
// file's table has a fixed 256 entries.
std::vector<QRgb> BuildPalette(const std::vector<QImage>& frames) {
    std::map<QRgb, long> counts;
    for (const QImage& frame : frames) {
        for (int y = 0; y < frame.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                ++counts[row[x] | 0xFF000000u];
        }
    }
    std::vector<std::pair<long, QRgb>> ranked;
    for (const auto& [colour, count] : counts)
        ranked.emplace_back(count, colour);
    std::sort(ranked.rbegin(), ranked.rend());
    std::vector<QRgb> palette;
    // The most used colours first; then, once full, only colours far from every kept one.
    for (const auto& entry : ranked) {
        // A plain local, not a structured binding: a lambda may capture it under clang too.
        const QRgb colour = entry.second;
        if (palette.size() == 256) break;
        const bool near =
            palette.size() >= 128 && std::any_of(palette.begin(), palette.end(), [&](QRgb kept) {
                return std::abs(qRed(kept) - qRed(colour)) +
                           std::abs(qGreen(kept) - qGreen(colour)) +
                           std::abs(qBlue(kept) - qBlue(colour)) <
                       12;
            });
        if (!near) palette.push_back(colour);
    }
    while (palette.size() < 256)
        palette.push_back(0xFF000000u);
    return palette;
}

// Weighted squared distance, with ties going to the lower index. The cache holds indices, so it is
// valid for one palette only.
unsigned Nearest(const std::vector<QRgb>& palette, QRgb colour,
                 std::unordered_map<QRgb, unsigned>& cache) {
    const auto found = cache.find(colour);
    if (found != cache.end()) return found->second;
    unsigned best = 0;
    int bestDistance = 1 << 30;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour), dg = qGreen(palette[i]) - qGreen(colour),
                  db = qBlue(palette[i]) - qBlue(colour);
        const int distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    cache.emplace(colour, best);
    return best;
}

} // namespace

bool WriteBmp24(const QImage& source, const QString& path) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes, stored as 16.
    const int stride = (width * 3 + 3) & ~3;
    std::string out;
    out += "BM";
    Put32(out, 54 + std::uint32_t(stride) * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height); // positive: bottom-up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0); // BI_RGB
    Put32(out, std::uint32_t(stride) * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::string line;
        for (int x = 0; x < width; ++x) {
            line += char(qBlue(row[x]));
            line += char(qGreen(row[x]));
            line += char(qRed(row[x]));
        }
        line.resize(stride, '\0');
        out += line;
    }
    return WriteAll(path, out);
}

// Width and height come from the first frame and are used to read the others, so all frames must
// share one size.
bool WriteGif(const std::vector<QImage>& frames, int delayMs, const QString& path) {
    if (frames.empty()) return false;
    std::vector<QImage> rgb;
    for (const QImage& frame : frames)
        rgb.push_back(frame.convertToFormat(QImage::Format_RGB32));
    const int width = rgb[0].width(), height = rgb[0].height();
    const std::vector<QRgb> palette = BuildPalette(rgb);
    std::unordered_map<QRgb, unsigned> cache;

    std::string out = "GIF89a";
    Put16(out, width);
    Put16(out, height);
    out += char(0xF7); // global colour table of 256 entries
    out += char(0);
    out += char(0);
    for (QRgb colour : palette) {
        out += char(qRed(colour));
        out += char(qGreen(colour));
        out += char(qBlue(colour));
    }
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    // A loop count of 0 means repeat forever.
    Put16(out, 0);
    out += char(0);
    for (const QImage& frame : rgb) {
        out += "\x21\xF9\x04";
        out += char(0x04); // leave the frame in place
        // GIF delays are in hundredths of a second: 95 ms becomes 9, and anything under 10 ms is
        // raised to 1.
        Put16(out, unsigned(std::max(1, delayMs / 10)));
        out += char(0);
        out += char(0);
        out += char(0x2C);
        Put32(out, 0);
        Put16(out, width);
        Put16(out, height);
        out += char(0);
        out += char(8); // minimum code size
        // Literal codes only, with a clear code often enough that the width stays 9 bits.
        CodeWriter codes(out);
        constexpr unsigned kClear = 256, kEnd = 257;
        codes.Put(kClear, 9);
        int sinceClear = 0;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                // A decoder adds an entry for each code after the first, so 254 codes fill 258 to
                // 510, short of the 512 where codes would widen to 10 bits.
                if (sinceClear == 254) {
                    codes.Put(kClear, 9);
                    sinceClear = 0;
                }
                codes.Put(Nearest(palette, row[x] | 0xFF000000u, cache), 9);
                ++sinceClear;
            }
        }
        codes.Put(kEnd, 9);
        codes.Finish();
    }
    out += char(0x3B);
    return WriteAll(path, out);
}
