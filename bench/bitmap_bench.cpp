// Speed of the picture operations a screen runs on a whole frame: the transparent-key copy and
// the plain row copy against memcpy of the frame, the fills against memset, the stretch and the
// box-filter resize against Qt's scaling of the same 24-bit picture, the fade and dissolve steps
// against the plain copy, and a wallpaper build (decode, shrink, place) against decoding alone.
// Every figure, ours and Qt's, is wall time: what a caller waits for (Qt may scale on worker
// threads of its own; ours runs on the calling thread).
#include "media/dc.h"
#include "media/dib.h"
#include "media/image_cache.h"
#include "media/image_fades.h"
#include "media/image_resample.h"
#include "media/picture_loader.h"
#include "media/pixel_rows_avx2.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A sprite-like picture: coloured noise with a third of it in the transparent key, in runs
// as sprites have them.
std::unique_ptr<CImage> SpriteSurface() {
    auto image = std::make_unique<CImage>(kWidth, kHeight);
    unsigned seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool key = ((x / 7 + y / 5) % 3) == 0;
            image->SetPixel(x, y, key ? CLR_SKIN_KEY : (seed >> 8) & 0xFFFFFF);
        }
    }
    return image;
}

// The same pixels as a QImage of Qt's 24-bit format, top row first.
QImage ToQImage(const CDib& image) {
    QImage q(image.GetWidth(), image.GetHeight(), QImage::Format_RGB888);
    for (int y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* src = image.PixelAddress(0, y);
        std::uint8_t* dst = q.scanLine(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return q;
}

void SetFrameBytes(benchmark::State& state, int width, int height) {
    state.SetBytesProcessed(state.iterations() * std::int64_t(width) * height * 3);
}

// The floor of every whole-frame copy.
void BM_MemcpyFrame(benchmark::State& state) {
    auto src = SpriteSurface();
    CImage dst(kWidth, kHeight);
    const std::size_t bytes = static_cast<std::size_t>(src->GetImageSize());
    for (auto _ : state) {
        std::memcpy(dst.GetBits(), src->GetBits(), bytes);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_MemcpyFrame);

void BM_PlainBlt(benchmark::State& state) {
    auto src = SpriteSurface();
    CImage dst(kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.Blt(src.get(), 0, 0, 0, 0, kWidth, kHeight));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_PlainBlt);

// The argument is the widest vectors the row loops may use (512, 256 or 128 bits), as far as
// the processor has them: the figure of each kind of processor, on one.
void BM_KeyedBlt(benchmark::State& state) {
#if defined(QINVAR_PIXEL_ROWS_AVX2)
    const auto width = state.range(0) == 512   ? pixelrows::VectorWidth::k512
                       : state.range(0) == 256 ? pixelrows::VectorWidth::k256
                                               : pixelrows::VectorWidth::k128;
    pixelrows::LimitVectorWidth(width);
#endif
    auto src = SpriteSurface();
    CImage dst(kWidth, kHeight);
    dst.Fill(RGB(1, 2, 3));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            dst.BltTransparent(src.get(), 0, 0, 0, 0, kWidth, kHeight, CLR_SKIN_KEY));
        benchmark::ClobberMemory();
    }
#if defined(QINVAR_PIXEL_ROWS_AVX2)
    pixelrows::LimitVectorWidth(pixelrows::VectorWidth::k512);
#endif
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_KeyedBlt)->Arg(512)->Arg(256)->Arg(128);

// The floor of every whole-frame fill.
void BM_MemsetFrame(benchmark::State& state) {
    CImage dst(kWidth, kHeight);
    const std::size_t bytes = static_cast<std::size_t>(dst.GetImageSize());
    for (auto _ : state) {
        std::memset(dst.GetBits(), 0xCC, bytes);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_MemsetFrame);

void BM_FillRect(benchmark::State& state) {
    CImage dst(kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dst.FillRect(0, 0, kWidth, kHeight, RGB(0xF4, 0xE9, 0xCC)));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_FillRect);

void BM_FillSolidRect(benchmark::State& state) {
    CImage dst(kWidth, kHeight);
    CDC dc(dst.View());
    for (auto _ : state) {
        dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(0xF4, 0xE9, 0xCC));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_FillSolidRect);

// A nearest-pixel stretch of the whole surface to 1024 x 768 through a device context.
void BM_StretchDraw(benchmark::State& state) {
    auto src = SpriteSurface();
    CImage dst(1024, 768);
    CDC dc(dst.View());
    for (auto _ : state) {
        benchmark::DoNotOptimize(src->StretchDraw(&dc, 0, 0, 1024, 768, 0, 0, kWidth, kHeight));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, 1024, 768);
}
BENCHMARK(BM_StretchDraw);

void BM_QtScaledFast(benchmark::State& state) {
    const QImage src = ToQImage(*SpriteSurface());
    for (auto _ : state) {
        QImage out = src.scaled(1024, 768, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    SetFrameBytes(state, 1024, 768);
}
BENCHMARK(BM_QtScaledFast);

// The box-filter shrink of the resampler, the wallpaper's path: 800 x 600 to 640 x 480.
void BM_CreateResized(benchmark::State& state) {
    auto src = SpriteSurface();
    for (auto _ : state) {
        std::unique_ptr<CImage> out(CreateResized(*src, 640, 480));
        benchmark::DoNotOptimize(out->GetBits());
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_CreateResized);

void BM_QtScaledSmooth(benchmark::State& state) {
    const QImage src = ToQImage(*SpriteSurface());
    for (auto _ : state) {
        QImage out = src.scaled(640, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_QtScaledSmooth);

// One step of a screen fade and of the table's dissolve over the whole surface.
void BM_FadeStep(benchmark::State& state) {
    auto src = SpriteSurface();
    CImage dst(kWidth, kHeight);
    int level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CopyFadeFromBlack(dst, src.get(), 0, 0, 0, 0, kWidth, kHeight, level++ & 15));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_FadeStep);

void BM_DissolveStep(benchmark::State& state) {
    auto src = SpriteSurface();
    CImage dst(kWidth, kHeight);
    int level = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            CopyDissolve(dst, src.get(), 0, 0, 0, 0, kWidth, kHeight, level++ & 7));
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state, kWidth, kHeight);
}
BENCHMARK(BM_DissolveStep);

// A folder holding one 1280 x 960 wallpaper, removed at the end.
class WallpaperFolder {
public:
    WallpaperFolder() {
        char pattern[] = "/tmp/bitmap_bench.XXXXXX";
        if (mkdtemp(pattern)) folder_ = std::string(pattern) + "/";
        auto picture = std::make_unique<CImage>(1280, 960);
        picture->FillGradient(GRADIENT_RADIAL, RGB(200, 30, 40), RGB(10, 60, 220));
        picture->SaveBmp(File());
    }
    ~WallpaperFolder() {
        std::remove(File().c_str());
        rmdir(folder_.c_str());
    }
    const std::string& Folder() const { return folder_; }
    std::string File() const { return folder_ + "wallpaper.bmp"; }

private:
    std::string folder_;
};

void BM_WallpaperDecodeOnly(benchmark::State& state) {
    WallpaperFolder folder;
    for (auto _ : state) {
        CImage picture;
        benchmark::DoNotOptimize(LoadPictureFile(folder.File(), picture));
    }
}
BENCHMARK(BM_WallpaperDecodeOnly)->Unit(benchmark::kMillisecond);

// Reference: Qt reading the same file into a picture of its own.
void BM_QtLoadWallpaper(benchmark::State& state) {
    WallpaperFolder folder;
    const QString path = QString::fromStdString(folder.File());
    for (auto _ : state) {
        QImage picture(path);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_QtLoadWallpaper)->Unit(benchmark::kMillisecond);

// The waiting room's background: a 1280 x 960 wallpaper decoded, shrunk to 640 x 480, placed.
void BM_WallpaperBuild(benchmark::State& state) {
    WallpaperFolder folder;
    CImageReader reader;
    reader.ListWallpapers(folder.Folder());
    for (auto _ : state) {
        std::unique_ptr<CImage> result(
            reader.MakeWallpaper(640, 480, WALLPAPER_AUTO, RGB(0, 0, 0), RGB(0, 0, 0), true));
        benchmark::DoNotOptimize(result->GetBits());
    }
}
BENCHMARK(BM_WallpaperBuild)->Unit(benchmark::kMillisecond);

// The table's background without wallpapers: a diagonal gradient, a square root a pixel.
void BM_WallpaperGradient(benchmark::State& state) {
    CImageReader reader;
    for (auto _ : state) {
        std::unique_ptr<CImage> result(
            reader.MakeWallpaper(640, 480, WALLPAPER_GRADIENT + GRADIENT_DIAGONAL, RGB(200, 30, 40),
                                 RGB(10, 60, 220), false));
        benchmark::DoNotOptimize(result->GetBits());
    }
}
BENCHMARK(BM_WallpaperGradient)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
