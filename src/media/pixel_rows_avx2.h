// The row loops of pixel_rows.h in 32-byte vectors, for processors that have AVX2 (asked at run
// time: the program itself is built for plain x86-64).
#pragma once

#include "media/pixel_rows.h"

#if defined(__x86_64__)
#define QINVAR_PIXEL_ROWS_AVX2 1

namespace pixelrows {

constexpr std::size_t kWidePixels = 32; // pixels a block

bool HaveAvx2();
// Turns the AVX2 loops off and on again, so that tests run the other loops on any processor.
void AllowAvx2(bool allow);

// FillPixelBlock for rows of at least 32 pixels.
void FillPixelBlockAvx2(std::uint8_t* first, std::ptrdiff_t stride, std::size_t count,
                        std::size_t rows, PixelBgr colour);
// Whole blocks of 32 pixels from the start of the row; returns how many pixels it did.
std::size_t CopyKeyedBlocksAvx2(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                                PixelBgr key);

} // namespace pixelrows
#endif
