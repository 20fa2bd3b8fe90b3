// Our JPEG encoder against libjpeg-turbo on the same pixels (24-bit bottom-up rows, fast
// integer DCT, 4:2:0, same quality), twice: the library as installed (its SIMD paths on) and
// its scalar path. libjpeg-turbo reads JSIMD_FORCENONE once a thread, on the thread's first
// compression, so the scalar runs compress on a thread of their own started with it set.
#include "media/jpeg_codec.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
    int width, height, stride;
    std::vector<std::uint8_t> bits;
};

// Photograph-like content: smooth gradients, a few edges and mild noise.
const Picture& PictureOf(int width, int height) {
    static std::vector<Picture*> cache;
    for (Picture* p : cache)
        if (p->width == width && p->height == height) return *p;
    auto* p = new Picture{width, height, (width * 24 + 31) / 32 * 4, {}};
    p->bits.resize(static_cast<std::size_t>(p->stride) * height);
    std::mt19937 random(1);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p->bits.data() + static_cast<std::size_t>(y) * p->stride;
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width, fy = double(y) / height;
            const int noise = static_cast<int>(random() % 17) - 8;
            const bool band = ((x / 37) + (y / 53)) % 5 == 0;
            auto clamp = [](double v) {
                return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            row[3 * x] = clamp(200 * fx + noise + (band ? 40 : 0));
            row[3 * x + 1] = clamp(128 + 100 * std::sin(7 * fx + 5 * fy) + noise);
            row[3 * x + 2] = clamp(220 * fy + noise - (band ? 60 : 0));
        }
    }
    cache.push_back(p);
    return *p;
}

void Ours(benchmark::State& state) {
    const Picture& p =
        PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int quality = static_cast<int>(state.range(2));
    int length = 0;
    float ratio = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> stream =
            CJpeg().Encode(p.bits.data(), static_cast<int>(p.bits.size()), p.width, p.height,
                           quality, &length, &ratio);
        benchmark::DoNotOptimize(stream.data());
    }
    state.counters["bytes"] = length;
    state.counters["MP/s"] = benchmark::Counter(double(p.width) * p.height *
                                                    static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}

void Compress(benchmark::State& state) {
    const Picture& p =
        PictureOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int quality = static_cast<int>(state.range(2));
    tjhandle handle = tjInitCompress();
    unsigned long capacity = tjBufSize(p.width, p.height, TJSAMP_420);
    unsigned char* out = tjAlloc(static_cast<int>(capacity));
    unsigned long length = 0;
    for (auto _ : state) {
        length = capacity;
        if (tjCompress2(handle, p.bits.data(), p.width, p.stride, p.height, TJPF_BGR, &out, &length,
                        TJSAMP_420, quality,
                        TJFLAG_BOTTOMUP | TJFLAG_FASTDCT | TJFLAG_NOREALLOC) != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(length);
    state.counters["MP/s"] = benchmark::Counter(double(p.width) * p.height *
                                                    static_cast<double>(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
    tjFree(out);
    tjDestroy(handle);
}

// The library as installed. The main thread never compresses with JSIMD_FORCENONE set.
void LibjpegTurbo(benchmark::State& state) {
    Compress(state);
}

// Its scalar path: a thread whose first compression sees JSIMD_FORCENONE=1.
void LibjpegTurboScalar(benchmark::State& state) {
    const char* before = std::getenv("JSIMD_FORCENONE");
    const std::string saved = before ? before : "";
    setenv("JSIMD_FORCENONE", "1", 1);
    std::thread([&state] { Compress(state); }).join();
    if (before)
        setenv("JSIMD_FORCENONE", saved.c_str(), 1);
    else
        unsetenv("JSIMD_FORCENONE");
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({100, 100, 1})
        ->Args({100, 100, 75})
        ->Args({640, 480, 75})
        ->Args({1920, 1088, 75})
        ->Args({1920, 1088, 95});
}

BENCHMARK(Ours)->Apply(Sizes);
BENCHMARK(LibjpegTurbo)->Apply(Sizes);
BENCHMARK(LibjpegTurboScalar)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
