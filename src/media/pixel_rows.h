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
