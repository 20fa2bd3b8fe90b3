// CJpeg::Decode: a baseline Huffman decoder for three-component YCbCr streams with 4:2:0 or
// 4:4:4 sampling. Every table id, count, length and selector is checked against the segment
// it comes from; the fast integer AAN inverse DCT works on coefficients dequantised through
// tables pre-multiplied by the AAN scale factors; chroma is replicated over each 2x2 group.
#include "media/jpeg_codec.h"

#include "media/dib.h"
#include "media/jpeg_tables.h"
#include "platform/gfx/picture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct HuffmanTable {
    bool defined = false;
    std::int32_t maxCode[18];    // largest code of each length, -1 when none
    // Lets DecodeSymbol find a symbol by adding the code to this value, with no search; it may be
    // negative.
    std::int32_t valueIndex[17]; // index of the first symbol of each length, minus its code
    std::uint8_t symbols[256];
};

struct Component {
    int id = 0;
    int sampling = 0; // 0xHV
    int quantTable = 0;
    int dcTable = 0, acTable = 0;
    // The last DC value of this component. Blocks store only the difference from it, so it carries
    // over from block to block until a restart marker clears it.
    std::int32_t predictor = 0;
};

// Gives the entropy-coded bits with stuffed zero bytes removed; past a marker or the end of
// the data it gives zero bits, a bounded number of times.
class BitReader {
public:
    BitReader(const std::uint8_t* p, const std::uint8_t* end) : p_(p), end_(end) {}

    // The next bit is always the top one of acc_; Fill places a fresh byte there whenever bits_
    // runs out.
    bool Bit(int& bit) {
        if (bits_ == 0 && !Fill()) return false;
        bit = static_cast<int>(acc_ >> 31);
        acc_ <<= 1;
        --bits_;
        return true;
    }
    bool Bits(int n, std::int32_t& v) {
        v = 0;
        for (int i = 0; i < n; ++i) {
            int b;
            if (!Bit(b)) return false;
            v = (v << 1) | b;
        }
        return true;
    }
    // Drops the rest of the byte and expects the restart marker `n` (0..7).
    bool Restart(int n) {
        // The marker must lie exactly at p_. That works because Fill takes a byte only when a bit
        // of it is needed and never steps over a marker. Clearing padding_ gives each restart
        // interval its own allowance of zero bytes.
        acc_ = 0;
        bits_ = 0;
        padding_ = 0;
        if (end_ - p_ < 2 || p_[0] != 0xFF || p_[1] != 0xD0 + n) return false;
        p_ += 2;
        atMarker_ = false;
        return true;
    }

private:
    bool Fill() {
        std::uint8_t byte = 0;
        if (atMarker_ || p_ >= end_) {
            // At most 64 zero bytes are made up between restarts. A truncated stream therefore
            // fails soon instead of decoding into a full picture of invented data.
            if (++padding_ > 64) return false;
        } else if (*p_ != 0xFF) {
            byte = *p_++;
        } else if (end_ - p_ >= 2 && p_[1] == 0x00) {
            // In entropy-coded data FF 00 stands for one data byte FF, so both bytes are consumed.
            byte = 0xFF;
            p_ += 2;
        } else {
            // p_ stays on the FF so that Restart can check the marker. An FF as the very last byte
            // also ends up here.
            atMarker_ = true;
            if (++padding_ > 64) return false;
        }
        acc_ = static_cast<std::uint32_t>(byte) << 24;
        bits_ = 8;
        return true;
    }

    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
    int padding_ = 0;
    bool atMarker_ = false;
};

// Reads a canonical Huffman code bit by bit until it is no larger than the largest code of its
// length. Lengths without codes hold -1 and so never match. A prefix that exceeded the shorter
// lengths cannot be below the first code of the next, which keeps the symbol index in range.
bool DecodeSymbol(BitReader& in, const HuffmanTable& t, int& symbol) {
    std::int32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        int bit;
        if (!in.Bit(bit)) return false;
        code = (code << 1) | bit;
        if (code <= t.maxCode[length]) {
            symbol = t.symbols[t.valueIndex[length] + code];
            return true;
        }
    }
    return false;
}

