// The private side of windows, shared by the files that make up the window class: the state
// behind a Window, the widget of an ordinary window, the message target behind a handle, and
// the small conversions between our types and Qt's. Only src/platform/ui/ includes it.
#pragma once

#include "platform/ui/window.h"
#include "platform/ui/window_widget.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <vector>

class QTimer;

namespace platform {

// The message target behind a window's handle, from Create to Destroy: the loop's handle
// table is the only table of windows. The window may delete it from inside one of its own
// handlers: nothing here touches it after the call.
class WindowTarget : public MessageTarget {
public:
    explicit WindowTarget(Window* window) : window_(window) {}

    std::intptr_t OnMessage(const Message& message) override;
    void OnTimer(std::uint32_t id) override;

    Window* Owner() const { return window_; }

private:
    Window* window_;
};

// Internal message: the top-level window's PreTranslateMessage, with the Message* in wParam
// and the target handle in lParam. Above every number the message maps use.
constexpr std::uint32_t kPreTranslate = 0xFFFF0001u;

struct ModalState {
    bool ended = false;
    bool gone = false;
    int code = -1;
};

struct Window::Impl {
    QPointer<QWidget> widget;
    WindowLink* link = nullptr;
    std::unique_ptr<WindowTarget> target;
    Window* parent = nullptr;      // parent of a child, owner of a top-level window
    std::vector<Window*> children; // child windows and owned top-level windows
    bool topLevel = false;
    unsigned styleBits = 0;
    int controlId = 0;
    bool destroying = false;

    // Painting: the composed surface, what is invalid and not yet painted (for UpdateWindow),
    // and the screen-format copy used where the screen cannot be written directly.
    std::vector<std::uint8_t> surface;
    CSize surfaceSize;
    QRegion invalid;
    QImage screenCopy;
    bool transparent = false;
    CSize lastSize{-1, -1};

    // Mouse.
    unsigned trackFlags = 0;
    unsigned hoverMs = 1;
    QPointer<QTimer> hoverTimer;
    bool inside = false;
    QPoint lastMouse;
    Cursor classCursor = Cursor::Arrow;
    bool focusOnClick = false;

    // Our own move or resize when the window manager runs none.
    int trackHit = HTNOWHERE;
    QPoint trackStart;
    QRect trackRect;
    CSize minTrack, maxTrack;
    bool wmHints = false;

    ModalState* modal = nullptr;

    // Lifetime: how many handlers of the window or of its children run now (HandlerScope),
    // and whether the object is to be deleted once none does.
    int handlerDepth = 0;
    bool deletePending = false;
};

// The mouse as every window shares it.
struct MouseState {
    Window* capture = nullptr;
    bool leftDown = false;
    QPoint lastPressGlobal;
};
MouseState& Mouse();

// The widget of an ordinary window: it paints the window's surface and turns Qt's events into
// the window's messages.
class WindowWidget : public QWidget, public WindowLink {
public:
    WindowWidget(QWidget* parent, Qt::WindowFlags flags);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void closeEvent(QCloseEvent* e) override;
};

// The state behind the nearest window of a widget of ours (null when none, or gone).
Window::Impl* ImplOfWidget(const QWidget* widget);

// Starts the wait for WM_MOUSEHOVER when the window asked for one.
void ArmHoverTimer(Window& window);

// Reports a change of the widget's size to the window as WM_SIZE, once per size.
void NoteSize(Window& window);

QRect ToQRect(const CRect& r);
CRect FromQRect(const QRect& r);
Qt::CursorShape ShapeOf(Cursor cursor);

std::intptr_t SendTo(Hwnd handle, std::uint32_t id, std::uintptr_t wParam = 0,
                     std::intptr_t lParam = 0);
bool PostTo(Hwnd handle, std::uint32_t id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

} // namespace platform
