// Shared pieces of the window tests: a window that records what reaches it, pumping helpers,
// input injected through Qt's platform layer (as real input arrives: routing, grabs, masks,
// enter and leave all apply) and reads of what reached the screen.
#pragma once

#include "platform/core/loop.h"
#include "platform/ui/window.h"
#include "platform/ui/window_widget.h"
#include "support/pump.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace fixtures {

using namespace platform;

// Runs the loop until the condition holds or a generous deadline passes.
inline bool PumpUntil(const std::function<bool()>& done, int deadlineMs = 5000) {
    return testsupport::PumpUntil(done, static_cast<std::uint32_t>(deadlineMs));
}

// Handles what is pending now (posted messages, paints, deferred deletions).
inline void Settle() {
    for (int i = 0; i < 20; ++i)
        PumpOne(0);
    QCoreApplication::processEvents();
}

inline QWidget* WidgetOf(const Window& window) {
    return WindowAccess::Widget(window);
}

inline QWindow* NativeOf(const Window& window) {
    return WidgetOf(window)->window()->windowHandle();
}

// A point of the window in the coordinates of the native top-level window holding it.
inline QPoint InTopLevel(const Window& window, CPoint p) {
    QWidget* widget = WidgetOf(window);
    return widget->mapTo(widget->window(), QPoint(p.x, p.y));
}

inline void Press(const Window& window, CPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(NativeOf(window), button, Qt::NoModifier, InTopLevel(window, p));
}
inline void Release(const Window& window, CPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(NativeOf(window), button, Qt::NoModifier, InTopLevel(window, p));
}
inline void MoveMouse(const Window& window, CPoint p) {
    QTest::mouseMove(NativeOf(window), InTopLevel(window, p));
}
inline void DoubleClick(const Window& window, CPoint p) {
    QTest::mouseDClick(NativeOf(window), Qt::LeftButton, Qt::NoModifier, InTopLevel(window, p));
}

// What the platform copied to the screen for a shown window, rows from the top.
inline QImage ScreenImage(const Window& window) {
    QWidget* top = WidgetOf(window)->window();
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
               static_cast<std::uint8_t>(qBlue(p)));
}

inline void FillSurface(const PixelView& s, COLORREF colour) {
    for (int y = 0; y < s.height; ++y) {
        std::uint8_t* p = s.At(0, y);
        for (int x = 0; x < s.width; ++x, p += 3) {
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    }
}

inline void FillRect(const PixelView& s, const CRect& r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            std::uint8_t* p = s.At(x, y);
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    }
}

// A window that paints one colour (or what `painter` draws) and records what reaches it.
class Recorder : public Window {
public:
    explicit Recorder(COLORREF fill = RGB(0x20, 0x40, 0x60)) : colour(fill) {}

    std::intptr_t OnMessage(const Message& message) override {
        messages.push_back(message.id);
        if (onMessage) {
            bool taken = false;
            const std::intptr_t result = onMessage(message, taken);
            if (taken) return result;
        }
        return Window::OnMessage(message);
    }
    int OnNcHitTest(CPoint point) override { return hitTest ? hitTest(point) : HTCLIENT; }
    bool PreTranslateMessage(Hwnd target, const Message& message) override {
        return preTranslate && preTranslate(target, message);
    }
    void OnOK() override {
        ++oks;
        Window::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        Window::OnCancel();
    }

    int Count(std::uint32_t id) const {
        int n = 0;
        for (std::uint32_t m : messages)
            n += m == id;
        return n;
    }

    COLORREF colour;
    std::function<void(const PixelView&)> painter;
    std::function<std::intptr_t(const Message&, bool& taken)> onMessage;
    std::function<int(CPoint)> hitTest;
    std::function<bool(Hwnd, const Message&)> preTranslate;
    std::function<void(std::uint32_t)> onTimer;
    std::vector<std::uint32_t> messages;
    std::vector<MouseEvent> mice;
    std::vector<KeyEvent> keys;
    int paints = 0;
    std::vector<CRect> dirtyRects; // what each paint was told to compose
    int oks = 0;
    int cancels = 0;

protected:
    void OnPaint(const PixelView& surface, const CRect& dirty) override {
        ++paints;
        dirtyRects.push_back(dirty);
        if (painter)
            painter(surface);
        else
            FillSurface(surface, colour);
    }
    void OnMouse(const MouseEvent& event) override { mice.push_back(event); }
    void OnKey(const KeyEvent& event) override { keys.push_back(event); }
    void OnTimer(std::uint32_t id) override {
        if (onTimer) onTimer(id);
    }
};

// Destroys what a test left behind and lets the deferred deletions run.
struct WindowTest : ::testing::Test {
    void TearDown() override { Settle(); }
};

} // namespace fixtures