// Turns the `size` raw bits into a signed value: a leading 0 bit means negative. For size 3, 101
// stays 5 and 010 becomes 2 - 8 + 1 = -5. The size must be at least 1, which both callers ensure.
std::int32_t Extend(std::int32_t v, int size) {
    return v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
}

inline std::uint8_t Clamp(std::int64_t v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The fast integer inverse DCT; the output is level-shifted and clamped. The sums are kept in
// 64 bits: coefficients at the edge of what a stream may carry, under coarse tables, carry
// the products past 32 bits.
void InverseDct(const std::int16_t* coef, const std::int32_t* dequant, std::uint8_t* out,
                int outStride) {
    // The multipliers carry 8 fraction bits (362 / 256 is about 1.414), which mul shifts off
    // again.
    constexpr std::int32_t k1_082 = 277, k1_414 = 362, k1_847 = 473, k2_613 = 669;
    using Wide = std::int64_t;
    auto mul = [](Wide v, Wide c) { return (v * c) >> 8; };
    Wide ws[64];
    // The first pass transforms the columns into ws, the second the rows of ws into the output. In
    // each pass the even inputs give tmp0..tmp3 and the odd ones tmp4..tmp7, and a sum and
    // difference of the two yield a pair of mirrored outputs.
    for (int c = 0; c < 8; ++c) {
        auto in = [&](int r) { return static_cast<Wide>(coef[r * 8 + c]) * dequant[r * 8 + c]; };
        Wide tmp0 = in(0), tmp1 = in(2), tmp2 = in(4), tmp3 = in(6);
        Wide tmp10 = tmp0 + tmp2, tmp11 = tmp0 - tmp2;
        Wide tmp13 = tmp1 + tmp3, tmp12 = mul(tmp1 - tmp3, k1_414) - tmp13;
        tmp0 = tmp10 + tmp13;
        tmp3 = tmp10 - tmp13;
        tmp1 = tmp11 + tmp12;
        tmp2 = tmp11 - tmp12;
        Wide tmp4 = in(1), tmp5 = in(3), tmp6 = in(5), tmp7 = in(7);
        Wide z13 = tmp6 + tmp5, z10 = tmp6 - tmp5, z11 = tmp4 + tmp7, z12 = tmp4 - tmp7;
        tmp7 = z11 + z13;
        tmp11 = mul(z11 - z13, k1_414);
        Wide z5 = mul(z10 + z12, k1_847);
        tmp10 = mul(z12, k1_082) - z5;
        tmp12 = mul(z10, -k2_613) + z5;
        tmp6 = tmp12 - tmp7;
        tmp5 = tmp11 - tmp6;
        tmp4 = tmp10 + tmp5;
        ws[c] = tmp0 + tmp7;
        ws[56 + c] = tmp0 - tmp7;
        ws[8 + c] = tmp1 + tmp6;
        ws[48 + c] = tmp1 - tmp6;
        ws[16 + c] = tmp2 + tmp5;
        ws[40 + c] = tmp2 - tmp5;
        // In this last pair the sum belongs to row 4 and the difference to row 3, the reverse of
        // the pairs above; the second pass does the same with out[4] and out[3].
        ws[32 + c] = tmp3 + tmp4;
        ws[24 + c] = tmp3 - tmp4;
    }
    for (int r = 0; r < 8; ++r, out += outStride) {
        const Wide* w = ws + r * 8;
        Wide tmp10 = w[0] + w[4], tmp11 = w[0] - w[4];
        Wide tmp13 = w[2] + w[6], tmp12 = mul(w[2] - w[6], k1_414) - tmp13;
        Wide tmp0 = tmp10 + tmp13, tmp3 = tmp10 - tmp13;
        Wide tmp1 = tmp11 + tmp12, tmp2 = tmp11 - tmp12;
        Wide z13 = w[5] + w[3], z10 = w[5] - w[3], z11 = w[1] + w[7], z12 = w[1] - w[7];
        Wide tmp7 = z11 + z13;
        tmp11 = mul(z11 - z13, k1_414);
        Wide z5 = mul(z10 + z12, k1_847);
        tmp10 = mul(z12, k1_082) - z5;
        tmp12 = mul(z10, -k2_613) + z5;
        Wide tmp6 = tmp12 - tmp7, tmp5 = tmp11 - tmp6, tmp4 = tmp10 + tmp5;
        // The shift by 5 removes the transform's factor of 8 and two fraction bits held in the
        // dequantisation tables. A block with only a dequantised DC of 320 gives 320 >> 5 = 10, so
        // 138 everywhere.
        out[0] = Clamp(((tmp0 + tmp7) >> 5) + 128);
        out[7] = Clamp(((tmp0 - tmp7) >> 5) + 128);
        out[1] = Clamp(((tmp1 + tmp6) >> 5) + 128);
        out[6] = Clamp(((tmp1 - tmp6) >> 5) + 128);
        out[2] = Clamp(((tmp2 + tmp5) >> 5) + 128);
        out[5] = Clamp(((tmp2 - tmp5) >> 5) + 128);
        out[4] = Clamp(((tmp3 + tmp4) >> 5) + 128);
        out[3] = Clamp(((tmp3 - tmp4) >> 5) + 128);
    }
}

// Walks the stream with one cursor, pos_, which never passes size_. Run hands each segment to its
// reader; the readers fill the tables and components that DecodeImage then relies on without
// checking them again.
class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::vector<std::uint8_t> Run();

private:
    // The stored length counts its own two bytes, hence the minimum of 2. pos_ is left alone; Run
    // moves it past the length.
    bool Length(std::size_t& segment) {
        if (size_ - pos_ < 2) return false;
        segment = static_cast<std::size_t>(data_[pos_] << 8 | data_[pos_ + 1]);
        return segment >= 2 && segment <= size_ - pos_;
    }
    bool ReadQuant(std::size_t end);
    bool ReadHuffman(std::size_t end);
    bool ReadFrame(std::size_t end);
    bool ReadScan(std::size_t end);
    bool DecodeBlock(BitReader& in, Component& c, std::int16_t coef[64]);
    std::vector<std::uint8_t> DecodeImage();

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::uint8_t quant_[4][64] = {};
    bool quantDefined_[4] = {};
    HuffmanTable dc_[2], ac_[2];
    Component components_[3];
    bool frameSeen_ = false;
    int width_ = 0, height_ = 0;
    int restartInterval_ = 0;
};

