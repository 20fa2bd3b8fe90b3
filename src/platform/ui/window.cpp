// The window API: creation and destruction, the tree of windows, the message map's default
// handling, geometry, showing, focus, capture and cursors. A window's handle belongs to a
// small message target made at Create and deleted at Destroy, so the loop drops what is
// posted to a destroyed window; every call from Qt into the window goes through the loop
// (SendMessage, LoopEntry), and the widget of a destroyed window is released by the loop's
// one rule, once the loop level it was destroyed at is idle.
#include "platform/ui/window.h"

#include "platform/core/text.h"
#include "platform/ui/display.h"
#include "platform/ui/key_router.h"
#include "platform/ui/message_filter.h"
#include "platform/ui/window_impl.h"
#include "platform/ui/window_tracking.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Hands the widget of a destroyed window to the loop. Taking the focus away first keeps Qt
// from handing it to another widget of the same window, whose object may be in the middle of
// its own destruction.
void ReleaseWidget(QWidget* widget) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus))) focus->clearFocus();
    // The widget leaves the screen at once, while its deletion waits for the loop to be idle,
    // because one of its own event handlers may still be on the stack.
    widget->hide();
    // A child widget already gone with its parent is null by then.
    ReleaseWhenIdle([widget = QPointer<QWidget>(widget)] { delete widget.data(); });
}

// Messages that name no button, such as WM_MOUSEMOVE, give None.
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

// Meant for the button messages and WM_MOUSEMOVE, which takes the default; MouseEventOf sets the
// wheel, hover and leave actions itself.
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

// Sets or clears the stay-on-top hint of a top-level widget without making its native window
// anew: QWidget's own flags change hides the native window, re-makes it and shows it again (a
// flash), while the window system can change the stay-on-top state of the existing one.
void SetStaysOnTop(QWidget& widget, bool on) {
    Qt::WindowFlags flags = widget.windowFlags();
    // Stopping here when the hint already has the wanted value keeps repeated calls from touching
    // the native window.
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on) return;
    QWindow* native = widget.windowHandle();
    if (!native) {
        // Nothing native yet (an owned window always has it): the flags wait for it.
        const QRect geometry = widget.geometry();
        widget.setWindowFlag(Qt::WindowStaysOnTopHint, on);
        widget.setGeometry(geometry);
        return;
    }
    // The widget keeps the same flags as its native window, for its later changes and shows.
    widget.overrideWindowFlags(flags.setFlag(Qt::WindowStaysOnTopHint, on));
    native->setFlag(Qt::WindowStaysOnTopHint, on);
}

} // namespace

// ---- Shared pieces of the window files ------------------------------------------------------

std::intptr_t WindowTarget::OnMessage(const Message& message) {
    // A handler may destroy the window, and Teardown then deletes this target. So the window is
    // kept in a local, and no member is read once window->OnMessage has been called.
    Window* window = window_;
    HandlerScope running(*window);
    // A key message offered to the top-level window before delivery: wParam points at the original
    // message, which must outlive this call, and lParam is the handle it was meant for. The filter
    // is asked before the window's own hook, and 1 means that either of them took the key.
    if (message.id == kPreTranslate) {
        const auto* keyMessage = reinterpret_cast<const Message*>(message.wParam);
        if (FilterWindowMessage(LParamToHwnd(message.lParam), *keyMessage)) return 1;
        return window->PreTranslateMessage(LParamToHwnd(message.lParam), *keyMessage) ? 1 : 0;
    }
    if (FilterWindowMessage(Handle(), message)) return 0;
    return window->OnMessage(message);
}

// A tick becomes a WM_TIMER message handed straight to the window's message map, so subclasses
// that override OnMessage see it too. It does not pass through FilterWindowMessage as sent
// messages do.
void WindowTarget::OnTimer(std::uint32_t id) {
    HandlerScope running(*window_);
    Message message;
    message.id = WM_TIMER;
    message.wParam = id;
    window_->OnMessage(message);
}

// One state for the whole program: the capture belongs to at most one window at a time, and
// SetCapture, ReleaseCapture and Teardown all change it here.
MouseState& Mouse() {
    static MouseState state;
    return state;
}

