// The widget of an ordinary window: every Qt event becomes a message through WindowAccess,
// inside a LoopEntry, so a handler may destroy windows or run a nested loop.
#include "platform/ui/window_impl.h"

#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>

namespace platform {

WindowWidget::WindowWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Any window may take typed text, from the keyboard or from an input method.
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

bool WindowWidget::event(QEvent* e) {
    LoopEntry entry;
    WindowAccess::WidgetEvent(this, e);
    return QWidget::event(e);
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    if (owner) NoteSize(*owner);
}

void WindowWidget::mousePressEvent(QMouseEvent* e) {
    // A press outside a popup is Qt's: it closes the popup (closeEvent, WM_CLOSE). The popup's
    // window never sees the press.
    if (windowType() == Qt::Popup && !rect().contains(e->position().toPoint())) {
        QWidget::mousePressEvent(e);
        return;
    }
    WindowAccess::MouseMessage(this, e);
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* e) {
    WindowAccess::MouseMessage(this, e);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    WindowAccess::MouseMessage(this, e);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* e) {
    WindowAccess::MouseMessage(this, e);
}

void WindowWidget::wheelEvent(QWheelEvent* e) {
    WindowAccess::WheelMessage(this, e);
}

void WindowWidget::keyPressEvent(QKeyEvent* e) {
    WindowAccess::KeyMessages(this, e);
    // Escape closes a popup that is still open once its window has seen the key; a popup
    // that keeps Escape takes it in PreTranslateMessage.
    if (owner && windowType() == Qt::Popup && isVisible() && e->key() == Qt::Key_Escape) close();
}

void WindowWidget::keyReleaseEvent(QKeyEvent* e) {
    WindowAccess::KeyMessages(this, e);
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* e) {
    WindowAccess::InputMethodMessages(this, e);
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method's window goes where typing happens: the window's client area.
    if (query == Qt::ImCursorRectangle) return QRect(0, 0, 1, height());
    return QWidget::inputMethodQuery(query);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
    // Whether the window goes is its own decision, taken in its WM_CLOSE handler.
    e->ignore();
    if (owner) WindowAccess::Send(*owner, WM_CLOSE);
}

} // namespace platform
