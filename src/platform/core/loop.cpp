// The loop runs over Qt's event dispatcher: Qt delivers its own events (socket notifiers,
// input, painting) while our queue of posted messages and our timer table are drained by
// PumpOne or, when some other Qt loop is running, by the dispatcher object below. Both paths
// go through DispatchOne, so the order rules hold either way.
#include "platform/core/loop.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A1);
// Posted messages handled in one go by the dispatcher object before Qt gets a turn again.
constexpr int kDrainBudget = 64;

struct Slot {
    std::uint32_t generation = 0; // odd while the slot is in use
    MessageTarget* target = nullptr;
};

struct Posted {
    Hwnd target;
    Message message;
};

struct TimerKey {
    std::uint32_t index, generation, id;
    bool operator<(const TimerKey& o) const {
        return std::tie(index, generation, id) < std::tie(o.index, o.generation, o.id);
    }
};

struct Timer {
    std::chrono::milliseconds interval;
    Clock::time_point due;
};

class WakeObject;

class Loop {
public:
    static Loop& Get() {
        static Loop* loop = new Loop; // outlives every static MessageTarget
        return *loop;
    }

    Hwnd Register(MessageTarget* target) {
        std::lock_guard<std::mutex> guard(lock_);
        std::uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        if (!wake_) wake_ = NewWakeObject();
        Slot& slot = slots_[index];
        slot.generation += 1; // even -> odd: in use
        slot.target = target;
        return Hwnd{index, slot.generation};
    }

    void Unregister(Hwnd handle) {
        std::deque<Posted> dropped;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!IsLiveLocked(handle)) return;
            Slot& slot = slots_[handle.index];
            slot.generation += 1; // odd -> even: free
            slot.target = nullptr;
            freeSlots_.push_back(handle.index);
            // Messages still queued for the target will never be delivered: discard them now
            // so whatever they carry is freed at once.
            auto keep = std::stable_partition(queue_.begin(), queue_.end(),
                                              [&](const Posted& p) { return p.target != handle; });
            dropped.assign(std::make_move_iterator(keep), std::make_move_iterator(queue_.end()));
            queue_.erase(keep, queue_.end());
        }
        KillAllTimers(handle);
        for (const Posted& p : dropped)
            Discard(p.message);
    }

    bool IsLive(Hwnd handle) {
        std::lock_guard<std::mutex> guard(lock_);
        return IsLiveLocked(handle);
    }

    bool Post(Hwnd target, const Message& message) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (IsLiveLocked(target)) {
                queue_.push_back({target, message});
                WakeLocked();
                return true;
            }
        }
        Discard(message);
        return false;
    }

    std::intptr_t Send(Hwnd target, const Message& message) {
        MessageTarget* receiver = TargetOf(target);
        if (!receiver) return 0;
        HandlerScope scope(*this);
        return receiver->OnMessage(message);
    }

    void SetTimer(Hwnd handle, std::uint32_t id, unsigned intervalMs) {
        intervalMs = std::max(intervalMs, USER_TIMER_MINIMUM);
        auto interval = std::chrono::milliseconds(intervalMs);
        timers_[TimerKey{handle.index, handle.generation, id}] = {interval,
                                                                  Clock::now() + interval};
        ArmWakeTimer();
    }

    void KillTimer(Hwnd handle, std::uint32_t id) {
        timers_.erase(TimerKey{handle.index, handle.generation, id});
    }

    // One posted message or, when none is queued, one due timer tick.
    bool DispatchOne() {
        if (quit_) return false;
        Posted next;
        bool havePosted = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!queue_.empty()) {
                next = std::move(queue_.front());
                queue_.pop_front();
                havePosted = true;
            }
        }
        if (havePosted) {
            MessageTarget* receiver = TargetOf(next.target);
            if (!receiver) {
                Discard(next.message);
                return true;
            }
            HandlerScope scope(*this);
            receiver->OnMessage(next.message);
            return true;
        }
        return FireDueTimer();
    }

    void Pump(int waitMs);

    void PostQuit(int exitCode) {
        exitCode_ = exitCode;
        quit_ = true;
        std::lock_guard<std::mutex> guard(lock_);
        WakeLocked();
    }

    bool QuitRequested() const { return quit_; }

    int TakeQuit() {
        quit_ = false;
        return exitCode_;
    }

    void DeleteWhenIdle(MessageTarget* target) {
        if (!target) return;
        doomed_.push_back(target);
        if (handlerDepth_ == 0) DeleteDoomed();
    }

    // Called by the wake object when no PumpOne is waiting: drain a bounded batch so that
    // messages flow under any Qt loop (a native dialog, a drag) too.
    void DrainFromQt() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            wakePending_ = false;
        }
        for (int i = 0; i < kDrainBudget && DispatchOne(); ++i) {
        }
        std::lock_guard<std::mutex> guard(lock_);
        if (!queue_.empty()) WakeLocked();
    }

    // A waiting PumpOne took the wake-up; the next post must wake again.
    void ClearWakePending() {
        std::lock_guard<std::mutex> guard(lock_);
        wakePending_ = false;
    }

    void OnWakeTimer() {
        DrainFromQt();
        ArmWakeTimer();
    }

    // Time until the next timer is due, in milliseconds (-1: no timer).
    int MsToNextTimer() const {
        if (timers_.empty()) return -1;
        auto next =
            std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
                return a.second.due < b.second.due;
            })->second.due;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
    }

    void ArmWakeTimer();