// A reversed rectangle becomes an empty one at the same corner: left 10 and right 5 give x 10 and
// width 0.
QRect ToQRect(const CRect& r) {
    return QRect(r.left, r.top, std::max(r.Width(), 0), std::max(r.Height(), 0));
}

// QRect::right() is the last pixel inside, one less than the exclusive edge CRect uses, so the
// edges are computed from the size. For x 10 and width 5 the result is right 15, where
// QRect::right() would say 14.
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

std::intptr_t SendTo(Hwnd handle, std::uint32_t id, std::uintptr_t wParam, std::intptr_t lParam) {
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

// Sends WM_SIZE only when the widget's size differs from the last one reported, so a caller may
// invoke it after any geometry change. The new size is stored before sending: a handler that
// causes another call at the same size gets no second message.
void NoteSize(Window& window) {
    Window::Impl& impl = WindowAccess::ImplOf(window);
    if (!impl.widget) return;
    const CSize size(impl.widget->width(), impl.widget->height());
    if (size == impl.lastSize) return;
    impl.lastSize = size;
    WindowAccess::Send(window, WM_SIZE, 0, MakeLParam(size.cx, size.cy));
}

// Null for a widget that is not one of a Window's, and also for one whose window was torn down,
// since Teardown clears the link's owner while the widget still waits to be deleted.
Window::Impl* ImplOfWidget(const QWidget* widget) {
    const auto* link = dynamic_cast<const WindowLink*>(widget);
    if (!link || !link->owner) return nullptr;
    return &WindowAccess::ImplOf(*link->owner);
}

// ---- Access for the platform's own widgets ---------------------------------------------------

Window::Impl& WindowAccess::ImplOf(const Window& window) {
    return *window.impl_;
}

QWidget* WindowAccess::Widget(const Window& window) {
    return window.impl_->widget.data();
}

// Walks up from the widget to the nearest one linked to a window, so a plain Qt widget inside a
// control leads to that control. The walk ends at the first link even if its owner is already
// null; it does not go on to the enclosing window.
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

// Sends the parent WM_COMMAND with the control id in the low word and the code in the high word:
// id 5 with code 1 arrives as 0x00010005. The child's handle travels in lParam. A window without a
// parent notifies nobody.
void WindowAccess::NotifyParent(Window& window, unsigned code) {
    Window* parent = window.Parent();
    if (!parent) return;
    SendTo(parent->Handle(), WM_COMMAND,
           MakeWParam(static_cast<unsigned>(window.ControlId()), code),
           HwndToLParam(window.Handle()));
}

// Takes ownership of the widget in every case: on failure it is deleted here, so the caller must
// not use it after a false result. The widget's class must also derive from WindowLink, or the
// call fails.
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
    // The link, the target and the parent are all set before the geometry, because NoteSize below
    // sends WM_SIZE through the new handle and the handler may already ask for Parent or
    // ControlId.
    link->owner = &window;
    impl.target = std::make_unique<WindowTarget>(&window);
    impl.parent = &parent;
    impl.topLevel = false;
    impl.controlId = controlId;
    parent.impl_->children.push_back(&window);
    widget->setGeometry(ToQRect(rect));
    widget->setCursor(ShapeOf(impl.classCursor));
    // Qt shows children together with their parent unless they were hidden explicitly; this call
    // keeps the child hidden until its own Show.
    widget->hide();
    NoteSize(window);
    return true;
}

// ---- Window ----------------------------------------------------------------------------------

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
    if (impl_->handlerDepth > 0) HandlerScope::Forget(this);
    if (!impl_->target) return;
    // The subclass is gone already: no WM_DESTROY, only the teardown.
    impl_->destroying = true;
    Teardown();
}

