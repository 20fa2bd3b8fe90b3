// The software mixer's buffers and lines, read back by rendering, and the MIDI file reader.
#include "platform/audio/midi_song.h"
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The fields are channels, rate, bits per sample and block alignment, which is channels * bits /
// 8: 2 for 16-bit mono, 4 for 16-bit stereo. At kAudioRate one buffer frame becomes one output
// frame, so tests can compare sample by sample.
constexpr PcmFormat kMono16{1, kAudioRate, 16, 2};
constexpr PcmFormat kStereo16{2, kAudioRate, 16, 4};
constexpr PcmFormat kMono8{1, kAudioRate, 8, 1};

// Low byte first. Masking a negative int keeps its two's complement bits, so -32768 becomes 00 80.
std::vector<std::uint8_t> Pcm16(const std::vector<int>& samples) {
    std::vector<std::uint8_t> out;
    for (int s : samples) {
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

std::vector<float> Render(AudioMixer& mixer, int frames) {
    // Two floats a frame, left then right. The filler 99 lies outside the mixer's range of -1 to
    // 1, so a sample that Render leaves unwritten is not taken for silence.
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 99.0f);
    mixer.Render(out.data(), frames);
    return out;
}

std::unique_ptr<SoundBuffer> Loaded(AudioMixer& mixer, const PcmFormat& format,
                                    const std::vector<std::uint8_t>& bytes) {
    auto buffer = mixer.CreateBuffer(format, bytes.size());
    EXPECT_TRUE(buffer && buffer->Write(bytes.data(), bytes.size()));
    return buffer;
}

// Adds 0.5 per side, times the gain it is given; it adds because the array may already hold other
// voices. It keeps the default IsSounding, so it counts as sounding until removed.
class ConstantSource : public AudioSource {
public:
    void MixInto(float* stereo, int frames, float gainLeft, float gainRight) override {
        for (int i = 0; i < frames; ++i) {
            stereo[2 * i] += 0.5f * gainLeft;
            stereo[2 * i + 1] += 0.5f * gainRight;
        }
    }
};

} // namespace

TEST(AudioMixer, BuffersTakeOnlyPlainPcm) {
    // Each refused row breaks one rule and keeps the others: 3 channels and 24 bits come with the
    // alignments that fit them (6 and 3), so they fail on their own account. The last row has 3
    // bytes where a block takes 4.
    const struct {
        const char* name;
        PcmFormat format;
        std::size_t bytes;
        bool made;
    } cases[] = {
        {"16-bit mono", kMono16, 2, true},
        {"16-bit stereo", kStereo16, 400, true},
        {"8-bit mono", kMono8, 1, true},
        {"3 channels", {3, 44100, 16, 6}, 600, false},
        {"24 bits", {1, 44100, 24, 3}, 300, false},
        {"wrong alignment", {2, 44100, 16, 2}, 400, false},
        {"alignment 0", {1, 44100, 16, 0}, 400, false},
        {"rate below 100", {1, 50, 16, 2}, 400, false},
        {"rate above 100000", {1, 200000, 16, 2}, 400, false},
        {"less than one block", kStereo16, 3, false},
    };
    AudioMixer mixer;
    for (const auto& c : cases)
        EXPECT_EQ(mixer.CreateBuffer(c.format, c.bytes) != nullptr, c.made) << c.name;
}

TEST(AudioMixer, SamplesBecomeFloatsPerChannel) {
    AudioMixer mixer;
    auto mono8 = Loaded(mixer, kMono8, {128, 255, 0, 192});
    ASSERT_TRUE(mono8->Play(false));
    std::vector<float> out = Render(mixer, 5);
    // 8-bit samples are unsigned with 128 as zero: 255 gives (255 - 128) / 128, 0 gives -1 and 192
    // gives 0.5. The fifth frame lies past the end and is silent.
    const float expected[] = {0.0f, 127.0f / 128, -1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], expected[i]) << "mono plays on both sides";
    }
    mono8.reset();
    auto stereo = Loaded(mixer, kStereo16, Pcm16({16384, -8192, -32768, 32767}));
    ASSERT_TRUE(stereo->Play(false));
    out = Render(mixer, 3);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    EXPECT_FLOAT_EQ(out[2], -1.0f);
    EXPECT_FLOAT_EQ(out[3], 32767.0f / 32768);
    EXPECT_EQ(out[4], 0.0f);
}

