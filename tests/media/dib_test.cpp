#include "media/dib.h"

#include "media/image_fades.h"
#include "media/image_resample.h"
#include "picture_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

using fixtures::Bytes;
using fixtures::Pattern;
using fixtures::Solid;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(9, 9, 9);

// A picture too large for any block: its allocation fails as an out-of-memory one would.
constexpr int kHuge = 100000;

// The 40-byte header of a packed, uncompressed DIB.
std::vector<std::uint8_t> PackedDibHeader(std::int32_t width, std::int32_t height, int bitCount,
                                          std::uint32_t coloursUsed) {
    std::vector<std::uint8_t> header(40);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    header[12] = 1;
    header[14] = static_cast<std::uint8_t>(bitCount);
    put32(32, coloursUsed);
    return header;
}

} // namespace

TEST(Dib, RowsArePaddedToFourBytesAndStoredBottomUp) {
    struct Case {
        int width, stride;
    };
    for (const Case c : {Case{1, 4}, Case{2, 8}, Case{4, 12}, Case{5, 16}, Case{100, 300}}) {
        CImage image(c.width, 3);
        ASSERT_TRUE(image.IsValid());
        EXPECT_EQ(image.GetStride(), c.stride) << c.width;
        EXPECT_EQ(CDib::RowBytes(c.width, 24), c.stride);
        EXPECT_EQ(image.GetImageSize(), 3 * c.stride);
    }
    CImage image(2, 3);
    EXPECT_EQ(image.PixelAddress(0, 0), image.GetBits() + 2 * image.GetStride());
    EXPECT_EQ(image.PixelAddress(1, 0), image.PixelAddress(0, 0) + 3);
    EXPECT_EQ(image.PixelAddress(0, 2), image.GetBits());
    // Blue, green, red in memory.
    image.SetPixel(1, 0, RGB(1, 2, 3));
    EXPECT_EQ(image.PixelAddress(1, 0)[0], 3);
    EXPECT_EQ(image.PixelAddress(1, 0)[2], 1);
    const BitmapInfoHeader* h = image.GetHeader();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, 2);
    EXPECT_EQ(h->biHeight, 3);
    EXPECT_EQ(h->biBitCount, 24);
    EXPECT_EQ(h->biSizeImage, 24u);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(h) + 40, image.GetBits());
}

TEST(Dib, RefusedSizesKeepThePictureAndFailedAllocationsEmptyIt) {
    auto image = Pattern(4, 4);
    const auto before = Bytes(*image);
    EXPECT_FALSE(image->Allocate(0, 5));
    EXPECT_FALSE(image->Allocate(5, -1));
    EXPECT_EQ(Bytes(*image), before);

    EXPECT_FALSE(image->Allocate(kHuge, kHuge));
    EXPECT_FALSE(image->IsValid());
    EXPECT_EQ(image->GetWidth(), 0);
    EXPECT_EQ(image->GetHeight(), 0);
    EXPECT_EQ(image->GetStride(), 0);

    image->Free();
    CImage freed(6, 6);
    freed.Free();
    EXPECT_FALSE(freed.IsValid());
    EXPECT_EQ(freed.GetWidth(), 6); // the size stays, the pixels go
}

