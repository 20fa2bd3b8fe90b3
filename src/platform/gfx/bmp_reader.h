// Our own reader of Windows bitmap files: 1, 4 and 8 bits through a colour table (RLE4 and
// RLE8 included), 16 bits (5-5-5 or bit fields), 24 bits, and 32 bits (plain or bit fields),
// rows stored bottom-up or top-down, with the core (12-byte) and the info headers of 40 to 124
// bytes. Pixels an RLE stream leaves unwritten are black; colour indexes past the table are
// black; alpha is dropped.
#pragma once

#include "platform/gfx/picture.h"

namespace platform {

bool DecodeBmp(const std::uint8_t* data, std::size_t size, PixelBlock& out);

} // namespace platform
