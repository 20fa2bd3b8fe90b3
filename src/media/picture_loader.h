// Loading a picture of any format the program meets (BMP, JPEG, GIF, PNG) into a bitmap.
#pragma once

#include "media/dib.h"

#include <cstddef>
#include <cstdint>
#include <string>

// 1 with the picture in `bitmap` (which lets go of what it held), 0 on failure; a picture that
// cannot be read leaves `bitmap` untouched. A GIF gives its first frame on its logical screen.
int LoadPictureFile(const std::string& path, CDib& bitmap);
// The same for a picture held in memory; 0 for a null or empty block.
int LoadPictureMemory(const std::uint8_t* data, std::size_t size, CDib& bitmap);
