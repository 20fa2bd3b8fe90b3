// The server's one event loop: poll() over non-blocking descriptors, timers and deferred
// calls, on a single thread.
//
// Every callback runs on the thread inside Run. A callback may watch or unwatch any
// descriptor, start or cancel timers and defer calls; a descriptor unwatched during a turn
// gets no further callback in that turn, even when its number is reused at once. Stop may be
// called from any thread and from a signal handler.
//
// A turn handles, in order, the descriptors that are ready, the deferred calls, and the
// timers that were due when the turn began. So work that has already arrived (a reply read,
// or handed over by a deferred call) always goes before a time-out that falls due while it
// waits its turn, however slow the machine.
//
// Timers run on the loop's own clock, which may run faster than real time (SetPace): every
// pause, time-out and interval of the server is a timer, so one setting paces them all.
//
// The poll set is kept from turn to turn: watching, unwatching and changing the events of a
// descriptor are each a constant-time change of it, not a rebuild of the whole list.
#pragma once

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using IoCallback = std::function<void(short revents)>;
    using TimerId = std::uint64_t;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // False when the wake-up descriptor could not be made; the loop cannot run then.
    bool IsValid() const { return wakeFd_ >= 0; }

    // Calls `callback` with poll's revents whenever `fd` is ready for `events` (POLLIN,
    // POLLOUT). Watching a descriptor again replaces its events and callback.
    void Watch(int fd, short events, IoCallback callback);
    void SetEvents(int fd, short events);
    void Unwatch(int fd);

    // Makes the loop's clock run `pace` times as fast as real time (at least 1), from now on:
    // a timer of a second then fires after 1/pace s. Before Run.
    void SetPace(unsigned pace);
    // The loop's clock: steady time, run at the pace from the moment the pace was set.
    Clock::time_point Now() const;

    TimerId StartTimer(std::chrono::milliseconds delay, std::function<void()> callback);
    void CancelTimer(TimerId id);

    // Runs `call` after the current callbacks of this turn, before the next wait.
    void Defer(std::function<void()> call);

    // Runs turns until Stop. Returns at once when Stop came before.
    void Run();
    // Any thread, async-signal-safe: makes Run return after the current turn.
    void Stop();

private:
    struct Watcher {
        std::uint64_t serial = 0;
        // Shared, so a callback that unwatches its own descriptor runs on safely.
        std::shared_ptr<IoCallback> callback;
    };
    struct Ready {
        int fd;
        std::uint64_t serial;
        short revents;
    };

    void Turn();
    int WaitMs() const;
    void RunDueTimers(Clock::time_point dueBy);
    void RunDeferred();

    // pollSet_[0] is the wake-up descriptor; pollSet_[i] and watchers_[i] belong together;
    // slots_ finds a descriptor's index.
    std::vector<pollfd> pollSet_;
    std::vector<Watcher> watchers_;
    std::unordered_map<int, std::size_t> slots_;
    std::vector<Ready> ready_;
    std::uint64_t nextSerial_ = 1;
    std::multimap<Clock::time_point, TimerId> timerOrder_;
    std::map<TimerId, std::pair<Clock::time_point, std::function<void()>>> timers_;
    TimerId nextTimer_ = 1;
    std::vector<std::function<void()>> deferred_;
    unsigned pace_ = 1;
    Clock::time_point paceStart_{};
    std::atomic<bool> stop_{false};
    int wakeFd_ = -1;
};
