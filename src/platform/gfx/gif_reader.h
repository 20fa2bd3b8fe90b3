// GIF decoding over giflib: every frame of a GIF with its position, delay, disposal and
// transparency, de-interlaced, in the program's pixel layout.
//
// Frames are read in order until the trailer, the end of the data or the first damage; frames
// decoded before the damage are kept. Each frame keeps its own size (the image descriptor's);
// the caller lays it on the logical screen at (left, top). Limits: a frame obeys the picture
// size limits of picture.h, and all frames together hold at most kMaxGifFramePixels pixels in
// at most kMaxGifFrames frames; decoding stops at the first frame past either.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/picture.h"

namespace platform {

constexpr std::int64_t kMaxGifFramePixels = kMaxPicturePixels;
constexpr int kMaxGifFrames = 4096;

struct GifFrame {
    int left = 0, top = 0; // on the logical screen
    int delay = -1;        // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;      // 0..7 from the graphic control extension, 0 without one
    PixelBlock pixels;     // the frame's own width x height
    // One byte a pixel, rows from the top, 1 where the pixel is drawn; empty when the frame
    // has no transparent colour.
    std::vector<std::uint8_t> opaque;

    int Width() const { return pixels.Width(); }
    int Height() const { return pixels.Height(); }
    bool IsOpaque(int x, int y) const {
        return opaque.empty() || opaque[static_cast<std::size_t>(y) * Width() + x];
    }
};

struct GifPicture {
    int width = 0, height = 0; // the logical screen
    // The background colour of the global colour table, black without one.
    COLORREF background = 0;
    std::vector<GifFrame> frames;
};

// False when no frame could be decoded.
bool DecodeGif(const std::uint8_t* data, std::size_t size, GifPicture& out);

// The first frame laid on the logical screen (grown to hold the frame when the screen is
// smaller): pixels the frame does not draw take the colour its transparent index names in its
// colour table (what the picture looks like with transparency ignored), or the background
// colour when it has none.
bool DecodeGifStill(const std::uint8_t* data, std::size_t size, PixelBlock& out);

} // namespace platform
