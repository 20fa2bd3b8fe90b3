// Records from the capture device into a list of blocks of the size Start is given; the
// recording is handed out as one CWave. When a notify window is set, every block's band
// levels are kept (GetBandLevels) and (message, kWaveBands, 0) is posted to the window. The
// blocks are collected by a worker thread, never by the audio device's own thread.
#pragma once

#include "media/wave.h"
#include "media/wave_device.h"
#include "media/wave_frequency.h"
#include "platform/audio/capture.h"
#include "platform/core/loop.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CWaveIn {
public:
    CWaveIn();
    virtual ~CWaveIn();
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    // The format to record in (PCM); 1 channel, 22050 Hz, 16 bits until set.
    void BuildFormat(int channels, std::uint32_t samplesPerSec, int bitsPerSample);
    void SetDevice(const CWaveDevice& device) { device_ = device; }
    void SetNotify(platform::Hwnd window, std::uint32_t message);

    bool Open();
    // Drops the last recording and records anew, in blocks of `bufferBytes` (whole samples).
    bool Start(std::size_t bufferBytes);
    // Ends the recording, keeping what was recorded up to now.
    bool Stop();
    // Stops and drops what the device holds but has not handed over.
    bool Reset();
    bool Close();

    // Bytes recorded since Start.
    unsigned long GetPosition() const;
    CWave GetRecording() const;

    long GetLastError() const { return lastError_; }
    std::string GetErrorText() const { return GetWaveErrorText(lastError_); }
    std::vector<int> GetBandLevels() const;

    static std::vector<std::string> GetDeviceNames();

private:
    bool Fail(long error);
    void Record(std::size_t bufferBytes);
    void Append(std::vector<std::uint8_t> block);
    void StopWorker();

    CWave wave_; // the format
    CWaveDevice device_;
    CWaveFrequency frequency_;
    platform::AudioCapture capture_;
    long lastError_ = MMSYSERR_NOERROR;
    platform::Hwnd notifyWindow_;
    std::uint32_t notifyMessage_ = 0;

    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::list<std::vector<std::uint8_t>> blocks_;
    unsigned long recorded_ = 0;
    std::vector<int> levels_;
};
