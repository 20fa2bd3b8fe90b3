// CTracker: a modal mouse-tracking loop over one window. Track captures the mouse for the
// owner and runs the loop itself until a hook ends it: every mouse message and every key
// message of the program goes to the hooks meanwhile, everything else (painting, timers,
// posted messages of other windows) still reaches its window. The current point moves only in
// steps larger than the system's drag threshold, so small jitters are no movement.
//
// The loop waits for input while the mouse rests; it never polls.
//
// Results of Track: -2 when another window holds the capture at the start, the capture is
// lost, WM_CANCELMODE arrives, the owner goes or a quit is asked for; -1 when cancelled (Escape,
// the other button); 1, or 2 with Ctrl, when the button is released; 3 for a positive result
// while the pointer never moved past the threshold; a refusal of OnBeginTrack as it came. All
// pass through OnEndTrack.
#pragma once

#include "platform/ui/window.h"

#include <cstdint>

class CTracker {
public:
    // Phases of OnUpdate, added to the key flags.
    static constexpr unsigned kPhaseBegin = 0x0C00;
    static constexpr unsigned kPhaseBeforeMouse = 0x1000;
    static constexpr unsigned kPhaseAfterMouse = 0x2400;
    static constexpr unsigned kPhaseEnd = 0x4000;

    explicit CTracker(platform::Window* owner);
    virtual ~CTracker();
    CTracker(const CTracker&) = delete;
    CTracker& operator=(const CTracker&) = delete;

    // Tracks from (x, y) in the owner's client coordinates. With `clipCursor` the points the
    // hooks see stay inside the owner's client area, and a pointer moved out of it is put back
    // at the nearest point inside. `leftButton` says which button drags.
    int Track(std::uintptr_t keyFlags, int x, int y, bool clipCursor = false,
              bool leftButton = true);

    bool IsTracking() const { return tracking_; }
    bool HasMoved() const { return moved_; }
    CPoint GetCurrentPoint() const { return current_; }
    CPoint GetPreviousPoint() const { return previous_; }
    CPoint GetStartPoint() const { return start_; }
    CSize GetThreshold() const { return threshold_; }

protected:
    // Non-zero refuses the track and becomes its result.
    virtual int OnBeginTrack(std::uintptr_t keyFlags, int x, int y);
    // May change the final result.
    virtual int OnEndTrack(int result);
    // Non-zero ends the loop with that result.
    virtual int OnMouseMessage(std::uint32_t message, std::uintptr_t keyFlags, int x, int y);
    virtual int OnKeyMessage(std::uint32_t message, unsigned key, unsigned repeatCount,
                             unsigned keyFlags);
    // Any other message to a window; it reaches its window after the hook. Non-zero ends the
    // loop with that result.
    virtual int OnOtherMessage(platform::Hwnd target, const platform::Message& message);
    // The drawing hook, at the phases above.
    virtual void OnUpdate(unsigned phase);

    platform::Window* Owner() const { return owner_; }

private:
    class Filter;
    int Handle(platform::Hwnd target, const platform::Message& message, bool* taken);
    bool OwnerHoldsCapture() const;

    platform::Window* owner_;
    platform::Hwnd ownerHandle_;
    CPoint current_, previous_, start_;
    CSize threshold_{4, 4};
    bool tracking_ = false;
    bool moved_ = false;
    bool leftButton_ = true;
    bool clip_ = false;
    bool warped_ = false; // the pointer was put back at warpedTo_ (client coordinates)
    CPoint warpedTo_;
    unsigned keyFlags_ = 0;
    int result_ = 0;
};