// A decoded block becomes the image's pixels as it is: the same rows, the header in the room in
// front of them, the pad bytes cleared; nothing is taken from an empty block.
TEST(Dib, TakenPixelsAreTheDecodedRowsThemselves) {
    for (const int width : {1, 4, 5, 640}) {
        SCOPED_TRACE(width);
        platform::PixelBlock block;
        ASSERT_TRUE(block.Allocate(width, 3));
        const std::uint8_t* rows = block.Bits();
        std::fill(block.Bits(), block.Bits() + block.Stride() * 3, std::uint8_t{0xAB});
        CImage image(2, 2);
        ASSERT_TRUE(image.TakePixels(block));
        EXPECT_FALSE(block.IsValid());
        EXPECT_EQ(block.Bits(), nullptr);
        EXPECT_EQ(image.GetBits(), rows);
        EXPECT_EQ(image.GetWidth(), width);
        EXPECT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(image.GetStride(), CDib::RowBytes(width, 24));
        const BitmapInfoHeader* h = image.GetHeader();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(h) + 40, image.GetBits());
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, width);
        EXPECT_EQ(h->biHeight, 3);
        EXPECT_EQ(h->biSizeImage, static_cast<std::uint32_t>(3 * image.GetStride()));
        EXPECT_EQ(image.GetPixel(width - 1, 2), RGB(0xAB, 0xAB, 0xAB));
        for (int r = 0; r < 3; ++r) {
            for (int pad = width * 3; pad < image.GetStride(); ++pad)
                EXPECT_EQ(image.GetBits()[r * image.GetStride() + pad], 0) << r << " " << pad;
        }
    }
    auto image = Pattern(4, 4);
    const auto before = Bytes(*image);
    platform::PixelBlock empty;
    EXPECT_FALSE(image->TakePixels(empty));
    EXPECT_EQ(Bytes(*image), before);
}

// Two images exchange their blocks as they are, sizes and headers with them; an empty image
// takes the other's pixels and leaves it empty.
TEST(Dib, SwapExchangesTheBlocksThemselves) {
    auto a = Pattern(5, 3);
    auto b = Solid(2, 7, kRed);
    const auto bytesA = Bytes(*a);
    const std::uint8_t* bitsA = a->GetBits();
    const std::uint8_t* bitsB = b->GetBits();
    a->Swap(*b);
    EXPECT_EQ(a->GetBits(), bitsB);
    EXPECT_EQ(b->GetBits(), bitsA);
    EXPECT_EQ(a->GetWidth(), 2);
    EXPECT_EQ(a->GetHeight(), 7);
    EXPECT_EQ(a->GetStride(), 8);
    EXPECT_EQ(a->GetHeader()->biHeight, 7);
    EXPECT_EQ(a->GetPixel(1, 6), kRed);
    EXPECT_EQ(Bytes(*b), bytesA);

    CImage empty;
    empty.Swap(*b);
    EXPECT_EQ(empty.GetBits(), bitsA);
    EXPECT_FALSE(b->IsValid());
    EXPECT_EQ(b->GetHeader(), nullptr);
}

