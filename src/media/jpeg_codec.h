// CJpeg: our own baseline JPEG codec (sequential DCT, Huffman coding, 8-bit samples) on pixel
// rows in the bitmap layout: 24-bit blue-green-red pixels, rows padded to four bytes, bottom
// row first.
//
// The encoder writes a JFIF stream at 300 dpi with 4:2:0 sampling (chroma taken from the
// top-left pixel of each 2x2 group), the Annex K tables scaled by the quality, and the
// integer AAN DCT. The decoder reads baseline and extended-sequential Huffman streams with
// 4:2:0 or 4:4:4 sampling into a packed bitmap (a 40-byte header and 24-bit bottom-up rows).
#pragma once

#include <cstdint>
#include <vector>

class CJpeg {
public:
    virtual ~CJpeg() = default;

    // Encodes width x height pixels whose rows start at `bits`. `bufferSize` is the size the
    // output is first given and the numerator of *ratio (bufferSize / stream length); the
    // output grows when a stream needs more, so no picture overruns it. Returns the stream;
    // on failure an empty vector with *length and *ratio 0. Fails for null bits, a
    // non-positive buffer size, and a width or height outside 1..65535.
    std::vector<std::uint8_t> Encode(const std::uint8_t* bits, int bufferSize, int width,
                                     int height, int quality, int* length, float* ratio) const;

    // Decodes a stream into a packed bitmap; empty on failure. Progressive and arithmetic-coded
    // streams, other samplings and component counts, and any damage are refused.
    std::vector<std::uint8_t> Decode(const std::uint8_t* data, int size) const;
};
