// Windows: top-level windows (frameless, optionally topmost or tool windows, optionally dialogs)
// and child windows with a control id, all painting a picture their owner composes.
//
// A window's owner composes the client area into a 24-bit surface of the client's size (the
// memory DC, platform/gfx/pixels.h) and the platform only copies that surface to the screen, so
// a window can be rendered and read back pixel by pixel in a headless test. Painting is told
// its damage: only the invalidated part is composed (OnPaint gets its bounding rectangle) and
// only that part is copied out, so a tile costs its own pixels; Scroll moves pixels already
// shown, so a one-pixel marquee step composes and copies out only the column it uncovers.
//
// Everything reaches the window as a message through OnMessage, as in the system the program
// was written for: input (WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, ...), WM_SIZE, WM_PAINT,
// WM_TIMER, WM_COMMAND, WM_DESTROY. The base OnMessage decodes them into the typed hooks
// (OnMouse, OnKey, OnPaint, OnTimer, OnOK, OnCancel) and carries out the default handling:
// WM_NCLBUTTONDOWN with HTCAPTION or a border code starts the system's move or resize, and
// WM_COMMAND IDOK / IDCANCEL calls OnOK / OnCancel. A subclass overrides OnMessage for a whole
// message map and passes on what it does not take, or overrides only the typed hooks.
//
// Handles: a window's handle lives from Create to Destroy (a window is no MessageTarget
// itself; its handle belongs to a message target made at Create). Destroy makes it stale at once:
// messages posted to it are dropped (their discard hook runs), its timers stop, IsWindow says
// false. The object itself stays and may be created again (it gets a new handle), as the
// program's dialogs are objects that outlive their windows. Destroy is safe from inside any
// handler of the window or of its children and from inside a nested loop: the window leaves
// the screen at once and its toolkit resources are freed once no handler of ours runs.
// Destroying a window destroys its children and the top-level windows it owns.
//
// Objects: one deleted through DeleteWindowWhenIdle outlives every handler of it that runs, at
// any loop level, so a handler that comes back from a nested loop (a modal dialog, a wait)
// finds its object and asks IsClosing whether its window went meanwhile.
//
// Main thread only, except PostMessage to a handle.
#pragma once

#include "platform/core/loop.h"
#include "platform/core/wintypes.h"
#include "platform/gfx/pixels.h"
#include "platform/gfx/region.h"
#include "platform/ui/window_messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Styles of a top-level window.
constexpr unsigned kWindowTopMost = 0x01;    // stays above ordinary windows
constexpr unsigned kWindowTool = 0x02;       // a tool window: no task-bar entry
constexpr unsigned kWindowDialog = 0x04;     // Enter, Escape and close go to OnOK / OnCancel
constexpr unsigned kWindowNoActivate = 0x08; // showing it does not take the keyboard focus
// A popup (a menu): it stays above everything, takes the mouse and the keyboard while shown
// without taking the activation from its owner, and closes on a press outside it or Escape
// (WM_CLOSE; see platform/ui/popup_window.h for the loop that tracks one).
constexpr unsigned kWindowPopup = 0x10;

// What a window shows, rows from the top.
// What WM_PAINT carries: the surface to compose into and the rectangle that needs it.
struct PaintContext {
    PixelView surface;
    CRect dirty;
};

struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

enum class Cursor { Arrow, Hand, Wait, IBeam, SizeNWSE, SizeNESW, SizeNS, SizeWE, SizeAll };

enum class MouseAction { Down, Up, DoubleClick, Move, Wheel, Hover, Leave };
enum class MouseButton { None, Left, Right, Middle };

struct MouseEvent {
    MouseAction action = MouseAction::Move;
    MouseButton button = MouseButton::None;
    CPoint point;            // client coordinates
    std::uintptr_t keys = 0; // MK_* flags
    int wheelDelta = 0;      // WHEEL_DELTA per notch, positive away from the user
};

enum class KeyAction { Down, Up, Char };

struct KeyEvent {
    KeyAction action = KeyAction::Down;
    unsigned vk = 0;     // virtual-key code (Down, Up)
    std::string text;    // the character typed, Big5 (Char)
    bool repeat = false; // an auto-repeated Down
};

