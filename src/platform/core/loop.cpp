// The loop rides on Qt's event dispatcher. Our posted messages, timer ticks and deferred
// releases are all handled in a "turn": one Qt event posted to a pacer object on the main
// thread. Since a turn is an ordinary posted event, it is delivered by whichever loop runs,
// our PumpOne or a loop of Qt's own (QDialog::exec, QDrag, a web view's alert), and a turn
// that asks for another one gets it only on the next pass of Qt's loop, after the input,
// painting and socket readiness that came meanwhile. Our timers never run inside a Qt timer
// event: Qt does not deliver a timer's event again while its handler runs, which would freeze
// every timer under a nested loop started from a tick. The Qt timer only asks for a turn.
// Our timers, the pumps' waits and GetTickCount run on the program's clock; only the Qt timers
// that wait for them are armed in real time.
#include "platform/core/loop.h"

#include "platform/core/clock.h"
#include "platform/core/timer_table.h"

#include <QAbstractEventDispatcher>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace platform {

namespace {

using Clock = TimerTable::Clock;

constexpr QEvent::Type kTurnEvent = static_cast<QEvent::Type>(QEvent::User + 0x3A1);

struct Slot {
    std::uint32_t generation = 0; // odd while the slot is in use
    MessageTarget* target = nullptr;
};

struct Posted {
    Hwnd target;
    Message message;
};

struct Release {
    int level;
    std::function<void()> release;
};

class Pacer;

class Loop {
public:
    static Loop& Get() {
        static Loop* loop = new Loop; // outlives every static MessageTarget
        return *loop;
    }

    // ---- Handles ----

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
        EnsurePacerLocked();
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
        timers_.KillAll(handle);
        ScheduleTimer();
        for (const Posted& p : dropped)
            Discard(p.message);
    }

    MessageTarget* Find(Hwnd handle) {
        std::lock_guard<std::mutex> guard(lock_);
        return IsLiveLocked(handle) ? slots_[handle.index].target : nullptr;
    }

    // ---- Messages ----

    bool Post(Hwnd target, const Message& message) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (IsLiveLocked(target)) {
                queue_.push_back({target, message});
                RequestTurnLocked();
                return true;
            }
        }
        Discard(message);
        return false;
    }

    std::intptr_t Send(Hwnd target, const Message& message) {
        MessageTarget* receiver = Find(target);
        if (!receiver) return 0;
        LoopEntry entry;
        return receiver->OnMessage(message);
    }

    // ---- Timers ----

    void SetTimer(Hwnd handle, std::uint32_t id, unsigned intervalMs) {
        intervalMs = std::max(intervalMs, USER_TIMER_MINIMUM);
        timers_.Set(handle, id, std::chrono::milliseconds(intervalMs), Clock::now());
        ScheduleTimer();
    }

    void KillTimer(Hwnd handle, std::uint32_t id) {
        timers_.Kill(handle, id);
        ScheduleTimer(); // no wake-up for a timer that is gone
    }

    // ---- Turns ----

    // One turn: releases whose level is idle, then one posted message or, when none is
    // posted, one due timer tick. One at a time, as a wait that pumps checks what it waits
    // for after each message: what comes after the reply it waits for must be left to its
    // caller's loop, not handled inside the wait.
    void Turn() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            turnPending_ = false;
        }
        RunIdleReleases();
        if (quit_) return;
        Posted next;
        bool handled = PopPosted(next);
        if (handled)
            Deliver(next);
        else
            handled = FireDueTimer();
        ScheduleNextTurn();
        // A waiting pump handed our turn to Qt: it may end its wait now.
        if (handled && pumpDepth_ > 0) WakeDispatcher();
    }

    // The pacer's timer: the next of our timers is due.
    void TimerDue() { RequestTurn(); }

    void Pump(int waitMs);

    // ---- Quit ----

    void PostQuit(int exitCode) {
        exitCode_ = exitCode;
        quit_ = true;
        WakeDispatcher();
    }

    bool QuitRequested() const { return quit_; }

    int TakeQuit() {
        quit_ = false;
        RequestTurn(); // what was left queued during the quit goes on
        return exitCode_;
    }

    // ---- Levels and releases ----

    void Enter() { ++level_; }
    void Leave() {
        --level_;
        // A release asked for deeper down may run now: make sure a turn comes for it, also when
        // the turn asked for at the time was taken by a nested loop at its own level.
        if (HasIdleReleases()) RequestTurn();
    }

    void ReleaseWhenIdle(std::function<void()> release) {
        if (!release) return;
        if (level_ == 0) {
            release();
            return;
        }
        releases_.push_back({level_, std::move(release)});
        RequestTurn();
    }