// Every sample format mixes as the floats it always gave: 8-bit (b - 128) / 128, 16-bit
// s / 32768, mono on both sides, interpolated between frames, looping back to the first,
// scaled by volume and pan. What was never written, or came back from a loss, is silence.
TEST(AudioMixer, EverySampleFormatMixesAsItsFloats) {
    const std::vector<std::uint8_t> bytes8 = {0, 1, 64, 127, 128, 129, 200, 255};
    const std::vector<std::uint8_t> bytes16 =
        Pcm16({-32768, -1, 0, 1, 12345, 32767, -20000, 300, 7, -7, 999, -999, 5, 6, 0, 0});
    const auto float8 = [](const std::uint8_t* p) { return (static_cast<float>(*p) - 128) / 128; };
    // The cast to int16_t restores the sign: 00 80 is 0x8000, which becomes -32768 and gives -1.
    const auto float16 = [](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768;
    };
    const struct {
        const char* name;
        PcmFormat format;
        const std::vector<std::uint8_t>& bytes;
        float (*sample)(const std::uint8_t*);
    } cases[] = {
        {"8-bit mono", {1, 22050, 8, 1}, bytes8, float8},
        {"8-bit stereo", {2, 22050, 8, 2}, bytes8, float8},
        {"16-bit mono", {1, 22050, 16, 2}, bytes16, float16},
        {"16-bit stereo", {2, 22050, 16, 4}, bytes16, float16},
    };
    // The gain is 10^(hundredths / 2000): -600 gives 10^-0.3, about 0.501. A positive pan of 1000
    // weakens the left side alone, by a further 10^-0.5, about 0.316.
    const long volume = -600, pan = 1000;
    const double gainLeft = std::pow(10, -0.3) * std::pow(10, -0.5), gainRight = std::pow(10, -0.3);
    for (const auto& c : cases) {
        for (unsigned long frequency : {22050ul, 33075ul, 44100ul}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(frequency));
            const int channels = c.format.channels;
            const std::size_t count = c.bytes.size() / c.format.blockAlign;
            const auto frameFloat = [&](std::size_t frame, int side) {
                const std::size_t sampleBytes = c.format.bitsPerSample / 8;
                const int channel = channels == 2 ? side : 0;
                return c.sample(c.bytes.data() + (frame * channels + channel) * sampleBytes);
            };
            AudioMixer mixer;
            auto buffer = Loaded(mixer, c.format, c.bytes);
            ASSERT_TRUE(buffer->SetFrequency(frequency));
            ASSERT_TRUE(buffer->SetVolume(volume));
            ASSERT_TRUE(buffer->SetPan(pan));
            ASSERT_TRUE(buffer->Play(true));
            // Three times the buffer's frames makes it wrap at each rate: 1.5 passes when a step
            // is 0.5 frames (22050), 2.25 at 0.75 and 3 at 1.
            const int frames = 3 * static_cast<int>(count);
            const std::vector<float> out = Render(mixer, frames);
            const double step = static_cast<double>(frequency) / kAudioRate;
            for (int i = 0; i < frames; ++i) {
                // The position is computed anew for each output frame and wrapped to the buffer:
                // with 8 frames at step 0.75, output frame 11 is at 8.25, which wraps to 0.25.
                const double position = std::fmod(i * step, static_cast<double>(count));
                const auto at = static_cast<std::size_t>(position);
                const auto fraction = static_cast<float>(position - static_cast<double>(at));
                for (int side = 0; side < 2; ++side) {
                    // A looping buffer blends its last frame towards its first: of 8 frames,
                    // position 7.5 lies midway between frames 7 and 0.
                    const float from = frameFloat(at, side),
                                to = frameFloat((at + 1) % count, side);
                    const double expected =
                        (from + (to - from) * fraction) * (side ? gainRight : gainLeft);
                    EXPECT_NEAR(out[2 * i + side], expected, 1e-6)
                        << "frame " << i << " side " << side;
                }
            }

            AudioMixer fresh;
            // Two blocks more than the data, so a tail stays unwritten. Playback starts on that
            // tail and, at the format's 22050, two output frames advance one block, so they stay
            // inside it.
            auto unwritten = fresh.CreateBuffer(c.format, c.bytes.size() + 2 * c.format.blockAlign);
            ASSERT_TRUE(unwritten->Write(c.bytes.data(), c.bytes.size()));
            ASSERT_TRUE(unwritten->SetCurrentPosition(static_cast<unsigned long>(c.bytes.size())));
            ASSERT_TRUE(unwritten->Play(false));
            const std::vector<float> tail = Render(fresh, 2);
            EXPECT_EQ(tail, std::vector<float>(4, 0.0f)) << "the part never written is silent";
            fresh.LoseBuffers();
            ASSERT_TRUE(unwritten->Restore());
            ASSERT_TRUE(unwritten->Play(false));
            EXPECT_EQ(Render(fresh, static_cast<int>(count)), std::vector<float>(2 * count, 0.0f))
                << "restored memory is silence";
        }
    }
}

