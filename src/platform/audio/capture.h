// Recording from the default capture device (the microphone), and the names of the audio
// devices. What the device records is queued until read.
#pragma once

#include "platform/audio/mixer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The names of the output (capture false) or capture devices; empty when no audio driver
// works.
std::vector<std::string> ListAudioDevices(bool capture);

class AudioCapture {
public:
    AudioCapture() = default;
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Opens the default capture device for this format (recording paused); false when the
    // format is not one a sound buffer takes or no device opens.
    bool Open(const PcmFormat& format);
    void Close();
    bool IsOpen() const { return device_ != 0; }

    void Start();
    void Stop();
    // Drops what has been recorded and not read.
    void Clear();
    // Bytes recorded and not yet read; reading takes at most `bytes` of them.
    std::size_t Available() const;
    std::size_t Read(void* out, std::size_t bytes);

private:
    unsigned device_ = 0;
};

} // namespace platform