class Window {
public:
    Window();
    // Tears the window down when it still exists, as Destroy does (children and owned windows,
    // handle, timers, capture, widget) but without WM_DESTROY to itself: the derived part is
    // gone by then, so nothing here calls into it. A subclass's own members are released by
    // its own destructor, not by its WM_DESTROY handler.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes a hidden top-level window at `rect` (screen coordinates), owned by `owner` when
    // given: it stays above its owner and goes when the owner is destroyed. False when the
    // window exists already or the owner has no window.
    bool CreateTopLevel(const CRect& rect, Window* owner = nullptr, unsigned style = 0);
    // Makes a hidden child window at `rect` in the parent's client area.
    bool CreateChild(Window& parent, const CRect& rect, int controlId);
    void Destroy();
    bool IsCreated() const;
    // True from the start of Destroy until the window is created again, and for good once the
    // object's deletion was asked for: a handler that ran a nested loop asks this before it
    // touches the window's state again.
    bool IsClosing() const;

    // Null before Create and after Destroy.
    Hwnd Handle() const;
    // The live window with that handle, or null.
    static Window* FromHandle(Hwnd handle);
    int ControlId() const;
    // The parent of a child window, the owner of a top-level window (null if none).
    Window* Parent() const;
    // The top-level window this window is in (itself for a top-level window).
    Window* TopLevel();
    // A child window with that control id, or null.
    Window* GetChild(int controlId) const;

    // The message map; the base handling is described at the top of this file.
    virtual std::intptr_t OnMessage(const Message& message);
    // Called before a key message is delivered anywhere inside this top-level window: true
    // takes the message, so it goes nowhere else (Enter and Escape included).
    virtual bool PreTranslateMessage(Hwnd target, const Message& message);
    // Whether this window takes Enter or Escape itself instead of leaving it to its dialog.
    virtual bool WantsDialogKey(unsigned vk) const;

    // Numbered timers of this window (WM_TIMER / OnTimer). False when the window does not
    // exist; intervals below USER_TIMER_MINIMUM are raised to it.
    bool SetTimer(std::uint32_t id, unsigned intervalMs);
    void KillTimer(std::uint32_t id);

    // The surface is painted again (all of it, or the rectangle) before the window next reaches
    // the screen; invalidations add up until the paint.
    void Invalidate();
    void Invalidate(const CRect& rect);
    // Paints what is invalid now, and nothing else.
    void UpdateWindow();
    // Moves the pixels inside `rect` by (dx, dy), on the surface and on the screen alike, and
    // has only the part they uncover composed: a one-pixel scroll costs one row or column.
    // Where nothing else shows over `rect` in a window on the screen, that part is composed at
    // once and sent to the screen with the moved pixels, past the toolkit's repaint of the
    // whole window; otherwise it is invalidated for the next paint. Where the pixels cannot be
    // moved (hidden, not painted yet, transparent, or a paint still pending inside `rect`) the
    // whole rectangle is invalidated instead.
    void Scroll(int dx, int dy, const CRect& rect);
    // The window with its shown children, rendered now as the screen would show it.
    WindowPicture Grab() const;

    void Show(bool visible);
    // Shown, and every parent shown too.
    bool IsVisible() const;
    void Enable(bool enabled);
    bool IsEnabled() const;
    void SetFocus();
    bool HasFocus() const;
    // Whether a click gives this child window the keyboard focus (no by default).
    void SetFocusOnClick(bool on);
    // The title a top-level window shows in the task bar (Big5).
    void SetTitle(std::string_view big5);
    // Into or out of the topmost band, at the window's position and size, and shown.
    void SetTopMost(bool on);
    void Raise();

    // Geometry. Move takes screen coordinates for a top-level window and parent client
    // coordinates for a child; a change of size is reported by WM_SIZE before Move returns.
    void Move(const CRect& rect);
    CRect GetWindowRect() const; // screen coordinates
    CRect GetClientRect() const; // (0, 0, width, height)
    CPoint ClientToScreen(CPoint point) const;
    CPoint ScreenToClient(CPoint point) const;
    // Centres a top-level window on `over`, else on its owner when that is shown, else on
    // the screen; the window is kept on the screen.
    void CenterWindow(const Window* over = nullptr);

    // The window's shape: only the region's pixels belong to the window (they show and take
    // the mouse). An empty region removes the shape.
    void SetShape(const Region& region);
    // A child window whose surface comes in holding its parent's picture below it.
    void SetTransparent(bool on);

