// The numbered timers of message targets: when each is due, which fires next, and the rule
// that a busy target misses ticks rather than collecting them. Pure bookkeeping on times of the
// program's clock that the caller passes in, so the loop and its tests share it.
#pragma once

#include "platform/core/clock.h"
#include "platform/core/loop.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace platform {

class TimerTable {
public:
    using Clock = ProgramClock;

    struct Tick {
        Hwnd target;
        std::uint32_t id = 0;
    };

    // Starts or restarts timer `id` of `target`: the first tick is one interval from now.
    void Set(Hwnd target, std::uint32_t id, std::chrono::milliseconds interval,
             Clock::time_point now);
    void Kill(Hwnd target, std::uint32_t id);
    void KillAll(Hwnd target);

    // The timer that has been due longest, with its next tick moved to the first beat of its
    // period after now (ticks missed meanwhile are not made up); none when nothing is due.
    std::optional<Tick> TakeDue(Clock::time_point now);
    // When the next timer falls due; none when there is no timer.
    std::optional<Clock::time_point> NextDue() const;
    bool Empty() const { return timers_.empty(); }

private:
    struct Key {
        std::uint32_t index, generation, id;
        bool operator<(const Key& o) const;
    };
    struct Entry {
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };
    std::map<Key, Entry> timers_;
};

} // namespace platform
