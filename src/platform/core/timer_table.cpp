#include "platform/core/timer_table.h"

#include <tuple>

namespace platform {

bool TimerTable::Key::operator<(const Key& o) const {
    return std::tie(index, generation, id) < std::tie(o.index, o.generation, o.id);
}

void TimerTable::Set(Hwnd target, std::uint32_t id, std::chrono::milliseconds interval,
                     Clock::time_point now) {
    timers_[Key{target.index, target.generation, id}] = {interval, now + interval};
}

void TimerTable::Kill(Hwnd target, std::uint32_t id) {
    timers_.erase(Key{target.index, target.generation, id});
}

void TimerTable::KillAll(Hwnd target) {
    auto first = timers_.lower_bound(Key{target.index, target.generation, 0});
    auto last = first;
    while (last != timers_.end() && last->first.index == target.index &&
           last->first.generation == target.generation) {
        ++last;
    }
    timers_.erase(first, last);
}

std::optional<TimerTable::Tick> TimerTable::TakeDue(Clock::time_point now) {
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due <= now && (due == timers_.end() || it->second.due < due->second.due))
            due = it;
    }
    if (due == timers_.end()) return std::nullopt;
    // The timer keeps its beat: the next tick is the first one of its period after now, so a
    // late tick does not delay every later one, and the ticks missed are not made up.
    Entry& entry = due->second;
    const auto missed = (now - entry.due) / entry.interval;
    entry.due += entry.interval * (missed + 1);
    return Tick{Hwnd{due->first.index, due->first.generation}, due->first.id};
}

std::optional<TimerTable::Clock::time_point> TimerTable::NextDue() const {
    std::optional<Clock::time_point> next;
    for (const auto& [key, entry] : timers_) {
        if (!next || entry.due < *next) next = entry.due;
    }
    return next;
}

} // namespace platform
