// The inner loops of fills and keyed copies over one row of 24-bit pixels (blue, green, red),
// shared by the bitmaps and the drawing canvas.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelBgr {
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
};

// Sets `count` pixels from `row` on to the colour.
void FillPixels(std::uint8_t* row, std::size_t count, PixelBgr colour);
// Sets a block of `rows` rows of `count` pixels, each row `stride` bytes after the one before:
// the first row filled, the others copies of it.
void FillPixelBlock(std::uint8_t* first, std::ptrdiff_t stride, std::size_t count, std::size_t rows,
                    PixelBgr colour);

// Copies `count` pixels from `from` to `to`, leaving out every pixel of the key colour (the
// destination keeps its own there). Rows that overlap give what a copy pixel by pixel from the
// start gives.
void CopyKeyedPixels(std::uint8_t* to, const std::uint8_t* from, std::size_t count, PixelBgr key);

// Copies a block of `rows` rows of `count` pixels as CopyKeyedPixels does row by row, each row
// `toStride` (`fromStride`) bytes after the one before. Blocks that overlap go row by row from
// the first row; blocks apart go in the order of their addresses, the order in which the
// processor reads ahead, so that the result is the same either way.
void CopyKeyedPixelBlock(std::uint8_t* to, std::ptrdiff_t toStride, const std::uint8_t* from,
                         std::ptrdiff_t fromStride, std::size_t count, std::size_t rows,
                         PixelBgr key);
