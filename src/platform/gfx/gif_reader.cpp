/*
 * Decodes a GIF held in memory through giflib. DecodeGif feeds the bytes to the library through a
 * read callback and walks the records: an extension may fill a Control, and the next image
 * consumes it in ReadFrame. Each frame goes from colour indexes to BGR pixels, while one pixel
 * budget is shared by all frames of the picture. DecodeGifStill builds on DecodeGif and pastes the
 * first frame onto a canvas filled with the background colour.
 */
#include "platform/gfx/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Cursor over the caller's bytes, which are not copied and must stay alive while the GIF is open.
// pos never passes size, so size - pos in ReadMemory cannot wrap.
struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// giflib's read callback. A negative length counts as 0, and near the end fewer bytes than asked
// are copied; giflib sees the short count and reports an error, which is how truncated data ends
// the decoding.
int ReadMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    std::size_t n = std::min(static_cast<std::size_t>(std::max(length, 0)), in->size - in->pos);
    std::memcpy(buffer, in->data + in->pos, n);
    in->pos += n;
    return static_cast<int>(n);
}

// Closes the GIF on every return path of DecodeGif; the null check covers a failed open.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// State carried from a graphic control extension to the next image. The defaults stand for an
// image that has no such extension.
struct Control {
    bool present = false;
    int delay = -1;
    int disposal = 0;
    int transparent = NO_TRANSPARENT_COLOR;
};

// A missing map or an index outside it gives black, so a bad background index does no harm.
COLORREF ColorOf(const ColorMapObject* map, int index) {
    if (!map || index < 0 || index >= map->ColorCount) return 0;
    const GifColorType& c = map->Colors[index];
    return RGB(c.Red, c.Green, c.Blue);
}

// Reads the image that follows an image descriptor. False on damage.
bool ReadFrame(GifFileType* gif, const Control& control, std::int64_t& budget, GifFrame& frame) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& desc = gif->Image;
    const int width = desc.Width, height = desc.Height;
    if (!IsPictureSizeAllowed(width, height)) return false;
    // The frame is charged against the budget before anything is allocated for it, so many large
    // frames cannot add up to unbounded memory.
    if (static_cast<std::int64_t>(width) * height > budget) return false;
    budget -= static_cast<std::int64_t>(width) * height;

    std::vector<GifPixelType> indexes(static_cast<std::size_t>(width) * height);
    // Interlaced rows arrive in four passes. With height 10 they are 0 8, then 4, then 2 6, then 1
    // 3 5 7 9; each is stored at its final place, so later code sees plain top-down order.
    if (desc.Interlace) {
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height; y += kStep[pass])
                if (DGifGetLine(gif, &indexes[static_cast<std::size_t>(y) * width], width) ==
                    GIF_ERROR)
                    return false;
    } else {
        for (int y = 0; y < height; ++y)
            if (DGifGetLine(gif, &indexes[static_cast<std::size_t>(y) * width], width) == GIF_ERROR)
                return false;
    }

    // The frame's own colour table wins over the global one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // All 256 entries exist and start black, so a one-byte index past the end of a short table, or
    // with no table at all, still reads inside the array.
    std::uint8_t lookup[256][3] = {};
    if (map) {
        for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
            lookup[i][0] = map->Colors[i].Blue;
            lookup[i][1] = map->Colors[i].Green;
            lookup[i][2] = map->Colors[i].Red;
        }
    }
    if (!frame.pixels.Allocate(width, height)) return false;
    for (int y = 0; y < height; ++y) {
        const GifPixelType* src = &indexes[static_cast<std::size_t>(y) * width];
        // indexes runs from the top row, the pixel block from the bottom; At does the flip.
        std::uint8_t* dst = frame.pixels.At(0, y);
        for (int x = 0; x < width; ++x)
            std::memcpy(dst + 3 * x, lookup[src[x]], 3);
    }
    if (control.transparent != NO_TRANSPARENT_COLOR) {
        frame.opaque.resize(indexes.size());
        for (std::size_t i = 0; i < indexes.size(); ++i)
            frame.opaque[i] = indexes[i] != control.transparent;
    }
    frame.left = desc.Left;
    frame.top = desc.Top;
    frame.delay = control.present ? control.delay : -1;
    frame.disposal = control.disposal;
    return true;
}

// Reads an extension; a graphic control extension fills `control`. False on damage.
bool ReadExtension(GifFileType* gif, Control& control) {
    int code = 0;
    GifByteType* block = nullptr;
    // The first byte of a block is its length, the payload follows.
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock gcb;
        if (block[0] != 4 || DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_ERROR)
            return false;
        control.present = true;
        control.delay = gcb.DelayTime;
        control.disposal = gcb.DisposalMode;
        control.transparent = gcb.TransparentColor;
    }
    // The remaining sub-blocks must be read up to the terminator, where giflib sets block to null;
    // otherwise the next record type would be read from the middle of the extension.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

} // namespace

bool DecodeGif(const std::uint8_t* data, std::size_t size, GifPicture& out) {
    out = GifPicture();
    if (!data || size == 0) return false;
    // Declared before the closer, so the input outlives the GIF that reads from it.
    MemoryInput input{data, size, 0};
    int error = 0;
    GifCloser gif{DGifOpen(&input, ReadMemory, &error)};
    if (!gif.gif) return false;
    out.width = gif.gif->SWidth;
    out.height = gif.gif->SHeight;
    out.background = ColorOf(gif.gif->SColorMap, gif.gif->SBackGroundColor);

    std::int64_t budget = kMaxGifFramePixels;
    Control control;
    // Damage only leaves the loop, so frames already stored survive and the result depends on
    // whether there are any.
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.gif, &type) == GIF_ERROR) break;
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif.gif, control)) break;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (static_cast<int>(out.frames.size()) >= kMaxGifFrames) break;
        GifFrame frame;
        if (!ReadFrame(gif.gif, control, budget, frame)) break;
        out.frames.push_back(std::move(frame));
        // A control extension applies to one image only; without the reset the next frame would
        // inherit its delay and transparency.
        control = Control();
    }
    return !out.frames.empty();
}

bool DecodeGifStill(const std::uint8_t* data, std::size_t size, PixelBlock& out) {
    out.Clear();
    GifPicture gif;
    if (!DecodeGif(data, size, gif)) return false;
    const GifFrame& frame = gif.frames.front();
    // A frame at left 90 with width 20 on a screen 100 wide needs a canvas of 110. Growing it here
    // keeps the row copies below inside the block.
    const std::int64_t width = std::max<std::int64_t>(gif.width, frame.left + frame.Width());
    const std::int64_t height = std::max<std::int64_t>(gif.height, frame.top + frame.Height());
    if (!IsPictureSizeAllowed(width, height)) return false;
    if (!out.Allocate(static_cast<int>(width), static_cast<int>(height))) return false;
    const std::uint8_t bg[3] = {GetBValue(gif.background), GetGValue(gif.background),
                                GetRValue(gif.background)};
    for (int y = 0; y < out.Height(); ++y) {
        std::uint8_t* row = out.At(0, y);
        for (int x = 0; x < out.Width(); ++x)
            std::memcpy(row + 3 * x, bg, 3);
    }
    // Copies whole rows without consulting frame.opaque, so transparent pixels bring their table
    // colour along.
    for (int y = 0; y < frame.Height(); ++y)
        std::memcpy(out.At(frame.left, frame.top + y), frame.pixels.At(0, y),
                    3 * static_cast<std::size_t>(frame.Width()));
    return true;
}

} // namespace platform
