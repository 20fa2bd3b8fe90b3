// Popups: a window shown above its owner that takes the mouse and the keyboard while it is open
// and is tracked by a nested loop until it ends, as the system's popup menus are.
//
// Track shows the popup and pumps the loop (PumpOne) until the popup ends: its own handlers end
// it with a command (a click on an item, Enter, a timer of its own) through EndPopup; a press
// outside it, Escape and WM_CLOSE end it with 0, as do its destruction and a quit request (the
// quit stays for the outer loop). Timers, posted messages, painting and sockets go on meanwhile.
// The press that closes a popup goes no further, to no window under it; a popup that keeps
// Escape for itself takes the key in PreTranslateMessage.
#pragma once

#include "platform/ui/window.h"

namespace platform {

class PopupWindow : public Window {
public:
    // Makes the hidden popup at `rect` (screen coordinates), above `owner` when given. False
    // when it exists already or the owner has no window.
    bool Create(const CRect& rect, Window* owner = nullptr);

    // Shows the popup and runs the nested loop until it ends; the popup is hidden again when
    // Track returns. Returns the command the popup ended with, or 0 when it closed, went, or
    // a quit was asked for. 0 at once when the popup does not exist or is tracked already.
    int Track();
    // Ends Track with `command` and hides the popup at once; the first end counts, so a
    // close that follows it changes nothing. A popup not tracked is only hidden.
    void EndPopup(int command);
    bool IsTracking() const;

    // WM_CLOSE ends the popup with 0 instead of destroying it.
    std::intptr_t OnMessage(const Message& message) override;
};

} // namespace platform
