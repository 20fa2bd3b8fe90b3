/*
 * Keeps a table of sounds under 16-bit ids and runs a worker thread that, at each timer tick,
 * steps the fades, restores lost buffers and posts a message for sounds that have played out.
 * AddSound builds a sound and enters it; calls by id or by group then reach it with locker_ held.
 * The timer is a due time and an armed flag under timerMutex_, with timerCv_ to wake the worker; a
 * tick disarms it and arms it again when done. AddSound fails unless Init has succeeded, and
 * Shutdown ends the worker before it drops the sounds.
 */
#include "media/sound_manager.h"

#include "media/wave_file_reader.h"
#include "platform/audio/audio.h"

#include <algorithm>
#include <climits>
#include <system_error>
#include <vector>

CSoundManager::CSoundManager() = default;

CSoundManager::~CSoundManager() {
    Shutdown();
}

bool CSoundManager::Init(platform::Hwnd window, std::uint32_t notifyMessage) {
    // A running engine is shut down before the new window is looked at, so a second Init that
    // fails leaves the engine off and its sounds gone.
    if (ready_) Shutdown();
    // Window and message are stored before the worker starts, because OnTick reads them without a
    // lock that covers these writes.
    window_ = window;
    notifyMessage_ = notifyMessage;
    if (window.IsNull()) return false;
    if (!platform::OpenAudioOutput()) return false;
    outputOpen_ = true;
    // The output is the window's: a handle that names no live window is refused it, and the
    // engine runs on without the primary output.
    primary_ = platform::IsWindow(window);
    {
        std::lock_guard<std::mutex> lock(timerMutex_);
        stopRequested_ = false;
    }
    ArmTimer();
    try {
        worker_ = std::thread(&CSoundManager::WorkerThread, this);
    } catch (const std::system_error&) {
        // Undoes the steps so far by hand: ready_ is still false, so the next Init would not call
        // Shutdown for them.
        CancelTimer();
        primary_ = false;
        platform::CloseAudioOutput();
        outputOpen_ = false;
        return false;
    }
    ready_ = true;
    return true;
}

// Each step checks its own state, so this also works after a failed Init or a second time, as when
// the destructor follows an explicit call.
void CSoundManager::Shutdown() {
    ready_ = false;
    if (worker_.joinable()) {
        {
            // Set under the mutex, so the worker can't miss it between testing the flag and
            // starting to wait.
            std::lock_guard<std::mutex> lock(timerMutex_);
            stopRequested_ = true;
        }
        timerCv_.notify_all();
        // Joined without locker_ held: a tick in progress may still need the table, and waiting
        // for it with the lock would deadlock.
        worker_.join();
    }
    // Comes after the join, because a tick in progress ends by arming the timer again.
    CancelTimer();
    {
        std::lock_guard<CSafeLocker> lock(locker_);
        for (auto& entry : sounds_)
            entry.second->Stop();
        // The sounds and their buffers go before the output is closed.
        sounds_.clear();
    }
    primary_ = false;
    if (outputOpen_) {
        platform::CloseAudioOutput();
        outputOpen_ = false;
    }
}

bool CSoundManager::AddSound(const std::string& path, std::uint16_t& id, std::uint16_t group) {
    // Init succeeds for a handle that names no live window, but primary_ is then false and no
    // sound can be added.
    if (!outputOpen_ || !primary_) return false;
    WaveFormatEx format;
    std::vector<std::uint8_t> data;
    if (ReadWaveFile(path, format, data) != kWaveOk) return false;
    auto sound = std::make_unique<CSoundData>(group);
    sound->SetData(std::move(data), format, path);
    if (!sound->CreateBuffer()) return false;
    // Taken only now, so that reading the file and filling the buffer don't hold up calls on other
    // sounds.
    std::lock_guard<CSafeLocker> lock(locker_);
    // After 65,536 loads the counter comes round to ids that may still be in use: skip them.
    for (std::uint32_t step = 0; step <= 0xFFFF; ++step) {
        // The cast wraps the sum: with nextId_ at 65535, step 1 tries id 0. With all 65,536 ids
        // taken the loop runs out, the new sound is destroyed and `id` is left as it was.
        const auto candidate = static_cast<std::uint16_t>(nextId_ + step);
        if (sounds_.count(candidate)) continue;
        sounds_.emplace(candidate, std::move(sound));
        id = candidate;
        nextId_ = static_cast<std::uint16_t>(candidate + 1);
        return true;
    }
    return false;
}

template <class Action>
bool CSoundManager::WithSound(std::uint16_t id, Action action) {
    // Held through the action, so no other thread can remove the sound meanwhile. An unknown id
    // and a failed action both give false, and an unknown id leaves the caller's output arguments
    // untouched.
    std::lock_guard<CSafeLocker> lock(locker_);
    auto it = sounds_.find(id);
    return it != sounds_.end() && action(*it->second);
}