bool Window::CreateTopLevel(const CRect& rect, Window* owner, unsigned style) {
    if (impl_->target) return false;
    if (owner && !owner->impl_->widget) return false;
    InstallKeyRouter();
    // A popup's input comes to it through Qt's popup grab: its owner stays the active window.
    if (style & kWindowPopup) style |= kWindowNoActivate;
    // The popup style wins over the tool style when both are given.
    Qt::WindowFlags flags = (style & kWindowPopup)  ? Qt::Popup
                            : (style & kWindowTool) ? Qt::Tool
                                                    : Qt::Window;
    flags |= Qt::FramelessWindowHint;
    if (style & kWindowTopMost) flags |= Qt::WindowStaysOnTopHint;
    auto* widget = new WindowWidget(nullptr, flags);
    if (style & kWindowNoActivate) widget->setAttribute(Qt::WA_ShowWithoutActivating);
    // As the system's menus do, the press that closes a popup goes no further.
    if (style & kWindowPopup) widget->setAttribute(Qt::WA_NoMouseReplay);
    // Closing the last visible window must not make Qt end the application.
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
        // windowHandle() is null until a native window exists, and winId() forces one. Both
        // windows need it before the owner can be made the transient parent, which is what keeps
        // this window above it.
        widget->winId();
        owner->impl_->widget->winId();
        widget->windowHandle()->setTransientParent(owner->impl_->widget->windowHandle());
    }
    QRect geometry = ToQRect(rect);
    // A top-level window is at least 1 by 1, as in Move, so an empty rectangle still gives a
    // window with a surface.
    geometry.setSize(geometry.size().expandedTo(QSize(1, 1)));
    widget->setGeometry(geometry);
    widget->setCursor(ShapeOf(impl.classCursor));
    // The first WM_SIZE reaches the subclass here, before CreateTopLevel returns and while the
    // window is still hidden.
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
    // A second call, including one made from the WM_DESTROY handler itself, does nothing, so the
    // message is sent once for each window created.
    if (!impl_->target || impl_->destroying) return;
    impl_->destroying = true;
    const Hwnd handle = Handle();
    WindowAccess::Send(*this, WM_DESTROY);
    // The handler may have deleted the object, or a parent's destruction torn it down: either
    // made the handle stale, and the handle is all we may look at to tell.
    if (FromHandle(handle) != this) return;
    Teardown();
}

// The part shared by Destroy, the destructor and a parent's teardown. It sends no WM_DESTROY for
// this window itself. Afterwards the object is blank enough to be created again under a new
// handle.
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
        // The child's own Teardown removes it from this list, which is what makes the loop end.
        Window* child = impl.children.back();
        child->impl_->destroying = true;
        child->Teardown();
    }
    if (impl.parent) {
        auto& siblings = impl.parent->impl_->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // A modal loop still running for this window is told both that it ended and that its window is
    // gone. The pointer is then dropped, so IsModal is false from here on.
    if (impl.modal) {
        impl.modal->ended = impl.modal->gone = true;
        impl.modal = nullptr;
    }
    // The capture is dropped without WM_CAPTURECHANGED, unlike in ReleaseCapture.
    if (Mouse().capture == this) {
        Mouse().capture = nullptr;
        if (impl.widget) impl.widget->releaseMouse();
    }
    EndTrack(impl);

    impl.target.reset(); // the handle is stale from here on
    QWidget* widget = impl.widget.data();
    // The widget lives on until the loop is idle; without an owner in its link, ImplOfWidget and
    // FromWidget no longer lead from it to this window.
    if (widget) impl.link->owner = nullptr;
    impl.widget = nullptr;
    impl.link = nullptr;
    impl.parent = nullptr;
    // What belonged to the old window is reset for a later Create. The class cursor, the
    // transparency, the focus-on-click choice and the size limits are left alone, so they carry
    // over to the next window.
    impl.surface.clear();
    impl.surface.shrink_to_fit();
    impl.surfaceSize = CSize();
    impl.invalid = QRegion();
    impl.screenCopy = QImage();
    impl.lastSize = CSize(-1, -1);
    impl.trackFlags = 0;
    impl.inside = false;
    impl.wmHints = false;
    impl.destroying = false;
    // Done last, from a local pointer, because clearing the focus and hiding can make Qt deliver
    // events, and by now those find neither an owner nor a handle.
    if (widget) ReleaseWidget(widget);
}

bool Window::IsCreated() const {
    return impl_->target != nullptr;
}

// Also true for an object that has not been created yet, since it has no target.
bool Window::IsClosing() const {
    return !impl_->target || impl_->destroying || impl_->deletePending;
}

Hwnd Window::Handle() const {
    return impl_->target ? impl_->target->Handle() : Hwnd();
}

Window* Window::FromHandle(Hwnd handle) {
    // A handle may belong to a message target that is not a window's; the cast turns that case
    // into null, the same as a stale handle.
    auto* target = dynamic_cast<WindowTarget*>(FindTarget(handle));
    return target ? target->Owner() : nullptr;
}

