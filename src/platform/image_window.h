// The smallest window of the program: a rectangle on the screen, or inside another such window,
// that shows a picture its owner composes. The owner paints the whole client area into a
// surface of the program's own pixel layout (platform/pixels.h) and the window only copies
// that surface out, so what a window shows can be grabbed and compared pixel by pixel in a
// headless test.
//
// Input reaches the owner as the messages of the system the program was written for, through
// OnMessage (the window is a MessageTarget, so messages may also be posted to its handle):
// mouse buttons and moves with the position packed in lParam, and WM_CLOSE when the window is
// asked to close; unless the owner takes WM_CLOSE itself, the window hides.
#pragma once

#include "platform/loop.h"
#include "platform/pixels.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;

// wParam of the mouse messages: the buttons and keys held.
constexpr std::uintptr_t MK_LBUTTON = 0x0001;
constexpr std::uintptr_t MK_RBUTTON = 0x0002;
constexpr std::uintptr_t MK_SHIFT = 0x0004;
constexpr std::uintptr_t MK_CONTROL = 0x0008;

// lParam of the mouse messages: x in the low 16 bits, y in the next 16, both signed.
constexpr std::intptr_t MakeLParam(int x, int y) {
    return static_cast<std::intptr_t>(
        static_cast<std::uint16_t>(x) |
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16));
}
constexpr int GetXLParam(std::intptr_t lParam) {
    return static_cast<std::int16_t>(lParam & 0xFFFF);
}
constexpr int GetYLParam(std::intptr_t lParam) {
    return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
}

// What a window shows, rows from the top.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class ImageWindow : public MessageTarget {
public:
    ImageWindow();
    ~ImageWindow() override;

    // Makes the window, hidden, at `rect`: in the parent's client area, or on the screen
    // without a parent. False when it exists already or the parent has no window.
    bool Create(const CRect& rect, ImageWindow* parent = nullptr);
    bool IsCreated() const;

    void Show(bool visible);
    bool IsVisible() const;
    // Moves and sizes the window (parent client coordinates for a child).
    void Move(const CRect& rect);
    // (0, 0, width, height) of the client area; empty before Create.
    CRect GetClientRect() const;
    // Asks for a paint: OnPaint runs before the window next reaches the screen.
    void Invalidate();
    // Renders the window with its shown children as the screen shows it, painting it now.
    WindowPicture Grab() const;

    // WM_CLOSE hides the window; other messages are ignored.
    std::intptr_t OnMessage(const Message& message) override;

protected:
    // Composes the client area. The surface has the client size and comes in black.
    virtual void OnPaint(const PixelView& surface);

private:
    friend class ImageWindowWidget;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
