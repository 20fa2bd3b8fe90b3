// The pixel block itself: allocation, clipping, copies, fills, loading and saving.
#include "media/dib.h"

#include "media/blit_clip.h"
#include "media/dc.h"
#include "media/pixel_rows.h"
#include "platform/core/files.h"
#include "platform/core/whole_file.h"
#include "platform/gfx/bmp_reader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Int64 = std::int64_t;

// Writes the low byte first on any machine, as the .bmp fields in SaveBmp need: 0x1234 goes out as
// 34 12.
void PutLE16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutLE32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Assembles the value byte by byte, so p needs no alignment. The top byte is made unsigned before
// its shift, since a byte of 0x80 or more shifted left by 24 would not fit a signed int.
std::uint32_t GetLE32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

CRect RectOf(int x, int y, int cx, int cy) {
    return CRect(x, y, x + cx, y + cy);
}

} // namespace

// --- Construction and geometry ---

CDib::CDib() = default;

CDib::CDib(int cx, int cy) {
    Allocate(cx, cy);
}

CDib::~CDib() {
    Free();
}

bool CDib::Allocate(int cx, int cy) {
    if (cx <= 0 || cy <= 0) return false;
    // Rounds the row's bits up to whole 32-bit words: 5 pixels are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 bytes of colour. Adopt repeats this formula, and the two must
    // agree or the rows would run past the block.
    const Int64 stride = (Int64(cx) * 24 + 31) / 32 * 4;
    const Int64 bytes = Int64(sizeof(BitmapInfoHeader)) + stride * cy;
    // The old block goes before the new one is requested, so both need not fit in memory together.
    // The price is that a failed request loses the old pixels, while the size check above leaves
    // them alone.
    Free();
    void* block =
        bytes <= kMaxDibBlockBytes ? std::malloc(static_cast<std::size_t>(bytes)) : nullptr;
    if (!block) {
        width_ = height_ = stride_ = bytesPerPixel_ = 0;
        return false;
    }
    Adopt(block, cx, cy);
    return true;
}

void CDib::Adopt(void* block, int cx, int cy) {
    // Releases whatever the image still holds before the new block takes its place. The block
    // passed in must therefore not be the one the image already owns.
    Free();
    const Int64 stride = (Int64(cx) * 24 + 31) / 32 * 4;
    width_ = cx;
    height_ = cy;
    stride_ = static_cast<int>(stride);
    bytesPerPixel_ = 3;
    // Constructs just the header at the front of the block; its default members supply the header
    // size, plane count and depth, and the pixel bytes behind it stay as they are.
    header_ = new (block) BitmapInfoHeader;
    header_->biWidth = cx;
    header_->biHeight = cy;
    header_->biSizeImage = static_cast<std::uint32_t>(stride * cy);
    bits_ = static_cast<std::uint8_t*>(block) + sizeof(BitmapInfoHeader);
    owns_ = true;
    // The pixels are not cleared, but the pad bytes are, so a saved file or an encoded
    // picture never carries stale heap memory.
    const std::size_t used = static_cast<std::size_t>(cx) * 3;
    // With 5 pixels a row, used is 15 and the stride 16, so one byte per row is zeroed. A width
    // that is a multiple of 4 has no padding and skips the loop.
    if (used < static_cast<std::size_t>(stride_)) {
        for (int r = 0; r < cy; ++r) {
            std::memset(bits_ + static_cast<std::ptrdiff_t>(r) * stride_ + used, 0,
                        static_cast<std::size_t>(stride_) - used);
        }
    }
}

void CDib::Free() {
    bits_ = nullptr;
    // The header sits at the start of the malloc block, so freeing it releases the pixels too.
    // With the pointers and flag reset, a second call does nothing.
    if (owns_) std::free(header_);
    owns_ = false;
    header_ = nullptr;
}

bool CDib::IsSameSize(const CDib* other) const {
    return other && other->width_ == width_ && other->height_ == height_;
}

// The view borrows the pixels and does not own them: it dangles once this image is freed or
// allocated again.
platform::PixelView CDib::View() const {
    if (!bits_) return platform::PixelView{};
    return platform::PixelView{bits_, width_, height_, stride_};
}

// Row 0 in memory is the bottom row, so y is flipped. In an image 4 wide and 3 high with a stride
// of 12, pixel (1, 0) lies at (3 - 1 - 0) * 12 + 3 = 27.
std::uint8_t* CDib::PixelAddress(int x, int y) const {
    return bits_ + static_cast<std::ptrdiff_t>(height_ - 1 - y) * stride_ +
           static_cast<std::ptrdiff_t>(x) * 3;
}