TEST(AudioMixer, SettersRefuseValuesOutsideTheirRanges) {
    AudioMixer mixer;
    auto buffer = mixer.CreateBuffer(kMono16, 200);
    // A refused value is reported by false. Volume runs from -10000 to 0 and pan from -10000 to
    // 10000; a frequency below 100 or above 100000 is refused, except for 0.
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_TRUE(buffer->SetVolume(-10000));
    EXPECT_FALSE(buffer->SetPan(10001));
    EXPECT_FALSE(buffer->SetPan(-10001));
    EXPECT_FALSE(buffer->SetFrequency(99));
    EXPECT_FALSE(buffer->SetFrequency(100001));
    EXPECT_TRUE(buffer->SetFrequency(0));
    unsigned long frequency = 0;
    ASSERT_TRUE(buffer->GetFrequency(frequency));
    EXPECT_EQ(frequency, 44100u) << "0 is the format's own rate";
    EXPECT_FALSE(buffer->SetCurrentPosition(200)) << "beyond the buffer";
    EXPECT_TRUE(buffer->SetCurrentPosition(199));
    unsigned long play = 0, write = 0;
    ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
    EXPECT_EQ(play, 198u) << "rounded down to a whole block";
    EXPECT_EQ(buffer->Size(), 200u);
}

TEST(AudioMixer, VolumeAndPanAreAttenuationsInHundredthsOfADecibel) {
    AudioMixer mixer;
    auto buffer = Loaded(mixer, kMono16, Pcm16({16384}));
    // At full volume the sample is 16384 / 32768 = 0.5. -10000 means true silence, not just a
    // small gain: 10^-5 would leave 0.000005, five times the tolerance. A negative pan weakens the
    // right side, a positive one the left.
    const struct {
        long volume, pan;
        double left, right;
    } cases[] = {{0, 0, 0.5, 0.5},
                 {-600, 0, 0.5 * std::pow(10, -0.3), 0.5 * std::pow(10, -0.3)},
                 {-2000, 0, 0.05, 0.05},
                 {-10000, 0, 0, 0},
                 {0, 1000, 0.5 * std::pow(10, -0.5), 0.5},
                 {0, -4000, 0.5, 0.005},
                 {0, 10000, 0, 0.5},
                 {-600, -10000, 0.5 * std::pow(10, -0.3), 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(buffer->SetVolume(c.volume));
        ASSERT_TRUE(buffer->SetPan(c.pan));
        // The one-frame buffer ends with each render and is back at its start, so it can be played
        // again for the next row.
        ASSERT_TRUE(buffer->Play(false));
        const std::vector<float> out = Render(mixer, 1);
        EXPECT_NEAR(out[0], c.left, 1e-6) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1e-6) << c.volume << " " << c.pan;
    }
}