bool CSoundManager::Play(std::uint16_t id) {
    return WithSound(id, [](CSoundData& s) { return s.Play(); });
}

bool CSoundManager::Stop(std::uint16_t id) {
    return WithSound(id, [](CSoundData& s) { return s.Stop(); });
}

bool CSoundManager::Remove(std::uint16_t id) {
    std::lock_guard<CSafeLocker> lock(locker_);
    auto it = sounds_.find(id);
    if (it == sounds_.end()) return false;
    if (it->second->IsPlaying()) it->second->Stop();
    sounds_.erase(it);
    return true;
}

bool CSoundManager::GetVolume(std::uint16_t id, long& volume) {
    return WithSound(id, [&](CSoundData& s) { return s.GetVolume(volume); });
}

bool CSoundManager::SetVolume(std::uint16_t id, long volume) {
    return WithSound(id, [&](CSoundData& s) { return s.SetVolume(volume); });
}

bool CSoundManager::GetFrequency(std::uint16_t id, unsigned long& frequency) {
    return WithSound(id, [&](CSoundData& s) { return s.GetFrequency(frequency); });
}

bool CSoundManager::SetFrequency(std::uint16_t id, unsigned long frequency) {
    return WithSound(id, [&](CSoundData& s) { return s.SetFrequency(frequency); });
}

bool CSoundManager::GetPan(std::uint16_t id, long& pan) {
    return WithSound(id, [&](CSoundData& s) { return s.GetPan(pan); });
}

bool CSoundManager::SetPan(std::uint16_t id, long pan) {
    return WithSound(id, [&](CSoundData& s) { return s.SetPan(pan); });
}

bool CSoundManager::GetPosition(std::uint16_t id, unsigned long& play, unsigned long& write) {
    return WithSound(id, [&](CSoundData& s) { return s.GetPosition(play, write); });
}

bool CSoundManager::SetPosition(std::uint16_t id, unsigned long position) {
    return WithSound(id, [&](CSoundData& s) { return s.SetPosition(position); });
}

bool CSoundManager::GetPlayMode(std::uint16_t id, int& mode) {
    return WithSound(id, [&](CSoundData& s) {
        mode = s.GetPlayMode();
        return true;
    });
}

bool CSoundManager::SetPlayMode(std::uint16_t id, int mode) {
    return WithSound(id, [&](CSoundData& s) {
        s.SetPlayMode(mode);
        return true;
    });
}

bool CSoundManager::GetFadeMode(std::uint16_t id, int& mode) {
    return WithSound(id, [&](CSoundData& s) {
        mode = s.GetFadeMode();
        return true;
    });
}

bool CSoundManager::SetFadeMode(std::uint16_t id, int mode) {
    return WithSound(id, [&](CSoundData& s) { return s.SetFadeMode(mode); });
}

bool CSoundManager::SetVolumeRange(std::uint16_t id, long floor, long ceiling, long fadeStep) {
    return WithSound(id, [&](CSoundData& s) {
        s.SetVolumeRange(floor, ceiling, fadeStep);
        return true;
    });
}

bool CSoundManager::GetStatus(std::uint16_t id, std::uint32_t& status) {
    return WithSound(id, [&](CSoundData& s) { return s.GetStatus(status); });
}

// Reads the mark, not the buffer, so a sound that has just played out still counts as playing
// until the next tick clears it.
bool CSoundManager::IsPlaying(std::uint16_t id) {
    return WithSound(id, [](CSoundData& s) { return s.IsPlaying(); });
}

template <class Action>
void CSoundManager::ForEachSound(bool wholeTable, std::uint16_t group, Action action) {
    // The action must not add or remove sounds: the lock would let the same thread in again, and
    // erasing the current entry would break the loop. RemoveWhere therefore has its own loop.
    std::lock_guard<CSafeLocker> lock(locker_);
    for (auto& entry : sounds_)
        if (wholeTable || entry.second->GetGroup() == group) action(*entry.second);
}

void CSoundManager::RemoveWhere(bool wholeTable, std::uint16_t group) {
    std::lock_guard<CSafeLocker> lock(locker_);
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        if (!wholeTable && it->second->GetGroup() != group) {
            ++it;
            continue;
        }
        it->second->Stop();
        // erase returns the next entry, which replaces the increment.
        it = sounds_.erase(it);
    }
}

void CSoundManager::PlayGroup(std::uint16_t group) {
    ForEachSound(false, group, [](CSoundData& s) { s.Play(); });
}

