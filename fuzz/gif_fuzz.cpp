// GIF data as the animated-picture control reads it: the block walker counts the frames and
// cuts each out, and every frame GIF and the whole data go through the giflib decoder.
#include "media/gif_block_walker.h"
#include "platform/gfx/gif_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::GifPicture picture;
    platform::DecodeGif(data, size, picture);
    platform::PixelBlock still;
    platform::DecodeGifStill(data, size, still);
    GifBlockWalker walker(data, size);
    GifBlockWalker::Frame frame;
    for (int i = 0; i < 64 && walker.NextFrame(frame); ++i) {
        const std::vector<std::uint8_t> gif = walker.FrameGif(frame);
        platform::DecodeGif(gif.data(), gif.size(), picture);
    }
    return 0;
}