TEST(AudioMixer, OnceStopsAtTheEndAndLoopWraps) {
    AudioMixer mixer;
    auto buffer = Loaded(mixer, kMono16, Pcm16({1000, 2000, 3000}));
    ASSERT_TRUE(buffer->Play(false));
    std::vector<float> out = Render(mixer, 5);
    EXPECT_FLOAT_EQ(out[4], 3000.0f / 32768);
    EXPECT_EQ(out[6], 0.0f);
    std::uint32_t status = 1;
    ASSERT_TRUE(buffer->GetStatus(status));
    EXPECT_EQ(status, 0u);
    unsigned long play = 9, write = 9;
    ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
    EXPECT_EQ(play, 0u) << "a buffer that played once is back at its start";

    // Positions are in bytes: 2 is the second sample. Seven looped frames from there end just
    // after the second sample again, so the cursor stands at byte 4, as checked after the stop.
    ASSERT_TRUE(buffer->SetCurrentPosition(2));
    ASSERT_TRUE(buffer->Play(true));
    ASSERT_TRUE(buffer->GetStatus(status));
    EXPECT_EQ(status, kBufferPlaying | kBufferLooping);
    out = Render(mixer, 7);
    const float expected[] = {2000, 3000, 1000, 2000, 3000, 1000, 2000};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], expected[i] / 32768) << i;
    ASSERT_TRUE(buffer->Stop());
    ASSERT_TRUE(buffer->GetCurrentPosition(play, write));
    EXPECT_EQ(play, 4u) << "a stop keeps the cursor";
    EXPECT_EQ(Render(mixer, 2)[0], 0.0f);
}

TEST(AudioMixer, PassesPlayTheBufferOverThenStop) {
    struct Case {
        const char* name;
        std::vector<int> samples;
        unsigned long passes;
        unsigned long frequency; // 0: the format's own
        // Longer than the sound, so the silence after the last pass is checked too. In the last
        // case 88200 advances two frames per output frame over a one-frame buffer: positions 0 and
        // 2 lie within three passes, 4 does not, so two frames sound.
        std::vector<int> heard;
    } cases[] = {
        {"two passes", {1000, 2000, 3000}, 2, 0, {1000, 2000, 3000, 1000, 2000, 3000, 0, 0}},
        {"no pass counts as one", {1000, 2000, 3000}, 0, 0, {1000, 2000, 3000, 0, 0}},
        {"a step past more than one pass", {1000}, 3, 88200, {1000, 1000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer;
        auto buffer = Loaded(mixer, kMono16, Pcm16(c.samples));
        ASSERT_TRUE(buffer->SetFrequency(c.frequency));
        ASSERT_TRUE(buffer->PlayPasses(c.passes));
        const std::vector<float> out = Render(mixer, static_cast<int>(c.heard.size()));
        for (std::size_t i = 0; i < c.heard.size(); ++i)
            EXPECT_FLOAT_EQ(out[2 * i], static_cast<float>(c.heard[i]) / 32768) << i;
        std::uint32_t status = 1;
        ASSERT_TRUE(buffer->GetStatus(status));
        EXPECT_EQ(status, 0u);
    }

    // A stop in the middle keeps the passes left for Resume.
    AudioMixer mixer;
    auto buffer = Loaded(mixer, kMono16, Pcm16({1000, 2000, 3000}));
    ASSERT_TRUE(buffer->PlayPasses(2));
    // Two of six frames are heard before the stop, so Resume gives the last sample of the first
    // pass and then the whole second pass.
    Render(mixer, 2);
    ASSERT_TRUE(buffer->Stop());
    ASSERT_TRUE(buffer->Resume());
    const std::vector<float> out = Render(mixer, 6);
    const float expected[] = {3000, 1000, 2000, 3000, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], expected[i] / 32768) << i;
}

TEST(AudioMixer, FrequencyResamplesBetweenSamples) {
    AudioMixer mixer;
    auto buffer = Loaded(mixer, kMono16, Pcm16({0, 8192, 16384, 0}));
    // Half the output rate, so every second output frame lies midway between two samples: 4096 is
    // between 0 and 8192, and the sixth frame, at position 2.5, is between 16384 and 0.
    ASSERT_TRUE(buffer->SetFrequency(22050));
    ASSERT_TRUE(buffer->Play(false));
    const std::vector<float> out = Render(mixer, 6);
    const float expected[] = {0, 4096, 8192, 12288, 16384, 8192};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], expected[i] / 32768) << i;
}

