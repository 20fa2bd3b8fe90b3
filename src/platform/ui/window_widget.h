// The Qt side of windows, for the platform's own controls and for tests: the widget behind a
// window, the window behind a widget, and the rules every widget of ours keeps.
//
// Rules for a widget that hosts a window (see EditControl for one):
//  - it derives from WindowLink too; its event() opens a LoopEntry (platform/core/loop.h),
//    calls WindowAccess::WidgetEvent and only then the base class's event();
//  - its owner pointer is cleared when the window is destroyed, so after every call into the
//    window it reads the pointer again before touching the window;
//  - it is never deleted directly: the window hands it to ReleaseWhenIdle, which deletes it
//    once the loop level it was destroyed at is idle.
// Only src/platform/ and the tests include this header.
#pragma once

#include "platform/ui/window.h"

#include <cstdint>

class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace platform {

// The window a widget of ours belongs to; null once the window is destroyed.
class WindowLink {
public:
    virtual ~WindowLink() = default;
    Window* owner = nullptr;
};

struct WindowAccess {
    // The widget behind a window (null when it does not exist).
    static QWidget* Widget(const Window& window);
    // The window of the nearest widget of ours that holds `widget` (null if none).
    static Window* FromWidget(const QWidget* widget);

    // Makes `window` a child of `parent` shown by `widget`, a widget of ours (it derives from
    // WindowLink) not yet parented; the window takes it. False, and the widget deleted, when
    // the window exists already or the parent does not.
    static bool CreateHostedChild(Window& window, Window& parent, const CRect& rect, int controlId,
                                  QWidget* widget);

    // Sends a message to the window through the loop (so handlers may destroy windows).
    static std::intptr_t Send(Window& window, std::uint32_t id, std::uintptr_t wParam = 0,
                              std::intptr_t lParam = 0);
    // Sends WM_COMMAND with (control id, code) to the window's parent.
    static void NotifyParent(Window& window, unsigned code);

    // Common handling for every hosted widget, called from its event handlers: WidgetEvent
    // first thing in event() (mouse enter and leave for WM_MOUSEHOVER and WM_MOUSELEAVE,
    // focus for WM_SETFOCUS and WM_KILLFOCUS; it never takes the event); MouseMessage from the
    // mouse handlers (the mouse messages; true when the event belongs to a move or resize in
    // progress and must go no further); KeyMessages from the key handlers (WM_KEYDOWN,
    // WM_KEYUP, WM_CHAR).
    static void WidgetEvent(QWidget* widget, QEvent* event);
    static bool MouseMessage(QWidget* widget, QMouseEvent* event);
    static void WheelMessage(QWidget* widget, QWheelEvent* event);
    static void KeyMessages(QWidget* widget, QKeyEvent* event);
    // Text an input method commits: one WM_CHAR per character, in Big5.
    static void InputMethodMessages(QWidget* widget, QInputMethodEvent* event);

    static Window::Impl& ImplOf(const Window& window);
};

} // namespace platform
