// Writes GIF files for tests with giflib's encoder: a logical screen with a global colour
// table and frames with their own position, colour table, delay, disposal, transparency and
// interlacing.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

struct Colour {
    std::uint8_t r, g, b;
};

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indexes; // width * height, rows from the top
    std::vector<Colour> palette;       // local colour table (a power of two entries), or none
    int delay = -1;                    // -1: no graphic control extension
    int disposal = 0;
    int transparent = -1;
    bool interlace = false;
    std::string comment; // a comment extension between the control extension and the image
};

// A palette of n colours, each seed another.
inline std::vector<Colour> Palette(int n, int seed) {
    std::vector<Colour> p;
    for (int i = 0; i < n; ++i)
        p.push_back({std::uint8_t(i * 31 + seed), std::uint8_t(200 - i * 13),
                     std::uint8_t(i * 7 + seed * 3)});
    return p;
}

// A frame's colour indexes in a diagonal pattern over `colours` colours, each seed another.
inline std::vector<std::uint8_t> Indexes(int width, int height, int colours, int seed) {
    std::vector<std::uint8_t> v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            v.push_back(std::uint8_t((x * 5 + y * 3 + seed) % colours));
    return v;
}

inline ColorMapObject* MakeMap(const std::vector<Colour>& colours) {
    if (colours.empty()) return nullptr;
    std::vector<GifColorType> c(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        c[i] = GifColorType{colours[i].r, colours[i].g, colours[i].b};
    return GifMakeMapObject(static_cast<int>(c.size()), c.data());
}

inline int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// The GIF's bytes; empty when giflib refuses the description.
inline std::string Write(int width, int height, const std::vector<Colour>& global,
                         const std::vector<Frame>& frames, int background = 0) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (!gif) return {};
    EGifSetGifVersion(gif, true);
    ColorMapObject* globalMap = MakeMap(global);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, background, globalMap) == GIF_OK;
    GifFreeMapObject(globalMap);
    for (const Frame& f : frames) {
        if (!ok) break;
        if (f.delay >= 0) {
            GraphicsControlBlock gcb;
            gcb.DisposalMode = f.disposal;
            gcb.UserInputFlag = false;
            gcb.DelayTime = f.delay;
            gcb.TransparentColor = f.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
        }
        if (!f.comment.empty()) ok = ok && EGifPutComment(gif, f.comment.c_str()) == GIF_OK;
        // giflib's encoder forgets its copy of the previous frame's local table when a frame
        // without one follows; free it here.
        if (f.palette.empty() && gif->Image.ColorMap) {
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        ColorMapObject* local = MakeMap(f.palette);
        ok = ok &&
             EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local) == GIF_OK;
        GifFreeMapObject(local);
        std::vector<int> order;
        if (f.interlace) {
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            std::vector<GifPixelType> row(f.indexes.begin() + y * f.width,
                                          f.indexes.begin() + (y + 1) * f.width);
            ok = ok && EGifPutLine(gif, row.data(), f.width) == GIF_OK;
        }
    }
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok ? out : std::string();
}

} // namespace giftest
