#include "media/picture_loader.h"

#include "platform/core/files.h"
#include "platform/gfx/picture.h"

#include <cstring>

int LoadPictureFile(const std::string& path, CDib& bitmap) {
    std::string bytes;
    if (path.empty() || !platform::ReadWholeFile(path, bytes)) return 0;
    return LoadPictureMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                             bitmap);
}

int LoadPictureMemory(const std::uint8_t* data, std::size_t size, CDib& bitmap) {
    if (!data || size == 0) return 0;
    platform::PixelBlock block;
    if (!platform::DecodePicture(data, size, block)) return 0;
    if (!bitmap.Allocate(block.Width(), block.Height())) return 0;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(block.Width());
    for (int y = 0; y < block.Height(); ++y)
        std::memcpy(bitmap.PixelAddress(0, y), block.At(0, y), rowBytes);
    return 1;
}