private:
    struct HandlerScope {
        explicit HandlerScope(Loop& loop) : loop_(loop) { ++loop_.handlerDepth_; }
        ~HandlerScope() {
            if (--loop_.handlerDepth_ == 0) loop_.DeleteDoomed();
        }
        Loop& loop_;
    };

    Loop() = default;

    bool IsLiveLocked(Hwnd handle) const {
        return handle.index < slots_.size() && (handle.generation & 1) &&
               slots_[handle.index].generation == handle.generation;
    }

    MessageTarget* TargetOf(Hwnd handle) {
        std::lock_guard<std::mutex> guard(lock_);
        return IsLiveLocked(handle) ? slots_[handle.index].target : nullptr;
    }

    static void Discard(const Message& message) {
        if (message.discard) message.discard(message);
    }

    void WakeLocked();

    void KillAllTimers(Hwnd handle) {
        auto first = timers_.lower_bound(TimerKey{handle.index, handle.generation, 0});
        auto last = first;
        while (last != timers_.end() && last->first.index == handle.index &&
               last->first.generation == handle.generation) {
            ++last;
        }
        timers_.erase(first, last);
    }

    bool FireDueTimer() {
        auto now = Clock::now();
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= now && (due == timers_.end() || it->second.due < due->second.due))
                due = it;
        }
        if (due == timers_.end()) return false;
        TimerKey key = due->first;
        // The next tick counts from now: ticks missed while busy are not made up.
        due->second.due = now + due->second.interval;
        MessageTarget* receiver = TargetOf(Hwnd{key.index, key.generation});
        if (!receiver) {
            timers_.erase(key);
            return true;
        }
        HandlerScope scope(*this);
        receiver->OnTimer(key.id);
        return true;
    }

    void DeleteDoomed() {
        while (!doomed_.empty()) {
            std::vector<MessageTarget*> batch;
            batch.swap(doomed_);
            for (MessageTarget* target : batch)
                delete target;
        }
    }

    std::mutex lock_;                 // guards slots_, freeSlots_, queue_ and wakePending_
    std::vector<Slot> slots_{Slot{}}; // slot 0 stays unused so no live handle is all zero
    std::vector<std::uint32_t> freeSlots_;
    std::deque<Posted> queue_;
    bool wakePending_ = false;

    // Main thread only.
    std::map<TimerKey, Timer> timers_;
    std::vector<MessageTarget*> doomed_;
    int handlerDepth_ = 0;
    WakeObject* wake_ = nullptr;
    std::atomic<bool> quit_{false};
    std::atomic<int> exitCode_{0};

    static WakeObject* NewWakeObject();
    WakeObject& Wake();
};

