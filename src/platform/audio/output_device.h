// The SDL device that plays a mixer, from Start to Stop. It runs while the mix sounds and
// pauses itself at the first silent block; after a stretch of silence a thread of its own
// closes it and lets SDL's audio layer go, since a paused SDL device still wakes its thread
// dozens of times a second. Whatever starts a sound wakes the mixer, which opens the device
// again or resumes it; the sound is already in the mix, so it is heard from its first sample.
#pragma once

#include "platform/audio/mixer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

class OutputDevice {
public:
    OutputDevice(AudioMixer& mixer, std::chrono::milliseconds quietBeforeClose);
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // Opens the device, running; false when no audio driver or device opens.
    bool Start();
    // Closes the device if it is open; no wake reaches it once this returns.
    void Stop();

    bool IsOpen();
    bool IsRunning();
    // Devices opened by this object, reopenings included.
    int OpenCount();
    void SetQuietBeforeClose(std::chrono::milliseconds quiet);

private:
    static void Render(void* self, std::uint8_t* stream, int bytes);
    void Wake();
    // The rest hold deviceMutex_. Opens a paused device.
    bool OpenLocked();
    void ResumeLocked();
    // Resumes the device, opening it first when it was closed.
    void ReopenOrResumeLocked();
    void SetQuiet(bool quiet);
    // The closing thread: waits for a silence to last the stretch, then closes.
    void CloseWhenQuiet();
    void CloseIfStillQuiet();

    AudioMixer& mixer_;

    // Lock order: deviceMutex_, then SDL's lock of the device, then quietMutex_. The render
    // runs under SDL's lock and takes only quietMutex_.
    std::mutex deviceMutex_;
    std::uint32_t device_ = 0;
    bool closing_ = false;      // the closing thread is closing a device that was device_
    bool reopenWanted_ = false; // a sound started meanwhile
    int opened_ = 0;
    std::atomic<std::uint32_t> rendering_{0}; // the device whose render pauses it

    std::mutex quietMutex_;
    std::condition_variable quietChanged_;
    bool quiet_ = false; // the open device paused itself on a silent block
    bool stopping_ = false;
    std::chrono::milliseconds quietBeforeClose_;
    std::thread closer_;
};

} // namespace platform
