// The keyed row copy of pixel_rows.h in 64-byte vectors with byte masks, for processors that
// have AVX-512BW (asked at run time, as for AVX2).
#pragma once

#include "media/pixel_rows_avx2.h"

// Built by GCC only: clang 14's back end fails on the copies between mask and general
// registers under its sanitizers ("Cannot emit physreg copy instruction"), and a clang build
// (the fuzzing build) takes the AVX2 loops instead.
#if defined(QINVAR_PIXEL_ROWS_AVX2) && !defined(__clang__)
#define QINVAR_PIXEL_ROWS_AVX512 1

namespace pixelrows {

bool HaveAvx512();

// The whole row, its last pixels included: bytes past the row are neither read nor written.
// Rows may overlap unless the target lies just ahead of the source (see CopyKeyedPixels).
void CopyKeyedPixelsAvx512(std::uint8_t* to, const std::uint8_t* from, std::size_t count,
                           PixelBgr key);

} // namespace pixelrows
#endif