int Window::ControlId() const {
    return impl_->controlId;
}

Window* Window::Parent() const {
    return impl_->parent;
}

// Climbs through the parents to the first top-level window. A child whose window was destroyed has
// lost its parent, so for it the result is null.
Window* Window::TopLevel() {
    Window* w = this;
    while (w && !w->impl_->topLevel)
        w = w->impl_->parent;
    return w;
}

Window* Window::GetChild(int controlId) const {
    for (Window* child : impl_->children) {
        // The list also holds the top-level windows this one owns, whose control id is 0, so they
        // are skipped. Only direct children are searched, and among equal ids the one created
        // first is found.
        if (!child->impl_->topLevel && child->impl_->controlId == controlId) return child;
    }
    return nullptr;
}

namespace {

// The OnMouse event of a mouse message; false when the message is none.
bool MouseEventOf(const Window& window, const Message& message, MouseEvent& mouse) {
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
        return true;
    case WM_MOUSEWHEEL:
        mouse.action = MouseAction::Wheel;
        // The wheel message carries screen coordinates, unlike the button and move messages, so
        // the point is converted. The delta is the signed high word of wParam: 0xFF88 reads as
        // -120, one notch towards the user.
        mouse.point = window.ScreenToClient(mouse.point);
        mouse.wheelDelta = static_cast<std::int16_t>(HighWord(message.wParam));
        return true;
    case WM_MOUSEHOVER:
        mouse.action = MouseAction::Hover;
        return true;
    case WM_MOUSELEAVE:
        // A leave message has no position or keys, so the values decoded above are replaced by
        // empty ones.
        mouse = MouseEvent{MouseAction::Leave, MouseButton::None, CPoint(), 0, 0};
        return true;
    default:
        return false;
    }
}

// The OnKey event of a key message; false when the message is none.
bool KeyEventOf(const Message& message, KeyEvent& key) {
    switch (message.id) {
    case WM_KEYDOWN:
        key.action = KeyAction::Down;
        key.vk = static_cast<unsigned>(message.wParam);
        // Bit 30 of lParam says the key was already down before this message, which marks an
        // auto-repeat.
        key.repeat = (message.lParam & (1 << 30)) != 0;
        return true;
    case WM_KEYUP:
        key.action = KeyAction::Up;
        key.vk = static_cast<unsigned>(message.wParam);
        return true;
    case WM_CHAR:
        key.action = KeyAction::Char;
        // A double-byte Big5 character comes in one message with its lead byte high: 0xA440
        // becomes the bytes A4 40, while 0x41 becomes the single byte 41.
        if (message.wParam > 0xFF) key.text.push_back(static_cast<char>(message.wParam >> 8));
        key.text.push_back(static_cast<char>(message.wParam & 0xFF));
        return true;
    default:
        return false;
    }
}

} // namespace

std::intptr_t Window::OnMessage(const Message& message) {
    switch (message.id) {
    case WM_PAINT: {
        // lParam points at a PaintContext that the sender owns, good only for the length of this
        // call.
        const auto& paint = *reinterpret_cast<const PaintContext*>(message.lParam);
        OnPaint(paint.surface, paint.dirty);
        return 0;
    }
    case WM_TIMER:
        OnTimer(static_cast<std::uint32_t>(message.wParam));
        return 0;
    case WM_SETCURSOR:
        // This puts the class cursor back, so an override that chose another with SetCursor must
        // not pass WM_SETCURSOR on to the base.
        if (impl_->widget) impl_->widget->setCursor(ShapeOf(impl_->classCursor));
        return 1;
    case WM_NCLBUTTONDOWN: {
        const int hit = static_cast<int>(message.wParam);
        if (hit == HTCAPTION) BeginSystemMove();
        if (IsBorder(hit)) BeginSystemResize(hit);
        return 0;
    }
    case WM_LBUTTONUP:
        // Ends a move or resize in which the window follows the mouse. The message then goes on,
        // so OnMouse still sees the button come up.
        EndTrack(*impl_);
        break;
    case WM_COMMAND:
        // A nonzero high word is a control's notification and not a command. Without this test, a
        // child whose id is IDOK would trigger OnOK with every notification it sends.
        if (HighWord(message.wParam) != 0) return 0;
        if (LowWord(message.wParam) == IDOK) OnOK();
        if (LowWord(message.wParam) == IDCANCEL) OnCancel();
        return 0;
    case WM_CLOSE:
        // A dialog only has OnCancel called, which by default ends its modal loop or hides it, so
        // its window survives; other windows are destroyed.
        if (impl_->styleBits & kWindowDialog)
            OnCancel();
        else
            Destroy();
        return 0;
    default:
        break;
    }

    MouseEvent mouse;
    KeyEvent key;
    if (MouseEventOf(*this, message, mouse))
        OnMouse(mouse);
    else if (KeyEventOf(message, key))
        OnKey(key);
    return 0;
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
    if (!impl_->widget) return;
    // The whole area replaces whatever was gathered so far, since it covers it.
    impl_->invalid = impl_->widget->rect();
    impl_->widget->update();
}

