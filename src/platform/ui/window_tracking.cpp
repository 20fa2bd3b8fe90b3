/*
 * Moves or resizes a top-level window by mouse, handing the job to the window manager where it
 * accepts and otherwise running a track kept in Window::Impl. BeginTrack stores the hit code,
 * press point and starting rectangle and grabs the mouse; TrackTo works out each new rectangle
 * from those, and EndTrack lets the mouse go. A trackHit of HTNOWHERE means no such track runs.
 */
#include "platform/ui/window_tracking.h"

#include "platform/ui/window_impl.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace platform {

bool IsBorder(int hit) {
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

namespace {

Qt::Edges EdgesOf(int hit) {
    switch (hit) {
    case HTLEFT:
        return Qt::LeftEdge;
    case HTRIGHT:
        return Qt::RightEdge;
    case HTTOP:
        return Qt::TopEdge;
    case HTBOTTOM:
        return Qt::BottomEdge;
    case HTTOPLEFT:
        return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
        return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

} // namespace

void EndTrack(Window::Impl& impl) {
    if (impl.trackHit == HTNOWHERE) return;
    // Cleared before the release, so that anything the release sets off finds no track running.
    impl.trackHit = HTNOWHERE;
    if (impl.widget) impl.widget->releaseMouse();
}

void SetWmSizeHints(Window::Impl& impl, bool on) {
    if (!impl.widget || on == impl.wmHints) return;
    QWindow* handle = impl.widget->windowHandle();
    if (!handle) return;
    impl.wmHints = on;
    const QSize none(0, 0), unlimited(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    handle->setMinimumSize(
        on && impl.minTrack != CSize() ? QSize(impl.minTrack.cx, impl.minTrack.cy) : none);
    // A zero on one axis leaves that axis free: (800, 0) caps the width at 800 but not the height.
    handle->setMaximumSize(on && impl.maxTrack != CSize()
                               ? QSize(impl.maxTrack.cx > 0 ? impl.maxTrack.cx : QWIDGETSIZE_MAX,
                                       impl.maxTrack.cy > 0 ? impl.maxTrack.cy : QWIDGETSIZE_MAX)
                               : unlimited);
}

namespace {

int Clamp(int value, int minimum, int maximum) {
    value = std::max(value, std::max(minimum, 1));
    // The maximum is applied last and wins over a larger minimum: (50, 100, 80) gives 100, then
    // 80. Zero or less means no maximum.
    return maximum > 0 ? std::min(value, maximum) : value;
}

} // namespace

void TrackTo(Window& window, const QPoint& global) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    // Measured from the press, not from the previous move, so clamped steps do not add up to a
    // drift.
    const QPoint delta = global - impl.trackStart;
    QRect r = impl.trackRect;
    if (impl.trackHit == HTCAPTION) {
        r.translate(delta);
    } else {
        const Qt::Edges edges = EdgesOf(impl.trackHit);
        // Here right and bottom lie one past the last pixel, unlike QRect::right(), so differences
        // are true sizes.
        int left = r.left(), top = r.top(), right = r.left() + r.width(),
            bottom = r.top() + r.height();
        // The opposite edge stays put: with edges at 100 and 300 and a minimum of 150, dragging
        // the left edge by +80 asks for 120, gets 150, and left becomes 150.
        if (edges & Qt::LeftEdge)
            left = right - Clamp(right - (left + delta.x()), impl.minTrack.cx, impl.maxTrack.cx);
        if (edges & Qt::RightEdge)
            right = left + Clamp(right + delta.x() - left, impl.minTrack.cx, impl.maxTrack.cx);
        if (edges & Qt::TopEdge)
            top = bottom - Clamp(bottom - (top + delta.y()), impl.minTrack.cy, impl.maxTrack.cy);
        if (edges & Qt::BottomEdge)
            bottom = top + Clamp(bottom + delta.y() - top, impl.minTrack.cy, impl.maxTrack.cy);
        r = QRect(left, top, right - left, bottom - top);
    }
    window.Move(FromQRect(r));
}

bool BeginTrack(Window& window, int hit) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    if (!impl.widget || !impl.topLevel || !impl.widget->isVisible()) return false;
    if (!Mouse().leftDown && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
    if (QWindow* handle = impl.widget->windowHandle()) {
        if (hit != HTCAPTION) SetWmSizeHints(impl, true);
        if (hit == HTCAPTION ? handle->startSystemMove() : handle->startSystemResize(EdgesOf(hit)))
            return true;
    }
    if (Mouse().capture) Window::ReleaseCapture();
    impl.trackHit = hit;
    // The press point, not the current one, so movement since the press counts in the first
    // TrackTo.
    impl.trackStart = Mouse().lastPressGlobal;
    impl.trackRect = impl.widget->geometry();
    impl.widget->grabMouse();
    return true;
}

} // namespace platform
