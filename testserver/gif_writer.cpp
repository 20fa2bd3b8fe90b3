#include "testserver/gif_writer.h"

namespace {

constexpr int kMinCodeSize = 2; // four colours
constexpr unsigned kClearCode = 1u << kMinCodeSize;
constexpr unsigned kEndCode = kClearCode + 1;
constexpr int kCodeBits = kMinCodeSize + 1;
// After a clear code the first code adds no table entry and the second adds entry 6; a third
// would add entry 7 and widen the codes to four bits. Clearing after two keeps them at three.
constexpr int kCodesPerClear = 2;

void PutU16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Codes packed from the least significant bit up, as GIF wants.
class BitPacker {
public:
    void Put(unsigned code) {
        buffer_ |= code << bits_;
        bits_ += kCodeBits;
        while (bits_ >= 8) {
            bytes_ += static_cast<char>(buffer_ & 0xFF);
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    std::string Finish() {
        if (bits_ > 0) bytes_ += static_cast<char>(buffer_ & 0xFF);
        buffer_ = 0;
        bits_ = 0;
        return std::move(bytes_);
    }

private:
    std::string bytes_;
    unsigned buffer_ = 0;
    int bits_ = 0;
};

std::string CompressFrame(const std::vector<std::uint8_t>& indices) {
    BitPacker packer;
    int sinceClear = kCodesPerClear;
    for (std::uint8_t index : indices) {
        if (sinceClear == kCodesPerClear) {
            packer.Put(kClearCode);
            sinceClear = 0;
        }
        packer.Put(index & 3u);
        ++sinceClear;
    }
    packer.Put(kEndCode);
    return packer.Finish();
}

// The data in sub-blocks of at most 255 bytes, then the empty block that ends them.
void PutSubBlocks(std::string& out, const std::string& data) {
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t count = std::min<std::size_t>(255, data.size() - at);
        out += static_cast<char>(count);
        out.append(data, at, count);
    }
    out += '\0';
}

} // namespace

std::string WriteGif(int width, int height, const GifPalette& palette,
                     const std::vector<std::vector<std::uint8_t>>& frames, int delayCentiseconds) {
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || frames.empty()) return {};
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (const auto& frame : frames)
        if (frame.size() != pixels) return {};

    std::string out = "GIF89a";
    PutU16(out, static_cast<unsigned>(width));
    PutU16(out, static_cast<unsigned>(height));
    // A global colour table of 2^(1+1) entries, 8 bits of colour resolution.
    out += static_cast<char>(0x80 | 0x70 | (kMinCodeSize - 1));
    out += '\0'; // background colour index
    out += '\0'; // no pixel shape ratio given
    for (std::uint32_t colour : palette.colours) {
        out += static_cast<char>((colour >> 16) & 0xFF);
        out += static_cast<char>((colour >> 8) & 0xFF);
        out += static_cast<char>(colour & 0xFF);
    }
    const bool animated = frames.size() > 1;
    if (animated) {
        // The application extension that makes viewers loop for ever.
        out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const auto& frame : frames) {
        if (animated) {
            out += std::string("\x21\xF9\x04\x04", 4); // graphic control: keep the frame
            PutU16(out, static_cast<unsigned>(delayCentiseconds));
            out += std::string("\x00\x00", 2);
        }
        out += '\x2C';
        PutU16(out, 0);
        PutU16(out, 0);
        PutU16(out, static_cast<unsigned>(width));
        PutU16(out, static_cast<unsigned>(height));
        out += '\0'; // no local colour table, not interlaced
        out += static_cast<char>(kMinCodeSize);
        PutSubBlocks(out, CompressFrame(frame));
    }
    out += '\x3B';
    return out;
}