// Every operation on or from an image without pixels does nothing and reports nothing, even
// where the image still remembers a size.
TEST(Dib, OperationsOnImagesWithoutPixelsWriteNothing) {
    CImage failed(kHuge, kHuge);
    CImage freed(8, 8);
    freed.Free();
    auto good = Pattern(8, 8);
    const auto before = Bytes(*good);
    const std::uint8_t table[256] = {};
    for (CDib* empty : {static_cast<CDib*>(&failed), static_cast<CDib*>(&freed)}) {
        EXPECT_TRUE(empty->Blt(good.get(), 0, 0, 0, 0, 8, 8).IsRectNull());
        EXPECT_TRUE(good->Blt(empty, 0, 0, 0, 0, 8, 8).IsRectNull());
        EXPECT_TRUE(good->BltTransparent(empty, 0, 0, 0, 0, 8, 8, kRed).IsRectNull());
        EXPECT_TRUE(empty->BltTransparent(good.get(), 0, 0, 0, 0, 8, 8, kRed).IsRectNull());
        EXPECT_TRUE(empty->Paste(good.get(), 0, 0).IsRectNull());
        EXPECT_TRUE(empty->FillRect(0, 0, 8, 8, kRed).IsRectNull());
        EXPECT_TRUE(empty->Fill(kRed).IsRectNull());
        EXPECT_TRUE(empty->GradientFill(0, 0, 8, 8, 2, kRed, kBlue).IsRectNull());
        EXPECT_TRUE(CopyFadeFromBlack(*empty, good.get(), 0, 0, 0, 0, 8, 8, 3).IsRectNull());
        EXPECT_TRUE(CopyFadeToBlack(*good, empty, 0, 0, 0, 0, 8, 8, 3).IsRectNull());
        EXPECT_TRUE(CopyThroughTable(*good, empty, 0, 0, 0, 0, 8, 8, table).IsRectNull());
        EXPECT_TRUE(CopyDissolve(*empty, good.get(), 0, 0, 0, 0, 8, 8, 7).IsRectNull());
        EXPECT_TRUE(empty->BlendRect(0, 0, 8, 8, kRed, 50).IsRectNull());
        EXPECT_TRUE(empty->FrameRect(0, 0, 8, 8, kRed, 1).IsRectNull());
        EXPECT_TRUE(empty->FlipRect(0, 0, 8, 8, true, true).IsRectNull());
        EXPECT_TRUE(empty->DrawLine(0, 0, 8, 8, kRed).IsRectNull());
        EXPECT_TRUE(BlendBlt(*good, empty, 0, 0, 0, 0, 8, 8, 128).IsRectNull());
        EXPECT_EQ(empty->GetPixel(0, 0), CLR_NO_COLOR);
        EXPECT_EQ(empty->SetPixel(0, 0, kRed), CLR_NO_COLOR);
        EXPECT_EQ(empty->Crop(0, 0, 4, 4), nullptr);
        EXPECT_EQ(empty->Clone(), nullptr);
        EXPECT_EQ(CreateResized(*empty, 4, 4), nullptr);
        EXPECT_FALSE(Resize(*empty, 16, 16));
        EXPECT_FALSE(good->CopyFrom(empty));
        EXPECT_FALSE(good->CreateFromBitmap(empty));
        empty->Clear();
        empty->InvertAll();
        empty->ShiftHsl(100, 0.5, 0.5);
    }
    EXPECT_EQ(Bytes(*good), before);
}

struct BltCase {
    const char* name;
    int dx, dy, sx, sy, cx, cy;
    CRect result;
    int firstX, firstY; // where source pixel (firstSx, firstSy) lands; -1 for nothing written
    int firstSx, firstSy;
};

