// Each window is one QWidget of ours; its handle belongs to a small message target made at
// Create and deleted at Destroy, so the loop drops what is posted to a destroyed window. Every
// call from Qt into the window goes through SendMessage, so a handler that destroys windows or
// runs a nested loop is inside the loop's handler count; the widgets themselves are deleted
// only when no Qt handler of ours is on the stack (QtEntryScope), since Qt must not lose a
// widget while it delivers an event to it.
#include "platform/ui/window.h"

#include "platform/core/text.h"
#include "platform/ui/display.h"
#include "platform/ui/window_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Internal message: the top-level window's PreTranslateMessage, with the Message* in wParam
// and the target handle in lParam. Above every number the message maps use.
constexpr std::uint32_t kPreTranslate = 0xFFFF0001u;
constexpr QEvent::Type kReapEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A2);

// ---- Deferred deletion of widgets ------------------------------------------------------------

int g_entryDepth = 0;
std::vector<QPointer<QWidget>> g_doomed;
bool g_reapPosted = false;

void Reap() {
    while (!g_doomed.empty()) {
        std::vector<QPointer<QWidget>> batch;
        batch.swap(g_doomed);
        for (QPointer<QWidget>& widget : batch)
            delete widget.data(); // a child already gone with its parent is null here
    }
}

class Reaper : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kReapEvent) return QObject::event(e);
        g_reapPosted = false;
        if (g_entryDepth == 0) Reap();
        return true;
    }
};

void PostReap() {
    if (g_reapPosted || g_doomed.empty()) return;
    static Reaper* reaper = new Reaper;
    g_reapPosted = true;
    QCoreApplication::postEvent(reaper, new QEvent(kReapEvent));
}

void DoomWidget(QWidget* widget) {
    // Taking the focus away first keeps Qt from handing it to another widget of the same
    // window, whose object may be in the middle of its own destruction.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus))) focus->clearFocus();
    widget->hide();
    g_doomed.emplace_back(widget);
    if (g_entryDepth == 0) Reap();
}

// ---- Handles ---------------------------------------------------------------------------------

std::uint64_t KeyOf(Hwnd handle) {
    return (static_cast<std::uint64_t>(handle.generation) << 32) | handle.index;
}

class WindowTarget;
std::unordered_map<std::uint64_t, WindowTarget*>& Targets() {
    static auto* targets = new std::unordered_map<std::uint64_t, WindowTarget*>;
    return *targets;
}

// The message target behind a window's handle, from Create to Destroy. The window may delete
// it from inside one of its own handlers: nothing here touches it after the call.
class WindowTarget : public MessageTarget {
public:
    explicit WindowTarget(Window* window) : window_(window) { Targets()[KeyOf(Handle())] = this; }
    ~WindowTarget() override { Targets().erase(KeyOf(Handle())); }

    std::intptr_t OnMessage(const Message& message) override {
        Window* window = window_;
        if (message.id == kPreTranslate) {
            const auto* keyMessage = reinterpret_cast<const Message*>(message.wParam);
            return window->PreTranslateMessage(LParamToHwnd(message.lParam), *keyMessage) ? 1 : 0;
        }
        return window->OnMessage(message);
    }

    void OnTimer(std::uint32_t id) override {
        Message message;
        message.id = WM_TIMER;
        message.wParam = id;
        window_->OnMessage(message);
    }

    Window* Owner() const { return window_; }

private:
    Window* window_;
};

// ---- Shared state of the mouse -----------------------------------------------------------

Window* g_capture = nullptr;
bool g_leftDown = false;
QPoint g_lastPressGlobal;
int g_busyCursor = 0;

// ---- Conversions -------------------------------------------------------------------------

QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

