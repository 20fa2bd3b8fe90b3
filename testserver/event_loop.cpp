#include "testserver/event_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

static_assert(std::atomic<bool>::is_always_lock_free, "Stop must be async-signal-safe");

EventLoop::EventLoop() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EventLoop::~EventLoop() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void EventLoop::Watch(int fd, short events, IoCallback callback) {
    Watcher& watcher = watchers_[fd];
    watcher.events = events;
    watcher.serial = nextSerial_++;
    watcher.callback = std::move(callback);
}

void EventLoop::SetEvents(int fd, short events) {
    auto found = watchers_.find(fd);
    if (found != watchers_.end()) found->second.events = events;
}

void EventLoop::Unwatch(int fd) {
    watchers_.erase(fd);
}

EventLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds delay,
                                         std::function<void()> callback) {
    const TimerId id = nextTimer_++;
    const Clock::time_point due = Clock::now() + delay;
    timers_.emplace(id, std::make_pair(due, std::move(callback)));
    timerOrder_.emplace(due, id);
    return id;
}

void EventLoop::CancelTimer(TimerId id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        timerOrder_.begin()->first - Clock::now());
    // Rounded up, so a timer is never polled for a moment too early over and over.
    return static_cast<int>(std::clamp<std::int64_t>(left.count() + 1, 0, 60000));
}

void EventLoop::Turn() {
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> serials;
    fds.reserve(watchers_.size() + 1);
    serials.reserve(watchers_.size() + 1);
    fds.push_back({wakeFd_, POLLIN, 0});
    serials.push_back(0);
    for (const auto& [fd, watcher] : watchers_) {
        fds.push_back({fd, watcher.events, 0});
        serials.push_back(watcher.serial);
    }
    const int ready = poll(fds.data(), fds.size(), WaitMs());
    const Clock::time_point turnStart = Clock::now();
    if (ready < 0 && errno != EINTR) {
        // Nothing sensible is left to wait on; end rather than spin.
        stop_ = true;
        return;
    }
    if (fds[0].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    for (std::size_t i = 1; ready > 0 && i < fds.size() && !stop_; ++i) {
        if (fds[i].revents == 0) continue;
        auto found = watchers_.find(fds[i].fd);
        if (found == watchers_.end() || found->second.serial != serials[i]) continue;
        // The callback may unwatch itself: call a copy.
        IoCallback callback = found->second.callback;
        callback(fds[i].revents);
    }
    RunDeferred();
    RunDueTimers(turnStart);
}

void EventLoop::RunDueTimers(Clock::time_point dueBy) {
    while (!timerOrder_.empty() && timerOrder_.begin()->first <= dueBy && !stop_) {
        const TimerId id = timerOrder_.begin()->second;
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
    calls.swap(deferred_);
    for (auto& call : calls)
        call();
}