// A 10x10 source into an 8x6 destination.
TEST(Dib, BltClipsEverySideWithTheReportedRectangle) {
    const BltCase cases[] = {
        {"inside", 1, 1, 2, 3, 4, 2, CRect(1, 1, 5, 3), 1, 1, 2, 3},
        {"negative destination", -3, -2, 0, 0, 10, 10, CRect(0, 0, 7, 6), 0, 0, 3, 2},
        {"past right and bottom", 5, 4, 0, 0, 10, 10, CRect(5, 4, 8, 6), 5, 4, 0, 0},
        {"source past its end", 0, 0, 7, 8, 10, 10, CRect(0, 0, 3, 2), 0, 0, 7, 8},
        {"negative source", 2, 1, -3, -1, 5, 3, CRect(5, 2, 7, 4), 5, 2, 0, 0},
        {"destination at width", 8, 0, 0, 0, 2, 2, CRect(), -1, -1, 0, 0},
        {"destination at height", 0, 6, 0, 0, 2, 2, CRect(), -1, -1, 0, 0},
        {"wholly left", -5, 0, 0, 0, 4, 2, CRect(), -1, -1, 0, 0},
        {"touching the left edge", -5, 0, 0, 0, 5, 2, CRect(0, 0, 0, 2), -1, -1, 0, 0},
        {"source start beyond it", 0, 0, 11, 0, 2, 2, CRect(), -1, -1, 0, 0},
        {"source start at its end", 0, 0, 10, 0, 2, 2, CRect(0, 0, 0, 2), -1, -1, 0, 0},
        {"negative size", 5, 2, 0, 0, -3, 2, CRect(5, 2, 5, 4), -1, -1, 0, 0},
        {"negative source wholly out", 0, 0, -20, 0, 5, 2, CRect(), -1, -1, 0, 0},
        {"huge coordinates", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX, CRect(), -1, -1,
         0, 0},
        {"huge size", 0, 0, 0, 0, INT_MAX, INT_MAX, CRect(0, 0, 8, 6), 0, 0, 0, 0},
        {"huge negative source", 0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, CRect(), -1, -1, 0, 0},
    };
    auto src = Pattern(10, 10);
    for (const BltCase& c : cases) {
        auto dst = Solid(8, 6, kGrey);
        const CRect r = dst->Blt(src.get(), c.dx, c.dy, c.sx, c.sy, c.cx, c.cy);
        EXPECT_EQ(r, c.result) << c.name;
        int written = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = r.PtInRect(CPoint(x, y));
                written += dst->GetPixel(x, y) != kGrey;
                if (!inside) {
                    EXPECT_EQ(dst->GetPixel(x, y), kGrey) << c.name << " " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(written, r.Width() * r.Height()) << c.name;
        if (c.firstX >= 0) {
            EXPECT_EQ(dst->GetPixel(c.firstX, c.firstY), src->GetPixel(c.firstSx, c.firstSy))
                << c.name;
        }
    }
}

TEST(Dib, PasteMovesTheSourceStartForNegativeOrigins) {
    auto src = Pattern(30, 4);
    auto dst = Solid(40, 4, kGrey);
    EXPECT_EQ(dst->Paste(src.get(), -10, 0), CRect(0, 0, 20, 4));
    EXPECT_EQ(dst->GetPixel(0, 0), src->GetPixel(10, 0));
    EXPECT_EQ(dst->GetPixel(19, 3), src->GetPixel(29, 3));
    EXPECT_EQ(dst->GetPixel(20, 0), kGrey);

    auto fresh = Solid(40, 4, kGrey);
    const auto before = Bytes(*fresh);
    const CRect zero = fresh->Paste(src.get(), -30, 0);
    EXPECT_EQ(zero.Width(), 0);
    EXPECT_FALSE(zero.IsRectNull());
    EXPECT_TRUE(fresh->Paste(src.get(), -31, 0).IsRectNull());
    EXPECT_TRUE(fresh->Paste(src.get(), 0, -5).IsRectNull());
    EXPECT_TRUE(fresh->Paste(src.get(), INT_MIN, INT_MIN).IsRectNull());
    EXPECT_EQ(Bytes(*fresh), before);

    EXPECT_EQ(fresh->Paste(src.get(), 25, 2), CRect(25, 2, 40, 4));
    EXPECT_EQ(fresh->GetPixel(25, 2), src->GetPixel(0, 0));
}

TEST(Dib, KeyedCopySkipsExactlyTheKey) {
    CImage src(3, 1);
    src.SetPixel(0, 0, RGB(255, 0, 255)); // the key
    src.SetPixel(1, 0, RGB(255, 1, 255)); // one step off
    src.SetPixel(2, 0, RGB(254, 0, 255));
    auto dst = Solid(3, 1, kGrey);
    EXPECT_EQ(dst->BltTransparent(&src, 0, 0, 0, 0, 3, 1, CLR_SKIN_KEY), CRect(0, 0, 3, 1));
    EXPECT_EQ(dst->GetPixel(0, 0), kGrey);
    EXPECT_EQ(dst->GetPixel(1, 0), RGB(255, 1, 255));
    EXPECT_EQ(dst->GetPixel(2, 0), RGB(254, 0, 255));

    // The key is the caller's: nothing is bound to magenta.
    auto other = Solid(3, 1, kGrey);
    other->BltTransparent(&src, 0, 0, 0, 0, 3, 1, RGB(255, 1, 255));
    EXPECT_EQ(other->GetPixel(0, 0), RGB(255, 0, 255));
    EXPECT_EQ(other->GetPixel(1, 0), kGrey);

    // Clipped like a plain copy, negative coordinates included.
    auto sprite = Pattern(5, 5);
    sprite->SetPixel(3, 3, CLR_SKIN_KEY);
    auto small = Solid(4, 4, kGrey);
    EXPECT_EQ(small->PasteTransparent(sprite.get(), -2, -2, CLR_SKIN_KEY), CRect(0, 0, 3, 3));
    EXPECT_EQ(small->GetPixel(0, 0), sprite->GetPixel(2, 2));
    EXPECT_EQ(small->GetPixel(1, 1), kGrey);
    EXPECT_EQ(small->GetPixel(3, 3), kGrey);
}

TEST(Dib, WholeCopiesNeedTheSameSize) {
    auto src = Pattern(5, 4);
    auto wider = Pattern(6, 4);
    auto dst = Solid(5, 4, kGrey);
    const auto before = Bytes(*dst);
    EXPECT_TRUE(dst->CopyWhole(wider.get()).IsRectNull());
    EXPECT_EQ(Bytes(*dst), before);
    EXPECT_EQ(dst->CopyWhole(src.get()), CRect(0, 0, 5, 4));
    EXPECT_EQ(Bytes(*dst), Bytes(*src));
    EXPECT_EQ(dst->CopyRect(wider.get(), CRect(1, 1, 3, 2)), CRect(1, 1, 3, 2));

    CImage copy;
    EXPECT_TRUE(copy.CopyFrom(wider.get()));
    EXPECT_EQ(Bytes(copy), Bytes(*wider));
    CImage constructed(wider.get());
    EXPECT_EQ(Bytes(constructed), Bytes(*wider));
}

TEST(Dib, CopiesWithinOneImageReadTheOldPixels) {
    auto image = Pattern(6, 6);
    auto reference = Pattern(6, 6);
    image->Blt(image.get(), 1, 2, 0, 0, 5, 4); // down and right, overlapping
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            ASSERT_EQ(image->GetPixel(x + 1, y + 2), reference->GetPixel(x, y));
        }
    }
    image = Pattern(6, 6);
    image->Blt(image.get(), 0, 0, 1, 2, 5, 4); // up and left
    EXPECT_EQ(image->GetPixel(0, 0), reference->GetPixel(1, 2));
    EXPECT_EQ(image->GetPixel(4, 3), reference->GetPixel(5, 5));
}

