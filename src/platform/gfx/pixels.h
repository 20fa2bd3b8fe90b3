// A view of a 24-bit pixel block as the program keeps its pictures: rows of blue, green, red
// bytes, each row padded to a multiple of four bytes, stored bottom row first. The media
// library owns such blocks; the platform draws text and shapes into them and decodes pictures
// into them through this view.
#pragma once

#include <cstdint>

namespace platform {

struct PixelView {
    std::uint8_t* bits = nullptr; // first byte of the bottom row
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per row: (width * 24 + 31) / 32 * 4

    bool IsValid() const { return bits && width > 0 && height > 0; }
    // Pixel (x, y), counted from the top-left corner; no bounds check.
    std::uint8_t* At(int x, int y) const {
        return bits + static_cast<std::intptr_t>(height - 1 - y) * stride + x * 3;
    }
    static int RowBytes(int width) { return (width * 24 + 31) / 32 * 4; }
};

} // namespace platform