void Window::Invalidate(const CRect& rect) {
    if (!impl_->widget) return;
    // Clipped to the client area, so a rectangle wholly outside it, or an empty one, asks for no
    // paint.
    const QRect area = ToQRect(rect) & impl_->widget->rect();
    if (area.isEmpty()) return;
    impl_->invalid += area;
    impl_->widget->update(area);
}

void Window::UpdateWindow() {
    // A hidden window keeps its invalid region for a later paint.
    if (!impl_->widget || impl_->invalid.isEmpty() || !impl_->widget->isVisible()) return;
    LoopEntry entry;
    impl_->widget->repaint(impl_->invalid);
}

WindowPicture Window::Grab() const {
    WindowPicture picture;
    if (!impl_->widget) return picture;
    QImage image;
    {
        LoopEntry entry;
        // Format_RGB32 gives each pixel 32 bits, which is what lets the rows below be read as
        // QRgb.
        image = impl_->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            // QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels
            // are repacked: 0xFF336699 becomes 0x00996633.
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
    LoopEntry entry;
    widget->setVisible(visible);
    // Popups count as no-activate too, because CreateTopLevel adds that style to them.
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
    LoopEntry entry;
    impl_->widget->setEnabled(enabled);
}

bool Window::IsEnabled() const {
    // Qt sets this attribute on the children of a disabled widget as well, so a child in a
    // disabled window reports false, as does an object without a window.
    return impl_->widget && !impl_->widget->testAttribute(Qt::WA_Disabled);
}

void Window::SetFocus() {
    if (!impl_->widget) return;
    LoopEntry entry;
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
    // The title is not remembered: set before the window exists it is lost, and it must be set
    // again after the object is created anew.
    if (impl_->widget) impl_->widget->setWindowTitle(QString::fromStdString(Big5ToUtf8(big5)));
}

void Window::SetTopMost(bool on) {
    QWidget* widget = impl_->widget;
    if (!widget || !impl_->topLevel) return;
    LoopEntry entry;
    SetStaysOnTop(*widget, on);
    // The style bits follow the widget's flag, so both tell the same story about the window.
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
    LoopEntry entry;
    // Size hints given to the window manager for user resizing would limit this move as well, so
    // they are taken off, unless a tracked move or resize is under way.
    if (impl_->topLevel && impl_->trackHit == HTNOWHERE) SetWmSizeHints(*impl_, false);
    QRect geometry = ToQRect(rect);
    if (impl_->topLevel) geometry.setSize(geometry.size().expandedTo(QSize(1, 1)));
    widget->setGeometry(geometry);
    // Makes sure a change of size is reported before Move returns; if the resize has been reported
    // already, NoteSize finds the size unchanged and sends nothing.
    NoteSize(*this);
}

CRect Window::GetWindowRect() const {
    QWidget* widget = impl_->widget;
    if (!widget) return CRect();
    if (impl_->topLevel) return FromQRect(widget->geometry());
    // A child's geometry() is relative to its parent, so its corner is mapped to the screen
    // instead.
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
    // A child is centred in its parent's client area, in the parent's coordinates; `over` plays no
    // part and the result is not clamped.
    if (!impl_->topLevel) {
        const CRect parent = impl_->parent->GetClientRect();
        const int x = (parent.Width() - mine.Width()) / 2;
        const int y = (parent.Height() - mine.Height()) / 2;
        Move(CRect(x, y, x + mine.Width(), y + mine.Height()));
        return;
    }
    if (!over && impl_->parent && impl_->parent->IsVisible()) over = impl_->parent;
    // An `over` that has no window counts as none, and the screen is used.
    const CRect on = over && over->IsCreated() ? over->GetWindowRect() : area;
    int x = on.left + (on.Width() - mine.Width()) / 2;
    int y = on.top + (on.Height() - mine.Height()) / 2;
    // The right and bottom limits come first and the left and top ones last, so a window larger
    // than the screen keeps its top left corner visible. On a 1920 wide screen, a 400 wide window
    // centred on one at 1700 to 2000 gets 1650, then is pulled back to 1520.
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
    // setRects takes the rectangles as they are and expects them sorted in bands from top to
    // bottom and left to right without overlap, so Region::Rects has to deliver them that way.
    mask.setRects(rects.data(), static_cast<int>(rects.size()));
    widget->setMask(mask);
}

void Window::SetTransparent(bool on) {
    impl_->transparent = on;
    // The surface starts from a different background in the other mode, so all of it is composed
    // again.
    Invalidate();
}

void Window::SetCapture() {
    QWidget* widget = impl_->widget;
    if (!widget || Mouse().capture == this) return;
    LoopEntry entry;
    if (Window* old = Mouse().capture) {
        // The old holder gives up the capture before it is told, so its WM_CAPTURECHANGED handler
        // already finds no capture; lParam names the window that takes over.
        Mouse().capture = nullptr;
        if (old->impl_->widget) old->impl_->widget->releaseMouse();
        SendTo(old->Handle(), WM_CAPTURECHANGED, 0, HwndToLParam(Handle()));
    }
    // That handler may have destroyed this window, so the widget is looked up again before
    // grabbing.
    if (!impl_->widget) return;
    Mouse().capture = this;
    impl_->widget->grabMouse();
}

void Window::ReleaseCapture() {
    Window* old = Mouse().capture;
    if (!old) return;
    LoopEntry entry;
    // Cleared before the message is sent: a handler that calls ReleaseCapture again finds nothing
    // to release. lParam 0 says that no window takes over.
    Mouse().capture = nullptr;
    if (old->impl_->widget) old->impl_->widget->releaseMouse();
    SendTo(old->Handle(), WM_CAPTURECHANGED, 0, 0);
}

Window* Window::GetCapture() {
    return Mouse().capture;
}

void Window::TrackMouseEvent(unsigned flags, unsigned hoverMs) {
    if (!impl_->widget) return;
    if (!impl_->inside) {
        // As the system does: leave tracking asked for outside the window reports at once.
        if (flags & TME_LEAVE) PostTo(Handle(), WM_MOUSELEAVE, 0, 0);
        return;
    }
    // Requests add up, so asking for leave and then for hover keeps both pending, but the hover
    // time is the one given last.
    impl_->trackFlags |= flags & (TME_HOVER | TME_LEAVE);
    impl_->hoverMs = hoverMs;
    ArmHoverTimer(*this);
}

void Window::SetClassCursor(Cursor cursor) {
    // Kept even without a window; the next Create applies it.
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

void Window::SetCursorPos(CPoint point) {
    QCursor::setPos(point.x, point.y);
}

int Window::OnNcHitTest(CPoint) {
    return HTCLIENT;
}

bool Window::BeginSystemMove() {
    return BeginTrack(*this, HTCAPTION);
}

bool Window::BeginSystemResize(int hitTest) {
    // Codes that are not a border, HTCAPTION among them, are refused before any tracking starts.
    return IsBorder(hitTest) && BeginTrack(*this, hitTest);
}

void Window::SetTrackSizeLimits(CSize minimum, CSize maximum) {
    impl_->minTrack = minimum;
    impl_->maxTrack = maximum;
}

void Window::EndModal(int code) {
    if (impl_->modal) {
        // This only records the code and marks the loop as ended. The calling handler runs on
        // after it, and the loop can stop only once control is back there.
        impl_->modal->code = code;
        impl_->modal->ended = true;
        return;
    }
    // The window is hidden and not destroyed, so it can be shown again.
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

void Window::OnPaint(const PixelView&, const CRect&) {}

void Window::OnMouse(const MouseEvent&) {}

void Window::OnKey(const KeyEvent&) {}

void Window::OnTimer(std::uint32_t) {}

} // namespace platform