TEST(Dib, CropClipsAndTellsWhollyOutsideApart) {
    auto image = Pattern(10, 8);
    std::unique_ptr<CImage> inside(image->Crop(2, 3, 4, 2));
    ASSERT_TRUE(inside && inside->IsValid());
    EXPECT_EQ(inside->GetWidth(), 4);
    EXPECT_EQ(inside->GetPixel(0, 0), image->GetPixel(2, 3));
    EXPECT_EQ(inside->GetPixel(3, 1), image->GetPixel(5, 4));

    std::unique_ptr<CImage> hanging(image->Crop(-3, 6, 5, 5));
    ASSERT_TRUE(hanging && hanging->IsValid());
    EXPECT_EQ(hanging->GetWidth(), 2);
    EXPECT_EQ(hanging->GetHeight(), 2);
    EXPECT_EQ(hanging->GetPixel(0, 0), image->GetPixel(0, 6));

    EXPECT_EQ(image->Crop(-10, 0, 5, 5), nullptr); // wholly left
    EXPECT_EQ(image->Crop(0, -10, 5, 5), nullptr); // wholly above
    std::unique_ptr<CImage> right(image->Crop(12, 0, 5, 5));
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(right->IsValid());
    std::unique_ptr<CImage> below(image->Crop(0, 8, 5, 5));
    ASSERT_NE(below, nullptr);
    EXPECT_FALSE(below->IsValid());

    std::unique_ptr<CImage> clone(image->Clone());
    ASSERT_TRUE(clone && clone->IsValid());
    EXPECT_EQ(Bytes(*clone), Bytes(*image));
    EXPECT_NE(clone->GetBits(), image->GetBits());
}

