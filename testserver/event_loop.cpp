/*
 * Run repeats Turn until stop_ is set. A turn polls pollSet_, calls the watchers whose descriptors
 * reported something, then runs the deferred calls and the due timers. pollSet_ and watchers_ are
 * parallel arrays indexed through slots_, while timerOrder_ and timers_ hold the same timers by
 * due time and by id, so a change to one of a group must be made to the others. Except for Stop,
 * the methods change this state without a lock and belong to the loop's thread.
 */
#include "testserver/event_loop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

static_assert(std::atomic<bool>::is_always_lock_free, "Stop must be async-signal-safe");

// The wake-up descriptor takes slot 0 for good, and the empty watcher beside it keeps both arrays
// at the same indices. If eventfd fails, wakeFd_ is -1 and Run returns without a turn.
EventLoop::EventLoop() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    pollSet_.push_back({wakeFd_, POLLIN, 0});
    watchers_.emplace_back();
}

EventLoop::~EventLoop() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void EventLoop::Watch(int fd, short events, IoCallback callback) {
    const auto found = slots_.find(fd);
    std::size_t slot;
    if (found != slots_.end()) {
        slot = found->second;
    } else {
        slot = pollSet_.size();
        slots_.emplace(fd, slot);
        pollSet_.push_back({fd, 0, 0});
        watchers_.emplace_back();
    }
    pollSet_[slot].events = events;
    // A fresh serial is given even when the descriptor was already watched, so readiness noted
    // earlier in this turn for the old callback no longer matches and is skipped.
    watchers_[slot].serial = nextSerial_++;
    watchers_[slot].callback = std::make_shared<IoCallback>(std::move(callback));
}

void EventLoop::SetEvents(int fd, short events) {
    const auto found = slots_.find(fd);
    if (found != slots_.end()) pollSet_[found->second].events = events;
}

void EventLoop::Unwatch(int fd) {
    const auto found = slots_.find(fd);
    if (found == slots_.end()) return;
    const std::size_t slot = found->second;
    slots_.erase(found);
    const std::size_t last = pollSet_.size() - 1;
    // The last entry fills the gap, so nothing else shifts. With slots 0 to 4, unwatching slot 2
    // moves entry 4 to slot 2, points slots_ at it and drops the tail. Indices held across a call
    // to this are therefore unreliable.
    if (slot != last) {
        pollSet_[slot] = pollSet_[last];
        watchers_[slot] = std::move(watchers_[last]);
        slots_[pollSet_[slot].fd] = slot;
    }
    pollSet_.pop_back();
    watchers_.pop_back();
}

void EventLoop::SetPace(unsigned pace) {
    paceStart_ = Clock::now();
    // Pace 0 becomes 1, which also keeps WaitMs from dividing by zero.
    pace_ = std::max(pace, 1u);
}

EventLoop::Clock::time_point EventLoop::Now() const {
    const Clock::time_point now = Clock::now();
    if (pace_ == 1) return now;
    // At pace 10, three real seconds after SetPace read as paceStart_ plus 30 s.
    return paceStart_ + (now - paceStart_) * pace_;
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds delay,
                                         std::function<void()> callback) {
    // Ids start at 1, so a caller can keep 0 for "no timer".
    const TimerId id = nextTimer_++;
    const Clock::time_point due = Now() + delay;
    timers_.emplace(id, std::make_pair(due, std::move(callback)));
    timerOrder_.emplace(due, id);
    return id;
}

void EventLoop::CancelTimer(TimerId id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    // Several timers may share one due time, so the range is searched for this id and only that
    // entry goes.
    auto range = timerOrder_.equal_range(found->second.first);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second != id) continue;
        timerOrder_.erase(it);
        break;
    }
    timers_.erase(found);
}

void EventLoop::Defer(std::function<void()> call) {
    deferred_.push_back(std::move(call));
}

void EventLoop::Run() {
    if (!IsValid()) return;
    while (!stop_)
        Turn();
}

void EventLoop::Stop() {
    stop_ = true;
    const std::uint64_t one = 1;
    // A full counter already wakes the loop; nothing else can go wrong worth reporting here.
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof one);
}

int EventLoop::WaitMs() const {
    if (!deferred_.empty()) return 0;
    if (timerOrder_.empty()) return -1;
    // Real milliseconds: the loop's clock covers the span `pace_` times as fast.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        (timerOrder_.begin()->first - Now()) / pace_);
    // Rounded up, so a timer is never polled for a moment too early over and over.
    return static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, 60000));
}

void EventLoop::Turn() {
    for (pollfd& entry : pollSet_)
        entry.revents = 0;
    const int ready = poll(pollSet_.data(), pollSet_.size(), WaitMs());
    // Taken before any callback runs: a timer that falls due during the callbacks is later than
    // this and waits for the next turn.
    const Clock::time_point turnStart = Now();
    if (ready < 0 && errno != EINTR) {
        // Nothing sensible is left to wait on; end rather than spin.
        stop_ = true;
        return;
    }
    if (pollSet_[0].revents & POLLIN) {
        std::uint64_t count;
        // Reading sets the counter back to 0; left unread, it would make each later poll return at
        // once.
        [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    // The ready descriptors are noted first: the callbacks change the poll set.
    ready_.clear();
    for (std::size_t i = 1; ready > 0 && i < pollSet_.size(); ++i)
        if (pollSet_[i].revents != 0)
            ready_.push_back({pollSet_[i].fd, watchers_[i].serial, pollSet_[i].revents});
    for (const Ready& r : ready_) {
        if (stop_) break;
        const auto found = slots_.find(r.fd);
        // Unwatched meanwhile, or watched anew under the same number.
        if (found == slots_.end() || watchers_[found->second].serial != r.serial) continue;
        const std::shared_ptr<IoCallback> callback = watchers_[found->second].callback;
        (*callback)(r.revents);
    }
    RunDeferred();
    RunDueTimers(turnStart);
}

void EventLoop::RunDueTimers(Clock::time_point dueBy) {
    while (!timerOrder_.empty() && timerOrder_.begin()->first <= dueBy && !stop_) {
        const TimerId id = timerOrder_.begin()->second;
        // The timer leaves both maps before its callback runs, so the callback may start timers or
        // cancel its own id without disturbing this loop.
        timerOrder_.erase(timerOrder_.begin());
        auto found = timers_.find(id);
        std::function<void()> callback = std::move(found->second.second);
        timers_.erase(found);
        callback();
    }
}

void EventLoop::RunDeferred() {
    // Calls deferred by deferred calls run in the next turn, so the loop never starves.
    std::vector<std::function<void()>> calls;
    // The swap leaves deferred_ empty, so a call that defers another appends there and not to the
    // vector being walked. WaitMs then returns 0 for the next turn.
    calls.swap(deferred_);
    for (auto& call : calls)
        call();
}
