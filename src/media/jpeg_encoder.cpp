// CJpeg::Encode. One pass over the picture, 16 x 16 pixels at a time: gather (replicating the
// last column and row past the edges), colour-convert by table, the integer AAN DCT,
// quantisation by a reciprocal multiply, and Huffman coding into a 64-bit bit accumulator that
// is emitted eight bytes at a time unless one of them is FF (which needs a stuffed 00).
#include "media/jpeg_codec.h"

#include "media/jpeg_tables.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The frame header stores height and width in 16 bits each, so a longer side cannot be written.
constexpr int kMaxSide = 65535;
// Room made before each MCU: six blocks of at most 64 codes of 26 bits, each byte possibly
// stuffed, and the final padding.
constexpr std::size_t kMcuReserve = 6 * 2 * (64 * 26 / 8 + 8) + 64;
// Quantisation divides by d through (u * m) >> 40 with m = 2^40 / d + 1, exact for every
// u < 2^28 and d < 2^12 (u * (m * d - 2^40) < 2^40), far beyond what the DCT produces.
constexpr int kReciprocalShift = 40;

// Indexed by symbol; each code sits right-aligned in its entry, ready to be shifted and joined
// with value bits.
struct HuffmanCodes {
    std::uint16_t code[256];
    std::uint8_t size[256]; // 0: the symbol has no code
};

// Assigns canonical codes: consecutive numbers within a length, doubled on moving to the next.
// With one code of length 2 and two of length 3, the codes are 00, 010 and 011.
void BuildCodes(const jpeg::HuffmanDefinition& definition, HuffmanCodes& out) {
    // Zeroed sizes are what lets EncodeBlock detect a symbol the table lacks.
    std::memset(&out, 0, sizeof out);
    unsigned code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < definition.counts[length - 1]; ++i) {
            std::uint8_t symbol = definition.symbols[k++];
            out.code[symbol] = static_cast<std::uint16_t>(code++);
            out.size[symbol] = static_cast<std::uint8_t>(length);
        }
        code <<= 1;
    }
}

// Zero is handled apart because __builtin_clz is undefined for it; 5 gives 3.
inline int BitLength(std::uint32_t v) {
    return v ? 32 - __builtin_clz(v) : 0;
}

// The integer AAN forward DCT, products in 8-bit fixed point truncated; rows, then columns.
// The outputs keep the AAN scale factors, which the quantisation divisors absorb.
template <int Step, int Next>
inline void Dct8(std::int32_t* d) {
    // The names give the real factors, scaled by 256: 0.707 * 256 is about 181.
    constexpr std::int32_t k0_707 = 181, k0_382 = 98, k0_541 = 139, k1_306 = 334;
    // Step separates the elements of one line and Next the lines, so <1, 8> handles rows and <8,
    // 1> columns. All eight inputs are read before the first store, which makes working in place
    // possible.
    for (int i = 0; i < 8; ++i, d += Next) {
        std::int32_t tmp0 = d[0] + d[7 * Step], tmp7 = d[0] - d[7 * Step];
        std::int32_t tmp1 = d[Step] + d[6 * Step], tmp6 = d[Step] - d[6 * Step];
        std::int32_t tmp2 = d[2 * Step] + d[5 * Step], tmp5 = d[2 * Step] - d[5 * Step];
        std::int32_t tmp3 = d[3 * Step] + d[4 * Step], tmp4 = d[3 * Step] - d[4 * Step];

        std::int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
        std::int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
        d[0] = tmp10 + tmp11;
        d[4 * Step] = tmp10 - tmp11;
        std::int32_t z1 = ((tmp12 + tmp13) * k0_707) >> 8;
        d[2 * Step] = tmp13 + z1;
        d[6 * Step] = tmp13 - z1;

        tmp10 = tmp4 + tmp5;
        tmp11 = tmp5 + tmp6;
        tmp12 = tmp6 + tmp7;
        std::int32_t z5 = ((tmp10 - tmp12) * k0_382) >> 8;
        std::int32_t z2 = ((tmp10 * k0_541) >> 8) + z5;
        std::int32_t z4 = ((tmp12 * k1_306) >> 8) + z5;
        std::int32_t z3 = (tmp11 * k0_707) >> 8;
        std::int32_t z11 = tmp7 + z3, z13 = tmp7 - z3;
        d[5 * Step] = z13 + z2;
        d[3 * Step] = z13 - z2;
        d[Step] = z11 + z4;
        d[7 * Step] = z11 - z4;
    }
}

