// The picture types of the whole client: CDib, the 24-bit pixel block with its operations, and
// CImage, the type loaders and computations hand out (callers receive CImage* and delete it).
//
// One format only: 24 bits a pixel (blue, green, red), rows padded to four bytes and stored
// bottom row first, with the 40-byte bitmap info header in front of the rows in one block.
// Coordinates count from the top-left corner. Colours are COLORREF values (red in the low
// byte); CLR_SKIN_KEY is the key that the keyed copies are given by their callers.
//
// Where the system the program was written for used a device bitmap (CBitmap, HBITMAP) a CDib
// stands in: the loaders fill one, the bitmap helpers take one, and a canvas hands itself out
// as one. A device context is a CDC (media/dc.h).
//
// Copies and fills clip, and return the rectangle of the destination area they wrote, or the
// empty rectangle (0, 0, 0, 0) when nothing was left after clipping. Every operation checks
// that the images involved hold pixels: an image whose allocation failed, or that was freed,
// is left alone and the empty rectangle returned, so no size, coordinate or failed
// allocation can make an operation write outside a pixel block.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/pixels.h"

#include <cstdint>
#include <string>

class CDC;
class CImage;

// The header that describes the rows, in the layout of the .bmp file format.
struct BitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: bottom row first
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 24;
    std::uint32_t biCompression = 0; // BI_RGB
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40, "the bitmap info header is 40 bytes");

// A colour-table entry of a palette-based pixel row.
struct RgbQuad {
    std::uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

// Raster operations of the blits to a device context.
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;  // destination OR source
constexpr std::uint32_t SRCAND = 0x008800C6;    // destination AND source
constexpr std::uint32_t SRCINVERT = 0x00660046; // destination XOR source
constexpr std::uint32_t NOTSRCCOPY = 0x00330008;

// GradientType of GradientFill: horizontal, vertical, radial, diagonal.
constexpr int GRADIENT_HORIZONTAL = 0;
constexpr int GRADIENT_VERTICAL = 1;
constexpr int GRADIENT_RADIAL = 2;
constexpr int GRADIENT_DIAGONAL = 3;

// The largest pixel block an image allocates (rows and header): 256 MiB, some 89 million
// pixels. Larger requests fail as a failed allocation does.
constexpr std::int64_t kMaxDibBlockBytes = std::int64_t(256) << 20;

class CDib {
public:
    CDib();
    CDib(int cx, int cy);
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // --- Construction and geometry ---

