// Plays a CWave, or a stretch of it, through the audio output. When a notify window is set,
// the band levels of every stretch of kWaveOutChunkBytes that starts to play are kept
// (GetBandLevels) and (message, kWaveBands, 0) is posted to the window; a worker thread
// does that work, never the audio output. The levels belong to the current play: a reset (and
// so every new Play) forgets them, so a message of a play that has ended, still waiting in
// the window's queue, never reads as the new play's.
#pragma once

#include "media/wave.h"
#include "media/wave_device.h"
#include "media/wave_frequency.h"
#include "platform/core/loop.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class SoundBuffer;
}

constexpr std::size_t kWaveOutChunkBytes = 4096;

class CWaveOut {
public:
    CWaveOut();
    virtual ~CWaveOut();
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    void SetDevice(const CWaveDevice& device) { device_ = device; }
    void SetNotify(platform::Hwnd window, std::uint32_t message);

    // Opens the device for the wave's format and keeps a copy of the wave to play.
    bool Open(const CWave& wave);
    // Plays from sample `first` (-1: the start) for `count` samples (-1: all; held to the
    // wave's end), replacing what played before.
    bool Play(long first = -1, long count = -1);
    // Plays from sample `first` (-1: the start) to the wave's end `loops` times over (0 counts
    // as once), replacing what played before; the band levels follow each pass.
    bool PlayLoop(long first, unsigned long loops);
    bool Pause();
    bool Restart();
    // Stops and rewinds; the band levels are forgotten.
    bool Reset();
    bool Close();
    bool IsPlaying() const;

    long GetLastError() const { return lastError_; }
    std::string GetErrorText() const { return GetWaveErrorText(lastError_); }
    // The levels of the stretch that started to play last; empty before the first.
    std::vector<int> GetBandLevels() const;

    static std::vector<std::string> GetDeviceNames();

private:
    bool Fail(long error);
    // Plays `count` samples from `first` in `passes` passes (0: once without looping).
    bool Start(long first, long count, unsigned long passes);
    void StopWatching();
    void Watch();

    CWave wave_;
    CWaveDevice device_;
    CWaveFrequency frequency_;
    bool open_ = false;
    long lastError_ = MMSYSERR_NOERROR;
    platform::Hwnd notifyWindow_;
    std::uint32_t notifyMessage_ = 0;
    std::unique_ptr<platform::SoundBuffer> buffer_;
    std::vector<std::uint8_t> playing_; // the bytes of the stretch being played

    std::thread watcher_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<int> levels_;
};
