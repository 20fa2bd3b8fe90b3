/*
 * Routes timer ticks and window messages through one virtual OnMessage, hides the window on
 * WM_CLOSE, and creates it top-level or as a child depending on whether a parent is given.
 */
#include "media/image_window.h"

ImageWindow::ImageWindow() : timers_(*this) {}

void ImageWindow::TimerTarget::OnTimer(std::uint32_t id) {
    platform::Message tick;
    tick.id = platform::WM_TIMER;
    tick.wParam = id;
    // The call is virtual, so an override in a derived class sees the tick first.
    owner_.OnMessage(tick);
}

ImageWindow::~ImageWindow() = default;

bool ImageWindow::Create(const CRect& rect, ImageWindow* parent, int controlId) {
    if (!parent) return CreateTopLevel(rect);
    if (!parent->IsCreated()) return false;
    return CreateChild(*parent, rect, controlId);
}

void ImageWindow::SetTimer(std::uint32_t id, unsigned intervalMs) {
    timers_.SetTimer(id, intervalMs);
}

void ImageWindow::KillTimer(std::uint32_t id) {
    timers_.KillTimer(id);
}

std::intptr_t ImageWindow::OnMessage(const platform::Message& message) {
    if (message.id == platform::WM_CLOSE) {
        Show(false);
        return 0;
    }
    return Window::OnMessage(message);
}
