// The local player's picture choice as the main dialog keeps and sends it: the icon type (a
// stock icon index, 252 an avatar code, 253 and 254 a personal JPEG or GIF picture), the
// avatar code, the personal picture file and the bytes last read from it.
#pragma once

#include "room/seat_record.h" // the icon types

#include <cstdint>
#include <string>
#include <vector>

struct LocalPicture {
    int iconType = 0;
    std::string avatarCode;
    std::string picturePath;
    std::vector<unsigned char> pictureBytes;
};