CRect FromQRect(const QRect& r) {
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

Qt::CursorShape ShapeOf(Cursor cursor) {
    switch (cursor) {
    case Cursor::Arrow:
        return Qt::ArrowCursor;
    case Cursor::Hand:
        return Qt::PointingHandCursor;
    case Cursor::Wait:
        return Qt::WaitCursor;
    case Cursor::IBeam:
        return Qt::IBeamCursor;
    case Cursor::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case Cursor::SizeNESW:
        return Qt::SizeBDiagCursor;
    case Cursor::SizeNS:
        return Qt::SizeVerCursor;
    case Cursor::SizeWE:
        return Qt::SizeHorCursor;
    case Cursor::SizeAll:
        return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

bool IsBorder(int hit) {
    return hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
}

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

unsigned VirtualKey(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<unsigned>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    static const std::pair<int, unsigned> kKeys[] = {
        {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_TAB},     {Qt::Key_Return, VK_RETURN},
        {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
        {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},
        {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Colon, 0xBA},
        {Qt::Key_Equal, 0xBB},         {Qt::Key_Plus, 0xBB},
        {Qt::Key_Comma, 0xBC},         {Qt::Key_Less, 0xBC},
        {Qt::Key_Minus, 0xBD},         {Qt::Key_Underscore, 0xBD},
        {Qt::Key_Period, 0xBE},        {Qt::Key_Greater, 0xBE},
        {Qt::Key_Slash, 0xBF},         {Qt::Key_Question, 0xBF},
        {Qt::Key_QuoteLeft, 0xC0},     {Qt::Key_AsciiTilde, 0xC0},
        {Qt::Key_BracketLeft, 0xDB},   {Qt::Key_BraceLeft, 0xDB},
        {Qt::Key_Backslash, 0xDC},     {Qt::Key_Bar, 0xDC},
        {Qt::Key_BracketRight, 0xDD},  {Qt::Key_BraceRight, 0xDD},
        {Qt::Key_Apostrophe, 0xDE},    {Qt::Key_QuoteDbl, 0xDE},
    };
    for (const auto& [qtKey, vk] : kKeys) {
        if (qtKey == key) return vk;
    }
    return 0;
}

std::uintptr_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uintptr_t keys = 0;
    if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

// A typed character as WM_CHAR carries it: a single byte, or lead and trail byte of a Big5
// double-byte character in the high and low byte.
std::uintptr_t Big5CharCode(char32_t codePoint) {
    const std::string big5 = Utf8ToBig5(QString::fromUcs4(&codePoint, 1).toStdString());
    if (big5.size() == 2) {
        return (static_cast<std::uintptr_t>(static_cast<unsigned char>(big5[0])) << 8) |
               static_cast<unsigned char>(big5[1]);
    }
    return big5.empty() ? 0 : static_cast<unsigned char>(big5[0]);
}

std::intptr_t SendTo(Hwnd handle, std::uint32_t id, std::uintptr_t wParam = 0,
                     std::intptr_t lParam = 0) {
    Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return SendMessage(handle, message);
}

bool PostTo(Hwnd handle, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
    Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return PostMessage(handle, message);
}

// ---- The widget of an ordinary window ----------------------------------------------------

class WindowWidget : public QWidget, public WindowLink {
public:
    WindowWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    bool event(QEvent* e) override {
        QtEntryScope scope;
        WindowAccess::WidgetEvent(this, e);
        return QWidget::event(e);
    }

    void paintEvent(QPaintEvent* e) override;

    void resizeEvent(QResizeEvent*) override;

    void mousePressEvent(QMouseEvent* e) override { WindowAccess::MouseMessage(this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { WindowAccess::MouseMessage(this, e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { WindowAccess::MouseMessage(this, e); }
    void mouseMoveEvent(QMouseEvent* e) override { WindowAccess::MouseMessage(this, e); }
    void wheelEvent(QWheelEvent* e) override { WindowAccess::WheelMessage(this, e); }
    void keyPressEvent(QKeyEvent* e) override { WindowAccess::KeyMessages(this, e); }
    void keyReleaseEvent(QKeyEvent* e) override { WindowAccess::KeyMessages(this, e); }

    void closeEvent(QCloseEvent* e) override {
        // Whether the window goes is its own decision, taken in its WM_CLOSE handler.
        e->ignore();
        if (owner) WindowAccess::Send(*owner, WM_CLOSE);
    }
};

} // namespace

// ---- Window state --------------------------------------------------------------------------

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
    std::shared_ptr<int> life = std::make_shared<int>(0); // expires with the object

    // Painting.
    std::vector<std::uint8_t> surface;
    CSize surfaceSize;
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
};

namespace {

Window::Impl* ImplOfWidget(const QWidget* widget);

// ---- Application-wide key filter ---------------------------------------------------------

// Sees every key before the widget it is meant for: the top-level window's
// PreTranslateMessage first, then Enter and Escape for dialogs.
// It sees the objects of every library, among them items whose classes keep their type
// information private: the sanitizer's dynamic-type check cannot tell those apart from
// garbage, so it is off here.
class KeyRouter : public QObject {
public:
    __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (!object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isEnabled()) return false;
        Window* target = WindowAccess::FromWidget(widget);
        if (!target) return false;
        Window* top = target->TopLevel();
        if (!top || !top->IsEnabled()) return false;

        QtEntryScope scope;
        auto* key = static_cast<QKeyEvent*>(e);
        const bool press = e->type() == QEvent::KeyPress;
        const unsigned vk = VirtualKey(key->key());
        const Hwnd targetHandle = target->Handle();
        const Hwnd topHandle = top->Handle();
        if (vk != 0) {
            Message keyMessage;
            keyMessage.id = press ? WM_KEYDOWN : WM_KEYUP;
            keyMessage.wParam = vk;
            keyMessage.lParam = press ? (key->isAutoRepeat() ? (1 | (1 << 30)) : 1)
                                      : static_cast<std::intptr_t>(0xC0000001u);
            if (SendTo(topHandle, kPreTranslate, reinterpret_cast<std::uintptr_t>(&keyMessage),
                       HwndToLParam(targetHandle))) {
                return true;
            }
        }
        if (!press || (vk != VK_RETURN && vk != VK_ESCAPE)) return false;
        if (key->modifiers() & Qt::AltModifier) return false;
        top = Window::FromHandle(topHandle);
        if (!top) return true; // the window went in its own PreTranslateMessage
        if (!(WindowAccess::ImplOf(*top).styleBits & kWindowDialog)) return false;
        target = Window::FromHandle(targetHandle);
        if (target && target->WantsDialogKey(vk)) return false;
        SendTo(topHandle, WM_COMMAND, MakeWParam(vk == VK_RETURN ? IDOK : IDCANCEL, 0), 0);
        return true;
    }
};

void InstallKeyRouter() {
    static KeyRouter* router = nullptr;
    if (router) return;
    router = new KeyRouter;
    QCoreApplication::instance()->installEventFilter(router);
}

void NoteSize(Window& window) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    if (!impl.widget) return;
    const CSize size(impl.widget->width(), impl.widget->height());
    if (size == impl.lastSize) return;
    impl.lastSize = size;
    WindowAccess::Send(window, WM_SIZE, 0, MakeLParam(size.cx, size.cy));
}

void EndTrack(Window::Impl& impl) {
    if (impl.trackHit == HTNOWHERE) return;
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
    handle->setMaximumSize(on && impl.maxTrack != CSize()
                               ? QSize(impl.maxTrack.cx > 0 ? impl.maxTrack.cx : QWIDGETSIZE_MAX,
                                       impl.maxTrack.cy > 0 ? impl.maxTrack.cy : QWIDGETSIZE_MAX)
                               : unlimited);
}

int Clamp(int value, int minimum, int maximum) {
    value = std::max(value, std::max(minimum, 1));
    return maximum > 0 ? std::min(value, maximum) : value;
}

void TrackTo(Window& window, const QPoint& global) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    const QPoint delta = global - impl.trackStart;
    QRect r = impl.trackRect;
    if (impl.trackHit == HTCAPTION) {
        r.translate(delta);
    } else {
        const Qt::Edges edges = EdgesOf(impl.trackHit);
        int left = r.left(), top = r.top(), right = r.left() + r.width(),
            bottom = r.top() + r.height();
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
    if (!g_leftDown && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return false;
    if (QWindow* handle = impl.widget->windowHandle()) {
        if (hit != HTCAPTION) SetWmSizeHints(impl, true);
        if (hit == HTCAPTION ? handle->startSystemMove() : handle->startSystemResize(EdgesOf(hit)))
            return true;
    }
    if (g_capture) Window::ReleaseCapture();
    impl.trackHit = hit;
    impl.trackStart = g_lastPressGlobal;
    impl.trackRect = impl.widget->geometry();
    impl.widget->grabMouse();
    return true;
}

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

Window::Impl* ImplOfWidget(const QWidget* widget) {
    const auto* link = dynamic_cast<const WindowLink*>(widget);
    if (!link || !link->owner) return nullptr;
    return &WindowAccess::ImplOf(*link->owner);
}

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

MouseButton ButtonOf(std::uint32_t id) {
    switch (id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return MouseButton::Left;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

MouseAction ActionOf(std::uint32_t id) {
    switch (id) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return MouseAction::Down;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return MouseAction::Up;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        return MouseAction::DoubleClick;
    default:
        return MouseAction::Move;
    }
}

} // namespace

// ---- Hooks of hosted widgets ---------------------------------------------------------------

QtEntryScope::QtEntryScope() {
    ++g_entryDepth;
}

QtEntryScope::~QtEntryScope() {
    if (--g_entryDepth == 0) PostReap();
}

Window::Impl& WindowAccess::ImplOf(const Window& window) {
    return *window.impl_;
}

QWidget* WindowAccess::Widget(const Window& window) {
    return window.impl_->widget.data();
}

Window* WindowAccess::FromWidget(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (const auto* link = dynamic_cast<const WindowLink*>(widget)) return link->owner;
    }
    return nullptr;
}

std::intptr_t WindowAccess::Send(Window& window, std::uint32_t id, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
    return SendTo(window.Handle(), id, wParam, lParam);
}

void WindowAccess::NotifyParent(Window& window, unsigned code) {
    Window* parent = window.Parent();
    if (!parent) return;
    SendTo(parent->Handle(), WM_COMMAND,
           MakeWParam(static_cast<unsigned>(window.ControlId()), code),
           HwndToLParam(window.Handle()));
}

void WindowAccess::WidgetEvent(QWidget* widget, QEvent* event) {
    Window::Impl* impl = ImplOfWidget(widget);
    if (!impl) return;
    switch (event->type()) {
    case QEvent::Enter:
        impl->inside = true;
        break;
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
    Window::Impl& impl = *link->owner->impl_;
    const QPoint local = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    const Hwnd handle = impl.target->Handle();
    const std::uintptr_t keys = KeyState(event->buttons(), event->modifiers());
    const std::intptr_t point = MakeLParam(local.x(), local.y());
    impl.lastMouse = local;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton) {
            g_leftDown = true;
            g_lastPressGlobal = global;
        }
        if (impl.focusOnClick) {
            widget->setFocus(Qt::MouseFocusReason);
            if (!link->owner) return true; // gone in its WM_SETFOCUS handler
        }
        if (event->button() == Qt::LeftButton && link->owner->impl_->topLevel) {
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
            g_leftDown = false;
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
        SendTo(handle, WM_SETCURSOR, 0, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
        SendTo(handle, WM_MOUSEMOVE, keys, point);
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
    for (char32_t c : event->text().toUcs4()) {
        if (!IsWindow(handle)) return;
        SendTo(handle, WM_CHAR, Big5CharCode(c), 1);
    }
}

bool WindowAccess::CreateHostedChild(Window& window, Window& parent, const CRect& rect,
                                     int controlId, QWidget* widget) {
    auto* link = dynamic_cast<WindowLink*>(widget);
    if (!link || window.impl_->target || !parent.impl_->widget) {
        delete widget;
        return false;
    }
    widget->setParent(parent.impl_->widget);
    Window::Impl& impl = *window.impl_;
    impl.widget = widget;
    impl.link = link;
    link->owner = &window;
    impl.target = std::make_unique<WindowTarget>(&window);
    impl.parent = &parent;
    impl.topLevel = false;
    impl.controlId = controlId;
    parent.impl_->children.push_back(&window);
    widget->setGeometry(ToQRect(rect));
    widget->setCursor(ShapeOf(impl.classCursor));
    widget->hide();
    NoteSize(window);
    return true;
}

// ---- Window ----------------------------------------------------------------------------------

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    if (!impl_->target) return;
    // The subclass is gone already: no WM_DESTROY, only the teardown.
    impl_->destroying = true;
    Teardown();
}

bool Window::CreateTopLevel(const CRect& rect, Window* owner, unsigned style) {
    if (impl_->target) return false;
    if (owner && !owner->impl_->widget) return false;
    InstallKeyRouter();
    Qt::WindowFlags flags = (style & kWindowTool) ? Qt::Tool : Qt::Window;
    flags |= Qt::FramelessWindowHint;
    if (style & kWindowTopMost) flags |= Qt::WindowStaysOnTopHint;
    auto* widget = new WindowWidget(nullptr, flags);
    if (style & kWindowNoActivate) widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_QuitOnClose, false);

    Impl& impl = *impl_;
    impl.widget = widget;
    impl.link = widget;
    widget->owner = this;
    impl.target = std::make_unique<WindowTarget>(this);
    impl.parent = owner;
    impl.topLevel = true;
    impl.styleBits = style;
    impl.controlId = 0;
    if (owner) {
        owner->impl_->children.push_back(this);
        widget->winId();
        owner->impl_->widget->winId();
        widget->windowHandle()->setTransientParent(owner->impl_->widget->windowHandle());
    }
    QRect geometry = ToQRect(rect);
    geometry.setSize(geometry.size().expandedTo(QSize(1, 1)));
    widget->setGeometry(geometry);
    widget->setCursor(ShapeOf(impl.classCursor));
    NoteSize(*this);
    return true;
}

bool Window::CreateChild(Window& parent, const CRect& rect, int controlId) {
    if (impl_->target || !parent.impl_->widget) return false;
    InstallKeyRouter();
    return WindowAccess::CreateHostedChild(*this, parent, rect, controlId,
                                           new WindowWidget(nullptr, Qt::Widget));
}

void Window::Destroy() {
    if (!impl_->target || impl_->destroying) return;
    impl_->destroying = true;
    const std::weak_ptr<int> alive = impl_->life;
    WindowAccess::Send(*this, WM_DESTROY);
    // The handler may have deleted the object, or a parent's destruction torn it down.
    if (alive.expired() || !impl_->target) return;
    Teardown();
}

void Window::Teardown() {
    Impl& impl = *impl_;
    // Children and owned windows first, by handle: a child's WM_DESTROY may delete others.
    std::vector<Hwnd> children;
    for (Window* child : impl.children)
        children.push_back(child->Handle());
    for (Hwnd child : children) {
        if (Window* w = FromHandle(child)) w->Destroy();
    }
    // A child still there is in the middle of its own Destroy: it goes with its parent.
    while (!impl.children.empty()) {
        Window* child = impl.children.back();
        child->impl_->destroying = true;
        child->Teardown();
    }
    if (impl.parent) {
        auto& siblings = impl.parent->impl_->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    if (impl.modal) {
        impl.modal->ended = impl.modal->gone = true;
        impl.modal = nullptr;
    }
    if (g_capture == this) {
        g_capture = nullptr;
        if (impl.widget) impl.widget->releaseMouse();
    }
    EndTrack(impl);

    impl.target.reset(); // the handle is stale from here on
    QWidget* widget = impl.widget.data();
    if (widget) impl.link->owner = nullptr;
    impl.widget = nullptr;
    impl.link = nullptr;
    impl.parent = nullptr;
    impl.surface.clear();
    impl.surface.shrink_to_fit();
    impl.surfaceSize = CSize();
    impl.lastSize = CSize(-1, -1);
    impl.trackFlags = 0;
    impl.inside = false;
    impl.wmHints = false;
    impl.destroying = false;
    if (widget) DoomWidget(widget);
}

bool Window::IsCreated() const {
    return impl_->target != nullptr;
}

Hwnd Window::Handle() const {
    return impl_->target ? impl_->target->Handle() : Hwnd();
}

Window* Window::FromHandle(Hwnd handle) {
    auto it = Targets().find(KeyOf(handle));
    return it == Targets().end() ? nullptr : it->second->Owner();
}

int Window::ControlId() const {
    return impl_->controlId;
}

Window* Window::Parent() const {
    return impl_->parent;
}

Window* Window::TopLevel() {
    Window* w = this;
    while (w && !w->impl_->topLevel)
        w = w->impl_->parent;
    return w;
}

Window* Window::GetChild(int controlId) const {
    for (Window* child : impl_->children) {
        if (!child->impl_->topLevel && child->impl_->controlId == controlId) return child;
    }
    return nullptr;
}

std::intptr_t Window::OnMessage(const Message& message) {
    switch (message.id) {
    case WM_PAINT:
        OnPaint(*reinterpret_cast<const PixelView*>(message.lParam));
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<std::uint32_t>(message.wParam));
        return 0;
    case WM_SETCURSOR:
        if (impl_->widget) impl_->widget->setCursor(ShapeOf(impl_->classCursor));
        return 1;
    case WM_NCLBUTTONDOWN: {
        const int hit = static_cast<int>(message.wParam);
        if (hit == HTCAPTION) BeginSystemMove();
        if (IsBorder(hit)) BeginSystemResize(hit);
        return 0;
    }
    case WM_LBUTTONUP:
        EndTrack(*impl_);
        break;
    case WM_COMMAND:
        if (HighWord(message.wParam) != 0) return 0;
        if (LowWord(message.wParam) == IDOK) OnOK();
        if (LowWord(message.wParam) == IDCANCEL) OnCancel();
        return 0;
    case WM_CLOSE:
        if (impl_->styleBits & kWindowDialog)
            OnCancel();
        else
            Destroy();
        return 0;
    default:
        break;
    }

    MouseEvent mouse;
    mouse.keys = message.wParam & 0xFFFF;
    mouse.point = CPoint(GetXLParam(message.lParam), GetYLParam(message.lParam));
    switch (message.id) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        mouse.action = ActionOf(message.id);
        mouse.button = ButtonOf(message.id);
        OnMouse(mouse);
        return 0;
    case WM_MOUSEWHEEL:
        mouse.action = MouseAction::Wheel;
        mouse.point = ScreenToClient(mouse.point);
        mouse.wheelDelta = static_cast<std::int16_t>(HighWord(message.wParam));
        OnMouse(mouse);
        return 0;
    case WM_MOUSEHOVER:
        mouse.action = MouseAction::Hover;
        OnMouse(mouse);
        return 0;
    case WM_MOUSELEAVE:
        OnMouse(MouseEvent{MouseAction::Leave, MouseButton::None, CPoint(), 0, 0});
        return 0;
    default:
        break;
    }

    KeyEvent key;
    switch (message.id) {
    case WM_KEYDOWN:
        key.action = KeyAction::Down;
        key.vk = static_cast<unsigned>(message.wParam);
        key.repeat = (message.lParam & (1 << 30)) != 0;
        OnKey(key);
        return 0;
    case WM_KEYUP:
        key.action = KeyAction::Up;
        key.vk = static_cast<unsigned>(message.wParam);
        OnKey(key);
        return 0;
    case WM_CHAR:
        key.action = KeyAction::Char;
        if (message.wParam > 0xFF) key.text.push_back(static_cast<char>(message.wParam >> 8));
        key.text.push_back(static_cast<char>(message.wParam & 0xFF));
        OnKey(key);
        return 0;
    default:
        return 0;
    }
}

bool Window::PreTranslateMessage(Hwnd, const Message&) {
    return false;
}

bool Window::WantsDialogKey(unsigned) const {
    return false;
}

bool Window::SetTimer(std::uint32_t id, unsigned intervalMs) {
    if (!impl_->target) return false;
    impl_->target->SetTimer(id, intervalMs);
    return true;
}

void Window::KillTimer(std::uint32_t id) {
    if (impl_->target) impl_->target->KillTimer(id);
}

void Window::Invalidate() {
    if (impl_->widget) impl_->widget->update();
}

void Window::Invalidate(const CRect& rect) {
    if (impl_->widget) impl_->widget->update(ToQRect(rect));
}

void Window::UpdateWindow() {
    if (!impl_->widget) return;
    QtEntryScope scope;
    impl_->widget->repaint();
}

WindowPicture Window::Grab() const {
    WindowPicture picture;
    if (!impl_->widget) return picture;
    QImage image;
    {
        QtEntryScope scope;
        image = impl_->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(RGB(static_cast<std::uint8_t>(qRed(row[x])),
                                         static_cast<std::uint8_t>(qGreen(row[x])),
                                         static_cast<std::uint8_t>(qBlue(row[x]))));
        }
    }
    return picture;
}

void Window::Show(bool visible) {
    QWidget* widget = impl_->widget;
    if (!widget) return;
    QtEntryScope scope;
    widget->setVisible(visible);
    if (visible && impl_->topLevel && !(impl_->styleBits & kWindowNoActivate)) {
        widget->raise();
        widget->activateWindow();
    }
}

bool Window::IsVisible() const {
    return impl_->widget && impl_->widget->isVisible();
}

void Window::Enable(bool enabled) {
    if (!impl_->widget) return;
    QtEntryScope scope;
    impl_->widget->setEnabled(enabled);
}

bool Window::IsEnabled() const {
    return impl_->widget && !impl_->widget->testAttribute(Qt::WA_Disabled);
}

void Window::SetFocus() {
    if (!impl_->widget) return;
    QtEntryScope scope;
    if (impl_->topLevel) impl_->widget->activateWindow();
    impl_->widget->setFocus(Qt::OtherFocusReason);
}

bool Window::HasFocus() const {
    return impl_->widget && impl_->widget->hasFocus();
}

void Window::SetFocusOnClick(bool on) {
    impl_->focusOnClick = on;
}

void Window::SetTitle(std::string_view big5) {
    if (impl_->widget) impl_->widget->setWindowTitle(QString::fromStdString(Big5ToUtf8(big5)));
}

void Window::SetTopMost(bool on) {
    QWidget* widget = impl_->widget;
    if (!widget || !impl_->topLevel) return;
    QtEntryScope scope;
    if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        // Changing the flags may make the native window anew: keep its place and owner.
        const QRect geometry = widget->geometry();
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        widget->setGeometry(geometry);
        if (impl_->parent && impl_->parent->impl_->widget) {
            widget->winId();
            widget->windowHandle()->setTransientParent(
                impl_->parent->impl_->widget->windowHandle());
        }
    }
    if (on)
        impl_->styleBits |= kWindowTopMost;
    else
        impl_->styleBits &= ~kWindowTopMost;
    widget->show();
    widget->raise();
}

void Window::Raise() {
    if (impl_->widget) impl_->widget->raise();
}

void Window::Move(const CRect& rect) {
    QWidget* widget = impl_->widget;
    if (!widget) return;
    QtEntryScope scope;
    if (impl_->topLevel && impl_->trackHit == HTNOWHERE) SetWmSizeHints(*impl_, false);
    QRect geometry = ToQRect(rect);
    if (impl_->topLevel) geometry.setSize(geometry.size().expandedTo(QSize(1, 1)));
    widget->setGeometry(geometry);
    NoteSize(*this);
}

CRect Window::GetWindowRect() const {
    QWidget* widget = impl_->widget;
    if (!widget) return CRect();
    if (impl_->topLevel) return FromQRect(widget->geometry());
    return FromQRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

CRect Window::GetClientRect() const {
    if (!impl_->widget) return CRect();
    return CRect(0, 0, impl_->widget->width(), impl_->widget->height());
}

CPoint Window::ClientToScreen(CPoint point) const {
    if (!impl_->widget) return point;
    const QPoint p = impl_->widget->mapToGlobal(QPoint(point.x, point.y));
    return CPoint(p.x(), p.y());
}

CPoint Window::ScreenToClient(CPoint point) const {
    if (!impl_->widget) return point;
    const QPoint p = impl_->widget->mapFromGlobal(QPoint(point.x, point.y));
    return CPoint(p.x(), p.y());
}

void Window::CenterWindow(const Window* over) {
    if (!impl_->widget) return;
    const CRect mine = GetWindowRect();
    const CSize screen = GetScreenSize();
    CRect area(0, 0, screen.cx, screen.cy);
    if (!impl_->topLevel) {
        const CRect parent = impl_->parent->GetClientRect();
        const int x = (parent.Width() - mine.Width()) / 2;
        const int y = (parent.Height() - mine.Height()) / 2;
        Move(CRect(x, y, x + mine.Width(), y + mine.Height()));
        return;
    }
    if (!over && impl_->parent && impl_->parent->IsVisible()) over = impl_->parent;
    const CRect on = over && over->IsCreated() ? over->GetWindowRect() : area;
    int x = on.left + (on.Width() - mine.Width()) / 2;
    int y = on.top + (on.Height() - mine.Height()) / 2;
    x = std::max(std::min(x, area.right - mine.Width()), area.left);
    y = std::max(std::min(y, area.bottom - mine.Height()), area.top);
    Move(CRect(x, y, x + mine.Width(), y + mine.Height()));
}

void Window::SetShape(const Region& region) {
    QWidget* widget = impl_->widget;
    if (!widget) return;
    if (region.IsEmpty()) {
        widget->clearMask();
        return;
    }
    std::vector<QRect> rects;
    for (const CRect& r : region.Rects())
        rects.push_back(ToQRect(r));
    QRegion mask;
    mask.setRects(rects.data(), static_cast<int>(rects.size()));
    widget->setMask(mask);
}

void Window::SetTransparent(bool on) {
    impl_->transparent = on;
    Invalidate();
}

void Window::SetCapture() {
    QWidget* widget = impl_->widget;
    if (!widget || g_capture == this) return;
    QtEntryScope scope;
    if (Window* old = g_capture) {
        g_capture = nullptr;
        if (old->impl_->widget) old->impl_->widget->releaseMouse();
        SendTo(old->Handle(), WM_CAPTURECHANGED, 0, HwndToLParam(Handle()));
    }
    if (!impl_->widget) return;
    g_capture = this;
    impl_->widget->grabMouse();
}

void Window::ReleaseCapture() {
    Window* old = g_capture;
    if (!old) return;
    QtEntryScope scope;
    g_capture = nullptr;
    if (old->impl_->widget) old->impl_->widget->releaseMouse();
    SendTo(old->Handle(), WM_CAPTURECHANGED, 0, 0);
}

Window* Window::GetCapture() {
    return g_capture;
}

void Window::TrackMouseEvent(unsigned flags, unsigned hoverMs) {
    if (!impl_->widget) return;
    if (!impl_->inside) {
        // As the system does: leave tracking asked for outside the window reports at once.
        if (flags & TME_LEAVE) PostTo(Handle(), WM_MOUSELEAVE, 0, 0);
        return;
    }
    impl_->trackFlags |= flags & (TME_HOVER | TME_LEAVE);
    impl_->hoverMs = hoverMs;
    ArmHoverTimer(*this);
}

void Window::SetClassCursor(Cursor cursor) {
    impl_->classCursor = cursor;
    if (impl_->widget) impl_->widget->setCursor(ShapeOf(cursor));
}

void Window::SetCursor(Cursor cursor) {
    if (impl_->widget) impl_->widget->setCursor(ShapeOf(cursor));
}

CPoint Window::GetCursorPos() {
    const QPoint p = QCursor::pos();
    return CPoint(p.x(), p.y());
}

int Window::OnNcHitTest(CPoint) {
    return HTCLIENT;
}

bool Window::BeginSystemMove() {
    return BeginTrack(*this, HTCAPTION);
}

bool Window::BeginSystemResize(int hitTest) {
    return IsBorder(hitTest) && BeginTrack(*this, hitTest);
}

void Window::SetTrackSizeLimits(CSize minimum, CSize maximum) {
    impl_->minTrack = minimum;
    impl_->maxTrack = maximum;
}

void Window::EndModal(int code) {
    if (impl_->modal) {
        impl_->modal->code = code;
        impl_->modal->ended = true;
        return;
    }
    Show(false);
}

bool Window::IsModal() const {
    return impl_->modal != nullptr;
}

void Window::OnOK() {
    EndModal(IDOK);
}

void Window::OnCancel() {
    EndModal(IDCANCEL);
}

void Window::OnPaint(const PixelView&) {}

void Window::OnMouse(const MouseEvent&) {}

void Window::OnKey(const KeyEvent&) {}

void Window::OnTimer(std::uint32_t) {}

// ---- Painting --------------------------------------------------------------------------------

namespace {

// Fills a transparent child's surface with its parent's last picture under it.
void FillFromParent(const Window::Impl& parent, const PixelView& view, QPoint offset) {
    const CSize size = parent.surfaceSize;
    const int stride = PixelView::RowBytes(size.cx);
    for (int y = 0; y < view.height; ++y) {
        std::uint8_t* dst = view.At(0, y);
        const int py = y + offset.y();
        std::fill(dst, dst + view.width * 3, 0);
        if (parent.surface.empty() || py < 0 || py >= size.cy) continue;
        const int from = std::max(0, -offset.x());
        const int to = std::min(view.width, size.cx - offset.x());
        if (from >= to) continue;
        const std::uint8_t* src = parent.surface.data() +
                                  static_cast<std::ptrdiff_t>(size.cy - 1 - py) * stride +
                                  (offset.x() + from) * 3;
        std::copy(src, src + (to - from) * 3, dst + from * 3);
    }
}

} // namespace

void WindowWidget::paintEvent(QPaintEvent* e) {
    Window* window = owner;
    if (!window) return;
    Window::Impl& impl = WindowAccess::ImplOf(*window);
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    const int stride = PixelView::RowBytes(w);
    if (impl.surfaceSize != CSize(w, h)) {
        impl.surface.assign(static_cast<std::size_t>(stride) * h, 0);
        impl.surfaceSize = CSize(w, h);
    }
    const PixelView view{impl.surface.data(), w, h, stride};
    if (impl.transparent && impl.parent && !impl.topLevel)
        FillFromParent(WindowAccess::ImplOf(*impl.parent), view, pos());
    WindowAccess::Send(*window, WM_PAINT, 0, reinterpret_cast<std::intptr_t>(&view));
    if (!owner || WindowAccess::ImplOf(*owner).surface.data() != view.bits) return;

    QPainter painter(this);
    for (const QRect& dirty : e->region()) {
        const QRect r = dirty & rect();
        if (r.isEmpty()) continue;
        QImage image(r.size(), QImage::Format_RGB32);
        for (int y = 0; y < r.height(); ++y) {
            const std::uint8_t* src = view.At(r.left(), r.top() + y);
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < r.width(); ++x, src += 3)
                dst[x] = qRgb(src[2], src[1], src[0]);
        }
        painter.drawImage(r.topLeft(), image);
    }
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    if (owner) NoteSize(*owner);
}

// ---- Modal loops and the rest ------------------------------------------------------------

int RunModal(Window& window) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    if (!impl.widget || impl.modal || QuitRequested()) return -1;
    ModalState state;
    impl.modal = &state;

    Window* owner = impl.topLevel ? impl.parent : nullptr;
    const Hwnd ownerHandle = owner ? owner->Handle() : Hwnd();
    const bool disableOwner = owner && owner->IsEnabled();
    if (disableOwner) owner->Enable(false);
    window.Show(true);

    while (!state.ended && !QuitRequested())
        PumpOne(-1);

    if (!state.gone) impl.modal = nullptr;
    Window* ownerNow = Window::FromHandle(ownerHandle);
    if (disableOwner && ownerNow) ownerNow->Enable(true);
    if (!state.gone) window.Show(false);
    if (ownerNow && ownerNow->IsVisible()) ownerNow->SetFocus();
    return state.code;
}

void DeleteWindowWhenIdle(Window* window) {
    if (!window) return;
    window->Destroy();
    struct Holder : MessageTarget {
        std::unique_ptr<Window> window;
    };
    auto* holder = new Holder;
    holder->window.reset(window);
    DeleteWhenIdle(holder);
}

bool IsDisplayAttended() {
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void SetBusyCursor(bool on) {
    if (on) {
        if (g_busyCursor++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    if (g_busyCursor == 0) return;
    if (--g_busyCursor == 0) QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
