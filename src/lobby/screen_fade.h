// CScreenFade: a screen's fade from black into its picture, or from its picture to black, in
// 16 steps, one a tick of the screen's timer. The fade draws over a snapshot into the screen's
// canvas and invalidates the screen; the screen forwards its timer to Step and does what comes
// after the fade when Step says it has ended.
#pragma once

#include "media/dib.h"

#include <cstdint>
#include <memory>

namespace platform {
class Window;
}

class CScreenFade {
public:
    static constexpr int kSteps = 16;

    // `canvas` (cx by cy) is what `window` paints; the fade ticks on timer `timerId`.
    CScreenFade(platform::Window& window, CDib& canvas, std::uint32_t timerId, unsigned intervalMs,
                int cx, int cy);
    CScreenFade(const CScreenFade&) = delete;
    CScreenFade& operator=(const CScreenFade&) = delete;

    bool IsRunning() const { return m_nStep >= 0; }
    // The direction of the fade running or last run.
    bool IsFadeIn() const { return m_bFadeIn; }

    // Draws the first step over `snapshot` and starts the timer.
    void Start(std::unique_ptr<CImage> snapshot, bool fadeIn);
    // The timer's tick: draws the next step. True when this tick ended the fade (the timer
    // is killed and the snapshot gone); a tick with no fade running only kills the timer.
    bool Step();
    // Ends a running fade where it is.
    void Stop();

private:
    void Draw(int level);

    platform::Window& m_window;
    CDib& m_canvas;
    const std::uint32_t m_timerId;
    const unsigned m_intervalMs;
    const int m_cx;
    const int m_cy;
    std::unique_ptr<CImage> m_snapshot;
    int m_nStep = -1; // -1: no fade running
    bool m_bFadeIn = false;
};
