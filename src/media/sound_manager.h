// The sound-effects engine: every wave file played is loaded once into a sound buffer of its
// own and kept under a 16-bit id, with a 16-bit group, until it is removed. A worker thread,
// woken by the engine's timer (once a second), restores lost buffers, steps fades and
// notices sounds that have ended.
//
// The main thread makes every call; the worker runs only OnTick. The sound table is shared
// under one recursive mutex: every per-id, group and whole-table operation holds it for the
// lookup and the call, AddSound for the insertion, and the tick while it walks the table. An
// id that is not in the table makes a per-id operation fail.
//
// The engine is ready from a successful Init to Shutdown. Init on a handle that names no live
// window succeeds without a primary output (as when the window is refused the output), and
// then every AddSound fails.
#pragma once

#include "media/safe_locker.h"
#include "media/sound_data.h"
#include "platform/core/loop.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CSoundManager {
public:
    CSoundManager();
    virtual ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the audio output and starts the worker; FALSE without a window or an output. A
    // ready engine is shut down first.
    // `notifyMessage`, when not 0, is posted to the window with a sound's id as wParam when
    // the worker finds that the sound has ended.
    bool Init(platform::Hwnd window, std::uint32_t notifyMessage);
    // Stops the worker, stops and frees every sound and closes the output.
    void Shutdown();
    bool IsReady() const { return ready_; }

    // Loads a wave file (the path is opened as given) under the next free id.
    bool AddSound(const std::string& path, std::uint16_t& id, std::uint16_t group);

    bool Play(std::uint16_t id);
    bool Stop(std::uint16_t id);
    bool Remove(std::uint16_t id);
    bool GetVolume(std::uint16_t id, long& volume);
    bool SetVolume(std::uint16_t id, long volume);
    bool GetFrequency(std::uint16_t id, unsigned long& frequency);
    bool SetFrequency(std::uint16_t id, unsigned long frequency);
    bool GetPan(std::uint16_t id, long& pan);
    bool SetPan(std::uint16_t id, long pan);
    bool GetPosition(std::uint16_t id, unsigned long& play, unsigned long& write);
    bool SetPosition(std::uint16_t id, unsigned long position);
    bool GetPlayMode(std::uint16_t id, int& mode);
    bool SetPlayMode(std::uint16_t id, int mode);
    bool GetFadeMode(std::uint16_t id, int& mode);
    bool SetFadeMode(std::uint16_t id, int mode);
    bool SetVolumeRange(std::uint16_t id, long floor, long ceiling, long fadeStep);
    bool GetStatus(std::uint16_t id, std::uint32_t& status);
    bool IsPlaying(std::uint16_t id);

    void PlayGroup(std::uint16_t group);
    void StopGroup(std::uint16_t group);
    void RemoveGroup(std::uint16_t group);
    void PlayAll();
    void StopAll();
    void RemoveAll();

    // The timer's interval becomes |value| x 1,000,000 (unit 0), x 1000 (unit 1) or x 1
    // (unit 2) hundred-nanosecond steps: tenths of a second, tenths of a millisecond or
    // hundreds of nanoseconds. Another unit keeps the interval; a zero interval is refused
    // (FALSE, nothing changed), as it would tick without pause. TRUE when the timer is armed
    // again with the new interval.
    bool SetTickInterval(long value, int unit);

    // One tick of the worker: fades, restores lost buffers, clears the playing mark of every
    // sound that has ended (posting the notify message for it after the table is released),
    // then re-arms the timer; TRUE when that succeeded.
    bool OnTick();

private:
    template <class Action>
    bool WithSound(std::uint16_t id, Action action);
    template <class Action>
    void ForEachSound(bool wholeTable, std::uint16_t group, Action action);
    void RemoveWhere(bool wholeTable, std::uint16_t group);
    bool ArmTimer();
    void CancelTimer();
    void WorkerThread();

    std::map<std::uint16_t, std::unique_ptr<CSoundData>> sounds_;
    std::uint16_t nextId_ = 0;
    bool outputOpen_ = false;
    bool primary_ = false;
    platform::Hwnd window_;
    std::uint32_t notifyMessage_ = 0;

    std::thread worker_;
    std::mutex timerMutex_;
    std::condition_variable timerCv_;
    bool timerArmed_ = false;
    bool stopRequested_ = false;
    std::chrono::steady_clock::time_point timerDue_;
    long long dueTime_ = -10000000; // relative, in 100-nanosecond steps

    CSafeLocker locker_;
    bool ready_ = false;
};
