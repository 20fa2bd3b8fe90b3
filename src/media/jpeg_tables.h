// The constant tables of the baseline JPEG codec: the sample quantisation and Huffman tables of
// T.81 Annex K, the zigzag order, the AAN scale factors, and the quality scaling of the
// quantisation tables.
#pragma once

#include <cstdint>

namespace jpeg {

// kZigzag[k] is the natural (row-major) index of the k-th coefficient in zigzag order.
extern const std::uint8_t kZigzag[64];

// Annex K.1 and K.2, natural order.
extern const std::uint8_t kLuminanceQuant[64];
extern const std::uint8_t kChrominanceQuant[64];

// The AAN scale factors in 14-bit fixed point, natural order: 16384 * f(row) * f(column).
extern const std::uint16_t kAanScale[64];

// A Huffman table as stored in a DHT segment: code counts by length 1..16, then the symbols.
struct HuffmanDefinition {
    std::uint8_t counts[16];
    const std::uint8_t* symbols;
    int symbolCount;
};

extern const HuffmanDefinition kLuminanceDc;   // K.3
extern const HuffmanDefinition kChrominanceDc; // K.4
extern const HuffmanDefinition kLuminanceAc;   // K.5
extern const HuffmanDefinition kChrominanceAc; // K.6

// The quantisation table for a quality: 0 counts as 1 and above 100 as 100; the scale is
// 200 - 2q from 50 up, else 5000 / q; each entry (t * scale + 50) / 100 clamped to 1..255.
void ScaleQuantTable(const std::uint8_t base[64], int quality, std::uint8_t out[64]);

} // namespace jpeg