bool Decoder::ReadQuant(std::size_t end) {
    // One segment may carry several tables, each an id byte and 64 values. Only 8-bit entries (pq
    // 0) are taken. The values arrive in zigzag order and are stored in row order, the order
    // InverseDct uses for coefficients.
    while (pos_ < end) {
        const int pq = data_[pos_] >> 4, tq = data_[pos_] & 15;
        if (pq != 0 || tq > 3 || end - pos_ < 65) return false;
        for (int k = 0; k < 64; ++k)
            quant_[tq][jpeg::kZigzag[k]] = data_[pos_ + 1 + k];
        quantDefined_[tq] = true;
        pos_ += 65;
    }
    return true;
}

bool Decoder::ReadHuffman(std::size_t end) {
    while (pos_ < end) {
        const int kind = data_[pos_];
        // The mask leaves only 0x00, 0x01, 0x10 and 0x11: bit 4 chooses AC over DC and bit 0 the
        // table. The 17 bytes are this one and the 16 counts, so the subtraction below cannot
        // wrap.
        if ((kind & 0xEE) != 0 || end - pos_ < 17) return false;
        HuffmanTable& t = (kind & 0x10 ? ac_ : dc_)[kind & 1];
        int total = 0;
        for (int i = 0; i < 16; ++i)
            total += data_[pos_ + 1 + i];
        if (total > 256 || end - pos_ - 17 < static_cast<std::size_t>(total)) return false;
        std::memcpy(t.symbols, data_ + pos_ + 17, static_cast<std::size_t>(total));
        std::int32_t code = 0;
        int index = 0;
        for (int length = 1; length <= 16; ++length) {
            const int count = data_[pos_ + length];
            // Codes of one length are consecutive, and the first code of the next length is the
            // one after the last, doubled. With no codes of length 1 and two of length 2 (00 and
            // 01), length 3 starts at code 4 with symbol index 2, so the value is -2 and code 4
            // finds symbol 2.
            t.valueIndex[length] = index - code;
            code += count;
            index += count;
            t.maxCode[length] = count ? code - 1 : -1;
            if (code > (1 << length)) return false; // more codes than the length can hold
            code <<= 1;
        }
        t.maxCode[17] = 0x7FFFFFFF;
        t.defined = true;
        pos_ += 17 + static_cast<std::size_t>(total);
    }
    return true;
}

