// The row loops of pixel_rows.h in 32-byte vectors, for processors that have AVX2 (asked at run
// time: the program itself is built for plain x86-64).
#pragma once

#include "media/pixel_rows.h"

#if defined(__x86_64__)
#define QINVAR_PIXEL_ROWS_AVX2 1

namespace pixelrows {

constexpr std::size_t kWidePixels = 32; // pixels a block

// The widest vectors the loops may use, all the processor has unless limited: tests limit it
// to run the narrower loops on any processor.
enum class VectorWidth { k128, k256, k512 };
void LimitVectorWidth(VectorWidth widest);
bool WidthAllowed(VectorWidth width);

bool HaveAvx2();

// FillPixelBlock for rows of at least 32 pixels.
void FillPixelBlockAvx2(std::uint8_t* first, std::ptrdiff_t stride, std::size_t count,
                        std::size_t rows, PixelBgr colour);
// Whole blocks of 32 pixels from the start of the row; returns how many pixels it did.
std::size_t CopyKeyedBlocksAvx2(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                                PixelBgr key);

} // namespace pixelrows
#endif
