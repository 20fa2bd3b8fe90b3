// The main thread's message loop: window handles, posted and sent messages, numbered timers
// per window, the pump that every wait and nested loop calls, and the one rule by which
// objects end themselves from inside their own handlers.
//
// There is one loop: Qt's. Our rules ride on it, so input, painting, socket readiness and our
// messages keep flowing inside any nested loop, ours (PumpOne, RunModal) or Qt's (a file
// dialog, a drag, a web page's alert box). Rules kept from the system the program was written
// for:
//  - a handle is a value (index + generation); a message to a target that is gone is dropped,
//    never delivered to freed memory, and its discard hook runs so an attached object is freed;
//  - PostMessage works from any thread, SendMessage is a direct call on the main thread;
//  - posted messages come first and in order; a timer tick is made only when nothing is
//    posted, one tick per turn of Qt's loop so input, painting and sockets get their turn
//    between two ticks, and at most one tick of a (target, id) timer is ever pending;
//  - a quit request ends every nested wait at once and is taken by the outermost loop.
// Targets are created, used and destroyed on the main thread.
#pragma once

#include <cstdint>
#include <functional>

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

// Runs one turn of the loop: what is ready (Qt's events, our posted messages, one timer tick)
// is handled; when nothing is, waits up to waitMs (a negative wait: until something arrives)
// and handles what came. Returns at once when a quit was asked for.
void PumpOne(int waitMs);

// Runs the loop until a quit is asked for, then takes the quit and returns its code.
int RunLoop();

// Asks every loop to end: the outermost RunLoop takes the request, nested loops and waits
// only end early and leave it for their callers.
void PostQuitMessage(int exitCode);
bool QuitRequested();

// The live target with that handle, or null.
MessageTarget* FindTarget(Hwnd target);

// Marks code of ours that runs on behalf of the loop or the toolkit (a message handler, an
// event handler of one of our widgets). Every entry raises the loop level by one while it runs.
class LoopEntry {
public:
    LoopEntry();
    ~LoopEntry();
    LoopEntry(const LoopEntry&) = delete;
    LoopEntry& operator=(const LoopEntry&) = delete;
};

// The one rule by which objects end themselves: `release` runs once the loop level at which it
// was asked for is idle again, i.e. on the next turn of the loop after every entry that was
// running then has returned (at once when no entry runs). So a window may end itself from
// inside its own handler, and one destroyed inside a nested loop goes when that nested loop
// next turns, not when the outermost one does; the toolkit never loses an object while it
// delivers an event to it.
void ReleaseWhenIdle(std::function<void()> release);
// ReleaseWhenIdle for deleting a target.
void DeleteWhenIdle(MessageTarget* target);

// Milliseconds from a fixed start, wrapping at 2^32: compare with unsigned differences.
std::uint32_t GetTickCount();

} // namespace platform
