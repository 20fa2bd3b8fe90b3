// What the table's benchmarks share: a table host that draws nowhere and never waits, sprite
// sheets of coloured noise, and the floor every table figure is read against.
#pragma once

#include "media/dib.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_sounds.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tablebench {

constexpr int kWidth = 640, kHeight = 480;

// A host that draws nowhere, never waits and counts its pauses.
class NullHost : public CTableHost {
public:
    int pauses = 0;
    void InvalidateTable(const CRect&) override {}
    bool Pause(std::uint32_t) override { return ++pauses, true; }
    bool PauseScaled(std::uint32_t) override { return ++pauses, true; }
    bool IsOwnAutoPlay() const override { return false; }
    bool IsDestroying() const override { return false; }
    bool IsResultShowing() const override { return false; }
    const TableSounds& Sounds() const override { return sounds_; }
    void PlayTableSound(SoundKind, const std::string&) override {}
    void StopTableSound(const std::string&) override {}
    TableOverlays& Overlays() override { return overlays_; }
    CGifEx* SeatAnimation(int) override { return nullptr; }

private:
    TableSounds sounds_;
    TableOverlays overlays_;
};

// A sheet of coloured noise with a quarter of it in the transparent key, as sprites have it.
inline std::unique_ptr<CImage> NoiseSheet(int cx, int cy, unsigned seed) {
    auto image = std::make_unique<CImage>(cx, cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            seed = seed * 1103515245u + 12345u;
            const bool key = ((x / 5 + y / 7) % 4) == 0;
            image->SetPixel(x, y, key ? CLR_SKIN_KEY : (seed >> 8) & 0xFFFFFF);
        }
    return image;
}

// The floor: one copy of the whole 24-bit frame.
inline void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<std::uint8_t> from(kWidth * kHeight * 3, 0x5A), to(kWidth * kHeight * 3);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

} // namespace tablebench
