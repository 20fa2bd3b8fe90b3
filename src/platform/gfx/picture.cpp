/*
 * Owns the storage of decoded pictures and routes encoded bytes to the right decoder.
 * DecodePicture picks the format from the leading bytes, not from a file name, and the chosen
 * decoder fills a PixelBlock. The shared size check runs inside Allocate as well, so no block can
 * exceed the limits whichever decoder asks. PNG is decoded here through Qt.
 */
#include "platform/gfx/picture.h"

#include "platform/gfx/bmp_reader.h"
#include "platform/gfx/gif_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace platform {

bool PixelBlock::Allocate(int width, int height) {
    Clear();
    if (width <= 0 || height <= 0 || !IsPictureSizeAllowed(width, height)) return false;
    // Rows are padded to four bytes: width 3 needs 9 bytes and gets 12.
    const int stride = PixelView::RowBytes(width);
    // calloc rather than a cleared vector: a large block comes as fresh pages the system has
    // already cleared, so a big picture is not written over twice before it is decoded.
    bytes_.reset(static_cast<std::uint8_t*>(std::calloc(
        kHeaderRoom + static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 1)));
    if (!bytes_) return false;
    width_ = width;
    height_ = height;
    stride_ = stride;
    return true;
}

void PixelBlock::Clear() {
    bytes_.reset();
    width_ = height_ = stride_ = 0;
}

// Sizes are zeroed along with giving up the pointer, so IsValid turns false and the destructor has
// nothing left to free.
std::uint8_t* PixelBlock::Release() {
    width_ = height_ = stride_ = 0;
    return bytes_.release();
}

// The sides are checked before the product, which keeps the multiplication far from 64-bit
// overflow. 65535 x 256 passes; 65535 x 257 exceeds the pixel limit although both sides are
// allowed.
bool IsPictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// Each length test comes before its comparison, so short input is never read past its end and
// falls through to Unknown.
PictureFormat DetectPictureFormat(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return PictureFormat::Unknown;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureFormat::Bmp;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return PictureFormat::Gif;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return PictureFormat::Jpeg;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return PictureFormat::Png;
    return PictureFormat::Unknown;
}

bool DecodePicture(const std::uint8_t* data, std::size_t size, PixelBlock& out) {
    switch (DetectPictureFormat(data, size)) {
    case PictureFormat::Bmp:
        return DecodeBmp(data, size, out);
    case PictureFormat::Gif:
        return DecodeGifStill(data, size, out);
    case PictureFormat::Jpeg:
        return DecodeJpeg(data, size, out);
    case PictureFormat::Png:
        return DecodePng(data, size, out);
    case PictureFormat::Unknown:
        break;
    }
    // Unknown input also empties the block, so the caller does not keep an earlier picture.
    out.Clear();
    return false;
}

// Transparent pixels keep their colour values; alpha is dropped.
bool DecodePng(const std::uint8_t* data, std::size_t size, PixelBlock& out) {
    out.Clear();
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    // fromRawData wraps the caller's bytes without copying; this holds because the buffer and
    // reader do not outlive the call.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // The size comes from the header, so an oversized picture is refused before its pixels are
    // decoded.
    const QSize declared = reader.size();
    if (!declared.isValid() || !IsPictureSizeAllowed(declared.width(), declared.height()))
        return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    // The limits were checked on the declared size, so the decoded image has to match it.
    if (image.size() != declared) return false;
    image = image.convertToFormat(QImage::Format_RGB888);
    if (image.isNull() || !out.Allocate(image.width(), image.height())) return false;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = image.constScanLine(y);
        std::uint8_t* dst = out.At(0, y);
        for (int x = 0; x < image.width(); ++x) {
            // Qt's RGB888 stores red first, the block blue first, so the outer two bytes swap.
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return true;
}

} // namespace platform
