// Qt's input events turned into the window's messages: mouse buttons, moves, the wheel, keys,
// typed and input-method text, focus, and the hover and leave reports a window asks for.
#include "platform/ui/key_codes.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_tracking.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace platform {

namespace {

std::uint32_t ButtonMessage(Qt::MouseButton button, QEvent::Type type) {
    static const std::uint32_t kMessages[3][3] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    };
    const int kind = type == QEvent::MouseButtonPress     ? 0
                     : type == QEvent::MouseButtonRelease ? 1
                                                          : 2;
    switch (button) {
    case Qt::LeftButton:
        return kMessages[0][kind];
    case Qt::RightButton:
        return kMessages[1][kind];
    case Qt::MiddleButton:
        return kMessages[2][kind];
    default:
        return 0;
    }
}

// One WM_CHAR per character, as long as the window lives through its handlers.
void SendTypedText(Hwnd handle, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        if (!IsWindow(handle)) return;
        SendTo(handle, WM_CHAR, Big5CharCode(c), 1);
    }
}

// A move at a point of the window: the cursor's say first, then the move itself.
void SendMouseMove(Hwnd handle, std::uintptr_t keys, const QPoint& local) {
    SendTo(handle, WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
    SendTo(handle, WM_MOUSEMOVE, keys, MakeLParam(local.x(), local.y()));
}

} // namespace

void ArmHoverTimer(Window& window) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    if (!(impl.trackFlags & TME_HOVER) || !impl.widget) return;
    if (!impl.hoverTimer) {
        auto* timer = new QTimer(impl.widget);
        timer->setSingleShot(true);
        QWidget* widget = impl.widget;
        QObject::connect(timer, &QTimer::timeout, widget, [widget] {
            Window::Impl* current = ImplOfWidget(widget);
            if (!current || !(current->trackFlags & TME_HOVER) || !current->inside) return;
            current->trackFlags &= ~TME_HOVER;
            PostTo(current->target->Handle(), WM_MOUSEHOVER,
                   KeyState(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                   MakeLParam(current->lastMouse.x(), current->lastMouse.y()));
        });
        impl.hoverTimer = timer;
    }
    impl.hoverTimer->start(static_cast<int>(std::max(impl.hoverMs, 1u)));
}

void WindowAccess::WidgetEvent(QWidget* widget, QEvent* event) {
    Window::Impl* impl = ImplOfWidget(widget);
    if (!impl) return;
    switch (event->type()) {
    case QEvent::Enter: {
        impl->inside = true;
        // The pointer coming in is a move, as the system the program was written for reports
        // it: Qt sends no move when the pointer comes back from outside the program's window
        // to the point where it last moved inside, and a button would never show its hover
        // look again. Only the window right under the pointer hears it, and none while
        // another window holds the mouse.
        const QPoint local = static_cast<QEnterEvent*>(event)->position().toPoint();
        if (widget->childAt(local) || Mouse().capture || impl->trackHit != HTNOWHERE) break;
        impl->lastMouse = local;
        SendMouseMove(
            impl->target->Handle(),
            KeyState(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()), local);
        break;
    }
    case QEvent::Leave:
        impl->inside = false;
        if (impl->trackFlags & TME_LEAVE) PostTo(impl->target->Handle(), WM_MOUSELEAVE, 0, 0);
        impl->trackFlags = 0;
        break;
    case QEvent::FocusIn:
        SendTo(impl->target->Handle(), WM_SETFOCUS);
        break;
    case QEvent::FocusOut:
        SendTo(impl->target->Handle(), WM_KILLFOCUS);
        break;
    default:
        break;
    }
}

bool WindowAccess::MouseMessage(QWidget* widget, QMouseEvent* event) {
    auto* link = dynamic_cast<WindowLink*>(widget);
    if (!link || !link->owner) return true;
    Window::Impl& impl = WindowAccess::ImplOf(*link->owner);
    const QPoint local = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    const Hwnd handle = impl.target->Handle();
    const std::uintptr_t keys = KeyState(event->buttons(), event->modifiers());
    const std::intptr_t point = MakeLParam(local.x(), local.y());
    impl.lastMouse = local;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton) {
            Mouse().leftDown = true;
            Mouse().lastPressGlobal = global;
        }
        if (impl.focusOnClick) {
            widget->setFocus(Qt::MouseFocusReason);
            if (!link->owner) return true; // gone in its WM_SETFOCUS handler
        }
        if (event->button() == Qt::LeftButton && WindowAccess::ImplOf(*link->owner).topLevel) {
            const int hit = link->owner->OnNcHitTest(CPoint(local.x(), local.y()));
            if (hit != HTCLIENT && hit != HTNOWHERE) {
                SendTo(handle, WM_NCLBUTTONDOWN, static_cast<std::uintptr_t>(hit),
                       MakeLParam(global.x(), global.y()));
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton) {
            Mouse().leftDown = false;
            if (impl.trackHit != HTNOWHERE) {
                EndTrack(impl);
                return true;
            }
        }
        break;
    case QEvent::MouseMove:
        if (impl.trackHit != HTNOWHERE) {
            TrackTo(*link->owner, global);
            return true;
        }
        ArmHoverTimer(*link->owner);
        SendMouseMove(handle, keys, local);
        return false;
    default:
        break;
    }
    if (const std::uint32_t id = ButtonMessage(event->button(), event->type()))
        SendTo(handle, id, keys, point);
    return false;
}

void WindowAccess::WheelMessage(QWidget* widget, QWheelEvent* event) {
    Window::Impl* impl = ImplOfWidget(widget);
    if (!impl) return;
    const QPoint global = event->globalPosition().toPoint();
    const int delta = event->angleDelta().y();
    const std::uintptr_t wParam =
        (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(delta)) << 16) |
        KeyState(event->buttons(), event->modifiers());
    SendTo(impl->target->Handle(), WM_MOUSEWHEEL, wParam, MakeLParam(global.x(), global.y()));
}

void WindowAccess::KeyMessages(QWidget* widget, QKeyEvent* event) {
    event->accept();
    Window::Impl* impl = ImplOfWidget(widget);
    if (!impl) return;
    const Hwnd handle = impl->target->Handle();
    const unsigned vk = VirtualKey(event->key());
    if (event->type() == QEvent::KeyRelease) {
        if (vk != 0) SendTo(handle, WM_KEYUP, vk, static_cast<std::intptr_t>(0xC0000001u));
        return;
    }
    if (vk != 0) SendTo(handle, WM_KEYDOWN, vk, event->isAutoRepeat() ? (1 | (1 << 30)) : 1);
    SendTypedText(handle, event->text());
}

void WindowAccess::InputMethodMessages(QWidget* widget, QInputMethodEvent* event) {
    event->accept();
    Window::Impl* impl = ImplOfWidget(widget);
    if (!impl) return;
    // Only committed text is typed; the composition in progress belongs to the input method.
    SendTypedText(impl->target->Handle(), event->commitString());
}

} // namespace platform
