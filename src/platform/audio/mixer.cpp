/*
 * Mixes sound buffers and streaming sources into one stereo float stream. CreateBuffer makes a
 * voice shared by the returned SoundBuffer and the mixer's list; the buffer's methods change the
 * voice, and Render reads it, both under mutex_. Render adds the playing voices, then the sources,
 * clamps the sum and tells whether anything still sounds. Starting a voice or adding a source
 * calls the wake handler after mutex_ is released, and voices that stop signal stopped_ for
 * WaitUntilStopped.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kMaximumBufferBytes = 0x0FFFFFFF;

// An attenuation in hundredths of a decibel as an amplitude factor; the bottom of the range
// is true silence rather than -100 dB.
float AttenuationGain(long hundredthsDb) {
    // Dividing by 2000 turns hundredths of a decibel into a power of ten: -2000 (-20 dB) gives
    // 0.1, and -600 about 0.5.
    if (hundredthsDb <= kVolumeSilence) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0));
}

int LineIndex(AudioLine line) {
    return line == AudioLine::Music ? 1 : 0;
}

} // namespace

// A buffer's state, shared by the SoundBuffer that owns it and the mixer that plays it.
// Guarded by the mixer's lock.
struct AudioVoice {
    PcmFormat format;
    // The size asked for. It can exceed samples, which holds whole blocks only: 10 bytes in blocks
    // of 4 keep 8.
    std::size_t bytes = 0;
    // The whole blocks of the buffer as written, in the buffer's own format: a kept sound
    // costs its sample data and no more; the mix reads them as floats (see FrameReader).
    std::vector<std::uint8_t> samples;
    AudioLine line = AudioLine::Effects;
    // Fractional, because a voice's rate seldom matches the mix rate. It stays below FrameCount
    // between renders.
    double position = 0; // in source frames
    bool playing = false;
    bool looping = false;
    unsigned long passesLeft = 0; // passes still to play after this one, when not looping
    // Set by LoseBuffers and cleared by Restore; until then the voice cannot be started.
    bool lost = false;
    long volume = 0;
    long pan = 0;
    // 0 means the format's own rate.
    unsigned long frequency = 0;

    std::size_t FrameCount() const {
        // At least 1, since CreateBuffer refuses less than one block.
        return samples.size() / static_cast<std::size_t>(format.blockAlign);
    }
    // What a sample of silence is: 8-bit samples are unsigned, centred on 128.
    std::uint8_t SilentByte() const { return format.bitsPerSample == 8 ? 0x80 : 0x00; }
};

namespace {

// A sample as the mix hears it, within [-1, 1).
struct Unsigned8 {
    static constexpr std::size_t kBytes = 1;
    // 0 becomes -1, 128 becomes 0 and 255 about 0.992.
    static float Read(const std::uint8_t* p) { return (static_cast<float>(*p) - 128.0f) / 128.0f; }
};

struct Signed16 {
    static constexpr std::size_t kBytes = 2;
    static float Read(const std::uint8_t* p) {
        // Low byte first whatever the host's byte order: 00 80 is 0x8000, which reads as -32768
        // and so as -1.
        const auto s = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        return static_cast<float>(s) / 32768.0f;
    }
};

// Left and right of a frame of native samples; mono plays the same on both sides.
template <class Sample, int Channels>
struct FrameReader {
    const std::uint8_t* samples;
    void Read(std::size_t frame, float& left, float& right) const {
        // Frame 3 of 16-bit stereo starts at byte 3 * 2 * 2 = 12.
        const std::uint8_t* p = samples + frame * Channels * Sample::kBytes;
        left = Sample::Read(p);
        right = Channels == 2 ? Sample::Read(p + Sample::kBytes) : left;
    }
};

// Adds the voice's next frames, interpolated between source frames at `step` source frames
// a mix frame and scaled by the two gains, and moves its play cursor on; a voice that plays
// to its end stops there with the cursor at 0.
template <class Reader>
void MixFrames(AudioVoice& v, const Reader& in, float* stereo, int frames, float left, float right,
               double step) {
    const std::size_t count = v.FrameCount();
    for (int i = 0; i < frames; ++i) {
        const auto at = static_cast<std::size_t>(v.position);
        const auto fraction = static_cast<float>(v.position - static_cast<double>(at));
        std::size_t next = at + 1;
        float atLeft, atRight;
        float nextLeft = 0.0f, nextRight = 0.0f;
        in.Read(at, atLeft, atRight);
        // The last frame blends into frame 0 when another pass follows, so a loop has no gap;
        // otherwise it blends into silence.
        if (next >= count && (v.looping || v.passesLeft > 0)) next = 0;
        if (next < count) in.Read(next, nextLeft, nextRight);
        // At position 4.25 the result is frame 4 plus a quarter of the way to frame 5.
        stereo[2 * i] += (atLeft + (nextLeft - atLeft) * fraction) * left;
        stereo[2 * i + 1] += (atRight + (nextRight - atRight) * fraction) * right;
        v.position += step;
        if (v.position < static_cast<double>(count)) continue;
        // A step longer than the buffer may end more than one pass at once.
        const auto ended = static_cast<unsigned long>(v.position / static_cast<double>(count));
        // With 2 frames, position 1.5 and step 5 the cursor reaches 6.5: three passes have ended,
        // and the next starts at 0.5. If fewer than three were left, the voice stops instead.
        if (v.looping || ended <= v.passesLeft) {
            if (!v.looping) v.passesLeft -= ended;
            v.position = std::fmod(v.position, static_cast<double>(count));
            continue;
        }
        v.passesLeft = 0;
        // Render compares this flag after mixing to learn that the voice has just ended.
        v.playing = false;
        v.position = 0;
        return;
    }
}

} // namespace

bool IsSupportedPcm(const PcmFormat& format) {
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    // 16-bit stereo must therefore have blocks of 2 * 16 / 8 = 4 bytes; the frame arithmetic
    // relies on this.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) return false;
    return format.samplesPerSec >= kFrequencyMinimum && format.samplesPerSec <= kFrequencyMaximum;
}

SoundBuffer::SoundBuffer(AudioMixer& mixer, std::shared_ptr<AudioVoice> voice)
    : mixer_(mixer), voice_(std::move(voice)) {}

// Takes the voice out under the lock, so no render is using it when it goes. The mixer must
// outlive its buffers.
SoundBuffer::~SoundBuffer() {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    auto& voices = mixer_.voices_;
    voices.erase(std::remove(voices.begin(), voices.end(), voice_), voices.end());
}

bool SoundBuffer::Write(const void* data, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    AudioVoice& v = *voice_;
    const auto align = static_cast<std::size_t>(v.format.blockAlign);
    // Writing starts at the beginning of the buffer and takes whole blocks: 10 bytes in blocks of
    // 4 copy 8. Bytes beyond the buffer are ignored, and samples not covered keep their contents.
    const std::size_t taken = std::min(bytes, v.samples.size()) / align * align;
    if (taken > 0) std::memcpy(v.samples.data(), data, taken);
    return true;
}

bool SoundBuffer::Play(bool looping) {
    // Starts from the current cursor, which is 0 after a natural end but stays where it was after
    // Stop.
    return mixer_.StartVoice(*voice_, [looping](AudioVoice& v) {
        v.looping = looping;
        v.passesLeft = 0;
    });
}

bool SoundBuffer::Resume() {
    // Changes neither looping nor passesLeft, so a stopped voice carries on as it was started.
    return mixer_.StartVoice(*voice_, [](AudioVoice&) {});
}

bool SoundBuffer::PlayPasses(unsigned long passes) {
    return mixer_.StartVoice(*voice_, [passes](AudioVoice& v) {
        v.looping = false;
        // The current pass is not counted: 3 passes leave 2, and 0 is treated as 1.
        v.passesLeft = passes > 0 ? passes - 1 : 0;
    });
}

bool SoundBuffer::Stop() {
    {
        std::lock_guard<std::mutex> lock(mixer_.mutex_);
        voice_->playing = false;
    }
    // Wakes the threads in WaitUntilStopped, which would otherwise sleep on.
    mixer_.stopped_.notify_all();
    return true;
}

bool SoundBuffer::GetStatus(std::uint32_t& status) const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    status = 0;
    // Looping is reported only while the voice plays, even though the voice remembers it
    // afterwards.
    if (voice_->playing) status |= kBufferPlaying | (voice_->looping ? kBufferLooping : 0);
    if (voice_->lost) status |= kBufferLost;
    return true;
}

bool SoundBuffer::Restore() {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    // A buffer that was not lost keeps its samples and cursor.
    if (!voice_->lost) return true;
    // The memory of a lost buffer is gone: it comes back silent until written again.
    std::fill(voice_->samples.begin(), voice_->samples.end(), voice_->SilentByte());
    voice_->position = 0;
    voice_->lost = false;
    return true;
}

bool SoundBuffer::SetVolume(long volume) {
    if (volume < kVolumeSilence || volume > 0) return false;
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    voice_->volume = volume;
    return true;
}

bool SoundBuffer::GetVolume(long& volume) const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    volume = voice_->volume;
    return true;
}

bool SoundBuffer::SetPan(long pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    voice_->pan = pan;
    return true;
}

bool SoundBuffer::GetPan(long& pan) const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    pan = voice_->pan;
    return true;
}

bool SoundBuffer::SetFrequency(unsigned long frequency) {
    // 0 is let through because it restores the format's own rate.
    if (frequency != 0 && (frequency < kFrequencyMinimum || frequency > kFrequencyMaximum))
        return false;
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    voice_->frequency = frequency;
    return true;
}

bool SoundBuffer::GetFrequency(unsigned long& frequency) const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    // Reports the rate in effect, never the 0 that stands for the default.
    frequency = voice_->frequency ? voice_->frequency : voice_->format.samplesPerSec;
    return true;
}

bool SoundBuffer::GetCurrentPosition(unsigned long& play, unsigned long& write) const {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    // The fraction is dropped before scaling, so the offset falls on a block: position 10.7 with
    // blocks of 4 gives 40.
    play = static_cast<unsigned long>(voice_->position) *
           static_cast<unsigned long>(voice_->format.blockAlign);
    write = play;
    return true;
}

bool SoundBuffer::SetCurrentPosition(unsigned long position) {
    std::lock_guard<std::mutex> lock(mixer_.mutex_);
    if (position >= voice_->bytes) return false;
    const auto frame = position / static_cast<unsigned long>(voice_->format.blockAlign);
    // An offset in a trailing partial block falls back to the last whole frame: in 10 bytes with
    // blocks of 4, offset 9 gives frame 2, limited to 1.
    voice_->position = static_cast<double>(std::min<std::size_t>(frame, voice_->FrameCount() - 1));
    return true;
}

std::size_t SoundBuffer::Size() const {
    return voice_->bytes; // fixed at creation
}

void SoundBuffer::WaitUntilStopped() const {
    std::unique_lock<std::mutex> lock(mixer_.mutex_);
    // Returns at once for a voice that is not playing. A looping voice ends the wait only through
    // Stop or LoseBuffers, and any other also needs renders to carry it to its end.
    mixer_.stopped_.wait(lock, [this] { return !voice_->playing; });
}

AudioMixer::AudioMixer() {
    for (auto& line : lines_)
        for (unsigned& channel : line)
            channel = kAudioLineMaximum;
}

AudioMixer::~AudioMixer() = default;

std::unique_ptr<SoundBuffer> AudioMixer::CreateBuffer(const PcmFormat& format, std::size_t bytes,
                                                      AudioLine line) {
    if (!IsSupportedPcm(format)) return nullptr;
    // Less than one block would leave no frame for the mix to read.
    if (bytes < static_cast<std::size_t>(format.blockAlign) || bytes > kMaximumBufferBytes)
        return nullptr;
    auto voice = std::make_shared<AudioVoice>();
    voice->format = format;
    voice->bytes = bytes;
    voice->line = line;
    const auto align = static_cast<std::size_t>(format.blockAlign);
    // A new buffer is silent until written, which for 8-bit samples means 0x80 and not zero.
    voice->samples.assign(bytes / align * align, voice->SilentByte());
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(voice);
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(*this, std::move(voice)));
}

bool AudioMixer::StartVoice(AudioVoice& voice, const std::function<void(AudioVoice&)>& how) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A lost voice is refused before its settings are touched.
        if (voice.lost) return false;
        voice.playing = true;
        // Runs under the lock, so a render sees the playing flag and the new settings together.
        how(voice);
    }
    // Called after mutex_ is released: the handler may wait for a render in progress, and that
    // render needs mutex_.
    Wake();
    return true;
}

void AudioMixer::SetWakeHandler(std::function<void()> handler) {
    // Wake holds this lock while the handler runs, so once this returns the old handler is no
    // longer running. The handler itself must not call Wake or SetWakeHandler.
    std::lock_guard<std::mutex> lock(wakeMutex_);
    wakeHandler_ = std::move(handler);
}

void AudioMixer::Wake() {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    if (wakeHandler_) wakeHandler_();
}

void AudioMixer::AddSource(AudioSource* source, AudioLine line) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the pointer is kept: the source must be removed before it is destroyed.
        sources_.push_back({source, line});
    }
    Wake();
}

void AudioMixer::RemoveSource(AudioSource* source) {
    // Render holds this lock while it calls the sources, so after return the source is not in use.
    // The caller must not hold a lock that its MixInto takes.
    std::lock_guard<std::mutex> lock(mutex_);
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                  [source](const SourceEntry& e) { return e.source == source; }),
                   sources_.end());
}

void AudioMixer::SetLineVolume(AudioLine line, int channel, unsigned value) {
    if (channel < 0 || channel >= kAudioLineChannels) return;
    std::lock_guard<std::mutex> lock(mutex_);
    lines_[LineIndex(line)][channel] = std::min(value, kAudioLineMaximum);
}

unsigned AudioMixer::GetLineVolume(AudioLine line, int channel) const {
    if (channel < 0 || channel >= kAudioLineChannels) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_[LineIndex(line)][channel];
}

float AudioMixer::LineGain(AudioLine line, int channel) const {
    const float v = static_cast<float>(lines_[LineIndex(line)][channel]) / kAudioLineMaximum;
    // Squared so that the lower settings fade more gently: half the maximum gives a gain of 0.25.
    // Callers hold mutex_.
    return v * v;
}

void AudioMixer::LoseBuffers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& voice : voices_) {
            voice->playing = false;
            voice->lost = true;
        }
    }
    // Losing a buffer also stops it, so waiting threads must be released.
    stopped_.notify_all();
}

std::size_t AudioMixer::BufferBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t bytes = 0;
    for (const auto& voice : voices_)
        bytes += voice->samples.capacity();
    return bytes;
}

void AudioMixer::MixVoice(AudioVoice& v, float* stereo, int frames) const {
    // The voice's own attenuation and its line's gain multiply, so silence in either one mutes
    // that side.
    float left = AttenuationGain(v.volume) * LineGain(v.line, 0);
    float right = AttenuationGain(v.volume) * LineGain(v.line, 1);
    // The side away from the pan is attenuated by the pan's value; the far end is silence.
    if (v.pan > 0) left *= AttenuationGain(-v.pan);
    // A pan of -600 leaves the left side alone and brings the right to about half.
    if (v.pan < 0) right *= AttenuationGain(v.pan);
    // Source frames per mix frame: a voice at half the mix rate steps by 0.5, so each of its
    // frames spans two output frames.
    const double step =
        static_cast<double>(v.frequency ? v.frequency : v.format.samplesPerSec) / kAudioRate;
    const std::uint8_t* in = v.samples.data();
    const bool stereoSamples = v.format.channels == 2;
    // The sample format is chosen once here, so the loop over frames does not test it each time.
    if (v.format.bitsPerSample == 8) {
        if (stereoSamples)
            MixFrames(v, FrameReader<Unsigned8, 2>{in}, stereo, frames, left, right, step);
        else
            MixFrames(v, FrameReader<Unsigned8, 1>{in}, stereo, frames, left, right, step);
    } else {
        if (stereoSamples)
            MixFrames(v, FrameReader<Signed16, 2>{in}, stereo, frames, left, right, step);
        else
            MixFrames(v, FrameReader<Signed16, 1>{in}, stereo, frames, left, right, step);
    }
}

bool AudioMixer::Render(float* stereo, int frames) {
    // With frames 0 nothing is mixed or written, and the call only reports whether anything
    // sounds.
    if (frames > 0) std::memset(stereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    bool anyStopped = false;
    bool sounding = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& voice : voices_) {
            if (!voice->playing || voice->lost) continue;
            if (frames > 0) MixVoice(*voice, stereo, frames);
            // MixVoice clears playing when the voice reaches its end, so this catches voices that
            // ended in this render.
            anyStopped |= !voice->playing;
            sounding |= voice->playing;
        }
        // Sources are called with mutex_ held, so they must not call mixer methods that lock it.
        for (const SourceEntry& e : sources_) {
            if (frames > 0)
                e.source->MixInto(stereo, frames, LineGain(e.line, 0), LineGain(e.line, 1));
            // Asked after mixing, so the answer describes the state at the end of this block.
            sounding |= e.source->IsSounding();
        }
    }
    // Several voices can add up to more than full scale, so the limit is applied once to the
    // finished sum.
    for (int i = 0; i < 2 * frames; ++i)
        stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
    if (anyStopped) stopped_.notify_all();
    return sounding;
}

} // namespace platform
