/*
 * Runs a timed fade by redrawing a snapshot into the canvas at a rising level. m_nStep is both the
 * level and the running flag: Start sets it to 0, Step raises it, and -1 means idle.
 */
#include "lobby/screen_fade.h"

#include "media/image_fades.h"
#include "platform/ui/window.h"

#include <utility>

CScreenFade::CScreenFade(platform::Window& window, CDib& canvas, std::uint32_t timerId,
                         unsigned intervalMs, int cx, int cy)
    : m_window(window), m_canvas(canvas), m_timerId(timerId), m_intervalMs(intervalMs), m_cx(cx),
      m_cy(cy) {}

void CScreenFade::Start(std::unique_ptr<CImage> snapshot, bool fadeIn) {
    m_snapshot = std::move(snapshot);
    m_bFadeIn = fadeIn;
    m_nStep = 0;
    Draw(0);
    m_window.SetTimer(m_timerId, m_intervalMs);
}

bool CScreenFade::Step() {
    if (!IsRunning()) {
        m_window.KillTimer(m_timerId);
        return false;
    }
    ++m_nStep;
    // Start has drawn level 0 and ticks 1 to 15 draw theirs; tick 16 draws nothing and only ends
    // the fade.
    if (m_nStep < kSteps) {
        Draw(m_nStep);
        return false;
    }
    m_window.KillTimer(m_timerId);
    m_nStep = -1;
    m_snapshot.reset();
    return true;
}

// The snapshot stays held until the next Start replaces it.
void CScreenFade::Stop() {
    m_window.KillTimer(m_timerId);
    m_nStep = -1;
}

void CScreenFade::Draw(int level) {
    if (m_bFadeIn)
        CopyFadeFromBlack(m_canvas, m_snapshot.get(), 0, 0, 0, 0, m_cx, m_cy, level);
    else
        CopyFadeToBlack(m_canvas, m_snapshot.get(), 0, 0, 0, 0, m_cx, m_cy, level);
    m_window.Invalidate();
}
