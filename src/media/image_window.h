// The smallest window of the program: a rectangle on the screen, or inside another such window,
// that shows a picture its owner composes (platform::Window does the work: see
// platform/ui/window.h).
//
// What it adds to Window: a window asked to close (WM_CLOSE) hides instead of going, unless
// the owner takes WM_CLOSE itself; and its numbered timers live from construction, window or
// not, so a control that animates keeps its clock before its window exists. Their ticks come
// as every window's do: WM_TIMER through OnMessage, then OnTimer.
#pragma once

#include "platform/core/loop.h"
#include "platform/core/wintypes.h"
#include "platform/ui/window.h"

#include <cstdint>

class ImageWindow : public platform::Window {
public:
    ImageWindow();
    ~ImageWindow() override;

    // Makes the window, hidden, at `rect`: in the parent's client area (with the control id),
    // or on the screen without a parent. False when it exists already or the parent has no
    // window.
    bool Create(const CRect& rect, ImageWindow* parent = nullptr, int controlId = 0);

    // Timers of this object (OnTimer), running whether or not the window exists.
    void SetTimer(std::uint32_t id, unsigned intervalMs);
    void KillTimer(std::uint32_t id);

    // WM_CLOSE hides the window; every other message takes the base handling.
    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    class TimerTarget : public platform::MessageTarget {
    public:
        explicit TimerTarget(ImageWindow& owner) : owner_(owner) {}
        void OnTimer(std::uint32_t id) override;

    private:
        ImageWindow& owner_;
    };

    TimerTarget timers_;
};