bool Decoder::ReadFrame(std::size_t end) {
    // A second frame header is refused, since it would change the sizes and components already
    // set.
    if (frameSeen_ || end - pos_ != 6 + 3 * 3) return false;
    if (data_[pos_] != 8 || data_[pos_ + 5] != 3) return false;
    height_ = data_[pos_ + 1] << 8 | data_[pos_ + 2];
    width_ = data_[pos_ + 3] << 8 | data_[pos_ + 4];
    // Must come before DecodeImage, which allocates the whole bitmap from these two numbers.
    if (!platform::IsPictureSizeAllowed(width_, height_)) return false;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* p = data_ + pos_ + 6 + 3 * i;
        components_[i].id = p[0];
        components_[i].sampling = p[1];
        components_[i].quantTable = p[2];
        if (p[2] > 3) return false;
    }
    // 4:2:0 and 4:4:4 only: other samplings would need another MCU shape.
    const int luma = components_[0].sampling;
    if ((luma != 0x22 && luma != 0x11) || components_[1].sampling != 0x11 ||
        components_[2].sampling != 0x11)
        return false;
    frameSeen_ = true;
    pos_ = end;
    return true;
}

bool Decoder::ReadScan(std::size_t end) {
    // Only a single scan holding all three components, in the frame's order, is accepted.
    if (!frameSeen_ || end - pos_ != 1 + 2 * 3 + 3 || data_[pos_] != 3) return false;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t* p = data_ + pos_ + 1 + 2 * i;
        if (p[0] != components_[i].id) return false;
        components_[i].dcTable = p[1] >> 4;
        components_[i].acTable = p[1] & 15;
        if (components_[i].dcTable > 1 || components_[i].acTable > 1) return false;
        // The tables are checked here and not in ReadFrame because a stream may define them after
        // the frame header, as long as they precede the scan.
        if (!dc_[components_[i].dcTable].defined || !ac_[components_[i].acTable].defined ||
            !quantDefined_[components_[i].quantTable])
            return false;
    }
    const std::uint8_t* p = data_ + pos_ + 7;
    // The full range 0..63 with no successive approximation is what a sequential scan must state;
    // anything else belongs to a progressive one.
    if (p[0] != 0 || p[1] != 63 || p[2] != 0) return false;
    // pos_ now stands on the first entropy-coded byte, where DecodeImage starts its BitReader.
    pos_ = end;
    return true;
}