TEST(AudioMixer, LostBuffersRefuseToPlayUntilRestoredAndRewritten) {
    AudioMixer mixer;
    const std::vector<std::uint8_t> samples = Pcm16({8192, 8192});
    auto buffer = Loaded(mixer, kMono16, samples);
    ASSERT_TRUE(buffer->Play(true));
    mixer.LoseBuffers();
    std::uint32_t status = 0;
    ASSERT_TRUE(buffer->GetStatus(status));
    EXPECT_EQ(status, kBufferLost);
    EXPECT_FALSE(buffer->Play(true));
    EXPECT_EQ(Render(mixer, 1)[0], 0.0f);
    ASSERT_TRUE(buffer->Restore());
    ASSERT_TRUE(buffer->Play(true));
    EXPECT_EQ(Render(mixer, 1)[0], 0.0f) << "restored memory is empty";
    // The buffer is already looping in silence, so what is written is heard without another Play.
    // Both samples are equal, so the loop's position does not matter.
    ASSERT_TRUE(buffer->Write(samples.data(), samples.size()));
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.25f);
}

TEST(AudioMixer, LinesScaleTheirOwnVoicesAndSources) {
    AudioMixer mixer;
    auto effect = Loaded(mixer, kMono16, Pcm16({8192}));
    ConstantSource music;
    mixer.AddSource(&music, AudioLine::Music);
    mixer.SetLineVolume(AudioLine::Effects, 0, 32768);
    mixer.SetLineVolume(AudioLine::Music, 1, 0);
    EXPECT_EQ(mixer.GetLineVolume(AudioLine::Effects, 0), 32768u);
    EXPECT_EQ(mixer.GetLineVolume(AudioLine::Effects, 1), 65535u);
    ASSERT_TRUE(effect->Play(false));
    std::vector<float> out = Render(mixer, 1);
    // A line's gain is the square of value / maximum: 32768 of 65535 gives about 0.25, so the
    // effect's 0.25 adds about 0.0625 on the left. Music is heard on the left alone, where it adds
    // 0.5.
    const double half = (32768.0 / 65535) * (32768.0 / 65535);
    EXPECT_NEAR(out[0], 0.25 * half + 0.5, 1e-6);
    EXPECT_NEAR(out[1], 0.25 + 0.0, 1e-6);
    mixer.RemoveSource(&music);
    out = Render(mixer, 1);
    EXPECT_EQ(out[0], 0.0f) << "the effect ended, and the source is gone";
    // A line volume above the maximum is lowered to it, whereas the buffer setters refuse values
    // out of range.
    mixer.SetLineVolume(AudioLine::Music, 0, 70000);
    EXPECT_EQ(mixer.GetLineVolume(AudioLine::Music, 0), kAudioLineMaximum);
}

