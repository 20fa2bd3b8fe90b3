// GIF frame decoding: every frame of an animation through our giflib wrapper into the
// program's pixel layout, the control's load path (block walk, frame cut-out, per-frame decode),
// and as the reference the system's giflib itself reading the whole file (DGifSlurp, no
// conversion of pixels).
#include "media/gif_block_walker.h"
#include "platform/gfx/gif_reader.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds two eight-frame animations in memory with giflib's encoder and times three ways of
// decoding them. Append is the encoder's write callback: it collects the output in the string that
// UserData points to and returns the full length, since giflib takes a smaller count as a failed
// write. AnimationOf keeps the finished strings, and each benchmark fetches its string before its
// timed loop, so encoding stays out of the figures. Decoder state is made anew in each iteration,
// because reading uses it up.
int Append(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// An animation of `frames` frames of width x height with a 256-colour table and changing
// content, as banners and player pictures have.
std::string Animation(int width, int height, int frames) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> colours(256);
    // The casts keep the low byte, so i * 7 wraps: entry 37 gets blue 259 - 256 = 3.
    for (int i = 0; i < 256; ++i)
        colours[i] = GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    for (int f = 0; f < frames; ++f) {
        // Disposal 1 leaves the frame in place and the delay is 10 hundredths of a second. Odd
        // frames make index 3 transparent, so both kinds of frame get decoded.
        GraphicsControlBlock gcb{1, false, 10, f % 2 ? 3 : NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
        for (int y = 0; y < height; ++y) {
            // Blocks of 4x4 pixels share an index, and f shifts the pattern from frame to frame.
            // At x = 99, y = 99, f = 7 the index is (24 + 24 + 7) * 13 % 256 = 203.
            for (int x = 0; x < width; ++x)
                row[x] = GifPixelType((x / 4 + y / 4 + f) * 13 % 256);
            EGifPutLine(gif, row.data(), width);
        }
    }
    GifFreeMapObject(map);
    // Closing writes the GIF trailer and frees the encoder, so `out` is complete only after this
    // call.
    EGifCloseFile(gif, &error);
    return out;
}

// Both animations are built on the first call, whichever is asked for. Any width but 100 gives the
// 468x60 one.
const std::string& AnimationOf(int width) {
    static std::string small = Animation(100, 100, 8), large = Animation(468, 60, 8);
    return width == 100 ? small : large;
}

// giflib reading from memory.
int ReadFrom(GifFileType* gif, GifByteType* bytes, int length) {
    auto* from = static_cast<std::pair<const std::uint8_t*, std::size_t>*>(gif->UserData);
    // Near the end this gives fewer bytes than asked, and 0 once the data is used up, which giflib
    // takes as the end of input.
    const std::size_t n = std::min(from->second, static_cast<std::size_t>(length));
    std::memcpy(bytes, from->first, n);
    from->first += n;
    from->second -= n;
    return static_cast<int>(n);
}

void GiflibSlurp(benchmark::State& state) {
    const std::string& gif = AnimationOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // ReadFrom advances this pair, so each iteration needs a new one starting at the first
        // byte.
        std::pair<const std::uint8_t*, std::size_t> from(
            reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size());
        int error = 0;
        GifFileType* file = DGifOpen(&from, ReadFrom, &error);
        // The count is checked before SavedImages[7] is touched below.
        if (!file || DGifSlurp(file) != GIF_OK || file->ImageCount != 8) {
            if (file) DGifCloseFile(file, &error);
            return state.SkipWithError("giflib did not read the animation");
        }
        benchmark::DoNotOptimize(file->SavedImages[7].RasterBits);
        DGifCloseFile(file, &error);
    }
    state.counters["frames/s"] = benchmark::Counter(8.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(gif.size()) * state.iterations());
}

void DecodeAllFrames(benchmark::State& state) {
    const std::string& gif = AnimationOf(static_cast<int>(state.range(0)));
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.data());
    for (auto _ : state) {
        platform::GifPicture picture;
        benchmark::DoNotOptimize(platform::DecodeGif(data, gif.size(), picture));
    }
    // Eight frames per iteration: 1000 iterations in 2 s give 4000 frames/s.
    state.counters["frames/s"] = benchmark::Counter(8.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    // Counts the compressed GIF bytes, not the decoded pixels.
    state.SetBytesProcessed(static_cast<std::int64_t>(gif.size()) * state.iterations());
}

// The control's way: walk the blocks, cut each frame out as a GIF of its own, decode it.
void DecodeFrameByFrame(benchmark::State& state) {
    const std::string& gif = AnimationOf(static_cast<int>(state.range(0)));
    const auto* data = reinterpret_cast<const std::uint8_t*>(gif.data());
    for (auto _ : state) {
        // NextFrame moves the walker forward, so a new one is needed for each pass.
        GifBlockWalker walker(data, gif.size());
        GifBlockWalker::Frame frame;
        while (walker.NextFrame(frame)) {
            const std::vector<std::uint8_t> one = walker.FrameGif(frame);
            platform::GifPicture picture;
            benchmark::DoNotOptimize(platform::DecodeGif(one.data(), one.size(), picture));
        }
    }
    state.counters["frames/s"] = benchmark::Counter(8.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(gif.size()) * state.iterations());
}

// Only the first argument, the width, is read; the height just labels the run.
BENCHMARK(DecodeAllFrames)->Args({100, 100})->Args({468, 60});
BENCHMARK(DecodeFrameByFrame)->Args({100, 100})->Args({468, 60});
BENCHMARK(GiflibSlurp)->Args({100, 100})->Args({468, 60});

} // namespace

BENCHMARK_MAIN();