bool Decoder::DecodeBlock(BitReader& in, Component& c, std::int16_t coef[64]) {
    std::memset(coef, 0, 64 * sizeof(std::int16_t));
    int size;
    if (!DecodeSymbol(in, dc_[c.dcTable], size) || size > 11) return false;
    std::int32_t diff = 0;
    if (size) {
        if (!in.Bits(size, diff)) return false;
        diff = Extend(diff, size);
    }
    c.predictor += diff;
    // Damaged differences can add up without limit, so the sum is checked before it is narrowed to
    // 16 bits.
    if (c.predictor < -32768 || c.predictor > 32767) return false;
    coef[0] = static_cast<std::int16_t>(c.predictor);
    for (int k = 1; k < 64;) {
        int rs;
        if (!DecodeSymbol(in, ac_[c.acTable], rs)) return false;
        const int run = rs >> 4, s = rs & 15;
        if (s == 0) {
            // A zero size with run 15 means sixteen zeros; with any other run it ends the block,
            // whose remaining coefficients are already zero. Sixteen zeros may carry k past 63,
            // which simply ends the loop.
            if (run != 15) break;
            k += 16;
            continue;
        }
        // For the symbol 0x23 at k = 1, two zeros are skipped, three bits are read into zigzag
        // position 3, and k goes on at 4. The check must precede the store, as a long run could
        // index past the table.
        k += run;
        if (k > 63) return false;
        std::int32_t v;
        if (!in.Bits(s, v)) return false;
        coef[jpeg::kZigzag[k]] = static_cast<std::int16_t>(Extend(v, s));
        ++k;
    }
    return true;
}

std::vector<std::uint8_t> Decoder::DecodeImage() {
    const bool subsampled = components_[0].sampling == 0x22;
    const int mcuSize = subsampled ? 16 : 8;
    // Rounded up, so a width of 17 takes two columns of 16; the overhang is decoded but not
    // written.
    const int mcuColumns = (width_ + mcuSize - 1) / mcuSize;
    const int mcuRows = (height_ + mcuSize - 1) / mcuSize;
    // Rows are padded to four bytes: 5 pixels need 15 bytes and get 16.
    const int stride = (width_ * 24 + 31) / 32 * 4;
    std::vector<std::uint8_t> dib(sizeof(BitmapInfoHeader) +
                                  static_cast<std::size_t>(stride) * height_);
    BitmapInfoHeader header;
    header.biWidth = width_;
    header.biHeight = height_;
    header.biSizeImage = static_cast<std::uint32_t>(stride * height_);
    std::memcpy(dib.data(), &header, sizeof header);
    std::uint8_t* rows = dib.data() + sizeof header;

    std::int32_t dequant[4][64];
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 64; ++i)
            dequant[t][i] = (quant_[t][i] * std::int32_t(jpeg::kAanScale[i]) + 2048) >> 12;
    std::int32_t crR[256], crG[256], cbG[256], cbB[256];
    for (int i = 0; i < 256; ++i) {
        const std::int32_t x = i - 128;
        crR[i] = (91881 * x + 32768) >> 16;
        cbB[i] = (116130 * x + 32768) >> 16;
        // The two green shares keep their 16 fraction bits and are shifted only after being added,
        // so green is rounded once; the rounding half sits in cbG alone.
        crG[i] = -46802 * x;
        cbG[i] = -22554 * x + 32768;
    }

    BitReader in(data_ + pos_, data_ + size_);
    std::uint8_t luma[16 * 16], cb[64], cr[64];
    std::int16_t coef[64];
    int untilRestart = restartInterval_, restarts = 0;
    for (int my = 0; my < mcuRows; ++my) {
        for (int mx = 0; mx < mcuColumns; ++mx) {
            // Checked before an MCU, not after one, so no marker is demanded after the last.
            // Without an interval the counter just runs negative and is not looked at.
            if (restartInterval_ && untilRestart == 0) {
                // Marker numbers cycle through 0..7, hence the mask.
                if (!in.Restart(restarts++ & 7)) return {};
                for (Component& c : components_)
                    c.predictor = 0;
                untilRestart = restartInterval_;
            }
            --untilRestart;
            const int lumaBlocks = subsampled ? 4 : 1;
            for (int b = 0; b < lumaBlocks; ++b) {
                if (!DecodeBlock(in, components_[0], coef)) return {};
                // The four luma blocks go left to right, then down, into one 16x16 area: block 3
                // starts at 128 + 8 = 136. With 4:4:4 the single block still uses rows of 16,
                // which the index r * 16 + c depends on.
                InverseDct(coef, dequant[components_[0].quantTable],
                           luma + (b >> 1) * 8 * 16 + (b & 1) * 8, 16);
            }
            if (!DecodeBlock(in, components_[1], coef)) return {};
            InverseDct(coef, dequant[components_[1].quantTable], cb, 8);
            if (!DecodeBlock(in, components_[2], coef)) return {};
            InverseDct(coef, dequant[components_[2].quantTable], cr, 8);

            const int shift = subsampled ? 1 : 0;
            for (int r = 0; r < mcuSize; ++r) {
                const int y = my * mcuSize + r;
                if (y >= height_) break;
                // Picture row 0 is the last one in memory, as the bitmap is stored bottom-up.
                std::uint8_t* out = rows + static_cast<std::size_t>(height_ - 1 - y) * stride;
                for (int c = 0; c < mcuSize; ++c) {
                    const int x = mx * mcuSize + c;
                    if (x >= width_) break;
                    const int Y = luma[r * 16 + c];
                    // With 4:2:0, row 5 and column 9 share chroma row 2 and column 4, index 20.
                    const int ci = (r >> shift) * 8 + (c >> shift);
                    std::uint8_t* p = out + 3 * x;
                    p[2] = Clamp(Y + crR[cr[ci]]);
                    p[1] = Clamp(Y + ((cbG[cb[ci]] + crG[cr[ci]]) >> 16));
                    p[0] = Clamp(Y + cbB[cb[ci]]);
                }
            }
        }
    }
    // Decoding ends with the last MCU; whatever follows in the stream is not looked at.
    return dib;
}