    // A new block of cx by cy pixels, not cleared. False, the image unchanged, for a
    // non-positive size; false, the image left empty with a zero geometry, when the block
    // cannot be had.
    bool Allocate(int cx, int cy);
    bool Create(int cx, int cy) { return Allocate(cx, cy); }
    // Forgets the pixels (freeing the block when the image owns it); width and height stay.
    void Free();
    bool IsValid() const { return bits_ != nullptr; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetStride() const { return stride_; }
    int GetImageSize() const { return stride_ * height_; }
    bool IsSameSize(const CDib* other) const;
    std::uint8_t* GetBits() const { return bits_; }
    const BitmapInfoHeader* GetHeader() const { return header_; }
    // The pixels as the platform's drawing and decoding see them (empty when invalid).
    platform::PixelView View() const;
    // Pixel (x, y) from the top-left corner; no bounds check, callers clip first.
    std::uint8_t* PixelAddress(int x, int y) const;
    static int RowBytes(int width, int bitsPerPixel);

    // --- Loading and copying in ---

    // A Windows .bmp file (any depth, RLE or not); fails for other formats.
    bool LoadBmp(const std::string& path);
    // Copies a bitmap in: an empty image first takes the bitmap's size; an image too narrow or
    // too low fails; a larger one takes the bitmap in its bottom-left corner (the first rows
    // in memory) and keeps the rest.
    bool CreateFromBitmap(const CDib* bitmap);
    // The same for a block of the platform's layout, such as a decoded picture.
    bool CreateFromPixels(const platform::PixelView& pixels);
    // Takes a decoded block over as this image's pixels, without a copy, and leaves the block
    // empty; false (image and block unchanged) for an empty block or one larger than an image
    // may be.
    bool TakePixels(platform::PixelBlock& block);
    // A packed DIB (header, colour table, rows) of `size` bytes, any uncompressed depth.
    bool CreateFromPackedDib(const std::uint8_t* packed, std::size_t size);
    // Re-allocates at the source's size and copies every pixel.
    bool CopyFrom(const CDib* src);
    // Exchanges the pixels (and so the sizes) of the two images, without a copy.
    void Swap(CDib& other);

    // --- Clipping (all numbers in-out) ---

    bool ClipRect(int& x, int& y, int& cx, int& cy) const;
    bool ClipBlt(const CDib* src, int& dx, int& dy, int& sx, int& sy, int& cx, int& cy) const;

    // --- Copies between images ---

    CRect Blt(const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy);
    CRect CopyRect(const CDib* src, const CRect& r);
    CRect Paste(const CDib* src, int x, int y);
    CRect CopyWhole(const CDib* src);
    // A source pixel whose three bytes equal the key's is skipped.
    CRect BltTransparent(const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                         COLORREF key);
    CRect PasteTransparent(const CDib* src, int x, int y, COLORREF key);
    // The clipped rectangle as a new image (caller deletes): null when the rectangle lies
    // wholly left of or above this image (or this image holds no pixels), an image without
    // pixels when it lies wholly right of or below it.
    CImage* Crop(int x, int y, int cx, int cy) const;
    CImage* Clone() const;

    // --- Fills ---

    CRect FillRect(int x, int y, int cx, int cy, COLORREF c);
    CRect Fill(COLORREF c);
    void Clear();

    // --- Output ---

    // A .bmp file; the number of bytes written, 0 for an empty image or a write failure.
    int SaveBmp(const std::string& path) const;
    // Copies a block to the device context at scale 1 with the raster operation; the number
    // of rows written.
    int Draw(CDC* dc, int xDest, int yDest, int xSrc, int ySrc, int cx, int cy,
             std::uint32_t rop = SRCCOPY) const;
    // Stretches the source block (sx, sy, scx, scy) onto the destination block, each target
    // pixel taking the source pixel under its centre; the number of rows written.
    int StretchDraw(CDC* dc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy,
                    std::uint32_t rop = SRCCOPY) const;
    // The whole image with its top-left corner at (xDest, yDest) less (xSrc, ySrc).
    int DrawDIBits(CDC* dc, int xDest, int yDest, int xSrc, int ySrc, int cx, int cy) const;

    // --- Gradients and colour operations ---

    CRect GradientFill(int left, int top, int right, int bottom, int type, COLORREF c1,
                       COLORREF c2);
    CRect FillGradient(int type, COLORREF c1, COLORREF c2);
    // Percent 0..100 (more counts as 100) of the colour mixed into every pixel.
    CRect BlendRect(int x, int y, int cx, int cy, COLORREF c, std::uint8_t percent);
    CRect ReplaceColor(int x, int y, int cx, int cy, COLORREF from, COLORREF to);
    CRect FrameRect(int x, int y, int cx, int cy, COLORREF c, int thickness);
    // The outline without its four corner pixels.
    CRect FrameRectRounded(int x, int y, int cx, int cy, COLORREF c);
    CRect FlipRect(int x, int y, int cx, int cy, bool horizontal, bool vertical);
    CRect Grayscale(int x, int y, int cx, int cy);
    CRect InvertRect(int x, int y, int cx, int cy);
    CRect InvertAll();
    // Adds the RGB of an HSL colour (hue 0..360, lightness and saturation 0..1) to every
    // pixel, modulo 256.
    void ShiftHsl(double hue, double lightness, double saturation);
    // A line from (x0, y0) up to, not including, (x1, y1), the ends first kept within the
    // image; only pixels inside the image are written.
    CRect DrawLine(int x0, int y0, int x1, int y1, COLORREF c);
    // CLR_NO_COLOR outside the image.
    COLORREF GetPixel(int x, int y) const;
    // The old colour, or CLR_NO_COLOR (nothing written) outside the image.
    COLORREF SetPixel(int x, int y, COLORREF c);

protected:
    // Sets the image up over a block from std::malloc (the header's room, then the rows of cx
    // by cy pixels) that it now owns.
    void Adopt(void* block, int cx, int cy);

    std::uint8_t* bits_ = nullptr;
    BitmapInfoHeader* header_ = nullptr;
    bool owns_ = false;
    int stride_ = 0;
    int bytesPerPixel_ = 0;
    int width_ = 0;
    int height_ = 0;
};

class CImage : public CDib {
public:
    CImage() = default;
    // Allocate (cx, cy); check IsValid for the outcome.
    CImage(int cx, int cy);
    // A copy of the source's pixels, or an empty image for a null source.
    explicit CImage(const CDib* src);
    ~CImage() override;
};

// One pixel of a DIB row of depth 1, 4, 8 (through the colour table of `colours` entries),
// 16 (5-5-5), 24 or 32, as 0x00RRGGBB; other depths, and indexes past the table, read 0.
std::uint32_t ReadDibPixel(const std::uint8_t* row, int x, int bitCount, const RgbQuad* table,
                           int colours);
// Writes 0x00RRGGBB into a row of depth 16, 24 or 32; other depths are left alone.
void WriteDibPixel(std::uint8_t* row, int x, int bitCount, std::uint32_t rgb);
