/*
 * Calls on a window act on the top-level Qt widget that holds it, so a child control may be passed
 * as well. Without a widget they do nothing, and the minimised query answers false. Bringing
 * forward goes in order: restore or show, then raise and activate.
 */
#include "platform/ui/foreground.h"

#include "platform/ui/window_impl.h"

#include <QApplication>

namespace platform {

namespace {

QWidget* TopLevelWidget(const Window& window) {
    QWidget* widget = WindowAccess::ImplOf(const_cast<Window&>(window)).widget;
    return widget ? widget->window() : nullptr;
}

} // namespace

void BringToForeground(Window& window) {
    QWidget* widget = TopLevelWidget(window);
    if (!widget) return;
    LoopEntry entry;
    // Tested before visibility because Qt still counts a minimised window as visible, so the other
    // branch would miss it.
    if (widget->isMinimized()) {
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->showNormal();
    } else if (!widget->isVisible()) {
        widget->show();
    }
    widget->raise();
    widget->activateWindow();
    // The box the window waits on goes above it, as the last active pop-up did.
    QWidget* modal = QApplication::activeModalWidget();
    // When the window is itself the active modal box, it has already been raised above.
    if (modal && modal != widget) {
        modal->raise();
        modal->activateWindow();
    }
}

void FlashWindow(Window& window) {
    QWidget* widget = TopLevelWidget(window);
    if (!widget) return;
    // 0: until the window is activated.
    QApplication::alert(widget, 0);
}

void MinimizeWindow(Window& window) {
    QWidget* widget = TopLevelWidget(window);
    if (!widget) return;
    LoopEntry entry;
    widget->showMinimized();
}

bool IsWindowMinimized(const Window& window) {
    QWidget* widget = TopLevelWidget(window);
    return widget && widget->isMinimized();
}

} // namespace platform