// The same rounding as in Allocate, for any depth: 33 pixels of 1 bit give (33 + 31) / 32 = 2
// words, or 8 bytes.
int CDib::RowBytes(int width, int bitsPerPixel) {
    return static_cast<int>((Int64(width) * bitsPerPixel + 31) / 32 * 4);
}

// --- Loading and copying in ---

bool CDib::LoadBmp(const std::string& path) {
    const platform::WholeFile file(path);
    platform::PixelBlock block;
    if (platform::DetectPictureFormat(file.Data(), file.Size()) != platform::PictureFormat::Bmp ||
        !platform::DecodeBmp(file.Data(), file.Size(), block)) {
        // Format check and decoding both come before this image is touched, so a file that fails
        // either one leaves the present pixels in place.
        return false;
    }
    // An image that holds pixels already keeps its size (see CreateFromPixels).
    return IsValid() ? CreateFromPixels(block.View()) : TakePixels(block);
}

bool CDib::TakePixels(platform::PixelBlock& block) {
    static_assert(platform::PixelBlock::kHeaderRoom == sizeof(BitmapInfoHeader),
                  "a decoded block keeps room for exactly the header");
    if (!block.IsValid() ||
        Int64(sizeof(BitmapInfoHeader)) + Int64(block.Stride()) * block.Height() >
            kMaxDibBlockBytes) {
        return false;
    }
    // The size is read first because Release empties the block. Adopt derives the stride from cx
    // alone, so the decoded rows must already be padded to four bytes.
    const int cx = block.Width(), cy = block.Height();
    Adopt(block.Release(), cx, cy);
    return true;
}

bool CDib::CreateFromBitmap(const CDib* bitmap) {
    // An invalid bitmap needs no test of its own: its View is empty, and CreateFromPixels refuses
    // that.
    return bitmap && CreateFromPixels(bitmap->View());
}

bool CDib::CreateFromPixels(const platform::PixelView& pixels) {
    if (!pixels.IsValid()) return false;
    // Validity decides here, not the stored size: after Free the old width and height remain, yet
    // the image counts as empty and takes the size of the incoming pixels.
    if (!IsValid() && !Allocate(pixels.width, pixels.height)) return false;
    if (width_ < pixels.width || height_ < pixels.height) return false;
    // Memory row r to memory row r: in a larger image the picture lands in the bottom-left
    // corner and the other pixels keep their values.
    for (int r = 0; r < pixels.height; ++r) {
        // Each side advances by its own stride, and just the colour bytes are copied, so the
        // padding of this image is not overwritten.
        std::memcpy(bits_ + static_cast<std::ptrdiff_t>(r) * stride_,
                    pixels.bits + static_cast<std::ptrdiff_t>(r) * pixels.stride,
                    static_cast<std::size_t>(pixels.width) * 3);
    }
    return true;
}

