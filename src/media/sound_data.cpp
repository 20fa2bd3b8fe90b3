/*
 * Loads one sound into a platform buffer and passes playback, volume, pan, frequency and position
 * calls on to it. SetData comes first, then CreateBuffer. The playing_ mark records that the sound
 * was started, not that the buffer still runs: Play sets it, Stop clears it, and the fade steps
 * and Restore go by it. Nothing here locks, so calls from several threads must be serialised by
 * the caller.
 */
#include "media/sound_data.h"

#include "media/wave_file_reader.h"
#include "platform/audio/audio.h"

#include <algorithm>

CSoundData::CSoundData(std::uint16_t group) : group_(group) {}

CSoundData::~CSoundData() = default;

void CSoundData::SetData(std::vector<std::uint8_t> data, const WaveFormatEx& format,
                         std::string path) {
    data_ = std::move(data);
    format_ = std::make_unique<WaveFormatEx>(format);
    path_ = std::move(path);
}

// data_ is not asked about, since CreateBuffer empties it once the buffer has the samples.
bool CSoundData::IsValid() const {
    return format_ && buffer_;
}

bool CSoundData::CreateBuffer() {
    if (!format_ || data_.empty() || buffer_) return false;
    // Sound buffers take uncompressed samples only; anything else is left to the fallback.
    if (format_->formatTag != WAVE_FORMAT_PCM) return false;
    // The buffer stays local until it is filled and set up, so a failure on the way leaves buffer_
    // empty and the samples in place for another try.
    auto buffer = platform::GetAudioMixer().CreateBuffer(format_->ToPcm(), data_.size());
    if (!buffer || !buffer->Write(data_.data(), data_.size())) return false;
    if (!buffer->SetVolume(fadeMode_ == kFadeIn ? floor_ : ceiling_) || !buffer->SetPan(0))
        return false;
    buffer_ = std::move(buffer);
    playMode_ = kPlayOnce;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(data_);
    return true;
}

bool CSoundData::Play() {
    if (!IsValid()) return false;
    std::uint32_t status = 0;
    if (buffer_->GetStatus(status) && (status & platform::kBufferPlaying))
        buffer_->SetCurrentPosition(0);
    if (!buffer_->Play(playMode_ == kPlayLoop)) return false;
    playing_ = true;
    return true;
}

bool CSoundData::Stop() {
    if (!IsValid()) return false;
    if (!playing_) return true;
    // The mark stays when the buffer fails to stop, so that a later Stop tries again.
    if (!buffer_->Stop()) return false;
    playing_ = false;
    return true;
}

bool CSoundData::Restore() {
    if (!IsValid()) return false;
    WaveFormatEx format;
    std::vector<std::uint8_t> data;
    if (ReadWaveFile(path_, format, data) != kWaveOk) return false;
    // Samples of another layout would play as noise: the buffer's format is fixed.
    if (format.formatTag != format_->formatTag || format.channels != format_->channels ||
        format.samplesPerSec != format_->samplesPerSec ||
        format.bitsPerSample != format_->bitsPerSample || format.blockAlign != format_->blockAlign)
        return false;
    if (!buffer_->Restore() || !buffer_->Write(data.data(), data.size())) return false;
    // Goes to the buffer directly: the mark is already set, and stays set if this fails.
    if (playing_) return buffer_->Play(playMode_ == kPlayLoop);
    return true;
}

bool CSoundData::FadeInStep() {
    long volume = 0;
    if (!playing_ || !GetVolume(volume)) return false;
    // The last step is cut at the ceiling: by default -4000 rises by 200 to 0 in 20 steps, and a
    // step from -100 gives 0, not 100.
    return SetVolume(std::min(volume + fadeStep_, ceiling_));
}

bool CSoundData::FadeOutStep() {
    long volume = 0;
    if (!playing_ || !GetVolume(volume)) return false;
    return SetVolume(std::max(volume - fadeStep_, floor_));
}

bool CSoundData::GetStatus(std::uint32_t& status) const {
    return IsValid() && buffer_->GetStatus(status);
}

bool CSoundData::GetVolume(long& volume) const {
    return IsValid() && buffer_->GetVolume(volume);
}

// The ceiling wins in a range set upside down: floor -1000 with ceiling -2000 turns every volume
// but silence into -2000.
bool CSoundData::SetVolume(long volume) {
    if (!IsValid()) return false;
    // Not std::clamp: a range set upside down must not be undefined behaviour.
    if (volume != platform::kVolumeSilence) volume = std::min(std::max(volume, floor_), ceiling_);
    return buffer_->SetVolume(volume);
}

bool CSoundData::GetFrequency(unsigned long& frequency) const {
    return IsValid() && buffer_->GetFrequency(frequency);
}

bool CSoundData::SetFrequency(unsigned long frequency) {
    return IsValid() && buffer_->SetFrequency(std::clamp(frequency, platform::kFrequencyMinimum,
                                                         platform::kFrequencyMaximum));
}

bool CSoundData::GetPan(long& pan) const {
    return IsValid() && buffer_->GetPan(pan);
}

bool CSoundData::SetPan(long pan) {
    return IsValid() && buffer_->SetPan(std::clamp(pan, platform::kPanLeft, platform::kPanRight));
}

bool CSoundData::GetPosition(unsigned long& play, unsigned long& write) const {
    return IsValid() && buffer_->GetCurrentPosition(play, write);
}

bool CSoundData::SetPosition(unsigned long position) {
    return IsValid() && buffer_->SetCurrentPosition(position);
}

// The mode is stored even when the volume can't be set: before the buffer exists this returns
// false, yet CreateBuffer takes its starting volume from the mode.
bool CSoundData::SetFadeMode(int mode) {
    fadeMode_ = mode;
    return SetVolume(mode == kFadeIn ? floor_ : ceiling_);
}

// Leaves the current volume as it is; the new limits count from the next SetVolume or fade step.
void CSoundData::SetVolumeRange(long floor, long ceiling, long fadeStep) {
    floor_ = floor;
    ceiling_ = ceiling;
    fadeStep_ = fadeStep;
}
