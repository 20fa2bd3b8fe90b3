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
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

// 4096 x 4096: a 12-megapixel photograph still fits; 48 MiB of pixels at most per picture.
constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;
constexpr int kMaxPictureSide = 65535;

// An owned pixel block in the layout of PixelView, every byte zero when allocated. The rows
// are one block from the C library's allocator with kHeaderRoom bytes in front of them, so a
// decoded picture can be handed on to a bitmap, which keeps its 40-byte header there, without
// a copy (Release).
class PixelBlock {
public:
    static constexpr std::size_t kHeaderRoom = 40;

    // False (and the block left empty) for a non-positive size, one over the limits or one the
    // allocator refuses.
    bool Allocate(int width, int height);
    void Clear();
    // Hands the whole allocation (the room in front, then the rows) over to the caller, who
    // frees it with std::free; the block is left empty. Null for an empty block.
    std::uint8_t* Release();

    bool IsValid() const { return width_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    std::uint8_t* Bits() { return Rows(); }
    const std::uint8_t* Bits() const { return Rows(); }
    PixelView View() { return PixelView{Rows(), width_, height_, stride_}; }
    // Pixel (x, y) counted from the top-left corner; no bounds check.
    std::uint8_t* At(int x, int y) { return View().At(x, y); }
    const std::uint8_t* At(int x, int y) const {
        return Rows() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * stride_ + x * 3;
    }

private:
    std::uint8_t* Rows() const { return bytes_ ? bytes_.get() + kHeaderRoom : nullptr; }

    struct FreeBytes {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t, FreeBytes> bytes_;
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
