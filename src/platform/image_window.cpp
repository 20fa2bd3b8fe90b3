/*
 * Creates the window as top-level or child, passes timer calls to a member bound to it, and turns
 * closing into hiding.
 */
#include "platform/image_window.h"

namespace platform {

ImageWindow::ImageWindow() : timers_(*this) {}

ImageWindow::~ImageWindow() = default;

bool ImageWindow::Create(const CRect& rect, ImageWindow* parent, int controlId) {
    if (!parent) return CreateTopLevel(rect);
    // A parent not yet created is a failure, never a fall back to top-level.
    if (!parent->IsCreated()) return false;
    return CreateChild(*parent, rect, controlId);
}

void ImageWindow::SetTimer(std::uint32_t id, unsigned intervalMs) {
    timers_.SetTimer(id, intervalMs);
}

void ImageWindow::KillTimer(std::uint32_t id) {
    timers_.KillTimer(id);
}

std::intptr_t ImageWindow::OnMessage(const Message& message) {
    if (message.id == WM_CLOSE) {
        // Returning here keeps the message from the base handler.
        Show(false);
        return 0;
    }
    return Window::OnMessage(message);
}

} // namespace platform