void CSoundManager::StopGroup(std::uint16_t group) {
    ForEachSound(false, group, [](CSoundData& s) { s.Stop(); });
}

void CSoundManager::RemoveGroup(std::uint16_t group) {
    RemoveWhere(false, group);
}

void CSoundManager::PlayAll() {
    ForEachSound(true, 0, [](CSoundData& s) { s.Play(); });
}

void CSoundManager::StopAll() {
    ForEachSound(true, 0, [](CSoundData& s) { s.Stop(); });
}

void CSoundManager::RemoveAll() {
    RemoveWhere(true, 0);
}

// Stores the interval as a negative count of 100-nanosecond steps, whatever the sign of `value`: 5
// with unit 1 gives -5000, which is 500 microseconds. Zero is refused and leaves the running timer
// alone; an unknown unit keeps the old interval but starts it afresh.
bool CSoundManager::SetTickInterval(long value, int unit) {
    long long factor = 0;
    switch (unit) {
    case 0:
        factor = 1000000;
        break;
    case 1:
        factor = 1000;
        break;
    case 2:
        factor = 1;
        break;
    default:
        break;
    }
    if (factor != 0) {
        const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
        if (magnitude == 0) return false;
        // Tested by division, since the product itself could overflow. The limit is -LLONG_MAX,
        // not LLONG_MIN, so that ArmTimer can negate it.
        dueTime_ = magnitude > LLONG_MAX / factor ? -LLONG_MAX : -(magnitude * factor);
    }
    CancelTimer();
    return ArmTimer();
}

bool CSoundManager::ArmTimer() {
    {
        std::lock_guard<std::mutex> lock(timerMutex_);
        // Beyond a year is as good as never; it keeps the clock arithmetic in range.
        const long long steps = std::min(-dueTime_, 365LL * 24 * 3600 * 10000000);
        timerDue_ = std::chrono::steady_clock::now() + std::chrono::nanoseconds(steps * 100);
        timerArmed_ = true;
    }
    // Wakes a worker that sleeps without a due time or still waits for the old one.
    timerCv_.notify_all();
    return true;
}

// Doesn't wake the worker: one waiting for the old due time finds the flag cleared when it wakes,
// and then sleeps until the timer is armed.
void CSoundManager::CancelTimer() {
    std::lock_guard<std::mutex> lock(timerMutex_);
    timerArmed_ = false;
}

void CSoundManager::WorkerThread() {
    std::unique_lock<std::mutex> lock(timerMutex_);
    while (!stopRequested_) {
        if (!timerArmed_) {
            timerCv_.wait(lock);
            continue;
        }
        timerCv_.wait_until(lock, timerDue_);
        // A wake may be spurious or come from a new arming; going round again waits for whatever
        // due time now holds.
        if (stopRequested_ || !timerArmed_ || std::chrono::steady_clock::now() < timerDue_)
            continue;
        timerArmed_ = false; // the timer resets itself as the wait takes its signal
        // OnTick takes timerMutex_ itself when it cancels and arms the timer, and this mutex can't
        // be taken twice by one thread.
        lock.unlock();
        OnTick();
        lock.lock();
    }
}

bool CSoundManager::OnTick() {
    CancelTimer();
    // Ids, not pointers: once the table is released, another thread may remove the sound.
    std::vector<std::uint16_t> ended;
    {
        std::lock_guard<CSafeLocker> lock(locker_);
        for (auto& entry : sounds_) {
            CSoundData& sound = *entry.second;
            // Reaching the limit doesn't end the fade mode; later ticks just set the limit again.
            if (sound.GetFadeMode() == kFadeIn) sound.FadeInStep();
            if (sound.GetFadeMode() == kFadeOut) sound.FadeOutStep();
            std::uint32_t status = 0;
            if (!sound.GetStatus(status)) continue;
            if (status & platform::kBufferLost) sound.Restore();
            // Asked again because Restore may have changed the state.
            if (!sound.GetStatus(status)) continue;
            // What passes has the mark but no longer plays, so it has played out. A buffer still
            // lost keeps its mark, and a later tick tries Restore again.
            if ((status & platform::kBufferLost) || !sound.IsPlaying() ||
                (status & platform::kBufferPlaying))
                continue;
            // Stop clears the mark, so each ending is reported once; it runs even when there is no
            // window to tell.
            if (sound.Stop() && !window_.IsNull() && notifyMessage_ != 0)
                ended.push_back(entry.first);
        }
    }
    // Posted, not sent, and only after the table is released: the main thread may be waiting
    // for the table at this moment.
    for (std::uint16_t id : ended)
        platform::PostMessage(window_, {notifyMessage_, id, 0});
    // Armed only after the work, so the interval counts from the end of a tick and a slow tick
    // delays the next one.
    return ArmTimer();
}