private:
    Loop() = default;

    bool IsLiveLocked(Hwnd handle) const {
        return handle.index < slots_.size() && (handle.generation & 1) &&
               slots_[handle.index].generation == handle.generation;
    }

    static void Discard(const Message& message) {
        if (message.discard) message.discard(message);
    }

    bool PopPosted(Posted& next) {
        std::lock_guard<std::mutex> guard(lock_);
        if (queue_.empty()) return false;
        next = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }

    void Deliver(const Posted& posted) {
        MessageTarget* receiver = Find(posted.target);
        if (!receiver) {
            Discard(posted.message);
            return;
        }
        LoopEntry entry;
        receiver->OnMessage(posted.message);
    }

    bool FireDueTimer() {
        const auto tick = timers_.TakeDue(Clock::now());
        if (!tick) return false;
        MessageTarget* receiver = Find(tick->target);
        if (!receiver) {
            timers_.KillAll(tick->target);
            return true;
        }
        LoopEntry entry;
        receiver->OnTimer(tick->id);
        return true;
    }

    bool HasPosted() {
        std::lock_guard<std::mutex> guard(lock_);
        return !queue_.empty();
    }

    bool TimerDueNow() const {
        const auto next = timers_.NextDue();
        return next && *next <= Clock::now();
    }

    // Releases asked for at a level deeper than the one running now: every entry that was
    // running then has returned, and Qt delivers this turn outside any of their events.
    void RunIdleReleases() {
        while (true) {
            auto idle = std::find_if(releases_.begin(), releases_.end(),
                                     [&](const Release& r) { return r.level > level_; });
            if (idle == releases_.end()) return;
            std::function<void()> release = std::move(idle->release);
            releases_.erase(idle);
            release(); // may ask for more releases
        }
    }

    bool HasIdleReleases() const {
        return std::any_of(releases_.begin(), releases_.end(),
                           [&](const Release& r) { return r.level > level_; });
    }

    void ScheduleNextTurn() {
        if (HasPosted() || TimerDueNow() || HasIdleReleases()) {
            RequestTurn();
            return;
        }
        ScheduleTimer();
    }

    void RequestTurn() {
        std::lock_guard<std::mutex> guard(lock_);
        RequestTurnLocked();
    }

    void RequestTurnLocked();
    void EnsurePacerLocked();
    void ScheduleTimer();
    void WakeDispatcher();

    std::mutex lock_;                 // guards slots_, freeSlots_, queue_, turnPending_ and pacer_
    std::vector<Slot> slots_{Slot{}}; // slot 0 stays unused so no live handle is all zero
    std::vector<std::uint32_t> freeSlots_;
    std::deque<Posted> queue_;
    bool turnPending_ = false;
    Pacer* pacer_ = nullptr;

    // Main thread only.
    TimerTable timers_;
    std::vector<Release> releases_;
    int level_ = 0;
    int pumpDepth_ = 0;
    std::vector<Clock::time_point> deadlines_; // of the pumps that wait, innermost last
    std::atomic<bool> quit_{false};
    std::atomic<int> exitCode_{0};
};

// Lives on the main thread: receives the turns, the timer of our next due timer and the
// deadline timer that ends a pump's wait.
class Pacer : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != kTurnEvent) return QObject::event(e);
        Loop::Get().Turn();
        return true;
    }

    void timerEvent(QTimerEvent* e) override {
        if (e->timerId() == timer_.timerId()) {
            timer_.stop();
            Loop::Get().TimerDue();
        } else if (e->timerId() == deadline_.timerId()) {
            deadline_.stop(); // its delivery alone ends the wait
        }
    }

    void ArmTimer(int ms) { timer_.start(std::max(ms, 0), Qt::PreciseTimer, this); }
    void DisarmTimer() { timer_.stop(); }
    void ArmDeadline(int ms) { deadline_.start(std::max(ms, 0), Qt::PreciseTimer, this); }
    void DisarmDeadline() { deadline_.stop(); }

private:
    QBasicTimer timer_;
    QBasicTimer deadline_;
};

// The real milliseconds until the program's clock reaches `when`, rounded up.
int MsUntil(Clock::time_point when) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(RealTimeOf(when - Clock::now())).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Made by the first registration or pump, both on the main thread, under the lock that
// posting threads read it under.
void Loop::EnsurePacerLocked() {
    if (pacer_) return;
    pacer_ = new Pacer;
    if (!queue_.empty()) RequestTurnLocked();
}

void Loop::RequestTurnLocked() {
    if (turnPending_ || !pacer_) return;
    turnPending_ = true;
    QCoreApplication::postEvent(pacer_, new QEvent(kTurnEvent));
}

void Loop::ScheduleTimer() {
    // Targets that outlive the application object (statics) end after Qt has gone.
    if (!pacer_ || !QCoreApplication::instance()) return;
    const auto next = timers_.NextDue();
    if (next)
        pacer_->ArmTimer(MsUntil(*next));
    else
        pacer_->DisarmTimer();
}

void Loop::WakeDispatcher() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void Loop::Pump(int waitMs) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        EnsurePacerLocked();
    }
    if (quit_) return;
    // Work that is ready goes into Qt's queue first, so this pass handles it.
    if (HasPosted() || TimerDueNow()) RequestTurn();

    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (waitMs != 0) flags |= QEventLoop::WaitForMoreEvents;
    if (waitMs > 0) {
        deadlines_.push_back(Clock::now() + std::chrono::milliseconds(waitMs));
        pacer_->ArmDeadline(MsUntil(deadlines_.back()));
    }
    ++pumpDepth_;
    QCoreApplication::processEvents(flags);
    --pumpDepth_;
    if (waitMs > 0) {
        deadlines_.pop_back();
        if (deadlines_.empty())
            pacer_->DisarmDeadline();
        else
            pacer_->ArmDeadline(MsUntil(*std::min_element(deadlines_.begin(), deadlines_.end())));
    }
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
    return Loop::Get().Find(target) != nullptr;
}

MessageTarget* FindTarget(Hwnd target) {
    return Loop::Get().Find(target);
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

LoopEntry::LoopEntry() {
    Loop::Get().Enter();
}

LoopEntry::~LoopEntry() {
    Loop::Get().Leave();
}

void ReleaseWhenIdle(std::function<void()> release) {
    Loop::Get().ReleaseWhenIdle(std::move(release));
}

void DeleteWhenIdle(MessageTarget* target) {
    if (!target) return;
    ReleaseWhenIdle([target] { delete target; });
}

std::uint32_t GetTickCount() {
    static const Clock::time_point start = Clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return static_cast<std::uint32_t>(ms);
}

} // namespace platform
