// A table host without a window, for the painter's and the animator's tests: invalidations,
// pauses (on a virtual clock: a pause only adds to the clock) and sounds are recorded.
#pragma once

#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_sounds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tabletest {

class FakeTableHost : public CTableHost {
public:
    std::vector<CRect> invalidated;
    std::vector<std::uint32_t> pauses;
    std::uint64_t virtualMs = 0;
    float gameSpeed = 1.0f;
    bool ownAutoPlay = false;
    bool destroying = false;
    bool resultShowing = false;
    // Set to make the next pause report the table gone.
    bool goneAfterPause = false;
    std::vector<std::pair<SoundKind, std::string>> played;
    std::vector<std::string> stopped;
    TableSounds sounds;
    TableOverlays overlays;
    // Runs at every pause (a test looks at the window between two frames).
    std::function<void()> duringPause;

    void InvalidateTable(const CRect& rect) override { invalidated.push_back(rect); }
    bool Pause(std::uint32_t ms) override {
        pauses.push_back(ms);
        virtualMs += ms;
        if (duringPause) duringPause();
        return !goneAfterPause;
    }
    bool PauseScaled(std::uint32_t ms) override {
        return Pause(static_cast<std::uint32_t>(static_cast<float>(ms) * gameSpeed));
    }
    bool IsOwnAutoPlay() const override { return ownAutoPlay; }
    bool IsDestroying() const override { return destroying; }
    bool IsResultShowing() const override { return resultShowing; }
    const TableSounds& Sounds() const override { return sounds; }
    void PlayTableSound(SoundKind kind, const std::string& path) override {
        played.emplace_back(kind, path);
    }
    void StopTableSound(const std::string& path) override { stopped.push_back(path); }
    TableOverlays& Overlays() override { return overlays; }
    CGifEx* SeatAnimation(int) override { return nullptr; }
};

} // namespace tabletest
