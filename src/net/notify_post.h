// Posting status values and received packets to the window that asked for them, and the
// status values both connections post.
//
// A packet travels in lParam and belongs to the receiver once delivered. When it cannot be
// delivered (no window set, or the window is gone by the time the message would arrive) it
// is freed, never lost in the queue.
#pragma once

#include "net/packet.h"
#include "platform/core/loop.h"

#include <cstdint>

// wParam values of the status messages; any other wParam is the command of a packet.
enum NetNotify : std::uintptr_t {
    kNotifyLoginStatus = 10,
    kNotifyClosed = 11,
    kNotifyNetError = 12,
};

// Status codes of a login attempt that the session itself produces; a server's refusal
// passes its own code (11002-11019, 11020 with a text).
enum LoginStatus : int {
    kLoginOk = 11000,
    kLoginCannotConnect = 11001,
    kLoginCancelled = 11016,
    kLoginTimedOut = 11017,
    kLoginRefusedWithText = 11020,
};

// The value of an error status: where it arose (a NetErrorWhere) and its code.
constexpr std::intptr_t NetErrorValue(int where, int code) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(where) << 16) |
                                      (static_cast<std::uint32_t>(code) & 0xFFFF));
}

struct NotifyTarget {
    platform::Hwnd window;
    std::uint32_t message = 0;

    bool IsSet() const { return !window.IsNull() && message != 0; }
};

// Posts (wParam, lParam); nothing when the target is not set.
void PostNotify(const NotifyTarget& target, std::uintptr_t wParam, std::intptr_t lParam);

// Posts (command, packet), taking ownership of the packet.
void PostPacket(const NotifyTarget& target, std::uint16_t command, Packet* packet);
