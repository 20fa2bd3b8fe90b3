/*
 * Plays a stretch of a copied wave from a mixer buffer. Open checks the format and opens the
 * output; Play and PlayLoop both go through Start, which resets the former play, copies the
 * stretch and fills a new buffer. If a notify window is set by then, a watcher thread follows the
 * play position and publishes band levels under the mutex. Reset ends the watcher before the data
 * it reads is released.
 */
#include "media/wave_out.h"

#include "platform/audio/audio.h"
#include "platform/audio/capture.h"

#include <algorithm>
#include <chrono>

CWaveOut::CWaveOut() = default;

CWaveOut::~CWaveOut() {
    Close();
}

void CWaveOut::SetNotify(platform::Hwnd window, std::uint32_t message) {
    notifyWindow_ = window;
    notifyMessage_ = message;
}

bool CWaveOut::Fail(long error) {
    lastError_ = error;
    return false;
}

bool CWaveOut::Open(const CWave& wave) {
    Close();
    if (!device_.IsKnown()) return Fail(MMSYSERR_BADDEVICEID);
    const WaveFormatEx& format = wave.GetFormat();
    if (format.formatTag != WAVE_FORMAT_PCM || !platform::IsSupportedPcm(format.ToPcm()))
        return Fail(WAVERR_BADFORMAT);
    if (!platform::OpenAudioOutput()) return Fail(MMSYSERR_NODRIVER);
    wave_ = wave;
    open_ = true;
    lastError_ = MMSYSERR_NOERROR;
    return true;
}

bool CWaveOut::Play(long first, long count) {
    return Start(first, count, 0);
}

bool CWaveOut::PlayLoop(long first, unsigned long loops) {
    // At least one pass is asked for, because 0 tells Start to play without looping.
    return Start(first, -1, loops > 0 ? loops : 1);
}

bool CWaveOut::Start(long first, long count, unsigned long passes) {
    if (!open_) return Fail(MMSYSERR_INVALHANDLE);
    // Ends the former play before the arguments are checked, so a refused start position still
    // silences it.
    Reset();
    const long total = static_cast<long>(wave_.GetNumSamples());
    if (first < 0) first = 0;
    if (first >= total) return Fail(MMSYSERR_INVALPARAM);
    // Comparing with what is left avoids adding first and count, which could overflow. Of 1000
    // samples, first 900 with count 200 or -1 gives 100.
    if (count < 0 || count > total - first) count = total - first;
    const std::size_t align = wave_.GetFormat().blockAlign;
    const std::uint8_t* from =
        wave_.GetBuffer().GetData() + static_cast<std::size_t>(first) * align;
    playing_.assign(from, from + static_cast<std::size_t>(count) * align);
    buffer_ = platform::GetAudioMixer().CreateBuffer(wave_.GetFormat().ToPcm(), playing_.size());
    if (!buffer_ || !buffer_->Write(playing_.data(), playing_.size())) return Fail(MMSYSERR_ERROR);
    if (!(passes > 0 ? buffer_->PlayPasses(passes) : buffer_->Play(false)))
        return Fail(MMSYSERR_ERROR);
    if (!notifyWindow_.IsNull()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = false;
        }
        // Started last, since Watch uses buffer_ and playing_ without checking them.
        watcher_ = std::thread(&CWaveOut::Watch, this);
    }
    lastError_ = MMSYSERR_NOERROR;
    return true;
}

bool CWaveOut::Pause() {
    if (!buffer_) return Fail(MMSYSERR_INVALHANDLE);
    return buffer_->Stop();
}

bool CWaveOut::Restart() {
    if (!buffer_) return Fail(MMSYSERR_INVALHANDLE);
    return buffer_->Resume();
}

bool CWaveOut::Reset() {
    if (!open_) return Fail(MMSYSERR_INVALHANDLE);
    // The watcher must be joined first: it reads both the buffer and the bytes dropped next.
    StopWatching();
    buffer_.reset();
    playing_.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    levels_.clear();
    return true;
}

bool CWaveOut::Close() {
    if (!open_) return Fail(MMSYSERR_INVALHANDLE);
    Reset();
    // Reached only while open_ is set, so each successful opening is matched by one close.
    platform::CloseAudioOutput();
    open_ = false;
    return true;
}

bool CWaveOut::IsPlaying() const {
    std::uint32_t status = 0;
    return buffer_ && buffer_->GetStatus(status) && (status & platform::kBufferPlaying);
}

std::vector<int> CWaveOut::GetBandLevels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return levels_;
}

std::vector<std::string> CWaveOut::GetDeviceNames() {
    return platform::ListAudioDevices(false);
}

void CWaveOut::StopWatching() {
    if (!watcher_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
}

void CWaveOut::Watch() {
    const int bits = wave_.GetFormat().bitsPerSample;
    // The largest value matches no real chunk, so chunk 0 counts as new on the first round.
    std::size_t posted = static_cast<std::size_t>(-1);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        unsigned long play = 0, write = 0;
        buffer_->GetCurrentPosition(play, write);
        const std::size_t chunk = play / kWaveOutChunkBytes;
        // Testing for a difference, not an increase, also catches a loop jumping back to an
        // earlier chunk. At play position 9000 of 10000 bytes, chunk 2 starts at 8192 and its size
        // is cut to 1808.
        if (chunk != posted) {
            posted = chunk;
            const std::size_t start = chunk * kWaveOutChunkBytes;
            const std::size_t size = std::min(kWaveOutChunkBytes, playing_.size() - start);
            std::vector<int> levels;
            if (frequency_.BlockBandLevels(playing_.data() + start, size, bits, kWaveBands,
                                           levels)) {
                // Stored before posting, so the window finds these levels when the message
                // arrives. The lock is given up only during the wait below.
                levels_ = levels;
                platform::PostMessage(notifyWindow_, {notifyMessage_, kWaveBands, 0});
            }
        }
        wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stopping_; });
    }
}
