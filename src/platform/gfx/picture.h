// Picture decoding: BMP (our own reader), GIF (giflib), JPEG (libjpeg-turbo) and PNG (Qt), each
// into a 24-bit bottom-up pixel block of the program's layout (platform/pixels.h).
//
// Every decoder refuses a picture of more than kMaxPicturePixels pixels (or a side above
// kMaxPictureSide) before it allocates anything, and bounds every read by the input it was
// given, so malformed input fails cleanly instead of reading past its end.
#pragma once

#include "platform/gfx/pixels.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// 4096 x 4096: a 12-megapixel photograph still fits; 48 MiB of pixels at most per picture.
constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;
constexpr int kMaxPictureSide = 65535;

// An owned pixel block in the layout of PixelView.
class PixelBlock {
public:
    // False (and the block left empty) for a non-positive size or one over the limits.
    bool Allocate(int width, int height);
    void Clear();

    bool IsValid() const { return width_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    std::uint8_t* Bits() { return bytes_.data(); }
    const std::uint8_t* Bits() const { return bytes_.data(); }
    PixelView View() { return PixelView{bytes_.data(), width_, height_, stride_}; }
    // Pixel (x, y) counted from the top-left corner; no bounds check.
    std::uint8_t* At(int x, int y) { return View().At(x, y); }
    const std::uint8_t* At(int x, int y) const {
        return bytes_.data() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * stride_ + x * 3;
    }

private:
    std::vector<std::uint8_t> bytes_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

// True when width x height is within the limits above.
bool IsPictureSizeAllowed(std::int64_t width, std::int64_t height);

enum class PictureFormat { Unknown, Bmp, Gif, Jpeg, Png };

// The format by the leading bytes ("BM", "GIF87a"/"GIF89a", FF D8 FF, the PNG signature).
PictureFormat DetectPictureFormat(const std::uint8_t* data, std::size_t size);

// Decodes a picture of any of the four formats. A GIF gives its first frame laid on its
// logical screen (see gif_reader.h). False for anything else or any damage that leaves no
// picture.
bool DecodePicture(const std::uint8_t* data, std::size_t size, PixelBlock& out);

// The single-format decoders behind DecodePicture.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, PixelBlock& out);
bool DecodePng(const std::uint8_t* data, std::size_t size, PixelBlock& out);

} // namespace platform
