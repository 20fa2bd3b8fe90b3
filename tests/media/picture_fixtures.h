// Small generated pictures for the picture and drawing tests.
#pragma once

#include "media/dib.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace fixtures {

// Pixel (x, y) has red x, green y and blue `blue`: every pixel of a picture up to 256 by 256
// tells where it came from.
inline std::unique_ptr<CImage> Pattern(int w, int h, std::uint8_t blue = 0x40) {
    auto image = std::make_unique<CImage>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            image->SetPixel(x, y,
                            RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), blue));
        }
    }
    return image;
}

inline std::unique_ptr<CImage> Solid(int w, int h, COLORREF c) {
    auto image = std::make_unique<CImage>(w, h);
    image->Fill(c);
    return image;
}

// The pixel bytes of a picture (pad bytes included), to show that nothing changed.
inline std::vector<std::uint8_t> Bytes(const CDib& image) {
    if (!image.IsValid()) return {};
    return std::vector<std::uint8_t>(image.GetBits(), image.GetBits() + image.GetImageSize());
}

// The number of pixels of the picture that have the colour.
inline int Count(const CDib& image, COLORREF c) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x)
            n += image.GetPixel(x, y) == c;
    }
    return n;
}

} // namespace fixtures
