/*
 * Decodes a BMP picture held in memory into a PixelBlock with three bytes per pixel: blue, green,
 * red. ReadHeader checks the headers and reduces their variants to one Header, DecodeBmp allocates
 * the block from it, and Decoder fills the block from plain rows or a run-length stream. Decoder
 * depends on that order: it takes the bit count, palette range and start of the pixel data as
 * already checked, and the block as having the header's size. Rows are stored bottom-up in the
 * block, whichever way the file has them.
 */
#include "platform/gfx/bmp_reader.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr std::size_t kFileHeaderSize = 14;

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// The top byte is widened to unsigned before its shift, because shifting it as an int could reach
// the sign bit.
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // Finds the lowest set bit and the largest value of the channel: mask 0x03E0 gives shift 5 and
    // max 31. A zero mask returns early, as the loop would find no bit to stop at.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (!mask) return;
        while (!((mask >> shift) & 1))
            ++shift;
        max = mask >> shift;
    }
    // Rounds to the nearest value: with max 31, 16 becomes (16 * 255 + 15) / 31 = 132. The product
    // is taken in 64 bits because a wide mask would overflow 32.
    std::uint8_t Read(std::uint32_t pixel) const {
        if (!max) return 0;
        std::uint32_t v = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
    }
};

// Once ReadHeader has succeeded, height is positive and topDown alone tells the direction.
struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0; // positive: bottom-up
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t masks[3] = {0, 0, 0}; // red, green, blue
    std::size_t paletteOffset = 0;
    std::size_t paletteEntrySize = 4;
    std::size_t paletteCount = 0;
    std::size_t bitsOffset = 0;
};

// Returns false for a layout it does not accept; h may then be partly filled and must not be used.
bool ReadHeader(const std::uint8_t* data, std::size_t size, Header& h) {
    // These 26 bytes cover the file header and the smallest info header, so the reads for that
    // form need no further check.
    if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') return false;
    const std::uint8_t* info = data + kFileHeaderSize;
    std::uint32_t infoSize = Le32(info);
    std::size_t tableStart = kFileHeaderSize + infoSize;
    // The 12-byte header has unsigned 16-bit dimensions, no compression field and colour entries
    // of 3 bytes, so the defaults of Header stand for the rest.
    if (infoSize == 12) {
        h.width = Le16(info + 4);
        h.height = Le16(info + 6);
        h.bitCount = Le16(info + 10);
        h.paletteEntrySize = 3;
    } else {
        // Compares with the bytes that remain instead of adding to infoSize, so a huge value
        // cannot wrap round.
        if (infoSize < 40 || infoSize > size - kFileHeaderSize) return false;
        h.width = static_cast<std::int32_t>(Le32(info + 4));
        h.height = static_cast<std::int32_t>(Le32(info + 8));
        h.bitCount = Le16(info + 14);
        h.compression = Le32(info + 16);
        h.paletteCount = Le32(info + 32);
        if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // The masks sit inside headers of 52 bytes and more, and follow a 40-byte one.
            std::size_t maskAt = kFileHeaderSize + 40;
            // The colour table starts after the three masks, or after four when an alpha mask is
            // present.
            if (infoSize == 40) tableStart += h.compression == kBitFields ? 12 : 16;
            if (maskAt + 12 > size) return false;
            for (int i = 0; i < 3; ++i)
                h.masks[i] = Le32(data + maskAt + 4 * i);
        }
    }
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated without
    // overflow.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    // Decoder needs at least one row and one column: it subtracts 1 from the height in unsigned
    // arithmetic.
    if (h.width <= 0 || h.height <= 0 || !IsPictureSizeAllowed(h.width, h.height)) return false;
    if (Le16(info + (infoSize == 12 ? 8 : 12)) != 1) return false; // planes

    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
        if (h.compression == kRle8 && h.bitCount != 8) return false;
        if (h.compression == kRle4 && h.bitCount != 4) return false;
        if (h.compression != kRgb && h.compression != kRle8 && h.compression != kRle4) return false;
        if (h.compression != kRgb && h.topDown) return false;
        // A count of 0 means the full table, 16 entries for 4 bits. Larger counts are cut to that
        // too, so no more than the 256 entries of palette_ are ever loaded.
        if (h.paletteCount == 0 || h.paletteCount > (1u << h.bitCount))
            h.paletteCount = 1u << h.bitCount;
        break;
    case 16:
    case 32:
        // Without masks from the file, a 16-bit pixel has five bits per channel and a 32-bit one
        // has eight.
        if (h.compression == kRgb) {
            if (h.bitCount == 16) {
                h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
            } else {
                h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
            }
        } else if (h.compression != kBitFields && h.compression != kAlphaBitFields) {
            return false;
        }
        h.paletteCount = 0;
        break;
    case 24:
        if (h.compression != kRgb) return false;
        h.paletteCount = 0;
        break;
    default:
        return false;
    }
    h.paletteOffset = tableStart;
    // A table cut off by the end of the file keeps the entries that fit whole: 30 bytes left at 4
    // bytes each give 7.
    if (h.paletteOffset > size || h.paletteCount * h.paletteEntrySize > size - h.paletteOffset)
        h.paletteCount = (size - std::min(size, h.paletteOffset)) / h.paletteEntrySize;

    // The file header's offset is trusted when it points inside the file past the headers;
    // writers that leave it 0 get the bits straight after the colour table.
    std::uint32_t offBits = Le32(data + 10);
    h.bitsOffset = offBits >= tableStart && offBits < size
                       ? offBits
                       : h.paletteOffset + h.paletteCount * h.paletteEntrySize;
    // At least one byte of pixel data must exist, which also keeps the subtraction in DecodeRows
    // from wrapping.
    return h.bitsOffset < size;
}