// Encodes one picture per object. The constructor prepares the tables, Run writes the whole
// stream, and Take copies it out. Writers advance cur_ without checking for room, so Reserve must
// come before them.
class Encoder {
public:
    Encoder(int quality, std::size_t initialCapacity);

    bool Run(const std::uint8_t* bits, int width, int height);
    // Bits still in acc_ are not included, so this gives a complete stream only after Run has
    // returned true.
    std::vector<std::uint8_t> Take() const { return {buffer_.get(), cur_}; }

private:
    void Reserve(std::size_t n);
    void Put8(unsigned v) { *cur_++ = static_cast<std::uint8_t>(v); }
    // High byte first, the order JPEG uses for its marker fields.
    void Put16(unsigned v) {
        Put8(v >> 8);
        Put8(v);
    }
    void WriteHeaders(int width, int height);
    void WriteHuffman(unsigned classAndId, const jpeg::HuffmanDefinition& definition);

    void ConvertMcu(const std::uint8_t* const rows[16]);
    bool EncodeBlock(std::int32_t* block, int table, std::int32_t& lastDc);
    void PutBits(std::uint32_t bits, int count);
    void Emit(std::uint64_t word);
    void FlushBits();

    // Per-channel products in 16.16 fixed point, indexed by the sample; a converted value is the
    // sum of three lookups shifted right by 16.
    std::int32_t yR_[256], yG_[256], yB_[256];
    std::int32_t cbR_[256], cbG_[256], cbB_[256];
    std::int32_t crR_[256], crG_[256], crB_[256];
    std::uint8_t quant_[2][64];       // natural order, as written to DQT
    std::uint64_t reciprocal_[2][64]; // zigzag order
    std::int32_t half_[2][64];        // zigzag order
    HuffmanCodes dc_[2], ac_[2];

    // Blocks 0 to 3 are Y (left to right, then down), 4 is Cb, 5 is Cr. ConvertMcu fills them and
    // EncodeBlock transforms them in place.
    std::int32_t blocks_[6][64];
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_;
    std::uint8_t* cur_;
    // Only the low 64 - free_ bits are pending, the oldest highest; anything above them is stale.
    std::uint64_t acc_ = 0;
    // Stays within 1 to 64, because PutBits empties the accumulator as soon as it would be full.
    int free_ = 64; // bits still free in acc_
};

Encoder::Encoder(int quality, std::size_t initialCapacity)
    : buffer_(new std::uint8_t[std::max<std::size_t>(initialCapacity, 1024)]),
      capacity_(std::max<std::size_t>(initialCapacity, 1024)), cur_(buffer_.get()) {
    for (std::int32_t i = 0; i < 256; ++i) {
        // The level shift (-128) of Y is folded into its blue table; Cb and Cr lose their
        // +128 offset for the same reason.
        yR_[i] = 19595 * i;
        yG_[i] = 38470 * i;
        // 32768 rounds to nearest. The three Y factors add up to 65536, so white gives 255 - 128 =
        // 127 and black gives -128.
        yB_[i] = 7471 * i + 32768 - (128 << 16);
        cbR_[i] = -11059 * i;
        cbG_[i] = -21709 * i;
        // The Cb factors sum to zero, as do those of Cr, so greys give 0. Adding 32767 rather than
        // 32768 keeps pure blue at 127: 32768 * 255 + 32767 is one short of 128 << 16.
        cbB_[i] = 32768 * i + 32767;
        crR_[i] = 32768 * i + 32767;
        crG_[i] = -27439 * i;
        crB_[i] = -5329 * i;
    }
    jpeg::ScaleQuantTable(jpeg::kLuminanceQuant, quality, quant_[0]);
    jpeg::ScaleQuantTable(jpeg::kChrominanceQuant, quality, quant_[1]);
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 64; ++k) {
            int i = jpeg::kZigzag[k];
            // Shifting the 14-bit scale by only 11 leaves a factor of 8, which cancels the gain of
            // the unnormalised DCT. An entry of 16 with scale 16384 gives divisor 128.
            std::uint32_t divisor = (quant_[t][i] * std::uint32_t(jpeg::kAanScale[i]) + 1024) >> 11;
            // The + 1 keeps exact multiples from falling short: for d = 3, the truncated quotient
            // times 3 is 2^40 - 1, which would shift down to 0 instead of 1.
            reciprocal_[t][k] = (std::uint64_t(1) << kReciprocalShift) / divisor + 1;
            half_[t][k] = static_cast<std::int32_t>(divisor / 2);
        }
    }
    BuildCodes(jpeg::kLuminanceDc, dc_[0]);
    BuildCodes(jpeg::kChrominanceDc, dc_[1]);
    BuildCodes(jpeg::kLuminanceAc, ac_[0]);
    BuildCodes(jpeg::kChrominanceAc, ac_[1]);
}