std::vector<std::uint8_t> Decoder::Run() {
    for (;;) {
        // Skips to the next marker: first any stray bytes before an FF, then any run of FF fill
        // bytes, so that the byte read next is the marker code.
        while (pos_ < size_ && data_[pos_] != 0xFF)
            ++pos_;
        while (pos_ < size_ && data_[pos_] == 0xFF)
            ++pos_;
        if (pos_ >= size_) return {};
        const int marker = data_[pos_++];
        if (marker == 0xD8) continue; // SOI
        std::size_t length = 0;
        if (!Length(length)) return {};
        const std::size_t end = pos_ + length;
        pos_ += 2;
        bool ok = true;
        switch (marker) {
        case 0xDB:
            ok = ReadQuant(end);
            break;
        case 0xC4:
            ok = ReadHuffman(end);
            break;
        case 0xDD:
            ok = length == 4;
            // An interval of 0 turns restarts off.
            if (ok) restartInterval_ = data_[pos_] << 8 | data_[pos_ + 1];
            break;
        case 0xC0:
        case 0xC1:
            ok = ReadFrame(end);
            break;
        case 0xDA:
            if (!ReadScan(end)) return {};
            return DecodeImage();
        case 0xFE:
            break;
        default:
            // APPn segments are skipped; progressive, arithmetic-coded, lossless and
            // hierarchical frames and anything unknown are refused.
            ok = marker >= 0xE0 && marker <= 0xEF;
        }
        if (!ok) return {};
        // Each segment ends where its length says, whatever its reader consumed; skipped segments
        // rely on this.
        pos_ = end;
    }
}

} // namespace

std::vector<std::uint8_t> CJpeg::Decode(const std::uint8_t* data, int size) const {
    if (!data || size <= 0) return {};
    // Every call has its own Decoder, so no table or size carries over from one stream to the
    // next.
    auto decoder = std::make_unique<Decoder>(data, static_cast<std::size_t>(size));
    return decoder->Run();
}