TEST(Dib, FillsClip) {
    auto image = Solid(6, 5, kGrey);
    EXPECT_EQ(image->FillRect(-2, -1, 4, 3, kRed), CRect(0, 0, 2, 2));
    EXPECT_EQ(fixtures::Count(*image, kRed), 4);
    EXPECT_EQ(image->FillRect(4, 3, 100, 100, kBlue), CRect(4, 3, 6, 5));
    EXPECT_EQ(fixtures::Count(*image, kBlue), 4);
    EXPECT_TRUE(image->FillRect(-9, 0, 5, 5, kBlue).IsRectNull());
    EXPECT_EQ(image->FillRect(6, 0, 5, 5, kBlue).Width(), 0);
    EXPECT_EQ(image->FillRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, kBlue).Width(), 0);
    EXPECT_EQ(fixtures::Count(*image, kBlue), 4);
    EXPECT_EQ(image->Fill(kBlue), CRect(0, 0, 6, 5));
    image->Clear();
    EXPECT_EQ(fixtures::Count(*image, RGB(0, 0, 0)), 30);
}

TEST(Dib, SavedBitmapsLoadBackAndOtherFilesDoNot) {
    testsupport::TempDir dir;
    auto image = Pattern(7, 5);
    const std::string path = dir.File("p.bmp");
    const int written = image->SaveBmp(path);
    EXPECT_EQ(written, 14 + 40 + 5 * 24);
    const std::string bytes = testsupport::ReadFile(path);
    ASSERT_EQ(static_cast<int>(bytes.size()), written);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54);

    CImage loaded;
    ASSERT_TRUE(loaded.LoadBmp(path));
    EXPECT_EQ(Bytes(loaded), Bytes(*image));

    // Into a larger image: the picture takes the bottom-left corner, the rest stays.
    auto larger = Solid(9, 8, kGrey);
    ASSERT_TRUE(larger->LoadBmp(path));
    EXPECT_EQ(larger->GetPixel(0, 3), image->GetPixel(0, 0));
    EXPECT_EQ(larger->GetPixel(6, 7), image->GetPixel(6, 4));
    EXPECT_EQ(larger->GetPixel(0, 2), kGrey);
    EXPECT_EQ(larger->GetPixel(7, 7), kGrey);

    CImage smaller(3, 3);
    EXPECT_FALSE(smaller.LoadBmp(path));

    testsupport::WriteFile(dir.File("fake.bmp"), "\xFF\xD8\xFF\xE0 not a bitmap");
    CImage none;
    EXPECT_FALSE(none.LoadBmp(dir.File("fake.bmp")));
    EXPECT_FALSE(none.LoadBmp(dir.File("missing.bmp")));
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(CImage().SaveBmp(dir.File("empty.bmp")), 0);
}