    // Mouse. Capture sends every mouse message to this window until released.
    void SetCapture();
    static void ReleaseCapture();
    static Window* GetCapture();
    // Asks once for WM_MOUSEHOVER (the mouse rested hoverMs inside) and/or WM_MOUSELEAVE.
    void TrackMouseEvent(unsigned flags, unsigned hoverMs = 1);
    // The cursor shown over the window unless a WM_SETCURSOR handler sets another.
    void SetClassCursor(Cursor cursor);
    // The cursor shown now; for WM_SETCURSOR handlers.
    void SetCursor(Cursor cursor);
    static CPoint GetCursorPos();
    // Moves the mouse pointer (screen coordinates); nothing where the display forbids it.
    static void SetCursorPos(CPoint point);

    // What part of a top-level window a client point is on: HTCLIENT (the default), or
    // HTCAPTION or a border code, for which a left press starts the system's move or resize.
    virtual int OnNcHitTest(CPoint point);
    // The move or resize that the system runs for a press on the caption or a border. Under
    // a window manager that refuses, the window follows the mouse itself until the button is
    // released (or WM_LBUTTONUP is posted to it). False when the left button is not down.
    bool BeginSystemMove();
    bool BeginSystemResize(int hitTest);
    // Limits of user resizing (0: none); they do not limit Move.
    void SetTrackSizeLimits(CSize minimum, CSize maximum);

    // Ends the modal loop the window runs (RunModal) with that code; a window that runs no
    // modal loop is hidden.
    void EndModal(int code);
    bool IsModal() const;
    // Enter and WM_COMMAND IDOK: EndModal(IDOK) unless overridden.
    virtual void OnOK();
    // Escape, WM_COMMAND IDCANCEL and a dialog's WM_CLOSE: EndModal(IDCANCEL).
    virtual void OnCancel();

protected:
    // Composes the client area, at least the `dirty` rectangle of it: only that part reaches
    // the screen. The surface has the client size and holds what the last paint left in it
    // (black at first and after a size change); a child window made transparent gets its
    // parent's picture under the dirty rectangle instead.
    virtual void OnPaint(const PixelView& surface, const CRect& dirty);
    virtual void OnMouse(const MouseEvent& event);
    virtual void OnKey(const KeyEvent& event);
    virtual void OnTimer(std::uint32_t id);

public:
    // The platform's side of the window (defined with the platform's code).
    struct Impl;

private:
    friend struct WindowAccess;
    void Teardown();

    std::unique_ptr<Impl> impl_;
};

// Code of a window that runs now: each message and timer tick of it, its modal loop, and a
// direct call into it that may run a nested loop (an owner's call of its operations). While one
// runs for the window or for one of its children, at any loop level, the deletion
// DeleteWindowWhenIdle asks for waits; when the last one returns the object is freed once that
// loop level is idle. Scopes are locals and nest as the stack does; a window deleted outright
// meanwhile takes itself out of the scopes still running.
class HandlerScope {
public:
    explicit HandlerScope(Window& window);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

    // The window is being deleted now: the running scopes forget it.
    static void Forget(const Window* window);

private:
    // Entering a handler allocates nothing for the usual depth of windows: this many of the
    // chain are held in place, a deeper chain's rest goes to the heap.
    static constexpr std::size_t kChainHeldInPlace = 4;

    Window*& ChainAt(std::size_t index);

    // The window and its parents up to its top-level window; null where one was deleted.
    std::array<Window*, kChainHeldInPlace> chain_{};
    std::vector<Window*> deeperChain_;
    std::size_t chainLength_ = 0;
    HandlerScope* outer_;
};

// Shows the window and runs a nested loop on PumpOne until EndModal, the window's
// destruction or a quit request; the owner is disabled meanwhile. Returns the EndModal code,
// or -1 when the loop ended another way (a quit request stays for the outer loop).
int RunModal(Window& window);

// Destroys the window now and deletes the object once no handler of it runs: when the outermost
// of its running handlers (a message, a timer tick, its modal loop, at any loop level) has
// returned and that loop level is idle. The way to delete a window that may be inside one of
// its own handlers, e.g. a screen whose click runs a nested loop during which it is replaced.
void DeleteWindowWhenIdle(Window* window);

// Shows the busy cursor over every window of the program until switched off again; calls
// nest.
void SetBusyCursor(bool on);

// False on a display nobody looks at or answers (the offscreen platform the tests run on):
// there a wait for the user's answer could only hang.
bool IsDisplayAttended();

} // namespace platform
