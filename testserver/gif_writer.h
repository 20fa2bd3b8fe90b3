// Small GIF pictures for the web service's banners: a four-colour palette and one or more
// frames of palette indices, written as GIF89a (looping, with a delay between frames when
// there are several). The LZW stream starts a new code table every two codes, so every code
// is three bits wide: larger than a packing encoder's output, but short and plainly right.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifPalette {
    std::array<std::uint32_t, 4> colours{}; // 0xRRGGBB
};

// Each frame holds width x height indices (0-3), rows from the top. Empty when the sizes do
// not match or a side is not 1-65535.
std::string WriteGif(int width, int height, const GifPalette& palette,
                     const std::vector<std::vector<std::uint8_t>>& frames, int delayCentiseconds);
