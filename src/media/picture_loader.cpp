/*
 * Reads a file whole and hands it to the in-memory loader, which decodes it and passes the pixels
 * to the bitmap.
 */
#include "media/picture_loader.h"

#include "platform/core/whole_file.h"
#include "platform/gfx/picture.h"

int LoadPictureFile(const std::string& path, CDib& bitmap) {
    if (path.empty()) return 0;
    const platform::WholeFile file(path);
    return file.IsRead() ? LoadPictureMemory(file.Data(), file.Size(), bitmap) : 0;
}

int LoadPictureMemory(const std::uint8_t* data, std::size_t size, CDib& bitmap) {
    if (!data || size == 0) return 0;
    platform::PixelBlock block;
    // Decoding into a local block keeps a failure here from touching the bitmap.
    if (!platform::DecodePicture(data, size, block)) return 0;
    // The decoded rows become the picture's own: one block, written once.
    return bitmap.TakePixels(block) ? 1 : 0;
}