// Checks the header, then converts every row into a temporary 24-bit picture and copies that in at
// the end. A malformed header or truncated data thus returns false with this image unchanged.
bool CDib::CreateFromPackedDib(const std::uint8_t* packed, std::size_t size) {
    if (!packed || size < sizeof(BitmapInfoHeader)) return false;
    const std::uint32_t headerSize = GetLE32(packed);
    const auto width = static_cast<std::int32_t>(GetLE32(packed + 4));
    const auto height = static_cast<std::int32_t>(GetLE32(packed + 8));
    const int bitCount = packed[14] | (packed[15] << 8);
    const std::uint32_t compression = GetLE32(packed + 16);
    std::uint32_t colours = GetLE32(packed + 32);
    // A header longer than 40 bytes is accepted; its stated size is what locates the colour table.
    // It must lie within the data, because that size is later used as an offset.
    if (headerSize < sizeof(BitmapInfoHeader) || headerSize > size || compression != 0) {
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return false;
    }
    // INT32_MIN is excluded because it has no positive counterpart in 32 bits, so std::abs below
    // could not represent the result.
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    const int rows = std::abs(height);
    // A count of 0 stands for the full table, and a count too large for the depth is cut to it: at
    // 8 bits both 0 and 300 become 256.
    if (bitCount <= 8 && (colours == 0 || colours > (1u << bitCount))) colours = 1u << bitCount;
    const Int64 rowBytes = (Int64(width) * bitCount + 31) / 32 * 4;
    // Above 8 bits a pixel holds its colour; a table there only suggests a palette for
    // display, yet the bits still follow it.
    const Int64 tableBytes = Int64(colours) * 4;
    // Cleared after tableBytes was computed, so the table's room is still skipped while no entries
    // are loaded for a direct-colour depth.
    if (bitCount > 8) colours = 0;
    // The table must fit before the rows are measured against what is left. From here on the reads
    // of the table and of each row stay within size.
    if (Int64(size) - headerSize < tableBytes ||
        Int64(size) - headerSize - tableBytes < rowBytes * rows) {
        return false;
    }
    std::vector<RgbQuad> table(colours);
    if (colours) std::memcpy(table.data(), packed + headerSize, table.size() * sizeof(RgbQuad));
    const std::uint8_t* rowsStart = packed + headerSize + tableBytes;

    CImage picture(width, rows);
    if (!picture.IsValid()) return false;
    for (int y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first, a negative one the top row.
        const int stored = height > 0 ? rows - 1 - y : y;
        const std::uint8_t* row = rowsStart + rowBytes * stored;
        std::uint8_t* out = picture.PixelAddress(0, y);
        for (int x = 0; x < width; ++x, out += 3) {
            const std::uint32_t rgb =
                ReadDibPixel(row, x, bitCount, table.data(), static_cast<int>(colours));
            // ReadDibPixel gives 0x00RRGGBB while the block stores blue first, so 0x102030 is
            // written as 30 20 10.
            out[0] = static_cast<std::uint8_t>(rgb);
            out[1] = static_cast<std::uint8_t>(rgb >> 8);
            out[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    return CreateFromBitmap(&picture);
}

bool CDib::CopyFrom(const CDib* src) {
    if (!src || !src->IsValid()) return false;
    // Without this test Allocate would free the very pixels that are about to be copied.
    if (src == this) return true;
    if (!Allocate(src->width_, src->height_)) return false;
    std::memcpy(bits_, src->bits_, static_cast<std::size_t>(GetImageSize()));
    return true;
}

// Ownership travels with the pointers, so each block is still freed once. A pointer obtained
// earlier from GetBits stays usable but now belongs to the other image.
void CDib::Swap(CDib& other) {
    std::swap(bits_, other.bits_);
    std::swap(header_, other.header_);
    std::swap(owns_, other.owns_);
    std::swap(stride_, other.stride_);
    std::swap(bytesPerPixel_, other.bytesPerPixel_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
}

// --- Clipping ---

bool CDib::ClipRect(int& x, int& y, int& cx, int& cy) const {
    // The sums are formed in 64 bits because x + cx can exceed an int. For x = -3, cx = 10 and a
    // width of 5, the left cut gives x = 0, cx = 7, and the right cut then gives cx = 5.
    Int64 X = x, Y = y, CX = cx, CY = cy;
    if (X + CX < 0 || Y + CY < 0) return false;
    if (X < 0) {
        CX += X;
        X = 0;
    }
    if (Y < 0) {
        CY += Y;
        Y = 0;
    }
    if (X + CX > width_) CX = width_ - X;
    if (Y + CY > height_) CY = height_ - Y;
    // A rectangle starting at or beyond the right or bottom edge touches nothing; its size is
    // kept at zero rather than negative so the rectangle reported is never inverted.
    x = static_cast<int>(X);
    y = static_cast<int>(Y);
    cx = static_cast<int>(std::max<Int64>(CX, 0));
    cy = static_cast<int>(std::max<Int64>(CY, 0));
    return true;
}

bool CDib::ClipBlt(const CDib* src, int& dx, int& dy, int& sx, int& sy, int& cx, int& cy) const {
    if (!src) return false;
    Int64 DX = dx, DY = dy, SX = sx, SY = sy, CX = cx, CY = cy;
    const Int64 sw = src->width_, sh = src->height_;
    if (DX + CX < 0 || DY + CY < 0 || DX >= width_ || DY >= height_) return false;
    if (SX > sw || SY > sh) return false;
    // A block that starts before the source's first column or row: the part outside the
    // source is dropped and the destination moves along with it.
    ClipBlitSpan(DX, SX, CX, 0, width_, sw);
    ClipBlitSpan(DY, SY, CY, 0, height_, sh);
    // Tested again because dropping the part before the source may have pushed the destination
    // start past the right or bottom edge.
    if (DX >= width_ || DY >= height_) return false;
    dx = static_cast<int>(DX);
    dy = static_cast<int>(DY);
    sx = static_cast<int>(std::min(SX, sw));
    sy = static_cast<int>(std::min(SY, sh));
    cx = static_cast<int>(std::max<Int64>(CX, 0));
    cy = static_cast<int>(std::max<Int64>(CY, 0));
    return true;
}

// --- Copies between images ---

CRect CDib::Blt(const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy) {
    if (!IsValid() || !src || !src->IsValid()) return CRect();
    if (!ClipBlt(src, dx, dy, sx, sy, cx, cy)) return CRect();
    const std::size_t bytes = static_cast<std::size_t>(cx) * 3;
    // Within one image the blocks may overlap: a block moving down is copied from its last row
    // up, and memmove takes care of overlap within a row.
    const bool upward = src == this && dy > sy;
    for (int i = 0; i < cy; ++i) {
        // Moving rows 0 to 2 down by one copies 2 to 3, then 1 to 2, then 0 to 1. In the other
        // order, row 1 would be overwritten before it was read.
        const int row = upward ? cy - 1 - i : i;
        std::memmove(PixelAddress(dx, dy + row), src->PixelAddress(sx, sy + row), bytes);
    }
    return RectOf(dx, dy, cx, cy);
}

CRect CDib::CopyRect(const CDib* src, const CRect& r) {
    return Blt(src, r.left, r.top, r.left, r.top, r.Width(), r.Height());
}

CRect CDib::Paste(const CDib* src, int x, int y) {
    if (!src) return CRect();
    int sx = 0, sy = 0;
    if (x < 0) {
        // Compared in 64 bits, since negating the smallest int would overflow; once this passes,
        // -x fits. With x = -4 and a source 10 wide, sx is 4 and the 6 remaining columns go to
        // column 0.
        if (Int64(-Int64(x)) > src->width_) return CRect();
        sx = -x;
    }
    if (y < 0) {
        if (Int64(-Int64(y)) > src->height_) return CRect();
        sy = -y;
    }
    return Blt(src, std::max(x, 0), std::max(y, 0), sx, sy, src->width_ - sx, src->height_ - sy);
}

CRect CDib::CopyWhole(const CDib* src) {
    // IsSameSize is false for a null source, so that case ends here too.
    if (!IsSameSize(src)) return CRect();
    return Blt(src, 0, 0, 0, 0, width_, height_);
}

CRect CDib::BltTransparent(const CDib* src, int dx, int dy, int sx, int sy, int cx, int cy,
                           COLORREF key) {
    if (!IsValid() || !src || !src->IsValid()) return CRect();
    if (!ClipBlt(src, dx, dy, sx, sy, cx, cy)) return CRect();
    // A COLORREF has red in its low byte but the pixels start with blue, so the key is reordered
    // to compare byte for byte.
    const PixelBgr keyBgr{GetBValue(key), GetGValue(key), GetRValue(key)};
    // Rows are stored bottom-up: the next row down is a stride before.
    CopyKeyedPixelBlock(PixelAddress(dx, dy), -static_cast<std::ptrdiff_t>(stride_),
                        src->PixelAddress(sx, sy), -static_cast<std::ptrdiff_t>(src->stride_),
                        static_cast<std::size_t>(cx), static_cast<std::size_t>(cy), keyBgr);
    return RectOf(dx, dy, cx, cy);
}

CRect CDib::PasteTransparent(const CDib* src, int x, int y, COLORREF key) {
    if (!src) return CRect();
    // Negative positions go straight through, unlike in Paste, and ClipBlt does the trimming.
    return BltTransparent(src, x, y, 0, 0, src->width_, src->height_, key);
}

CImage* CDib::Crop(int x, int y, int cx, int cy) const {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return nullptr;
    auto* image = new CImage(cx, cy);
    // A rectangle clipped to zero size makes the allocation fail, and the image is then returned
    // without pixels. Callers must check IsValid as well as null.
    if (image->IsValid()) image->Blt(this, 0, 0, x, y, cx, cy);
    return image;
}

CImage* CDib::Clone() const {
    return Crop(0, 0, width_, height_);
}

// --- Fills ---

CRect CDib::FillRect(int x, int y, int cx, int cy, COLORREF c) {
    if (!IsValid() || !ClipRect(x, y, cx, cy)) return CRect();
    // Rows are stored bottom-up: the next row down is a stride before.
    FillPixelBlock(PixelAddress(x, y), -static_cast<std::ptrdiff_t>(stride_),
                   static_cast<std::size_t>(cx), static_cast<std::size_t>(cy),
                   {GetBValue(c), GetGValue(c), GetRValue(c)});
    return RectOf(x, y, cx, cy);
}

CRect CDib::Fill(COLORREF c) {
    return FillRect(0, 0, width_, height_, c);
}

void CDib::Clear() {
    // Covers the whole rows, padding included, so the padding stays zero as Adopt left it.
    if (IsValid()) std::memset(bits_, 0, static_cast<std::size_t>(GetImageSize()));
}

// --- Output ---

int CDib::SaveBmp(const std::string& path) const {
    if (!IsValid()) return 0;
    // The pixels start after a 14-byte file header and the 40-byte info header, at 54. A 2 by 2
    // image has a stride of 8, hence 16 pixel bytes and a file of 70.
    const std::uint32_t offset = 14 + sizeof(BitmapInfoHeader);
    const std::uint32_t fileSize = offset + static_cast<std::uint32_t>(GetImageSize());
    std::string out;
    out.reserve(fileSize);
    PutLE16(out, 0x4D42);
    PutLE32(out, fileSize);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE32(out, offset);
    // Header and rows go out exactly as they lie in memory, so BitmapInfoHeader must keep the
    // field order and sizes of the file format.
    out.append(reinterpret_cast<const char*>(header_), sizeof(BitmapInfoHeader));
    out.append(reinterpret_cast<const char*>(bits_), static_cast<std::size_t>(GetImageSize()));
    if (!platform::WriteFileAtomically(path, out)) return 0;
    return static_cast<int>(fileSize);
}

int CDib::Draw(CDC* dc, int xDest, int yDest, int xSrc, int ySrc, int cx, int cy,
               std::uint32_t rop) const {
    if (!dc) return 0;
    return dc->BitBlt(xDest, yDest, cx, cy, View(), xSrc, ySrc, rop);
}

int CDib::StretchDraw(CDC* dc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy,
                      std::uint32_t rop) const {
    if (!dc) return 0;
    return dc->StretchBlt(x, y, cx, cy, View(), sx, sy, scx, scy, rop);
}

int CDib::DrawDIBits(CDC* dc, int xDest, int yDest, int xSrc, int ySrc, int cx, int cy) const {
    if (!dc) return 0;
    return dc->BitBlt(xDest, yDest, cx, cy, View(), xSrc, ySrc, SRCCOPY);
}

// --- Single pixels ---

COLORREF CDib::GetPixel(int x, int y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_NO_COLOR;
    const std::uint8_t* p = PixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

COLORREF CDib::SetPixel(int x, int y, COLORREF c) {
    // GetPixel doubles as the bounds and validity check, so PixelAddress below gets a position
    // inside the image.
    const COLORREF old = GetPixel(x, y);
    if (old == CLR_NO_COLOR) return old;
    std::uint8_t* p = PixelAddress(x, y);
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
    return old;
}

// --- CImage ---

CImage::CImage(int cx, int cy) {
    Allocate(cx, cy);
}

CImage::CImage(const CDib* src) {
    // CopyFrom's result is dropped here; a copy that fails leaves the image empty, which IsValid
    // shows.
    if (src) CopyFrom(src);
}

CImage::~CImage() = default;

// --- DIB rows of other depths ---

std::uint32_t ReadDibPixel(const std::uint8_t* row, int x, int bitCount, const RgbQuad* table,
                           int colours) {
    int index = -1;
    switch (bitCount) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 5. At 4
        // bits, likewise, even columns use the high half of the byte.
        index = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    case 4:
        index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
        break;
    case 8:
        index = row[x];
        break;
    case 16: {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        const unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        // Repeating the top bits in the low ones stretches 0..31 over the full 0..255: 31 becomes
        // 248 | 7 = 255 and 16 becomes 128 | 4 = 132.
        return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    case 24:
        return (std::uint32_t(row[3 * x + 2]) << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    case 32:
        return (std::uint32_t(row[4 * x + 2]) << 16) | (row[4 * x + 1] << 8) | row[4 * x];
    default:
        return 0;
    }
    // The table may be shorter than the depth allows, so an 8-bit index of 200 with 16 entries
    // yields 0 instead of reading past the end.
    if (!table || index >= colours) return 0;
    const RgbQuad& q = table[index];
    return (std::uint32_t(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

void WriteDibPixel(std::uint8_t* row, int x, int bitCount, std::uint32_t rgb) {
    const std::uint8_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    switch (bitCount) {
    case 16: {
        // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed as 0x7E08
        // and stored as 08 7E. The lost bits do not come back; ReadDibPixel returns 132 for the
        // green 128.
        const unsigned v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        row[2 * x] = static_cast<std::uint8_t>(v & 0xFF);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    case 24:
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
        break;
    case 32:
        row[4 * x] = b;
        row[4 * x + 1] = g;
        row[4 * x + 2] = r;
        row[4 * x + 3] = 0;
        break;
    default:
        break;
    }
}
