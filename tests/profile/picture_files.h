// Small picture files made by the tests: GIFs of any frame count padded to an exact byte size,
// JPEGs and BMPs of any size and colours, and hostile variants of them.
#pragma once

#include "media/dib.h"
#include "media/jpeg_codec.h"
#include "testserver/gif_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace picturefiles {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// A GIF of `frames` frames of width x height, frame k filled with colour k % 4.
inline std::string Gif(int frames, int width = 8, int height = 8) {
    GifPalette palette;
    palette.colours = {kRed, kGreen, kBlue, kWhite};
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int k = 0; k < frames; ++k)
        pictures.emplace_back(static_cast<std::size_t>(width) * height,
                              static_cast<std::uint8_t>(k % 4));
    return WriteGif(width, height, palette, pictures, 10);
}

// The GIF grown to exactly `size` bytes by comment blocks before its trailer.
inline std::string PadGif(std::string gif, std::size_t size) {
    EXPECT_GE(size, gif.size() + 4) << "a comment block takes 4 bytes at least";
    std::string comments;
    std::size_t remaining = size - gif.size();
    auto block = [&comments, &remaining](std::size_t data) {
        comments += std::string("\x21\xFE", 2) + static_cast<char>(data) + std::string(data, 'c');
        comments += '\0';
        remaining -= data + 4;
    };
    while (remaining >= 263)
        block(255);
    if (remaining >= 260) block(128);
    if (remaining >= 4) block(remaining - 4);
    gif.insert(gif.size() - 1, comments);
    return gif;
}

// The logical screen of a GIF made to declare width x height.
inline std::string WithScreen(std::string gif, int width, int height) {
    gif[6] = static_cast<char>(width & 0xFF);
    gif[7] = static_cast<char>(width >> 8);
    gif[8] = static_cast<char>(height & 0xFF);
    gif[9] = static_cast<char>(height >> 8);
    return gif;
}

// A width x height picture, left half `left`, right half `right` (0xRRGGBB).
inline void FillHalves(CDib& picture, std::uint32_t left, std::uint32_t right) {
    auto colorref = [](std::uint32_t rgb) {
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    };
    const int half = picture.GetWidth() / 2;
    picture.FillRect(0, 0, half, picture.GetHeight(), colorref(left));
    picture.FillRect(half, 0, picture.GetWidth() - half, picture.GetHeight(), colorref(right));
}

// A picture whose every pixel differs: JPEG cannot make it small.
inline void FillNoise(CDib& picture) {
    std::uint32_t seed = 12345;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            seed = seed * 1103515245 + 12345;
            picture.SetPixel(x, y, seed >> 8 & 0xFFFFFF);
        }
}

inline std::string Jpeg(int width, int height, std::uint32_t left = kRed,
                        std::uint32_t right = kBlue) {
    CImage picture(width, height);
    FillHalves(picture, left, right);
    int length = 0;
    float ratio = 0;
    const std::vector<std::uint8_t> stream = CJpeg().Encode(
        picture.GetBits(), picture.GetImageSize(), width, height, 90, &length, &ratio);
    return std::string(stream.begin(), stream.begin() + length);
}

// A BMP file at `path`.
inline void WriteBmp(const std::string& path, int width, int height, std::uint32_t left = kRed,
                     std::uint32_t right = kBlue) {
    CImage picture(width, height);
    FillHalves(picture, left, right);
    ASSERT_GT(picture.SaveBmp(path), 0) << path;
}

} // namespace picturefiles