// Lives on the main thread; receives the cross-thread wake event and the timer that ends a
// wait when the next of our timers is due.
class WakeObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kWakeEvent) {
            if (pumpWaiting_ == 0)
                Loop::Get().DrainFromQt();
            else
                Loop::Get().ClearWakePending();
            return true;
        }
        return QObject::event(e);
    }

    void timerEvent(QTimerEvent* e) override {
        if (e->timerId() != timer_.timerId()) return;
        timer_.stop();
        if (pumpWaiting_ == 0) Loop::Get().OnWakeTimer();
    }

    void ArmIn(int ms) { timer_.start(std::max(ms, 0), Qt::PreciseTimer, this); }
    void Disarm() { timer_.stop(); }

    int pumpWaiting_ = 0;

private:
    QBasicTimer timer_;
};

WakeObject* Loop::NewWakeObject() {
    return new WakeObject;
}

// The wake object is made by the first registration or pump, both on the main thread, under
// the lock that posting threads read it under.
WakeObject& Loop::Wake() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!wake_) wake_ = NewWakeObject();
    return *wake_;
}

void Loop::WakeLocked() {
    if (wakePending_ || !wake_) return;
    wakePending_ = true;
    QCoreApplication::postEvent(wake_, new QEvent(kWakeEvent));
}

void Loop::ArmWakeTimer() {
    int ms = MsToNextTimer();
    if (ms < 0)
        Wake().Disarm();
    else
        Wake().ArmIn(ms);
}

void Loop::Pump(int waitMs) {
    WakeObject& wake = Wake();
    if (quit_) return;
    if (DispatchOne()) return;

    int timerMs = MsToNextTimer();
    int limit = waitMs < 0 ? timerMs : (timerMs < 0 ? waitMs : std::min(waitMs, timerMs));
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (limit != 0) {
        flags |= QEventLoop::WaitForMoreEvents;
        if (limit > 0)
            wake.ArmIn(limit);
        else
            wake.Disarm();
    }
    ++wake.pumpWaiting_;
    QCoreApplication::processEvents(flags);
    --wake.pumpWaiting_;
    DispatchOne();
    ArmWakeTimer();
}

} // namespace

MessageTarget::MessageTarget() : handle_(Loop::Get().Register(this)) {}

MessageTarget::~MessageTarget() {
    Loop::Get().Unregister(handle_);
}

std::intptr_t MessageTarget::OnMessage(const Message&) {
    return 0;
}

void MessageTarget::OnTimer(std::uint32_t) {}

void MessageTarget::SetTimer(std::uint32_t id, unsigned intervalMs) {
    Loop::Get().SetTimer(handle_, id, intervalMs);
}

void MessageTarget::KillTimer(std::uint32_t id) {
    Loop::Get().KillTimer(handle_, id);
}

bool PostMessage(Hwnd target, const Message& message) {
    return Loop::Get().Post(target, message);
}

std::intptr_t SendMessage(Hwnd target, const Message& message) {
    return Loop::Get().Send(target, message);
}

bool IsWindow(Hwnd target) {
    return Loop::Get().IsLive(target);
}

void PumpOne(int waitMs) {
    Loop::Get().Pump(waitMs);
}

int RunLoop() {
    Loop& loop = Loop::Get();
    while (!loop.QuitRequested())
        loop.Pump(-1);
    return loop.TakeQuit();
}

void PostQuitMessage(int exitCode) {
    Loop::Get().PostQuit(exitCode);
}

bool QuitRequested() {
    return Loop::Get().QuitRequested();
}

void DeleteWhenIdle(MessageTarget* target) {
    Loop::Get().DeleteWhenIdle(target);
}

std::uint32_t GetTickCount() {
    static const Clock::time_point start = Clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return static_cast<std::uint32_t>(ms);
}

} // namespace platform