TEST(Dib, PackedDibsOfEveryDepthConvert) {
    // A 3x2 picture, top row red green blue, bottom row white black grey, at 8 bits with a
    // colour table, stored top-down (negative height).
    std::vector<std::uint8_t> packed = PackedDibHeader(3, -2, 8, 6);
    const std::uint8_t table[6][4] = {{0, 0, 255, 0},     {0, 255, 0, 0}, {255, 0, 0, 0},
                                      {255, 255, 255, 0}, {0, 0, 0, 0},   {128, 128, 128, 0}};
    for (const auto& q : table)
        packed.insert(packed.end(), q, q + 4);
    const std::uint8_t rows[8] = {0, 1, 2, 0, 3, 4, 5, 0};
    packed.insert(packed.end(), rows, rows + 8);

    CImage image;
    ASSERT_TRUE(image.CreateFromPackedDib(packed.data(), packed.size()));
    EXPECT_EQ(image.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(image.GetPixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(image.GetPixel(2, 1), RGB(128, 128, 128));

    CImage truncated;
    EXPECT_FALSE(truncated.CreateFromPackedDib(packed.data(), packed.size() - 1));
    std::vector<std::uint8_t> compressed = packed;
    compressed[16] = 1; // RLE8
    EXPECT_FALSE(truncated.CreateFromPackedDib(compressed.data(), compressed.size()));
    EXPECT_FALSE(truncated.CreateFromPackedDib(nullptr, 100));

    // Single pixels of the other depths.
    const RgbQuad mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    const std::uint8_t oneBit[1] = {0x40};
    EXPECT_EQ(ReadDibPixel(oneBit, 1, 1, mono, 2), 0xFFFFFFu);
    EXPECT_EQ(ReadDibPixel(oneBit, 0, 1, mono, 2), 0u);
    const std::uint8_t fourBit[1] = {0x51};
    EXPECT_EQ(ReadDibPixel(fourBit, 0, 4, mono, 2), 0u); // index 5 is past the table
    EXPECT_EQ(ReadDibPixel(fourBit, 1, 4, mono, 2), 0xFFFFFFu);
    std::uint8_t row16[2], row32[4], row24[3];
    WriteDibPixel(row16, 0, 16, 0xFF0000);
    EXPECT_EQ(ReadDibPixel(row16, 0, 16, nullptr, 0), 0xFF0000u);
    WriteDibPixel(row24, 0, 24, 0x123456);
    EXPECT_EQ(ReadDibPixel(row24, 0, 24, nullptr, 0), 0x123456u);
    WriteDibPixel(row32, 0, 32, 0xABCDEF);
    EXPECT_EQ(ReadDibPixel(row32, 0, 32, nullptr, 0), 0xABCDEFu);
    EXPECT_EQ(ReadDibPixel(row32, 0, 2, nullptr, 0), 0u);
}

// Above 8 bits a colour table may stand before the bits as a display hint: the bits start
// after its biClrUsed entries, and no entry is read as a pixel.
TEST(Dib, PackedDibsAbove8BitsSkipTheirColourTable) {
    const struct {
        int bitCount;
        std::uint32_t tableEntries;
    } cases[] = {{16, 3}, {24, 3}, {32, 3}, {24, 1}, {24, 0}, {32, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + " bits, " + std::to_string(c.tableEntries) +
                     " entries");
        std::vector<std::uint8_t> packed = PackedDibHeader(2, 1, c.bitCount, c.tableEntries);
        packed.resize(packed.size() + 4 * c.tableEntries, 0x11); // the hint: a dark grey
        std::vector<std::uint8_t> row(((2 * c.bitCount + 31) / 32) * 4);
        WriteDibPixel(row.data(), 0, c.bitCount, 0xFF0000); // red, as 0x00RRGGBB
        WriteDibPixel(row.data(), 1, c.bitCount, 0x0000FF); // blue
        packed.insert(packed.end(), row.begin(), row.end());

        CImage image;
        ASSERT_TRUE(image.CreateFromPackedDib(packed.data(), packed.size()));
        EXPECT_EQ(image.GetPixel(0, 0), RGB(255, 0, 0));
        EXPECT_EQ(image.GetPixel(1, 0), RGB(0, 0, 255));
    }
}

TEST(Dib, SinglePixelsOutsideAnswerNoColour) {
    auto image = Pattern(3, 3);
    EXPECT_EQ(image->GetPixel(2, 1), RGB(2, 1, 0x40));
    EXPECT_EQ(image->GetPixel(3, 0), CLR_NO_COLOR);
    EXPECT_EQ(image->GetPixel(-1, 0), CLR_NO_COLOR);
    EXPECT_EQ(image->SetPixel(0, 3, kRed), CLR_NO_COLOR);
    EXPECT_EQ(image->SetPixel(1, 1, kRed), RGB(1, 1, 0x40));
    EXPECT_EQ(image->GetPixel(1, 1), kRed);
}
