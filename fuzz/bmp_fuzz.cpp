// Our BMP reader on arbitrary bytes: it must fail or decode without reading outside the input.
#include "platform/gfx/bmp_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::PixelBlock block;
    platform::DecodeBmp(data, size, block);
    return 0;
}