// The output device pauses when a render reports the mix silent, and a start of any sound
// wakes it: the last voice to end makes the mix silent, and a sound started afterwards wakes
// the device and is heard from its first sample.
TEST(AudioMixer, SilenceIsReportedAndEveryStartWakes) {
    AudioMixer mixer;
    int wakes = 0;
    mixer.SetWakeHandler([&wakes] { ++wakes; });
    std::vector<float> out(8);
    EXPECT_FALSE(mixer.Render(out.data(), 4)) << "nothing plays";
    auto buffer = Loaded(mixer, kMono16, Pcm16({1000, 2000, 3000}));
    // Each row runs the buffer to its end, which puts it back at its start, so resume too begins
    // with 1000.
    const struct {
        const char* name;
        bool (*start)(SoundBuffer&);
    } starts[] = {
        {"play", [](SoundBuffer& b) { return b.Play(false); }},
        {"passes", [](SoundBuffer& b) { return b.PlayPasses(1); }},
        {"resume", [](SoundBuffer& b) { return b.Resume(); }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        const int before = wakes;
        ASSERT_TRUE(start.start(*buffer));
        EXPECT_EQ(wakes, before + 1);
        EXPECT_TRUE(mixer.Render(out.data(), 2)) << "two of three frames: still playing";
        EXPECT_FLOAT_EQ(out[0], 1000.0f / 32768) << "the first sample is heard";
        // The result tells what follows the block, not whether the block is silent: this one still
        // carries the last sample, so it has to be played before the device pauses.
        EXPECT_FALSE(mixer.Render(out.data(), 2)) << "the last voice ended";
        EXPECT_FLOAT_EQ(out[0], 3000.0f / 32768);
    }

    ConstantSource music;
    const int before = wakes;
    mixer.AddSource(&music, AudioLine::Music);
    EXPECT_EQ(wakes, before + 1);
    EXPECT_TRUE(mixer.Render(out.data(), 1)) << "a source sounds unless it says otherwise";
    mixer.RemoveSource(&music);
    EXPECT_FALSE(mixer.Render(out.data(), 1));
    mixer.LoseBuffers();
    EXPECT_FALSE(buffer->Play(false));
    EXPECT_EQ(wakes, before + 1) << "a lost buffer starts nothing";
}

TEST(AudioMixer, TheMixIsHeldWithinFullScale) {
    AudioMixer mixer;
    auto a = Loaded(mixer, kMono16, Pcm16({30000, -30000}));
    auto b = Loaded(mixer, kMono16, Pcm16({30000, -30000}));
    ASSERT_TRUE(a->Play(false));
    ASSERT_TRUE(b->Play(false));
    const std::vector<float> out = Render(mixer, 2);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], -1.0f);
}

