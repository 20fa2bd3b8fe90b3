// JPEG streams through both decoders: libjpeg-turbo behind the platform's picture decoding and
// our own baseline decoder.
#include "media/jpeg_codec.h"
#include "platform/gfx/picture.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::PixelBlock block;
    platform::DecodePicture(data, size, block);
    if (size < INT_MAX) CJpeg().Decode(data, static_cast<int>(size));
    return 0;
}