// Keeps references to the header and the block and a pointer to the data, so all three must
// outlive it.
class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size, const Header& h, PixelBlock& out)
        : data_(data), size_(size), h_(h), out_(out) {
        // Entries the file does not supply stay black. With 256 of them, every index of up to 8
        // bits is valid and PutIndex needs no range check.
        std::memset(palette_, 0, sizeof palette_);
        for (std::size_t i = 0; i < h.paletteCount; ++i) {
            const std::uint8_t* e = data + h.paletteOffset + i * h.paletteEntrySize;
            std::memcpy(palette_[i], e, 3); // blue, green, red
        }
    }

    bool Run() {
        if (h_.compression == kRle8 || h_.compression == kRle4) return DecodeRle();
        return DecodeRows();
    }

private:
    // Block row that holds file row `fileRow` (0 = first row stored in the file).
    std::uint8_t* Row(int fileRow) {
        // In a top-down file of 10 rows, file row 0 is the top of the picture and goes to block
        // row 9.
        int memoryRow = h_.topDown ? out_.Height() - 1 - fileRow : fileRow;
        return out_.Bits() + static_cast<std::ptrdiff_t>(memoryRow) * out_.Stride();
    }

    void PutIndex(std::uint8_t* row, int x, unsigned index) {
        std::memcpy(row + 3 * x, palette_[index], 3);
    }

    bool DecodeRows() {
        const int width = out_.Width();
        // File rows are padded to 4 bytes: 5 pixels of 24 bits use 15 bytes and take up 16.
        const std::size_t rowBytes =
            (static_cast<std::size_t>(width) * static_cast<std::size_t>(h_.bitCount) + 31) / 32 * 4;
        const std::size_t used = (static_cast<std::size_t>(width) * h_.bitCount + 7) / 8;
        const std::size_t available = size_ - h_.bitsOffset;
        // The last row may lack its padding; anything shorter is a truncated file.
        if ((static_cast<std::size_t>(out_.Height()) - 1) * rowBytes + used > available)
            return false;
        // Palette and 24-bit pictures have zero masks here and do not use these channels.
        Channel r(h_.masks[0]), g(h_.masks[1]), b(h_.masks[2]);
        for (int y = 0; y < out_.Height(); ++y) {
            const std::uint8_t* src = data_ + h_.bitsOffset + y * rowBytes;
            std::uint8_t* dst = Row(y);
            switch (h_.bitCount) {
            case 1:
            case 4:
            case 8: {
                const int bits = h_.bitCount;
                const unsigned mask = (1u << bits) - 1;
                for (int x = 0; x < width; ++x) {
                    int bit = x * bits;
                    // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit
                    // 12, which is byte 1 with a shift of 0, its low half.
                    unsigned index = (src[bit >> 3] >> (8 - bits - (bit & 7))) & mask;
                    PutIndex(dst, x, index);
                }
                break;
            }
            case 16:
                for (int x = 0; x < width; ++x) {
                    std::uint32_t p = Le16(src + 2 * x);
                    dst[3 * x] = b.Read(p), dst[3 * x + 1] = g.Read(p), dst[3 * x + 2] = r.Read(p);
                }
                break;
            case 24:
                // The file already has the block's byte order, so the row is copied without its
                // padding.
                std::memcpy(dst, src, 3 * static_cast<std::size_t>(width));
                break;
            case 32:
                for (int x = 0; x < width; ++x) {
                    std::uint32_t p = Le32(src + 4 * x);
                    dst[3 * x] = b.Read(p), dst[3 * x + 1] = g.Read(p), dst[3 * x + 2] = r.Read(p);
                }
                break;
            }
        }
        return true;
    }

    // RLE streams are bottom-up only. Unwritten pixels stay black; pixels placed past the
    // right edge are dropped; the stream ends at end-of-bitmap, at the top row, or when the
    // data runs out (what was drawn so far is kept).
    bool DecodeRle() {
        std::memset(out_.Bits(), 0, static_cast<std::size_t>(out_.Stride()) * out_.Height());
        const bool rle4 = h_.compression == kRle4;
        const int width = out_.Width(), height = out_.Height();
        std::size_t p = h_.bitsOffset;
        int x = 0, y = 0;
        // The column never passes the right edge: a long enough stream of moves and runs
        // would otherwise carry it round to negative columns.
        auto put = [&](unsigned index) {
            if (x >= width) return;
            if (y < height) PutIndex(Row(y), x, index);
            ++x;
        };
        // Each step of the stream starts with two bytes: a count and a value, or a zero count and
        // a code.
        while (p + 2 <= size_ && y < height) {
            unsigned count = data_[p], value = data_[p + 1];
            p += 2;
            if (count > 0) {
                // A 4-bit run alternates the two halves of its value: count 5 with value 0x37
                // draws 3, 7, 3, 7, 3.
                for (unsigned i = 0; i < count && x < width; ++i)
                    put(rle4 ? (i & 1 ? value & 0x0F : value >> 4) : value);
                continue;
            }
            if (value == 0) { // end of line
                x = 0;
                ++y;
            } else if (value == 1) { // end of bitmap
                break;
            } else if (value == 2) { // delta
                if (p + 2 > size_) break;
                // Moves right and up without drawing. The column is held at the right edge; a row
                // beyond the top ends the loop at its next test.
                x = std::min(x + data_[p], width);
                y += data_[p + 1];
                p += 2;
            } else { // absolute run of `value` pixels, padded to a 16-bit boundary
                // Five 4-bit pixels take 3 bytes and, with padding, 4 in the stream. A run whose
                // bytes are not all there is not drawn at all.
                std::size_t bytes = rle4 ? (value + 1) / 2 : value;
                if (bytes > size_ - p) break;
                for (unsigned i = 0; i < value; ++i) {
                    std::uint8_t byte = data_[p + (rle4 ? i / 2 : i)];
                    put(rle4 ? (i & 1 ? byte & 0x0F : byte >> 4) : byte);
                }
                // If the padding byte is missing at the end of the data, p lands one past the size
                // and the loop test stops there.
                p += (bytes + 1) & ~std::size_t(1);
            }
        }
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    const Header& h_;
    PixelBlock& out_;
    std::uint8_t palette_[256][3];
};

} // namespace

// The block is cleared first and again when decoding fails, so a caller never sees an old or
// half-drawn picture.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, PixelBlock& out) {
    out.Clear();
    Header h;
    if (!data || !ReadHeader(data, size, h)) return false;
    if (!out.Allocate(static_cast<int>(h.width), static_cast<int>(h.height))) return false;
    // Run fails only for plain rows that are cut short; a run-length stream that ends early still
    // counts as decoded.
    if (Decoder(data, size, h, out).Run()) return true;
    out.Clear();
    return false;
}

} // namespace platform