namespace {

// Most significant byte first, as MIDI files store numbers: Be(480, 2) gives 01 E0. Bytes above
// those asked for are dropped.
std::string Be(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

std::string Header(int format, int tracks, int division) {
    return "MThd" + Be(6, 4) + Be(format, 2) + Be(tracks, 2) + Be(division, 2);
}

// 0xFFFFFFFF stands for the true size; another value lets a test declare a length that does not
// match the events.
std::string Track(const std::string& events, std::uint32_t declared = 0xFFFFFFFF) {
    return "MTrk" +
           Be(declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(events.size()) : declared, 4) +
           events;
}

bool Parse(MidiSong& song, const std::string& bytes) {
    return song.Parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Delta time 0, then note on (0x90) for key 0x3C at velocity 0x64. The explicit lengths here and
// below are needed because the literals contain zero bytes, at which a plain conversion would
// stop.
const std::string kNoteOn = std::string("\x00\x90\x3C\x64", 4);
const std::string kEnd = std::string("\x00\xFF\x2F\x00", 4);

} // namespace

TEST(MidiSong, ReadsEventsInTimeOrderAcrossTracks) {
    MidiSong song;
    // Delta times hold 7 bits a byte, with the top bit set when more follow: 83 60 is 3 * 128 + 96
    // = 480, and 81 70 in the other track is 240.
    const std::string first = std::string("\x83\x60\x90\x40\x50", 5) + kEnd; // 480 ticks later
    const std::string second = std::string("\x00\xC0\x05", 3) + std::string("\x00\x90\x3C\x64", 4) +
                               std::string("\x81\x70\x3C\x00", 4) + kEnd; // running status at 240
    ASSERT_TRUE(Parse(song, Header(1, 2, 480) + Track(first) + Track(second)));
    ASSERT_EQ(song.Events().size(), 4u);
    EXPECT_EQ(song.Events()[0].status, 0xC0);
    EXPECT_EQ(song.Events()[0].data1, 5);
    EXPECT_EQ(song.Events()[1].status, 0x90);
    // Without a tempo event a quarter note lasts 500 ms, and it has 480 ticks here, so tick 240 is
    // at 250 ms.
    EXPECT_DOUBLE_EQ(song.Events()[2].ms, 250.0);
    EXPECT_EQ(song.Events()[2].data2, 0);
    EXPECT_DOUBLE_EQ(song.Events()[3].ms, 500.0);
    EXPECT_EQ(song.Events()[3].data1, 0x40);
    EXPECT_DOUBLE_EQ(song.LengthMs(), 500.0);
}

TEST(MidiSong, DamagedTracksEndWhereTheyGoWrong) {
    // Parse accepts these files and keeps the events read before the damage. The first row is well
    // formed: F0 gives length 3 and is stepped over. Five bytes exceed the four a delta time may
    // take; the meta event claims 127 bytes but 3 follow; F8 is not allowed in a file, so the note
    // behind it is lost.
    const struct {
        const char* name;
        std::string track;
        std::size_t events;
    } cases[] = {
        {"system exclusive skipped", std::string("\x00\xF0\x03\x01\x02\xF7", 6) + kNoteOn + kEnd,
         1},
        {"running status with no status before", std::string("\x00\x3C\x64", 3) + kNoteOn, 0},
        {"delta of five bytes", std::string("\x81\x81\x81\x81\x01\x90\x3C\x64", 8), 0},
        {"meta longer than the track", kNoteOn + std::string("\x00\xFF\x01\x7F", 4) + "abc", 1},
        {"message cut short", kNoteOn + std::string("\x00\x90\x3C", 3), 1},
        {"system message in a file", kNoteOn + std::string("\x00\xF8", 2) + kNoteOn, 1},
        {"events after the end", kNoteOn + kEnd + kNoteOn, 1},
    };
    for (const auto& c : cases) {
        MidiSong song;
        ASSERT_TRUE(Parse(song, Header(0, 1, 480) + Track(c.track))) << c.name;
        EXPECT_EQ(song.Events().size(), c.events) << c.name;
    }
    MidiSong song;
    // The chunk declares 1000 bytes but 8 are there; the events that are present must still be
    // read.
    ASSERT_TRUE(Parse(song, Header(0, 1, 480) + Track(kNoteOn + kEnd, 1000))) << "chunk too long";
    EXPECT_EQ(song.Events().size(), 1u);
}

TEST(MidiSong, RefusesWhatIsNoMidiFile) {
    // The RIFF row swaps the first four bytes alone. In 0xE700 the high byte selects SMPTE time at
    // 25 frames a second and the low byte gives 0 ticks a frame, so, as with division 0, no time
    // could be computed. In the last row the chunk behind the header is not a track.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not MThd", "RIFF" + Header(0, 1, 480).substr(4) + Track(kEnd)},
        {"header length beyond the file", "MThd" + Be(600, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2)},
        {"format 3", Header(3, 1, 480) + Track(kEnd)},
        {"division 0", Header(0, 1, 0) + Track(kEnd)},
        {"SMPTE of 0 ticks a frame", Header(0, 1, 0xE700) + Track(kEnd)},
        {"no track", Header(0, 0, 480) + "junk" + Be(2, 4) + "ab"}};
    for (const auto& c : cases) {
        MidiSong song;
        EXPECT_FALSE(Parse(song, c.bytes)) << c.name;
        EXPECT_TRUE(song.Events().empty()) << c.name;
    }
}
