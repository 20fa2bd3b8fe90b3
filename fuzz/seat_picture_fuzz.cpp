// Picture bytes another player sends for his seat: the declared size read from a JPEG's marker
// segments, a GIF's screen and frames, a BMP's or a PNG's header, and what the seat accepts
// decoded as the seat decodes it.
#include "media/dib.h"
#include "media/picture_loader.h"
#include "room/seat_picture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = 0, height = 0;
    ReadDeclaredPictureSize(data, size, width, height);
    if (IsSeatPictureAcceptable(data, size)) {
        CDib picture;
        LoadPictureMemory(data, size, picture);
    }
    return 0;
}
