// The program's own software mixer: sound buffers in the manner of DirectSound's secondary
// buffers (volume in hundredths of a decibel, pan, frequency, a play cursor in bytes, looping,
// play and stop, a status word) plus streamed sources such as the MIDI synthesizer, summed
// into 32-bit float stereo frames at kAudioRate on two volume lines of the program's own.
// A buffer keeps its samples as written (8 or 16 bits, mono or stereo) and the mix reads
// them as floats, so that a sound kept for the session costs no more than its samples.
//
// A mixer is pure code: the process-wide one (audio.h) is pulled by the output device, and a
// test may make its own and call Render to read the mix. Every operation is thread-safe; the
// render holds the mixer's lock for one block, so buffer calls made meanwhile wait that long.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

constexpr int kAudioRate = 44100; // frames per second of the mix

// Bits of a buffer's status word (the values DirectSound gives them).
constexpr std::uint32_t kBufferPlaying = 0x1;
constexpr std::uint32_t kBufferLost = 0x2;
constexpr std::uint32_t kBufferLooping = 0x4;

constexpr long kVolumeSilence = -10000; // attenuations run from here up to 0, full volume
constexpr long kPanLeft = -10000;
constexpr long kPanRight = 10000;
constexpr unsigned long kFrequencyMinimum = 100;
constexpr unsigned long kFrequencyMaximum = 100000;

// Uncompressed PCM as a wave file describes it.
struct PcmFormat {
    int channels = 0;
    unsigned long samplesPerSec = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;
};

// What a buffer can hold: 1 or 2 channels of 8-bit (unsigned) or 16-bit samples, a block of
// exactly channels x bits / 8 bytes, a rate inside [kFrequencyMinimum, kFrequencyMaximum].
bool IsSupportedPcm(const PcmFormat& format);

// The program's two volume lines: the synthesizer's (music) and the wave output's (effects).
// Each has two channels, left and right, from 0 to kAudioLineMaximum; the gain of a channel
// is (value / maximum) squared, a curve that sounds even along a slider.
enum class AudioLine { Effects, Music };
constexpr int kAudioLineChannels = 2;
constexpr unsigned kAudioLineMaximum = 65535;

// A stream mixed in on a line, such as the MIDI synthesizer. MixInto runs with the mixer's
// lock held and adds the source's next frames, scaled by the two gains, into `stereo`.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void MixInto(float* stereo, int frames, float gainLeft, float gainRight) = 0;
    // Whether the next frames may hold sound; called with the mixer's lock held. A source that
    // starts to sound again calls AudioMixer::Wake.
    virtual bool IsSounding() const { return true; }
};

class AudioMixer;
struct AudioVoice;

// One sound buffer. It holds `bytes` bytes of PCM in its format (silence until written) and
// plays them from its play cursor, once or looping; a buffer that plays once stops at its end
// with the cursor back at 0. Setters refuse values outside their ranges. A lost buffer (see
// AudioMixer::LoseBuffers) refuses to play until Restore; its samples must then be written
// again.
class SoundBuffer {
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Copies the samples in from the buffer's start; at most the buffer's size is taken.
    bool Write(const void* data, std::size_t bytes);
    bool Play(bool looping);
    // Plays from the play cursor to the end, then `passes` - 1 more times from the start, and
    // stops (0 counts as 1).
    bool PlayPasses(unsigned long passes);
    // Plays on from the play cursor as it played before Stop: once, looping or the passes left.
    bool Resume();
    bool Stop();
    bool GetStatus(std::uint32_t& status) const;
    bool Restore();

    bool SetVolume(long volume); // kVolumeSilence..0
    bool GetVolume(long& volume) const;
    bool SetPan(long pan); // kPanLeft..kPanRight
    bool GetPan(long& pan) const;
    // Samples per second to play at, kFrequencyMinimum..kFrequencyMaximum, or 0 for the
    // format's own rate.
    bool SetFrequency(unsigned long frequency);
    bool GetFrequency(unsigned long& frequency) const;
    // The play cursor in bytes; this mixer writes as it plays, so the write cursor is the same.
    bool GetCurrentPosition(unsigned long& play, unsigned long& write) const;
    // Moves the play cursor to a byte offset inside the buffer (rounded down to a block).
    bool SetCurrentPosition(unsigned long position);

    std::size_t Size() const;

    // Blocks until the buffer is neither playing nor lost-and-playing: until it stops.
    void WaitUntilStopped() const;

private:
    friend class AudioMixer;
    SoundBuffer(AudioMixer& mixer, std::shared_ptr<AudioVoice> voice);

    AudioMixer& mixer_;
    std::shared_ptr<AudioVoice> voice_;
};

class AudioMixer {
public:
    AudioMixer();
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A new stopped buffer at full volume, centre pan and its own rate, on the given line;
    // null when the format is not supported or the size holds no whole block.
    std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, std::size_t bytes,
                                              AudioLine line = AudioLine::Effects);

    // Adds a source to the mix, or takes it out; once RemoveSource returns, the source is
    // not called again.
    void AddSource(AudioSource* source, AudioLine line);
    void RemoveSource(AudioSource* source);

    void SetLineVolume(AudioLine line, int channel, unsigned value);
    unsigned GetLineVolume(AudioLine line, int channel) const;

    // What losing the output device does: every buffer stops and becomes lost.
    void LoseBuffers();

    // The bytes the samples of every buffer of this mixer take: what the sounds kept cost.
    std::size_t BufferBytes() const;

    // Writes the next `frames` frames of the mix (left, right interleaved, within [-1, 1]);
    // false when, after them, no buffer plays and no source sounds: the mix stays silent until
    // something starts, which calls the wake handler.
    bool Render(float* stereo, int frames);

    // Called, on the thread that did it and with no lock of the mixer held, whenever a buffer
    // starts to play or a source calls Wake: the output device uses it to run again after a
    // silence.
    void SetWakeHandler(std::function<void()> handler);
    void Wake();

private:
    friend class SoundBuffer;
    struct SourceEntry {
        AudioSource* source;
        AudioLine line;
    };

    void MixVoice(AudioVoice& voice, float* stereo, int frames) const;
    float LineGain(AudioLine line, int channel) const;
    // Sets a voice playing (false when it is lost), then wakes the output.
    bool StartVoice(AudioVoice& voice, const std::function<void(AudioVoice&)>& how);

    mutable std::mutex mutex_;
    mutable std::condition_variable stopped_;
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    std::vector<SourceEntry> sources_;
    unsigned lines_[2][kAudioLineChannels];
    std::mutex wakeMutex_;
    std::function<void()> wakeHandler_;
};

} // namespace platform
