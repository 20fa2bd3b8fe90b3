// The main thread's message loop: window handles, posted and sent messages, numbered timers
// per window, and the pump that every wait and nested loop calls.
//
// Rules kept from the system the program was written for:
//  - a handle is a value (index + generation); a message to a target that is gone is dropped,
//    never delivered to freed memory, and its discard hook runs so an attached object is freed;
//  - PostMessage works from any thread, SendMessage is a direct call on the main thread;
//  - posted messages come before timers: a timer fires only when nothing is posted, and at
//    most one tick of a (target, id) timer is ever pending;
//  - PumpOne keeps Qt's own events (sockets, input, painting) flowing while a wait runs.
// Targets are created, used and destroyed on the main thread.
#pragma once

#include <cstdint>

namespace platform {

struct Hwnd {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    bool operator==(const Hwnd& o) const { return index == o.index && generation == o.generation; }
    bool operator!=(const Hwnd& o) const { return !(*this == o); }
};

struct Message {
    std::uint32_t id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // Runs instead of delivery when the message cannot be delivered (its target is gone, or
    // the post itself failed), so a message that carries an owned object can free it.
    void (*discard)(const Message&) = nullptr;
};

constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t WM_APP = 0x8000;
constexpr unsigned USER_TIMER_MINIMUM = 10; // shortest timer interval, in milliseconds

// Anything that receives messages and timers: every window, and the hidden targets of the
// socket layer. The handle is valid from construction to destruction.
class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    Hwnd Handle() const { return handle_; }

    virtual std::intptr_t OnMessage(const Message& message);
    virtual void OnTimer(std::uint32_t id);

    // Starts or restarts timer `id` of this target; intervals below USER_TIMER_MINIMUM are
    // raised to it.
    void SetTimer(std::uint32_t id, unsigned intervalMs);
    void KillTimer(std::uint32_t id);

private:
    Hwnd handle_;
};

// Queues a message for the target; any thread. False (and the discard hook run) when the
// target is gone.
bool PostMessage(Hwnd target, const Message& message);

// Delivers a message at once; main thread only. 0 when the target is gone.
std::intptr_t SendMessage(Hwnd target, const Message& message);

// True when the handle names a live target.
bool IsWindow(Hwnd target);

// Dispatches one posted message or timer tick if one is ready; otherwise waits up to waitMs
// (a negative wait: until something arrives) for Qt events, timers or posts, handling them.
// Returns at once when a quit was asked for.
void PumpOne(int waitMs);

// Runs the loop until a quit is asked for, then takes the quit and returns its code.
int RunLoop();

// Asks every loop to end: the outermost RunLoop takes the request, nested loops and waits
// only end early and leave it for their callers.
void PostQuitMessage(int exitCode);
bool QuitRequested();

// Destroys the target once no message handler is running any more, so a window may end
// itself from inside its own handler or a nested loop.
void DeleteWhenIdle(MessageTarget* target);

// Milliseconds from a fixed start, wrapping at 2^32: compare with unsigned differences.
std::uint32_t GetTickCount();

} // namespace platform