// Guarantees n writable bytes at cur_. Growth at least doubles the buffer, so repeated calls copy
// little on average; it also moves the buffer, so pointers into it do not survive.
void Encoder::Reserve(std::size_t n) {
    std::size_t used = static_cast<std::size_t>(cur_ - buffer_.get());
    if (capacity_ - used >= n) return;
    std::size_t capacity = std::max(capacity_ * 2, used + n);
    std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[capacity]);
    std::memcpy(grown.get(), buffer_.get(), used);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    cur_ = buffer_.get() + used;
}

void Encoder::WriteHuffman(unsigned classAndId, const jpeg::HuffmanDefinition& definition) {
    Put16(0xFFC4);
    // 19 is the two length bytes, the class and id byte, and the 16 counts.
    Put16(19 + definition.symbolCount);
    Put8(classAndId);
    for (int i = 0; i < 16; ++i)
        Put8(definition.counts[i]);
    for (int i = 0; i < definition.symbolCount; ++i)
        Put8(definition.symbols[i]);
}

void Encoder::WriteHeaders(int width, int height) {
    // The density fields declare 300 (0x012C) dots per inch both ways.
    static const std::uint8_t kApp0[] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                         0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
    Reserve(1024);
    Put16(0xFFD8);
    std::memcpy(cur_, kApp0, sizeof kApp0);
    cur_ += sizeof kApp0;
    for (int t = 0; t < 2; ++t) {
        Put16(0xFFDB);
        // 0x43 is 67: two length bytes, the table id and 64 entries.
        Put16(0x43);
        Put8(t);
        for (int k = 0; k < 64; ++k)
            Put8(quant_[t][jpeg::kZigzag[k]]);
    }
    // Triples of component id, sampling and quantisation table. Y at 2 x 2 against 1 x 1 for Cb
    // and Cr fixes the MCU as four Y blocks, then Cb, then Cr, the order Run must follow.
    static const std::uint8_t kComponents[] = {1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
    Put16(0xFFC0);
    Put16(0x11);
    Put8(8);
    Put16(static_cast<unsigned>(height));
    Put16(static_cast<unsigned>(width));
    Put8(3);
    std::memcpy(cur_, kComponents, sizeof kComponents);
    cur_ += sizeof kComponents;
    WriteHuffman(0x00, jpeg::kLuminanceDc);
    WriteHuffman(0x10, jpeg::kLuminanceAc);
    WriteHuffman(0x01, jpeg::kChrominanceDc);
    WriteHuffman(0x11, jpeg::kChrominanceAc);
    // Assigns Huffman tables 0 to Y and 1 to Cb and Cr, then declares coefficients 0 to 63 in a
    // single scan.
    static const std::uint8_t kSos[] = {0xFF, 0xDA, 0x00, 0x0C, 3, 1,    0x00,
                                        2,    0x11, 3,    0x11, 0, 0x3F, 0};
    std::memcpy(cur_, kSos, sizeof kSos);
    cur_ += sizeof kSos;
}

// Four Y blocks from every pixel, one Cb and one Cr block from the top-left pixel of each
// 2 x 2 group; rows[r] points at the MCU's leftmost pixel of its row r (from the top).
void Encoder::ConvertMcu(const std::uint8_t* const rows[16]) {
    for (int b = 0; b < 4; ++b) {
        std::int32_t* out = blocks_[b];
        // left is in bytes, 8 pixels of 3; block 3 starts at row 8, byte 24.
        const int top = (b >> 1) * 8, left = (b & 1) * 24;
        for (int r = 0; r < 8; ++r, out += 8) {
            // Pixels are stored blue, green, red, hence p[2] for the red table.
            const std::uint8_t* p = rows[top + r] + left;
            for (int c = 0; c < 8; ++c, p += 3)
                out[c] = (yR_[p[2]] + yG_[p[1]] + yB_[p[0]]) >> 16;
        }
    }
    std::int32_t* cb = blocks_[4];
    std::int32_t* cr = blocks_[5];
    for (int r = 0; r < 8; ++r, cb += 8, cr += 8) {
        const std::uint8_t* p = rows[2 * r];
        for (int c = 0; c < 8; ++c, p += 6) {
            cb[c] = (cbR_[p[2]] + cbG_[p[1]] + cbB_[p[0]]) >> 16;
            cr[c] = (crR_[p[2]] + crG_[p[1]] + crB_[p[0]]) >> 16;
        }
    }
}

// Writes the word highest byte first. It may take 16 bytes when every byte needs stuffing.
inline void Encoder::Emit(std::uint64_t word) {
    // An FF byte becomes 00 when inverted, and the expression below is nonzero exactly when some
    // byte is 00.
    const std::uint64_t inverted = ~word;
    const bool hasFf =
        ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
    if (!hasFf) {
        // On a little-endian machine the swap puts the highest byte, which holds the oldest bits,
        // first in memory.
        std::uint64_t bigEndian = __builtin_bswap64(word);
        std::memcpy(cur_, &bigEndian, 8);
        cur_ += 8;
        return;
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
        std::uint8_t byte = static_cast<std::uint8_t>(word >> shift);
        *cur_++ = byte;
        if (byte == 0xFF) *cur_++ = 0;
    }
}

// count <= 27, and bits holds nothing above its low `count` bits.
inline void Encoder::PutBits(std::uint32_t bits, int count) {
    if (count < free_) {
        acc_ = (acc_ << count) | bits;
        free_ -= count;
        return;
    }
    // The code fills or overflows the word. With 5 bits free and a count of 8, the top 5 bits
    // complete the word, the low 3 remain, and free_ becomes 61.
    const int rest = count - free_;
    Emit((acc_ << free_) | (bits >> rest));
    acc_ = bits; // only the low `rest` bits count; the others are shifted out later
    free_ = 64 - rest;
}

// Pads the last byte with 1 bits and writes out whole bytes.
void Encoder::FlushBits() {
    // Seven 1 bits complete any partial byte, and the loop drops the surplus. With 13 bits pending
    // there are then 20: two bytes go out and four padding bits are discarded.
    PutBits(0x7F, 7);
    const int used = 64 - free_;
    for (int shift = used - 8; shift >= 0; shift -= 8) {
        std::uint8_t byte = static_cast<std::uint8_t>(acc_ >> shift);
        *cur_++ = byte;
        if (byte == 0xFF) *cur_++ = 0;
    }
    acc_ = 0;
    free_ = 64;
}

// Transforms, quantises and codes one block, overwriting it. lastDc carries the component's
// previous DC value between calls. Returns false if a value has no Huffman code, with the stream
// left incomplete.
bool Encoder::EncodeBlock(std::int32_t* block, int table, std::int32_t& lastDc) {
    Dct8<1, 8>(block);
    Dct8<8, 1>(block);

    std::int32_t z[64];
    std::uint64_t nonZero = 0;
    const std::uint64_t* reciprocal = reciprocal_[table];
    const std::int32_t* half = half_[table];
    for (int k = 0; k < 64; ++k) {
        const std::int32_t v = block[jpeg::kZigzag[k]];
        // sign is 0 or -1, and (v ^ sign) - sign negates when it is -1. Rounding therefore works
        // on magnitudes: -200 with divisor 128 becomes (200 + 64) / 128 = 2, then -2.
        const std::int32_t sign = v >> 31;
        const std::uint64_t magnitude = static_cast<std::uint32_t>(((v ^ sign) - sign) + half[k]);
        const std::int32_t q =
            static_cast<std::int32_t>((magnitude * reciprocal[k]) >> kReciprocalShift);
        z[k] = (q ^ sign) - sign;
        nonZero |= std::uint64_t(q != 0) << k;
    }

    const HuffmanCodes& dc = dc_[table];
    const HuffmanCodes& ac = ac_[table];
    std::int32_t diff = z[0] - lastDc;
    lastDc = z[0];
    {
        const std::int32_t sign = diff >> 31;
        const int n = BitLength(static_cast<std::uint32_t>((diff ^ sign) - sign));
        if (!dc.size[n]) return false;
        // Negative values are sent as value - 1 in n bits: -5 has n = 3 and gives 010, while 5
        // gives 101. A zero difference sends only its code.
        const std::uint32_t low = static_cast<std::uint32_t>(diff + sign) & ((1u << n) - 1);
        PutBits((std::uint32_t(dc.code[n]) << n) | low, dc.size[n] + n);
    }

    nonZero &= ~std::uint64_t(1);
    // Starting at the DC position makes the first run count zeros from index 1.
    int last = 0;
    while (nonZero) {
        const int k = __builtin_ctzll(nonZero);
        nonZero &= nonZero - 1;
        int run = k - last - 1;
        last = k;
        // A symbol holds a run of at most 15, so 0xF0 stands for 16 zeros: a run of 35 sends it
        // twice and leaves 3.
        while (run > 15) {
            PutBits(ac.code[0xF0], ac.size[0xF0]);
            run -= 16;
        }
        const std::int32_t v = z[k];
        const std::int32_t sign = v >> 31;
        const int n = BitLength(static_cast<std::uint32_t>((v ^ sign) - sign));
        const int symbol = (run << 4) | n;
        // The limit of 10 value bits keeps n inside the symbol's low nibble and code plus value
        // within 26 bits, which PutBits and kMcuReserve rely on.
        if (n > 10 || !ac.size[symbol]) return false;
        const std::uint32_t low = static_cast<std::uint32_t>(v + sign) & ((1u << n) - 1);
        PutBits((std::uint32_t(ac.code[symbol]) << n) | low, ac.size[symbol] + n);
    }
    // The end-of-block code stands for the trailing zeros, so it is left out when coefficient 63
    // was coded.
    if (last != 63) PutBits(ac.code[0x00], ac.size[0x00]);
    return true;
}

bool Encoder::Run(const std::uint8_t* bits, int width, int height) {
    WriteHeaders(width, height);
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16.
    const std::size_t stride = static_cast<std::size_t>((width * 24 + 31) / 32 * 4);
    const int mcuColumns = (width + 15) / 16, mcuRows = (height + 15) / 16;
    std::uint8_t edge[16][48];
    const std::uint8_t* sourceRows[16];
    const std::uint8_t* rows[16];
    // One DC predictor per component; the four Y blocks share the first.
    std::int32_t lastDc[3] = {0, 0, 0};
    for (int my = 0; my < mcuRows; ++my) {
        for (int r = 0; r < 16; ++r) {
            const int y = std::min(my * 16 + r, height - 1); // from the top
            // The bitmap is stored bottom row first, so the top row is the last in memory.
            sourceRows[r] = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        }
        for (int mx = 0; mx < mcuColumns; ++mx) {
            const int x0 = mx * 16;
            // Whole MCUs are read straight from the source; only those crossing the right edge are
            // copied to edge.
            if (x0 + 16 <= width) {
                for (int r = 0; r < 16; ++r)
                    rows[r] = sourceRows[r] + 3 * x0;
            } else {
                for (int r = 0; r < 16; ++r) {
                    for (int c = 0; c < 16; ++c)
                        std::memcpy(&edge[r][3 * c],
                                    sourceRows[r] + 3 * std::min(x0 + c, width - 1), 3);
                    rows[r] = edge[r];
                }
            }
            ConvertMcu(rows);
            Reserve(kMcuReserve);
            for (int b = 0; b < 4; ++b)
                if (!EncodeBlock(blocks_[b], 0, lastDc[0])) return false;
            if (!EncodeBlock(blocks_[4], 1, lastDc[1])) return false;
            if (!EncodeBlock(blocks_[5], 1, lastDc[2])) return false;
        }
    }
    // Covers the flushed bits with their stuffing and the end marker, which must follow the flush
    // to start on a byte boundary.
    Reserve(64);
    FlushBits();
    Put16(0xFFD9);
    return true;
}

} // namespace

std::vector<std::uint8_t> CJpeg::Encode(const std::uint8_t* bits, int bufferSize, int width,
                                        int height, int quality, int* length, float* ratio) const {
    // Cleared first, so every failure path reports zero along with the empty vector.
    if (length) *length = 0;
    if (ratio) *ratio = 0;
    if (!bits || bufferSize <= 0 || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide)
        return {};
    // The encoder holds about 15 KB of tables and blocks, kept here on the heap.
    auto encoder = std::make_unique<Encoder>(quality, static_cast<std::size_t>(bufferSize));
    if (!encoder->Run(bits, width, height)) return {};
    std::vector<std::uint8_t> stream = encoder->Take();
    if (length) *length = static_cast<int>(stream.size());
    if (ratio) *ratio = static_cast<float>(bufferSize) / static_cast<float>(stream.size());
    return stream;
}
